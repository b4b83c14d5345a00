#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/LocaleTable.h"
#include "game/sim/Message.h"
#include "game/core/Player.h"
#include "game/families/Family.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "game/units/family/FamilySoldier.h"
#include "game/sim/StepEvents.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/objects/Dynamic.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Item.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/units/RecordingTelephone.h"

using WorldTestSupport::Bytes;
using WorldTestSupport::HostPacket;
using WorldTestSupport::HostRecord;
using WorldTestSupport::Insert;
using WorldTestSupport::PlainMap;
using WorldTestSupport::WorldFixture;

namespace
{
std::vector<std::string> gTrace;

class TraceCharacter : public Mafioso
{
public:
    TraceCharacter() : Mafioso(GUNMAN) {}
    bool DispatchCommand(Command& command) override
    {
        command.mPayload.SetReadPos(0);
        gTrace.push_back("order " + std::to_string(command.mPayload.ReadInt()));
        return true;
    }
    void Update() override { gTrace.push_back("character " + std::to_string(GetID())); }
};

// Sends the character of the next id out of play from inside its own step,
// as a chief sends his bodyguards away.
class Dismisser : public TraceCharacter
{
public:
    void Update() override
    {
        TraceCharacter::Update();
        if (g_pWorld != nullptr && mVictim >= 0)
            g_pWorld->DeActivateCharacter(mVictim, false);
        mVictim = -1;
    }
    int mVictim = -1;
};

class TraceBuilding : public Building
{
public:
    TraceBuilding() : Building(EBuildingType::NONE, VX::Vec2i(0, 0)) {}
    void Update() override { gTrace.push_back("building"); }
};

class TraceItem : public Item
{
public:
    void Update() override { gTrace.push_back("item"); }
};

class TraceDynamic : public Dynamic
{
public:
    TraceDynamic(const char* name, bool finish) : mName(name), mFinish(finish) {}
    void Update() override
    {
        gTrace.push_back(mName);
        mDone = mFinish;
    }
    bool IsFinished() const override { return mDone; }
    std::string mName;
    bool mFinish;
    bool mDone = false;
};

// What the interface's drain is handed after a step, by kind.
void TraceDrain(const std::vector<StepEvent>& events)
{
    for (const StepEvent& event : events)
    {
        switch (event.mKind)
        {
        case StepEvent::BANNER_TURN:
            gTrace.push_back("banner");
            break;
        case StepEvent::PANELS_TURN:
            gTrace.push_back("panels");
            break;
        case StepEvent::LOCAL_GAME_ENDED:
            gTrace.push_back("ended");
            break;
        case StepEvent::INFORMATION_DIALOG:
            gTrace.push_back("dialog");
            break;
        case StepEvent::TELEPHONE_CALL:
            gTrace.push_back("call");
            break;
        case StepEvent::MESSAGE:
            gTrace.push_back("message " + event.mText);
            break;
        default:
            gTrace.push_back("shown");
            break;
        }
    }
}

std::string Text(const char* key)
{
    return LocaleTable::Get().GetText(key, 8);
}

class WorldStepTest : public WorldFixture
{
protected:
    void StartGame(int players, bool sameTeam = false)
    {
        UseMap(PlainMap());
        for (int i = 0; i < players; ++i)
            AddSetup("P" + std::to_string(i), -1, sameTeam ? 0 : i);
        mWorld->Init(true, false);
    }
};
} // namespace

TEST_F(WorldStepTest, WantedCiviliansBlendTheHourBlocks)
{
    struct Case
    {
        float hour;
        int wanted;
    };
    mWorld->SetMaxCivilians(400);
    for (const Case& c : {Case{3.5f, 250}, Case{4.0f, 300}, Case{3.0f + 59.0f / 60.0f, 298}, Case{23.5f, 230},
                          Case{0.0f, 200}, Case{14.0f, 400}})
    {
        gGameTime.SetStep(0);
        gGameTime.SetHourOfDay(c.hour);
        EXPECT_EQ(mWorld->GetNumWantedCivilians(), c.wanted) << "hour " << c.hour;
    }
}

TEST_F(WorldStepTest, ACivilianComesWhenTheShortfallBeatsTheDraw)
{
    struct Case
    {
        int present;
        int wanted;
    };
    StartGame(0);
    for (const Case& c : {Case{100, 150}, Case{150, 150}, Case{0, 1}, Case{0, 0}})
    {
        mWorld->SetMaxCivilians(c.wanted);
        gGameTime.SetHourOfDay(14.0f);
        std::vector<int> ids;
        for (int i = 0; i < c.present; ++i)
            ids.push_back(Insert(new Civilian(CIVILIAN_MALE)));
        for (int seed = 1; seed <= 8; ++seed)
        {
            gRandomCharacters.Seed(static_cast<uint32_t>(seed));
            DeterministicRandom predicted = gRandomCharacters;
            float draw = predicted.NextFloat();
            bool expected = c.present == 0 ? c.wanted > 0 : (c.wanted - c.present) / float(c.present) > draw;
            int before = gNumCivilians;
            mWorld->SpawnCivilians();
            EXPECT_EQ(gNumCivilians - before, expected ? 1 : 0) << c.present << "/" << c.wanted;
            // Drawn exactly once every time: the draw is shared by every machine.
            EXPECT_EQ(gRandomCharacters.mWord0, predicted.mWord0);
            EXPECT_EQ(gRandomCharacters.mWord1, predicted.mWord1);
            while (gNumCivilians > before)
                mWorld->DeActivateCharacter(gActiveCharacterIDs.back(), false);
        }
        for (int id : ids)
            mWorld->DeActivateCharacter(id, false);
    }
}

TEST_F(WorldStepTest, StepRunsItsPartsInTheFixedOrder)
{
    StartGame(2);
    const World::StepEventDrain savedDrain = World::GetStepEventDrain();
    World::SetStepEventDrain(&TraceDrain);
    int first = Insert(new TraceCharacter());
    int second = Insert(new TraceCharacter());
    new TraceBuilding();
    mWorld->AddItem(new TraceItem());
    mWorld->AddDeterministicDynamic(new TraceDynamic("deterministic", false));
    mWorld->AddVisualDynamic(new TraceDynamic("visual", false));
    // The local family's capo dies in the step: its banner shows after it.
    gFamilies[0].GetCapo()->SetDamage(gFamilies[0].GetCapo()->GetMaxHitPoints());
    gTrace.clear();
    ASSERT_TRUE(StepWithHostPacket({HostRecord{0, 0, static_cast<int16_t>(first), Bytes().I(77).Get()}}));

    // The step touches no panel and no effect of this machine's.
    std::vector<std::string> expected = {"order 77"};
    // Characters in activation order (the capos, activated first, keep no trace).
    std::vector<std::string> characters = {"character " + std::to_string(first),
                                           "character " + std::to_string(second)};
    expected.insert(expected.end(), characters.begin(), characters.end());
    for (const char* part : {"building", "item", "deterministic"})
        expected.push_back(part);
    EXPECT_EQ(gTrace, expected);

    // After it, in one delivery: the local family's end that the step
    // decided, the banner's turn, the step's notices, the panels' turn; the
    // effects wait for the frame.
    gTrace.clear();
    mWorld->UpdatePresentation();
    ASSERT_GE(gTrace.size(), 3u);
    EXPECT_EQ(gTrace.front(), "ended");
    EXPECT_NE(std::find(gTrace.begin(), gTrace.end(), "banner"), gTrace.end());
    EXPECT_EQ(gTrace.back(), "panels");
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "banner"), 1);
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "panels"), 1);
    gTrace.clear();
    mWorld->UpdateView();
    EXPECT_EQ(gTrace, std::vector<std::string>{"visual"});
    EXPECT_EQ(gFamilies[0].GetResult(), 1);
    EXPECT_EQ(gFamilies[0].GetResultText(), Text("YOU DIED!"));
    EXPECT_EQ(gFamilies[1].GetResult(), 2);
    EXPECT_EQ(gFamilies[1].GetResultText(), Text("ALL THE OTHER BOSSES DIED!"));
    // A family without a result has no banner to turn.
    for (Family& family : gFamilies)
        family.Init();
    gTrace.clear();
    mWorld->UpdatePresentation();
    EXPECT_EQ(gTrace, std::vector<std::string>{"panels"});
    World::SetStepEventDrain(savedDrain);
}

// What a step put to the player at once (a question, a call, the end of the
// local game) reaches the interface before the banner's turn, as it did when
// it was asked in the step; the step's notices come after it, where a banner
// that shows drops them; each part keeps the order the step left it in.
TEST_F(WorldStepTest, QuestionsGoBeforeTheBannersTurnAndNoticesAfterItInTheStepsOrder)
{
    StartGame(2);
    const World::StepEventDrain savedDrain = World::GetStepEventDrain();
    World::SetStepEventDrain(&TraceDrain);
    struct Case
    {
        const char* what;
        bool localResult;
        std::vector<std::string> delivered;
    };
    const Case cases[] = {
        {"the local game goes on", false, {"dialog", "call", "message a", "message b", "panels"}},
        {"the local game is over", true, {"dialog", "call", "banner", "message a", "message b", "panels"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.localResult)
            gFamilies[0].EndGame(false, "lost");
        mWorld->GetStepEvents().Clear();
        PostStepEvent(StepEvent::MESSAGE, "a");
        PostStepEvent(StepEvent::INFORMATION_DIALOG);
        PostStepEvent(StepEvent::MESSAGE, "b");
        PostStepEvent(StepEvent::TELEPHONE_CALL);
        gTrace.clear();
        mWorld->UpdatePresentation();
        EXPECT_EQ(gTrace, c.delivered);
    }
    World::SetStepEventDrain(savedDrain);
}

// The step's walk over the characters once stepped onto the freed entry of
// a character that another one sent away.
TEST_F(WorldStepTest, ACharacterSentAwayDuringTheStepIsSkippedAndTheWalkGoesOn)
{
    StartGame(2);
    Dismisser* dismisser = new Dismisser();
    const int first = Insert(dismisser);
    const int victim = Insert(new TraceCharacter());
    const int third = Insert(new TraceCharacter());
    dismisser->mVictim = victim;
    gTrace.clear();
    ASSERT_TRUE(StepWithHostPacket());
    const std::vector<std::string> expected = {"character " + std::to_string(first),
                                               "character " + std::to_string(third)};
    std::vector<std::string> characters;
    for (const std::string& line : gTrace)
    {
        if (line.compare(0, 10, "character ") == 0)
            characters.push_back(line);
    }
    EXPECT_EQ(characters, expected);
    EXPECT_EQ(Character::FromID(victim), nullptr);
    EXPECT_EQ(gActiveCharacterWalk, nullptr);
}

TEST_F(WorldStepTest, WinningCriteria)
{
    struct Case
    {
        const char* name;
        int families;
        std::vector<int> dead;
        bool allied01;
        bool checkOthers;
        std::vector<int> results;
        const char* winText;
        // The families whose players left, their bosses handed over.
        std::vector<int> left;
    };
    const std::vector<Case> cases = {
        {"allied victory", 4, {2, 3}, true, true, {2, 2, 1, 1}, "ALLIED VICTORY!", {}},
        {"last boss standing", 4, {1, 2, 3}, false, true, {2, 1, 1, 1}, "ALL THE OTHER BOSSES DIED!", {}},
        {"others not counted", 4, {1, 2, 3}, false, false, {0, 1, 1, 1}, nullptr, {}},
        {"two enemies fight on", 3, {2}, false, true, {0, 0, 1}, nullptr, {}},
        {"the only other player left", 2, {}, false, true, {0, 1}, nullptr, {1}},
        {"every other player left", 3, {}, false, true, {0, 1, 1}, nullptr, {1, 2}},
        {"one beaten, one left", 3, {2}, false, true, {2, 1, 1}, "ALL THE OTHER BOSSES DIED!", {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartGame(c.families);
        if (c.allied01)
            Family::MakeAlliance(0, 1);
        mWorld->SetCheckOtherFamilies(c.checkOthers);
        for (int k : c.dead)
            gFamilies[k].GetCapo()->SetDamage(gFamilies[k].GetCapo()->GetMaxHitPoints());
        // As the host hands a leaving player's boss over: the family order
        // of the first player's family, in the step.
        std::vector<HostRecord> orders;
        for (int k : c.left)
            orders.push_back(HostRecord{0, Message::KIND_FAMILY, 0, Bytes().I(34).I(16).I(655360000 + gFamilies[k].GetCapo()->GetID()).Get()});
        ASSERT_TRUE(StepWithHostPacket(orders));
        for (int k = 0; k < c.families; ++k)
        {
            EXPECT_EQ(gFamilies[k].GetResult(), c.results[static_cast<size_t>(k)]) << "family " << k;
            if (c.results[static_cast<size_t>(k)] == 2)
            {
                EXPECT_EQ(gFamilies[k].GetResultText(), Text(c.winText));
            }
        }
        mWorld->Clear();
        mWorld->GetPlayerSetups().clear();
    }
}

TEST_F(WorldStepTest, LostSafehouseEndsTheGameOnlyWhileItsCheckIsOn)
{
    for (bool check : {true, false})
    {
        StartGame(3);
        mWorld->SetCheckSafeHouseLost(check);
        gFamilies[1].mSafehouseLostTime = gGameTime.GetTime() - 300001;
        ASSERT_TRUE(StepWithHostPacket());
        EXPECT_EQ(gFamilies[1].GetResult(), check ? 1 : 0);
        if (check)
        {
            EXPECT_EQ(gFamilies[1].GetResultText(), Text("YOU LOST YOUR MAIN SAFEHOUSE!"));
        }
        mWorld->Clear();
        mWorld->GetPlayerSetups().clear();
    }
}

TEST_F(WorldStepTest, RunningUntilTheLastResultIsThreeSecondsOld)
{
    StartGame(2);
    EXPECT_TRUE(mWorld->IsRunning());
    gGameTime.SetStep(100);
    gFamilies[0].EndGame(false, "x");
    gFamilies[1].EndGame(true, "y");
    int resultTime = gGameTime.GetTime();
    gGameTime.SetStep((resultTime + 2999) / 64);
    EXPECT_TRUE(mWorld->IsRunning());
    gGameTime.SetStep((resultTime + 3000 + 63) / 64);
    EXPECT_FALSE(mWorld->IsRunning());
    // The world no longer steps.
    mWorld->SetFastForward(true);
    EXPECT_FALSE(mWorld->Update());
}

TEST_F(WorldStepTest, ForgedFamilyAndBuildingOrdersAreDropped)
{
    StartGame(3);
    // A small city, so that one of the family's own can stand inside and keep
    // the building the family's.
    PopulationTestSupport::ScopedMap city(8, 8);
    Building* building = new Building(EBuildingType::NONE, VX::Vec2i(0, 0));
    city.Get().GetElementTilePos(VX::Vec2i(0, 0))->mBuilding = building;
    building->SetOwner(&gFamilies[0]);
    Character* keeper = mWorld->ActivateCharacter(GUNMAN, nullptr, false, static_cast<ECharacterType>(-1), -1);
    ASSERT_NE(keeper, nullptr);
    static_cast<Mafioso*>(keeper)->SetFamily(&gFamilies[0]);
    keeper->SetPos(2.5f, 2.5f);
    const int id = building->GetId();
    std::vector<HostRecord> records = {
        // Family 1 sets family 2's ammunition grade: dropped.
        {1, Message::KIND_FAMILY, 2, Bytes().I(40).I(2).Get()},
        // Family 1 sells family 0's building in family 0's name: dropped.
        {1, Message::KIND_BUILDING, static_cast<int16_t>(id), Bytes().I(1).B(0).I(0).Get()},
        // Family 1 sells it in its own name: not its building.
        {1, Message::KIND_BUILDING, static_cast<int16_t>(id), Bytes().I(1).B(0).I(1).Get()},
        // Family 1's own order passes.
        {1, Message::KIND_FAMILY, 1, Bytes().I(40).I(1).Get()},
        // A message of the unused kind 3 has no effect (and is freed).
        {1, 3, 0, Bytes().I(40).I(2).Get()},
    };
    ASSERT_TRUE(StepWithHostPacket(records));
    EXPECT_EQ(gFamilies[2].mCurrentAmmoPool, 0);
    EXPECT_EQ(gFamilies[1].mCurrentAmmoPool, 1);
    EXPECT_EQ(building->GetOwner(), &gFamilies[0]);

    // The owner's own sale goes through.
    ASSERT_TRUE(StepWithHostPacket({{0, Message::KIND_BUILDING, static_cast<int16_t>(id), Bytes().I(1).B(0).I(0).Get()}}));
    EXPECT_EQ(building->GetOwner(), nullptr);
    EXPECT_EQ(gFamilies[0].GetNumOwnedBuildings(), 0);
}

TEST_F(WorldStepTest, VehicleOrdersRunOnlyForTheOwner)
{
    class TraceVehicle : public DrivableVehicle
    {
    public:
        TraceVehicle() : DrivableVehicle(TOWNCAR, 0) {}
        bool DispatchCommand(Command&) override
        {
            ++mOrders;
            return true;
        }
        int mOrders = 0;
    };
    StartGame(2);
    TraceVehicle* vehicle = new TraceVehicle();
    vehicle->SetFamily(&gFamilies[1]);
    gVehicles.push_back(vehicle);
    ASSERT_TRUE(StepWithHostPacket({{0, Message::KIND_VEHICLE, 0, Bytes().I(50).B(1).Get()},
                                    {1, Message::KIND_VEHICLE, 0, Bytes().I(50).B(1).Get()},
                                    {1, Message::KIND_VEHICLE, 9, Bytes().I(50).B(1).Get()}}));
    EXPECT_EQ(vehicle->mOrders, 1);
}

TEST_F(WorldStepTest, MafiosoUnderAnotherFamilysControlRefusesItsOwnFamilyForAWhile)
{
    StartGame(2);
    // Far enough into the game that "500 ms ago" is a real game time.
    gGameTime.SetStep(100);
    Mafioso* controller = new Mafioso(GUNMAN);
    controller->SetFamilyIndex(1);
    Insert(controller);
    TraceCharacter* unit = new TraceCharacter();
    unit->SetFamilyIndex(0);
    unit->SetControllingCharacter(controller);
    int id = Insert(unit);
    std::vector<HostRecord> fromOwnFamily = {{0, Message::KIND_CHARACTER, static_cast<int16_t>(id), Bytes().I(5).Get()}};

    gTrace.clear();
    ASSERT_TRUE(StepWithHostPacket(fromOwnFamily));
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "order 5"), 0);

    unit->SetControlledIdleSince(gGameTime.GetTime());
    gTrace.clear();
    ASSERT_TRUE(StepWithHostPacket(fromOwnFamily));
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "order 5"), 0);

    unit->SetControlledIdleSince(gGameTime.GetTime() - 500);
    gTrace.clear();
    ASSERT_TRUE(StepWithHostPacket(fromOwnFamily));
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "order 5"), 1);
    EXPECT_EQ(unit->GetOrderFamily(), 0);
    unit->SetControllingCharacter(nullptr);

    // The controlling character's family is obeyed at once.
    unit->SetControlledIdleSince(-1);
    TraceCharacter* other = new TraceCharacter();
    other->SetControllingCharacter(controller);
    int otherId = Insert(other);
    gTrace.clear();
    ASSERT_TRUE(StepWithHostPacket({{1, Message::KIND_CHARACTER, static_cast<int16_t>(otherId), Bytes().I(6).Get()}}));
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "order 6"), 1);
    other->SetControllingCharacter(nullptr);
}

TEST_F(WorldStepTest, FinishedDynamicInTheLastSlotShrinksAndInAnInnerSlotLeavesAGap)
{
    StartGame(1);
    mWorld->AddDeterministicDynamic(new TraceDynamic("a", true));
    mWorld->AddDeterministicDynamic(new TraceDynamic("b", false));
    mWorld->AddDeterministicDynamic(new TraceDynamic("c", true));
    ASSERT_TRUE(StepWithHostPacket());
    const std::vector<Dynamic*>& dynamics = mWorld->GetDeterministicDynamics();
    ASSERT_EQ(dynamics.size(), 2u);
    EXPECT_EQ(dynamics[0], nullptr);
    Dynamic* next = new TraceDynamic("d", false);
    mWorld->AddDeterministicDynamic(next);
    EXPECT_EQ(next->mIndex, 0);
}

TEST_F(WorldStepTest, NewspaperBoysGoOutBetweenEightAndEightOnlyWhenNoneIsLeft)
{
    StartGame(1);
    HelperManager helpers;
    gHelperManager = &helpers;
    HelperLayer* layer = helpers.AddLayerDefinition("NewspaperboyPositions", {});
    HelperObject post;
    post.mPosition = VX::Vec3f(12.0f, 0.0f, 7.0f);
    post.mRotation = -1.0f;
    // Two posts on one spot: the editor's add would merge them, the layer keeps both.
    layer->GetObjects() = {new HelperObject(post), new HelperObject(post)};
    struct Case
    {
        float hour;
        int boys;
    };
    // The hour is read after the step's clock moved on by 64 ms (0.002 hours).
    for (const Case& c : {Case{7.99f, 0}, Case{20.0f, 0}, Case{8.0f + 1.0f / 60.0f, 2}})
    {
        gGameTime.SetHourOfDay(c.hour);
        ASSERT_TRUE(StepWithHostPacket());
        EXPECT_EQ(gNumNewspaperBoys, c.boys) << c.hour;
    }
    // With boys out, no more come.
    ASSERT_TRUE(StepWithHostPacket());
    EXPECT_EQ(gNumNewspaperBoys, 2);
    gHelperManager = nullptr;
}

TEST_F(WorldStepTest, ANewspaperPostFacingAnyFloatGivesTheBoyAStandWithinATurn)
{
    // A map may face its posts anywhere: a huge or non-numeric facing must not
    // hold the step, and an ordinary one keeps the angle it always gave.
    StartGame(1);
    HelperManager helpers;
    gHelperManager = &helpers;
    HelperLayer* layer = helpers.AddLayerDefinition("NewspaperboyPositions", {});
    const float kTurn = 6.28318530718f;
    const float facings[] = {-1.0f, 1.0e30f, -1.0e30f, INFINITY, -INFINITY, NAN, 3.0e9f};
    for (float facing : facings)
    {
        HelperObject post;
        post.mPosition = VX::Vec3f(12.0f, 0.0f, 7.0f);
        post.mRotation = facing;
        layer->GetObjects().push_back(new HelperObject(post));
    }
    gGameTime.SetHourOfDay(8.0f + 1.0f / 60.0f);
    ASSERT_TRUE(StepWithHostPacket());
    ASSERT_EQ(gNumNewspaperBoys, static_cast<int>(sizeof(facings) / sizeof(facings[0])));
    std::vector<float> stands;
    for (Character* character : gCharacterTable)
        if (NewspaperBoy* boy = dynamic_cast<NewspaperBoy*>(character))
            stands.push_back(boy->GetStandAngle());
    ASSERT_EQ(stands.size(), sizeof(facings) / sizeof(facings[0]));
    // The boy stands at three quarters of a turn less the post's facing.
    const float kThreeQuarters = 0.75f * kTurn;
    for (float stand : stands)
    {
        EXPECT_GT(stand, kThreeQuarters - kTurn - 1e-5f);
        EXPECT_LE(stand, kThreeQuarters + 1e-5f);
    }
    // The ordinary post's boy stands as he always did.
    const float ordinary = kThreeQuarters - (-1.0f + kTurn);
    EXPECT_TRUE(std::any_of(stands.begin(), stands.end(), [&](float stand) { return std::fabs(stand - ordinary) < 1e-6f; }));
    gHelperManager = nullptr;
}

namespace
{
// The step contributions the host hears; the world's digests that go beside
// some of them are messages of their own.
std::vector<std::vector<uint8_t>> gClientPackets;

int CapturePackets(VX::Network::Message message, VX::Network::Player*, const char* data, unsigned int size)
{
    if (message == VX::Network::EV_GAME_DATA && data != nullptr && size > 0 &&
        static_cast<uint8_t>(data[0]) == SessionProtocol::MSG_STEP)
        gClientPackets.push_back(std::vector<uint8_t>(data, data + size));
    return 0;
}

// The step traffic as the host sees it: the World's packets reach the server
// callback through the loop-back carrier.
class WorldTrafficTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        ASSERT_TRUE(VX::Network::Initialize());
        ASSERT_TRUE(VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK));
        ASSERT_TRUE(VX::gNetwork->Host("traffic", ""));
        VX::gNetwork->Poll();
        VX::gNetwork->SetServerCallback(CapturePackets);
        gClientPackets.clear();
    }
    void TearDown() override
    {
        VX::gNetwork->SetServerCallback(nullptr);
        VX::Network::Deinitialize();
        gClientPackets.clear();
        WorldFixture::TearDown();
    }

    std::vector<uint8_t> SendOnce()
    {
        gClientPackets.clear();
        mWorld->SendMessages();
        VX::gNetwork->Poll();
        return gClientPackets.empty() ? std::vector<uint8_t>() : gClientPackets.back();
    }

    static int ReadInt(const std::vector<uint8_t>& p, size_t at)
    {
        return static_cast<int>(uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 |
                                uint32_t(p[at + 3]) << 24);
    }
    static int ReadShort(const std::vector<uint8_t>& p, size_t at) { return p[at] | p[at + 1] << 8; }
};

// One game: the same seed, map, players and orders. Returns the six
// synchronisation values of every step packet, in order.
std::vector<int> PlayScriptedGame(WorldTrafficTest& test, World& world)
{
    DeterministicRandom::SeedGame(DeterministicRandom::SessionSeed(4242));
    gTileEngineRandom->Reset();
    world.Init(true, false);
    std::vector<int> values;
    for (int step = 0; step < 40; ++step)
    {
        if (step % 5 == 0 && world.GetPlayer(1) != nullptr)
            world.GetPlayer(1)->GetFamilySender().SendSetAmmoPool(step / 5 % 3);
        if (step == 7 && !gActiveCharacterIDs.empty())
            world.DeActivateCharacter(gActiveCharacterIDs.back(), true);
        // Hand the host's packet for every open step back at once.
        for (TimeStepCommandSet* set : world.GetOpenCommandSets())
        {
            if (!set->mArrived)
            {
                DataPacker packet = HostPacket(set->mStep, 2, 0, {});
                world.ReceiveMessages(&packet);
            }
        }
        world.SetFastForward(true);
        world.Update();
        VX::gNetwork->Poll();
    }
    for (const std::vector<uint8_t>& packet : gClientPackets)
    {
        for (int i = 0; i < 6; ++i)
            values.push_back(static_cast<int>(uint32_t(packet[7 + 4 * i]) | uint32_t(packet[8 + 4 * i]) << 8 |
                                              uint32_t(packet[9 + 4 * i]) << 16 | uint32_t(packet[10 + 4 * i]) << 24));
    }
    (void)test;
    return values;
}
} // namespace

TEST_F(WorldTrafficTest, EmptyQueueSendsAThirtyThreeBytePacketAndOpensItsSet)
{
    gGameTime.SetStep(12);
    std::vector<uint8_t> packet = SendOnce();
    ASSERT_EQ(packet.size(), 33u);
    EXPECT_EQ(packet[0], 0);
    EXPECT_EQ(ReadInt(packet, 1), 12);
    EXPECT_EQ(ReadShort(packet, 5), 1);  // the lag
    EXPECT_EQ(ReadShort(packet, 31), 0); // no size figure, no count
    ASSERT_EQ(mWorld->GetOpenCommandSets().size(), 1u);
    EXPECT_EQ(mWorld->GetOpenCommandSets().front()->mStep, 12);
    EXPECT_FALSE(mWorld->GetOpenCommandSets().front()->mArrived);
}

TEST_F(WorldTrafficTest, SyncValuesAreOneDrawOfEachGeneratorInTableOrder)
{
    DeterministicRandom::SeedGame(99);
    gTileEngineRandom->Reset();
    uint32_t expected[DeterministicRandom::kSyncCount];
    DeterministicRandom copies[DeterministicRandom::kSyncCount];
    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
        copies[i] = DeterministicRandom::GetSyncGenerator(i);
    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
        expected[i] = copies[i].NextInt();
    std::vector<uint8_t> packet = SendOnce();
    ASSERT_EQ(packet.size(), 33u);
    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
        EXPECT_EQ(static_cast<uint32_t>(ReadInt(packet, 7 + 4 * i)), expected[i]) << i;
}

// The whole client step packet of a step with two orders, byte for byte: the
// header, the six synchronisation values of a known seed, the size figure
// (8 + 13 + 16 + 13 + 2 = 52), the count and the two records in queue order.
TEST_F(WorldTrafficTest, ClientStepPacketHasItsGoldenBytes)
{
    DeterministicRandom::SeedGame(99);
    gTileEngineRandom->Reset();
    gGameTime.SetStep(0x0102);
    Player family(2);
    Player character(1);
    family.GetFamilySender().SendSetAutoAttack(5);
    character.GetCharacterSender().SendMoveTo(0x0304, VX::Vec2f(1.0f, 2.0f), 3);
    const std::vector<uint8_t> expected = {
        0, 0x02, 0x01, 0, 0, 1, 0,
        0x0F, 0xA2, 0xB9, 0x6F, 0xCD, 0x0F, 0x8A, 0x43, 0x67, 0xE1, 0x3B, 0x2A,
        0x2E, 0xF8, 0x06, 0x52, 0xF6, 0xDE, 0xB8, 0x21, 0x3C, 0xC0, 0xAA, 0xAF,
        52, 0, 2, 0,
        2, 4, 2, 0, 8, 43, 0, 0, 0, 5, 0, 0, 0,
        1, 0, 0x04, 0x03, 16, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40,
    };
    EXPECT_EQ(SendOnce(), expected);
    EXPECT_TRUE(mWorld->GetMessageQueue().empty());
}

// An order that cannot travel whole would reach every machine as another
// order than was given: it leaves the queue without going out.
TEST_F(WorldTrafficTest, OrdersThatCannotTravelWholeAreDroppedFromTheQueue)
{
    struct Case
    {
        const char* name;
        int payloadBytes;
        int target;
    };
    const Case cases[] = {
        {"no payload", 0, 1}, {"payload beyond its length byte", 256, 1}, {"target beyond 16 bits", 4, 40000}};
    for (const Case& c : cases)
    {
        Command* command = new Command();
        for (int i = 0; i < c.payloadBytes; ++i)
            command->mPayload.WriteByte(1);
        mWorld->QueueMessage(new Message(Message::KIND_CHARACTER, c.target, 1, command), false);
        std::vector<uint8_t> packet = SendOnce();
        EXPECT_EQ(packet.size(), 33u) << c.name;
        EXPECT_TRUE(mWorld->GetMessageQueue().empty()) << c.name;
    }
}

// A host step packet (id byte removed) with two records, byte for byte, and
// what the World makes of it: the set's delay and lag and the rebuilt orders.
TEST_F(WorldTrafficTest, HostStepPacketIsReadFromItsGoldenBytes)
{
    gGameTime.SetStep(20);
    SendOnce();
    gGameTime.SetStep(26);
    const uint8_t bytes[] = {
        20, 0, 0, 0, 3, 0, 2, 0,
        // Size figure 4 + 13 + 1 + 13 + 4 = 35, two records.
        35, 0, 2, 0,
        1, 4, 1, 0, 4, 40, 0, 0, 0,
        0xFF, 5, 0xFF, 0xFF, 1, 0x7E,
    };
    DataPacker packet;
    packet.WriteBytes(bytes, static_cast<int>(sizeof(bytes)));
    mWorld->ReceiveMessages(&packet);
    ASSERT_EQ(mWorld->GetOpenCommandSets().size(), 1u);
    TimeStepCommandSet* set = mWorld->GetOpenCommandSets().front();
    EXPECT_TRUE(set->mArrived);
    EXPECT_EQ(set->mCommandDelay, 3);
    EXPECT_EQ(set->mLag, 26 - 2 - 20);
    ASSERT_EQ(set->mMessages.size(), 2u);
    const Message* first = set->mMessages.front();
    const Message* second = set->mMessages.back();
    EXPECT_EQ(first->mFamily, 1);
    EXPECT_EQ(first->mKind, Message::KIND_FAMILY);
    EXPECT_EQ(first->mTargetId, 1);
    EXPECT_EQ(std::vector<uint8_t>(first->mCommand->mPayload.GetData(), first->mCommand->mPayload.GetData() + 4),
              (std::vector<uint8_t>{40, 0, 0, 0}));
    EXPECT_EQ(second->mFamily, -1);
    EXPECT_EQ(second->mKind, Message::KIND_SCRIPT);
    EXPECT_EQ(second->mTargetId, -1);
    ASSERT_EQ(second->mCommand->mPayload.GetSize(), 1);
    EXPECT_EQ(second->mCommand->mPayload.GetData()[0], 0x7E);
}

TEST_F(WorldTrafficTest, TwelveQueuedOrdersSendNineAndKeepTheRestInOrder)
{
    Player player(2);
    for (int i = 0; i < 12; ++i)
        player.GetFamilySender().SendSetAutoAttack(i);
    std::vector<uint8_t> packet = SendOnce();
    // Nine records of an 8-byte payload: 9 x (8 + 13) + 2.
    EXPECT_EQ(ReadShort(packet, 31), 9 * 21 + 2);
    EXPECT_EQ(ReadShort(packet, 33), 9);
    ASSERT_EQ(packet.size(), 35u + 9u * 13u);
    // The first record: family, kind, target, length, payload.
    EXPECT_EQ(packet[35], 2);
    EXPECT_EQ(packet[36], Message::KIND_FAMILY);
    EXPECT_EQ(ReadShort(packet, 37), 2);
    EXPECT_EQ(packet[39], 8);
    EXPECT_EQ(ReadInt(packet, 40), 43);
    EXPECT_EQ(ReadInt(packet, 44), 0);
    const std::deque<Message*>& queue = mWorld->GetMessageQueue();
    ASSERT_EQ(queue.size(), 3u);
    int expected = 9;
    for (Message* m : queue)
    {
        m->mCommand->mPayload.SetReadPos(4);
        EXPECT_EQ(m->mCommand->mPayload.ReadInt(), expected++);
    }
}

// While the frame holds this machine's orders ("Delay Commands" down), its
// own orders stay queued in order and the others' go, all of them, since a
// held queue is not halved; let go, the held orders go in the next packet.
TEST_F(WorldTrafficTest, HeldLocalOrdersStayQueuedWhileTheOthersGo)
{
    UseMap(WorldTestSupport::PlainMap());
    AddSetup("Anna", -1, 0);
    AddSetup("Bruno", -1, 1);
    mWorld->Init(true, false);
    const int local = mWorld->GetLocalPlayerNumber();
    ASSERT_GE(local, 0);
    const int other = (local + 1) % Family::kNumFamilies;
    struct Case
    {
        const char* name;
        bool held;
        int localOrders;
        int otherOrders;
        int sent;
        std::vector<int> kept;
    };
    const std::vector<Case> cases = {
        {"let go", false, 3, 2, 5, {}},
        {"held", true, 3, 2, 2, {0, 1, 2}},
        {"held, a long queue of the others", true, 1, 12, 12, {0}},
        {"let go, a long queue", false, 1, 12, 10, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mWorld->SetLocalOrdersHeld(false);
        SendOnce();
        ASSERT_TRUE(mWorld->GetMessageQueue().empty());
        Player mine(local);
        Player theirs(other);
        for (int i = 0; i < c.localOrders; ++i)
            mine.GetFamilySender().SendSetAutoAttack(i);
        for (int i = 0; i < c.otherOrders; ++i)
            theirs.GetFamilySender().SendSetAutoAttack(100 + i);
        mWorld->SetLocalOrdersHeld(c.held);
        const std::vector<uint8_t> packet = SendOnce();
        ASSERT_GE(packet.size(), 35u);
        EXPECT_EQ(ReadShort(packet, 33), c.sent);
        std::vector<int> kept;
        for (Message* m : mWorld->GetMessageQueue())
        {
            if (m->mFamily != local)
                continue;
            m->mCommand->mPayload.SetReadPos(4);
            kept.push_back(m->mCommand->mPayload.ReadInt());
        }
        EXPECT_EQ(kept, c.kept);
    }
    mWorld->SetLocalOrdersHeld(false);
    SendOnce();
    SendOnce();
    EXPECT_TRUE(mWorld->GetMessageQueue().empty());
}

TEST_F(WorldTrafficTest, HostPacketsForUnknownStepsOrBrokenOnesChangeNothing)
{
    gGameTime.SetStep(10);
    SendOnce();
    TimeStepCommandSet* set = mWorld->GetOpenCommandSets().front();

    DataPacker unknown = HostPacket(11, 3, 0, {});
    mWorld->ReceiveMessages(&unknown);
    EXPECT_FALSE(set->mArrived);

    // Cut short inside its one record.
    DataPacker whole = HostPacket(10, 3, 0, {{1, 4, 1, Bytes().I(40).I(1).Get()}});
    DataPacker cut;
    cut.WriteBytes(whole.GetData(), whole.GetSize() - 3);
    mWorld->ReceiveMessages(&cut);
    EXPECT_FALSE(set->mArrived);
    EXPECT_TRUE(set->mMessages.empty());

    // A record without payload holds no order; no host writes one, so the
    // packet is taken for broken.
    DataPacker empty = HostPacket(10, 3, 0, {{1, 4, 1, Bytes().I(40).I(1).Get()}, {1, 4, 1, {}}});
    mWorld->ReceiveMessages(&empty);
    EXPECT_FALSE(set->mArrived);
    EXPECT_TRUE(set->mMessages.empty());

    // Steps queued ahead beyond the current step give lag 0.
    DataPacker ahead = HostPacket(10, 3, 50, {{1, 4, 1, Bytes().I(40).I(1).Get()}});
    mWorld->ReceiveMessages(&ahead);
    EXPECT_TRUE(set->mArrived);
    EXPECT_EQ(set->mLag, 0);
    EXPECT_EQ(set->mCommandDelay, 3);
    ASSERT_EQ(set->mMessages.size(), 1u);

    // A second packet for the same step would run its orders twice.
    mWorld->ReceiveMessages(&ahead);
    EXPECT_EQ(set->mMessages.size(), 1u);
}

TEST_F(WorldTrafficTest, AWaitedStepRaisesTheLagToTheCommandDelayUnlessFastForwarding)
{
    for (bool fastForward : {false, true})
    {
        gGameTime.SetStep(10);
        SendOnce();
        gGameTime.SetStep(11);
        EXPECT_FALSE(mWorld->GotMessages());
        EXPECT_TRUE(mWorld->IsWaiting());
        // Lag of the set: current step 11 - none ahead - step 10 = 1.
        DataPacker packet = HostPacket(10, 4, 0, {});
        mWorld->ReceiveMessages(&packet);
        EXPECT_EQ(mWorld->GetOpenCommandSets().front()->mLag, 1);
        EXPECT_TRUE(mWorld->GotMessages());
        mWorld->SetFastForward(fastForward);
        mWorld->ExecuteMessages();
        EXPECT_EQ(mWorld->GetCommandDelay(), 4);
        EXPECT_EQ(mWorld->GetLag(), fastForward ? 1 : 4);
        EXPECT_FALSE(mWorld->IsWaiting());
        mWorld->Clear();
    }
}

TEST_F(WorldTrafficTest, SameGameTwiceGivesTheSameSyncValuesAtEveryStep)
{
    UseMap("[Environment]\nStartHour=11\n[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=60\nNumVehicles=0\n");
    AddSetup("Anna", -1, 0);
    AddSetup("Bruno", -1, 1);
    gClientPackets.clear();
    std::vector<int> first = PlayScriptedGame(*this, *mWorld);
    mWorld->Clear();
    gClientPackets.clear();
    gGameTime.SetStep(0);
    std::vector<int> second = PlayScriptedGame(*this, *mWorld);
    // The immediate step of Init and the forty that follow.
    ASSERT_EQ(first.size(), 6u * 41u);
    EXPECT_EQ(first, second);
    // The civilians' generators moved with the spawning, not only with the packets.
    EXPECT_GT(gNumCivilians, 0);
}

namespace
{
// A dynamic that adds another to its own list the first time it is stepped,
// as a detonation adds its debris.
class SpawningDynamic : public Dynamic
{
public:
    explicit SpawningDynamic(World& world) : mWorld(world) {}
    void Update() override
    {
        gTrace.push_back("spawner");
        if (!mSpawned)
            mWorld.AddDeterministicDynamic(new TraceDynamic("spawned", false));
        mSpawned = true;
    }
    World& mWorld;
    bool mSpawned = false;
};

// Notes when it is drawn; done at its first step.
class OneStepDynamic : public TraceDynamic
{
public:
    OneStepDynamic() : TraceDynamic("once", true) {}
    void Render() override { gTrace.push_back("drawn once"); }
};
} // namespace

TEST_F(WorldStepTest, DynamicsAddedDuringThePassAreSteppedAtTheEndInTheSamePass)
{
    StartGame(1);
    mWorld->AddDeterministicDynamic(new TraceDynamic("gap", true));
    mWorld->AddDeterministicDynamic(new SpawningDynamic(*mWorld));
    gTrace.clear();
    ASSERT_TRUE(StepWithHostPacket());
    // The first slot was freed before the spawner ran, so the new one took it
    // and waits for the next pass.
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "spawned"), 0);
    EXPECT_EQ(mWorld->GetDeterministicDynamics()[0]->mIndex, 0);

    // With no free slot the new one lands at the end and is stepped at once.
    mWorld->AddDeterministicDynamic(new TraceDynamic("filler", false));
    SpawningDynamic* second = new SpawningDynamic(*mWorld);
    mWorld->AddDeterministicDynamic(second);
    const size_t before = mWorld->GetDeterministicDynamics().size();
    gTrace.clear();
    ASSERT_TRUE(StepWithHostPacket());
    ASSERT_EQ(mWorld->GetDeterministicDynamics().size(), before + 1);
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "spawned"), 2);
    EXPECT_EQ(mWorld->GetDeterministicDynamics().back()->mIndex, static_cast<int>(before));
}

TEST_F(WorldStepTest, ADynamicFinishedAtItsFirstStepIsDeletedThenAndNeverDrawn)
{
    StartGame(1);
    mWorld->AddVisualDynamic(new OneStepDynamic());
    const size_t visuals = mWorld->GetVisualDynamics().size();
    gTrace.clear();
    ASSERT_TRUE(StepWithHostPacket());
    // Effects follow the frame, not the step.
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "once"), 0);
    mWorld->UpdateView();
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "once"), 1);
    EXPECT_EQ(mWorld->GetVisualDynamics().size(), visuals - 1);
    mWorld->Render();
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "drawn once"), 0);
}

// An order from the steps' traffic runs for a unit of a family only when its
// own family sent it: a peer that names another family's unit is ignored on
// every machine. The same order given at once (a script, the unit loader)
// keeps the plain rule, and a unit without a family obeys anyone.
TEST_F(WorldStepTest, StepOrdersForAnotherFamilysUnitAreDroppedAndOrdersAtOnceAreNot)
{
    StartGame(2);
    TraceCharacter* unit = new TraceCharacter();
    unit->SetFamilyIndex(0);
    const int id = Insert(unit);
    TraceCharacter* loner = new TraceCharacter();
    const int lonerId = Insert(loner);
    struct Case
    {
        int from;
        int target;
        int opcode;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        {1, id, 7, 0, "another family's order through the steps"},
        {0, id, 8, 1, "its own family's order through the steps"},
        {1, lonerId, 9, 1, "any family's order for a family-less unit"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gTrace.clear();
        ASSERT_TRUE(StepWithHostPacket(
            {{static_cast<int8_t>(c.from), Message::KIND_CHARACTER, static_cast<int16_t>(c.target), Bytes().I(c.opcode).Get()}}));
        EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "order " + std::to_string(c.opcode)), c.expected);
    }
    gTrace.clear();
    g_pWorld->GetPlayer(1)->GetCharacterSender().ExecuteOrder(id, 12, 0, 0);
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "order 12"), 1) << "an order executed at once";
}

// A capo's death rings the telephone of every other player (here: this
// machine's family 0) and makes the news; the last capo in play makes only
// the news, a death in the first steps neither, and a family's own capo
// rings nothing on its own telephone.
TEST_F(WorldStepTest, CapoDeathsTellTheOtherPlayersAndTheNewsUnlessLastOrEarly)
{
    StartGame(3);
    ASSERT_EQ(mWorld->GetLocalPlayerNumber(), 0);
    struct Case
    {
        int step;
        int dying;
        bool otherCapo;
        int rings;
        int headlines;
        const char* what;
    };
    const Case cases[] = {
        {50, 1, true, 1, 1, "another player's capo: this telephone rings"},
        {50, 1, false, 0, 1, "the last capo: the news only"},
        {2, 1, true, 0, 0, "step 2: nothing"},
        {50, 0, true, 0, 1, "this family's own capo: the others are told, not this telephone"},
    };
    TestSupport::RecordingTelephone telephone;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (Family& family : gFamilies)
            family.Init();
        telephone.Forget();
        NewspaperBoy::ClearHeadlines();
        gGameTime.SetStep(c.step);
        FamilySoldier* capo = new FamilySoldier(PELNO);
        Insert(capo);
        gFamilies[c.dying].SetCapo(capo);
        FamilySoldier* rival = new FamilySoldier(PELNO);
        Insert(rival);
        if (c.otherCapo)
            gFamilies[c.dying == 0 ? 1 : 0].SetCapo(rival);
        capo->OnDeath();
        EXPECT_EQ(static_cast<int>(telephone.Rings().size()), c.rings);
        for (const InformationDialogRequest& request : telephone.Requests())
            EXPECT_EQ(request.mAnswerCommand, 42) << "an information call";
        EXPECT_EQ(telephone.Sources(), std::vector<int>(static_cast<size_t>(c.rings), 51)) << "the newspaper boy calls";
        ASSERT_EQ(static_cast<int>(NewspaperBoy::GetHeadlines().size()), c.headlines);
        if (c.headlines > 0)
        {
            EXPECT_EQ(NewspaperBoy::GetHeadlines()[0].mHeadline, 73);
            EXPECT_EQ(NewspaperBoy::GetHeadlines()[0].mPriority, 10);
        }
    }
}

TEST_F(WorldStepTest, AGameHasEndedOnItsBannerWhenSinglePlayerAndOnOldResultsOtherwise)
{
    struct Case
    {
        const char* name;
        bool singlePlayer;
        bool bannerFinal;
        int resultAge; // ms of game time; -1 for no results
        bool ended;
    };
    const std::vector<Case> cases = {
        {"single-player, banner final", true, true, 0, true},
        {"single-player, banner still slamming", true, false, 5000, false},
        {"skirmish, results old", false, true, 3000, true},
        {"skirmish, results too fresh", false, true, 2000, false},
        {"skirmish, nobody has a result", false, false, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartGame(2);
        mWorld->SetHosting(true, c.singlePlayer);
        // As the interface writes its banner down.
        mWorld->SetBannerFinal(c.bannerFinal);
        gGameTime.SetStep(100);
        if (c.resultAge >= 0)
        {
            gFamilies[0].EndGame(false, "x");
            gFamilies[1].EndGame(true, "y");
            gGameTime.SetStep((gGameTime.GetTime() + c.resultAge + 63) / 64);
        }
        EXPECT_EQ(mWorld->HasEnded(), c.ended);
        mWorld->Clear();
        mWorld->GetPlayerSetups().clear();
    }
    // A world without players has no game to end.
    EXPECT_FALSE(mWorld->HasEnded());
}

namespace
{
double gMenuClock = 0.0;

double MenuClock()
{
    return gMenuClock;
}

// The menus as the interface answers the world's turns: the pause menu
// carries out its choice while it shows, and the menu and the banner are
// written down into the world.
struct EndMenuInterface
{
    bool mMenuOpen = false;
    bool mBannerFinal = false;
    int mChoices = 0;
};
EndMenuInterface gEndMenu;

void EndMenuDrain(const std::vector<StepEvent>& events)
{
    for (const StepEvent& event : events)
    {
        if (event.mKind == StepEvent::MENUS_TURN)
        {
            if (gEndMenu.mMenuOpen)
                ++gEndMenu.mChoices;
            g_pWorld->SetPauseMenuShown(gEndMenu.mMenuOpen);
            g_pWorld->SetBannerFinal(gEndMenu.mBannerFinal);
        }
        else if (event.mKind == StepEvent::END_MENU_DUE)
            gEndMenu.mMenuOpen = true;
    }
}
} // namespace

// Whether a single-player world stands behind its end menu is this machine's
// own affair: the step never asks the interface, the menus tried before it
// do. The menu opens once the final banner has stood five seconds by the
// engine clock, and its choice is carried out while the world stands.
TEST_F(WorldStepTest, TheEndMenuHoldsASinglePlayerWorldFromOutsideTheStep)
{
    VX::Timer* savedTimer = VX::gTimer;
    VX::gTimer = nullptr;
    gMenuClock = 0.0;
    VX::Timer::SetClockSource(&MenuClock);
    VX::Timer::Initialize();
    StartGame(1);
    mWorld->SetHosting(true, true);
    mWorld->SetUnlockNoticeStep(-100);
    EndMenuInterface& panels = gEndMenu;
    panels = EndMenuInterface();
    const World::StepEventDrain savedDrain = World::GetStepEventDrain();
    World::SetStepEventDrain(&EndMenuDrain);
    mWorld->UpdateMenus();
    ASSERT_TRUE(StepWithHostPacket());

    // The banner turns final: a world stepped without its menus (a replay,
    // a peer) plays on; the menus hold it.
    panels.mBannerFinal = true;
    ASSERT_TRUE(StepWithHostPacket());
    mWorld->UpdateMenus();
    EXPECT_FALSE(StepWithHostPacket());
    gMenuClock = 5.0;
    mWorld->UpdateMenus();
    EXPECT_FALSE(panels.mMenuOpen) << "not before its delay";
    gMenuClock = 5.5;
    mWorld->UpdateMenus();
    EXPECT_TRUE(panels.mMenuOpen);
    EXPECT_FALSE(StepWithHostPacket());
    const int choices = panels.mChoices;
    mWorld->UpdateMenus();
    EXPECT_EQ(panels.mChoices, choices + 1);

    // A banner no longer final lets the world go on.
    panels.mMenuOpen = false;
    panels.mBannerFinal = false;
    mWorld->UpdateMenus();
    EXPECT_TRUE(StepWithHostPacket());
    World::SetStepEventDrain(savedDrain);
    VX::Timer::Deinitialize();
    VX::Timer::SetClockSource(nullptr);
    VX::gTimer = savedTimer;
}

namespace
{
std::vector<std::string> gDrained;

// The deliveries that carried something the world left; the banner's and the
// panels' turns, which come with every step, are not counted.
void RecordDrain(const std::vector<StepEvent>& events)
{
    bool delivered = false;
    for (const StepEvent& event : events)
    {
        if (event.mKind == StepEvent::BANNER_TURN || event.mKind == StepEvent::PANELS_TURN)
            continue;
        if (!delivered)
            gDrained.push_back("drain");
        delivered = true;
        gDrained.push_back(event.mText + " " + std::to_string(event.mValue));
    }
}
} // namespace

// The families' notices wait on the world's list while the step runs; the
// interface is handed them after the step, once, in the order they came,
// and a list nobody takes is let go rather than shown in a later frame.
TEST_F(WorldStepTest, EventsOfTheStepReachTheInterfaceAfterItOnceAndInOrder)
{
    StartGame(1);
    gDrained.clear();
    World::SetStepEventDrain(&RecordDrain);
    PostStepEvent(StepEvent::MESSAGE, "first");
    PostStepEvent(StepEvent::COUNTDOWN_START, "second", 300000);
    ASSERT_TRUE(StepWithHostPacket());
    EXPECT_TRUE(gDrained.empty());
    mWorld->UpdatePresentation();
    EXPECT_EQ(gDrained, (std::vector<std::string>{"drain", "first 0", "second 300000"}));
    mWorld->UpdateView();
    mWorld->UpdatePresentation();
    EXPECT_EQ(gDrained.size(), 3u);

    // Without a drain the frame lets the list go.
    World::SetStepEventDrain(nullptr);
    PostStepEvent(StepEvent::MESSAGE, "unseen");
    mWorld->UpdateView();
    EXPECT_TRUE(mWorld->GetStepEvents().Get().empty());
    World::SetStepEventDrain(&RecordDrain);
    mWorld->UpdateView();
    EXPECT_EQ(gDrained.size(), 3u);

    // An ended game's leftovers do not show in the next one.
    PostStepEvent(StepEvent::MESSAGE, "leftover");
    mWorld->Clear();
    mWorld->UpdateView();
    EXPECT_EQ(gDrained.size(), 3u);
    World::SetStepEventDrain(nullptr);
}
