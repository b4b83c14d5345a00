// The sample city's missions, headless, in a world stepped through the
// lockstep's host packets: family 0's boss offers the welcome, then the shop;
// the player accepts, takes the marked shop, completes it and the graph
// moves on. Played twice alike, and saved at the shop and loaded back there.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RtsCamera.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/LocaleTable.h"
#include "game/core/SaveGameStore.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/missions/EventEngine.h"
#include "game/missions/EventNode.h"
#include "game/missions/LuaMission.h"
#include "game/missions/MissionManager.h"
#include "game/missions/BuildingMarker.h"
#include "game/play/BuildingMarkerViews.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/missions/MissionTestSupport.h"
#include "tests/support/StepRecord.h"

using PopulationTestSupport::AddBusinessBuilding;
using PopulationTestSupport::ScopedMap;

namespace
{
const int kMaxSteps = 400;

// What one play of the missions saw.
struct Play
{
    std::vector<StepRecord> steps;
    std::vector<std::string> nodes;
    std::vector<std::string> dialogs;
};

class MissionEndToEndTest : public WorldTestSupport::WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        for (const char* file :
             {"data/maps/samplecity/bossgraph.ini", "data/lua/missions/samplecity/safehouseguard.lua",
              "data/lua/missions/samplecity/missionsteps.lua", "data/lua/missions/samplecity/welcome.lua",
              "data/lua/missions/samplecity/takeshop.lua"})
            TestSupport::WriteFile(file, TestSupport::ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/" + file));
        // The city's own ini names the graph.
        const std::string city =
            TestSupport::ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/data/maps/samplecity/samplecity.ini");
        const size_t at = city.find("BossGraph=");
        ASSERT_NE(at, std::string::npos);
        UseMap(std::string(WorldTestSupport::PlainMap()) + city.substr(at, city.find('\n', at) - at + 1));
        // A map without a set-up script starts the families at the built-in
        // start points, the farthest at (172, 191): the map holds them, as a
        // saved game of it must stand on it.
        mMap.reset(new ScopedMap(40, 40));
        mCamera.reset(new RtsCamera());
        gRtsCamera = mCamera.get();
        delete gHumanPlayer;
        gHumanPlayer = new LocalPlayer();
        gHumanPlayer->SetFamily(0);
    }

    void TearDown() override
    {
        delete gHumanPlayer;
        gHumanPlayer = nullptr;
        gRtsCamera = nullptr;
        mCamera.reset();
        mMap.reset();
        WorldFixture::TearDown();
    }

    // A new game of two families; family 0 has its boss (mode 2) and owns its
    // safehouse, as the family record and its businesses will give it.
    void StartGame(bool loading)
    {
        AddSetup("Anna", -1, 0);
        AddSetup("Bert", -1, 1);
        // As the session seeds a game: every synchronised generator anew.
        for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
            DeterministicRandom::GetSyncGenerator(i).Reset();
        DeterministicRandom::SeedGame(4711);
        mWorld->Init(true, loading);
        // The family's safehouse and two shops, as the city's businesses
        // will give them.
        if (gBuildings.empty())
        {
            AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(0, 0));
            AddBusinessBuilding(EBusinessKind::RESTAURANT, VX::Vec2i(4, 0));
            AddBusinessBuilding(EBusinessKind::RESTAURANT, VX::Vec2i(8, 0));
        }
        for (Building* building : gBuildings)
            mMap->Get().GetElementTilePos(building->GetRootTile())->mBuilding = building;
        // This machine plays family 0.
        if (gHumanPlayer == nullptr)
            gHumanPlayer = new LocalPlayer();
        gHumanPlayer->SetFamily(0);
        for (Building* building : gBuildings)
            building->SetOwner(nullptr);
        for (Family& family : gFamilies)
            family.mOwnedBuildings.clear();
        Take(0);
        gFamilies[0].SetBossMode(2);
        // The family's boss, as the household will place it.
        Mafioso* boss = new Mafioso(NPCBOSS);
        boss->SetFamilyIndex(0);
        WorldTestSupport::Insert(boss);
        mDialog.mRequests.clear();
    }

    // The family takes the building with one of its gunmen inside, who keeps
    // it the family's.
    void Take(int building)
    {
        Building* taken = gBuildings[static_cast<size_t>(building)];
        taken->SetOwner(&gFamilies[0]);
        Mafioso* keeper = new Mafioso(GUNMAN);
        keeper->SetFamily(&gFamilies[0]);
        WorldTestSupport::Insert(keeper);
        const VX::Vec2i tile = taken->GetRootTile();
        keeper->SetPos(tile.x * 5.0f + 2.5f, tile.y * 5.0f + 2.5f);
    }

    EventEngine& Graph() const { return *gMissionManager.getMission(0); }
    LuaMission* Current() const
    {
        EventNode* node = Graph().GetCurrentNode();
        return node != nullptr ? static_cast<LuaMission*>(node->GetMission()) : nullptr;
    }
    std::string NodeName() const
    {
        return Graph().GetCurrentNode() ? Graph().GetCurrentNode()->GetName() : "(none)";
    }

    void Step(Play& play)
    {
        ASSERT_TRUE(StepWithHostPacket());
        play.steps.push_back(StepRecord::Take(gGameTime.GetStep(), mWorld->GetDigest()));
    }

    // Steps until the condition holds; false when it never does.
    template <typename Condition>
    bool StepUntil(Play& play, Condition condition)
    {
        for (int i = 0; i < kMaxSteps && !condition(); ++i)
            Step(play);
        return condition();
    }

    // The talk with the boss and the answers to its dialogs, between steps,
    // as the boss's unit and the dialog's order will bring them.
    void Talk(Play& play)
    {
        gMissionManager.GetMissionStatus(0);
        play.nodes.push_back(NodeName());
    }
    void Answer() { gMissionManager.MissionResponse(0, 0); }

    // One mission from the offer to the next talk: accepted once the offer
    // is shown, completed by the script (the shop taken when one is marked),
    // closed by the answer after it, and finished by its script.
    void PlayMission(Play& play)
    {
        ASSERT_TRUE(StepUntil(play, [&] { return mDialog.mRequests.size() > 0; }));
        play.dialogs.insert(play.dialogs.end(), mDialog.mRequests.begin(), mDialog.mRequests.end());
        mDialog.mRequests.clear();
        Answer();
        ASSERT_TRUE(Current()->IsAccepted());
        ASSERT_TRUE(StepUntil(play, [&] { return !Current()->GetMarkers().empty() || Current()->IsCompleted(); }));
        if (!Current()->GetMarkers().empty())
        {
            const auto marked = Current()->GetMarkers().begin();
            EXPECT_TRUE(marked->second.mShown);
            g_pWorld->UpdateView();
            BuildingMarker* marker = BuildingMarkerViewOf(*g_pWorld, Current()->GetMarksOwner(), marked->first);
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->mBuilding, gBuildings[size_t(marked->first)]);
            Step(play);
            Step(play);
            EXPECT_FALSE(Current()->IsCompleted()) << "done before the shop is taken";
            Take(marked->first);
            play.nodes.push_back("took " + std::to_string(marked->first));
        }
        ASSERT_TRUE(StepUntil(play, [&] { return Current()->IsCompleted(); }));
        ASSERT_TRUE(StepUntil(play, [&] { return mDialog.mRequests.size() > 0; }));
        play.dialogs.insert(play.dialogs.end(), mDialog.mRequests.begin(), mDialog.mRequests.end());
        mDialog.mRequests.clear();
        Answer();
        ASSERT_TRUE(Current()->IsClosed());
        EXPECT_TRUE(Current()->GetMarkers().empty());
        ASSERT_TRUE(StepUntil(play, [&] { return Graph().IsAdvancePending(); }));
    }

    Play PlayThrough()
    {
        Play play;
        StartGame(false);
        for (int i = 0; i < 3; ++i)
            Step(play);
        Talk(play);
        PlayMission(play);
        Talk(play);
        PlayMission(play);
        Talk(play);
        Step(play);
        return play;
    }

    std::unique_ptr<ScopedMap> mMap;
    std::unique_ptr<RtsCamera> mCamera;
    MissionTest::RecordingDialog mDialog;
};

TEST_F(MissionEndToEndTest, TheBossesMissionsPlayThroughAlikeTwice)
{
    const Play first = PlayThrough();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(first.nodes, (std::vector<std::string>{"Welcome", "TakeTheShop", "took 1", "HoldTheLine"}));
    EXPECT_EQ(Graph().GetHistory(), (EventEngine::History{{"ToTheShop", 1}, {"ToTheLine", 1}}));
    // The offer with "I'm on it!", the thanks with "Ok", each with the boss's portrait.
    ASSERT_GE(first.dialogs.size(), 14u);
    EXPECT_EQ(first.dialogs[0], "dialog 38 -1");
    EXPECT_EQ(first.dialogs[3], "buttons " + LocaleTable::Get().GetText("I'm on it!", 8) + "|");
    EXPECT_EQ(first.dialogs[4].compare(0, 9, "portrait "), 0) << first.dialogs[4];
    EndGame();

    const Play second = PlayThrough();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(second.nodes, first.nodes);
    EXPECT_EQ(second.dialogs, first.dialogs);
    ASSERT_EQ(second.steps.size(), first.steps.size());
    for (size_t i = 0; i < first.steps.size(); ++i)
        ASSERT_TRUE(second.steps[i] == first.steps[i]) << "step " << first.steps[i].step;
}

TEST_F(MissionEndToEndTest, ASaveAtTheShopLoadsBackAtTheShop)
{
    Play play;
    StartGame(false);
    Step(play);
    Talk(play);
    PlayMission(play);
    ASSERT_FALSE(HasFatalFailure());
    Talk(play);
    ASSERT_EQ(NodeName(), "TakeTheShop");
    ASSERT_TRUE(StepUntil(play, [&] { return mDialog.mRequests.size() > 0; }));
    Answer();
    ASSERT_TRUE(Current()->IsAccepted());
    SaveGameStore store;
    store.Clear();
    ASSERT_TRUE(store.AutoSave(3, "Shop", ""));
    EndGame();

    StartGame(true);
    store.Clear();
    ASSERT_TRUE(store.Load(store.GetSlotPath(1)));
    EXPECT_EQ(NodeName(), "TakeTheShop");
    EXPECT_EQ(Graph().GetHistory(), (EventEngine::History{{"ToTheShop", 1}}));
    ASSERT_NE(Current(), nullptr);
    // A fresh mission: its script offers again.
    EXPECT_FALSE(Current()->IsAccepted());
    EXPECT_TRUE(gScriptManager.IsScriptAlive(Current()->GetScriptId()));
    PlayMission(play);
    ASSERT_FALSE(HasFatalFailure());
    Talk(play);
    EXPECT_EQ(NodeName(), "HoldTheLine");
}
} // namespace
