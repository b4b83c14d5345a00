#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sim/Archive.h"
#include "game/core/LocaleTable.h"
#include "game/families/Building.h"
#include "game/missions/BuildingMarker.h"
#include "game/play/BuildingMarkerViews.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/missions/MissionTestSupport.h"
#include "tests/support/CharacterTableReset.h"

using MissionTest::GraphFixture;
using ScriptTest::Lines;

namespace
{
// A dynamic object that is not a marker, for the saved slots.
class OtherDynamic : public Dynamic
{
};

class MissionTest : public GraphFixture
{
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        gHumanPlayer->SetFamily(0);
        TestSupport::ResetCharacterTable(64);
        for (int i = 0; i < 3; ++i)
            new Building(EBuildingType::NONE, VX::Vec2i(4 * i, 0));
    }

    void TearDown() override
    {
        mEngine.reset();
        TestSupport::DeleteCharactersAndResetTable();
        GraphFixture::TearDown();
        for (Building* building : gBuildings)
            delete building;
        gBuildings.clear();
    }

    Mafioso* AddMafioso(ECharacterType type, int family)
    {
        Mafioso* mafioso = new Mafioso(type);
        mafioso->SetFamilyIndex(family);
        WorldTestSupport::Insert(mafioso);
        return mafioso;
    }

    // A graph of one node, entered: its mission runs the waiting script.
    LuaMission& Entered()
    {
        LoadGraph(Node("Root", Guard("yes", "'true'")));
        mEngine->advance();
        return *CurrentLuaMission();
    }

    static std::string Text(const std::string& key, int category) { return LocaleTable::Get().GetText(key, category); }
};

// The answers × the states: the first answer only accepts, answers while
// the mission runs go to it, the answer after completion ends and closes it
// (and again ends it after that).
TEST_F(MissionTest, EachAnswerActsByTheMissionsState)
{
    enum EState
    {
        FRESH,
        ACCEPTED,
        COMPLETED,
        CLOSED,
    };
    struct Case
    {
        EState state;
        int answer;
        bool accepted;
        bool closed;
        Lines events;
    };
    const std::vector<Case> cases = {
        {FRESH, 0, true, false, {"StartMission"}},
        {FRESH, 1, true, false, {"StartMission"}},
        {ACCEPTED, 0, true, false, {"MissionResponse"}},
        {ACCEPTED, 5, true, false, {"MissionResponse"}},
        {COMPLETED, 0, true, true, {"MissionComplete"}},
        {COMPLETED, 1, true, true, {"MissionComplete"}},
        {CLOSED, 1, true, true, {"MissionComplete"}},
    };
    for (const Case& c : cases)
    {
        LuaMission& mission = Entered();
        if (c.state >= ACCEPTED)
            mission.HandleResponse(0);
        if (c.state >= COMPLETED)
            mission.SetCompleted();
        if (c.state >= CLOSED)
            mission.HandleResponse(0);
        while (!mission.GetEvent().empty())
        {
        }
        mission.HandleResponse(c.answer);
        const std::string label = std::to_string(c.state) + " answer " + std::to_string(c.answer);
        EXPECT_EQ(mission.IsAccepted(), c.accepted) << label;
        EXPECT_EQ(mission.IsClosed(), c.closed) << label;
        Lines events;
        for (std::string e = mission.GetEvent(); !e.empty(); e = mission.GetEvent())
            events.push_back(e);
        EXPECT_EQ(events, c.events) << label;
    }

    // A status request asks about the offer (nothing for a Lua mission) or
    // about the accepted mission.
    LuaMission& mission = Entered();
    mission.UpdateMissionStatus();
    EXPECT_EQ(mission.GetEvent(), "");
    mission.HandleResponse(0);
    mission.GetEvent();
    mission.UpdateMissionStatus();
    EXPECT_EQ(mission.GetEvent(), "GetMissionStatus");
}

// "MissionComplete" reaches only a running script.
TEST_F(MissionTest, TheEndOfAMissionWithoutScriptQueuesNothing)
{
    LoadGraph(Node("Root", Guard("yes", "'true'")));
    LuaMission mission(mEngine->GetRootNode());
    mission.HandleResponse(0);
    mission.SetCompleted();
    mission.GetEvent();
    mission.HandleResponse(0);
    EXPECT_TRUE(mission.IsClosed());
    EXPECT_EQ(mission.GetEvent(), "");
}

// Markers: one per building, hidden and shown again as the same marker,
// removed on reset for the World to delete, with the description reset. The
// mission changes its marks in the step; the drawn marker follows only when
// the world shows the step's events, once.
TEST_F(MissionTest, MarkersAreReusedAndRemovedOnReset)
{
    LuaMission& mission = Entered();
    const int owner = mission.GetMarksOwner();
    auto drawn = [&] { return BuildingMarkerViewOf(*mWorld, owner, 2); };
    auto liveMarkers = [&] {
        size_t live = 0;
        for (Dynamic* dynamic : mWorld->GetVisualDynamics())
            if (dynamic != nullptr && !dynamic->IsFinished() && dynamic_cast<BuildingMarker*>(dynamic) != nullptr)
                ++live;
        return live;
    };
    enum EAct { SHOW, HIDE, RESET };
    struct Case
    {
        const char* what;
        EAct act;
        bool marked;
        bool shown;
        // The same drawn marker as after the case before, or a new one.
        bool sameMarker;
    };
    const Case cases[] = {
        {"shown", SHOW, true, true, false},        {"hidden", HIDE, true, false, true},
        {"shown again", SHOW, true, true, true},   {"reset", RESET, false, false, false},
        {"shown after reset", SHOW, true, true, false},
    };
    BuildingMarker* last = nullptr;
    for (const Case& c : cases)
    {
        BuildingMarker* before = drawn();
        Building* beforeBuilding = before != nullptr ? before->mBuilding : nullptr;
        if (c.act == SHOW)
            mission.ShowBuildingMarker(2);
        else if (c.act == HIDE)
            mission.HideBuildingMarker(2);
        else
        {
            mEngine->SetDescription("a", "b", "c");
            mission.ResetMarkersAndDescription();
            EXPECT_EQ(mEngine->GetDescription()[0], Text("I need to talk to you.", 13));
            EXPECT_EQ(mEngine->GetDescription()[2], " ");
        }
        ASSERT_EQ(mission.GetMarkers().count(2), c.marked ? 1u : 0u) << c.what;
        if (c.marked)
        {
            EXPECT_EQ(mission.GetMarkers().at(2).mShown, c.shown) << c.what;
        }
        EXPECT_EQ(drawn(), before) << c.what << ": the step draws nothing itself";
        if (before != nullptr)
        {
            EXPECT_EQ(before->mBuilding, beforeBuilding) << c.what;
        }

        mWorld->UpdateView();
        mWorld->UpdateView();
        BuildingMarker* marker = drawn();
        EXPECT_EQ(liveMarkers(), c.marked ? 1u : 0u) << c.what << ": drawn once";
        if (!c.marked)
        {
            EXPECT_EQ(marker, nullptr) << c.what;
            last = nullptr;
            continue;
        }
        ASSERT_NE(marker, nullptr) << c.what;
        if (last != nullptr)
        {
            EXPECT_EQ(marker == last, c.sameMarker) << c.what;
        }
        EXPECT_EQ(marker->mBuilding, c.shown ? gBuildings[2] : nullptr) << c.what;
        EXPECT_EQ(marker->mFamily, &gFamilies[0]) << c.what;
        EXPECT_FALSE(marker->IsFinished()) << c.what;
        EXPECT_EQ(mWorld->GetVisualDynamics()[static_cast<size_t>(marker->mIndex)], marker) << c.what;
        last = marker;
    }
    // Unknown buildings are left alone.
    mission.ShowBuildingMarker(7);
    mission.HideBuildingMarker(7);
    mWorld->UpdateView();
    EXPECT_EQ(mission.GetMarkers().size(), 1u);
    EXPECT_EQ(liveMarkers(), 1u);
}

// The giver is the family's last NPCBOSS in id order; without one a
// mission has none.
TEST_F(MissionTest, TheGiverIsTheFamilysLastBoss)
{
    AddMafioso(NPCBOSS, 1);
    const int first = AddMafioso(NPCBOSS, 0)->GetID();
    AddMafioso(GUNMAN, 0);
    EXPECT_EQ(Entered().GetGiverId(), first);
    const int last = AddMafioso(NPCBOSS, 0)->GetID();
    EXPECT_EQ(Mission::FindGiver(&gFamilies[0]), last);
    EXPECT_EQ(Mission::FindGiver(&gFamilies[2]), -1);
    EXPECT_EQ(Mission::FindGiver(nullptr), -1);
}

// The offer dialog opens only for the local family, through the answer's
// family order 38, with the giver's portrait when there is one; whether the
// dialog is free is the interface's to judge.
TEST_F(MissionTest, TheOfferDialogOpensForTheLocalFamilyOnly)
{
    const int boss = AddMafioso(NPCBOSS, 0)->GetID();
    LuaMission& mission = Entered();
    const std::string headline = "headline " + Text("Lorvanzo", 8) + "|" + Text("Root", 8);
    mission.ShowOkCloseDialog("Take it", "ignored.wav");
    EXPECT_EQ(mDialog.mRequests, (Lines{"dialog 38 -1", headline, "text Take it",
                                        "buttons " + Text("I'm on it!", 8) + "|", "portrait " + std::to_string(boss)}));
    mDialog.mRequests.clear();
    mission.ShowCloseDialog("Done", 4);
    EXPECT_EQ(mDialog.mRequests, (Lines{"dialog 38 -1", headline, "text Done", "buttons " + Text("Ok", 8) + "|",
                                        "portrait " + std::to_string(boss)}));

    // Another machine's family: no dialog here.
    mDialog.mRequests.clear();
    gHumanPlayer->SetFamily(1);
    mission.ShowCloseDialog("Not yours", 1);
    mission.ShowOkCloseDialog("Not yours", "");
    EXPECT_TRUE(mDialog.mRequests.empty());
}
} // namespace
