#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sim/Archive.h"
#include "game/core/LocaleTable.h"
#include "game/families/Building.h"
#include "game/missions/BuildingMarker.h"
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
// removed on reset for the World to delete, with the description reset.
TEST_F(MissionTest, MarkersAreReusedAndRemovedOnReset)
{
    LuaMission& mission = Entered();
    mission.ShowBuildingMarker(2);
    mission.ShowBuildingMarker(1);
    ASSERT_EQ(mission.GetMarkers().size(), 2u);
    BuildingMarker* marker = mission.GetMarkers().at(2);
    EXPECT_EQ(marker->mBuilding, gBuildings[2]);
    EXPECT_EQ(marker->mFamily, &gFamilies[0]);
    EXPECT_EQ(mWorld->GetVisualDynamics()[static_cast<size_t>(marker->mIndex)], marker);
    mission.HideBuildingMarker(2);
    EXPECT_EQ(marker->mBuilding, nullptr);
    EXPECT_FALSE(marker->IsFinished());
    mission.ShowBuildingMarker(2);
    EXPECT_EQ(mission.GetMarkers().at(2), marker);
    EXPECT_EQ(marker->mBuilding, gBuildings[2]);
    EXPECT_EQ(mWorld->GetVisualDynamics().size(), 2u);
    // Unknown buildings are left alone.
    mission.ShowBuildingMarker(7);
    mission.HideBuildingMarker(7);
    EXPECT_EQ(mission.GetMarkers().size(), 2u);

    mEngine->SetDescription("a", "b", "c");
    mission.ResetMarkersAndDescription();
    EXPECT_TRUE(mission.GetMarkers().empty());
    EXPECT_TRUE(marker->IsFinished());
    EXPECT_EQ(marker->mBuilding, nullptr);
    EXPECT_EQ(mEngine->GetDescription()[0], Text("I need to talk to you.", 13));
    EXPECT_EQ(mEngine->GetDescription()[2], " ");
}

// The saved record, field by field, and back; a slot counts only when a
// building marker sits there.
TEST_F(MissionTest, TheSavedRecordRoundTrips)
{
    LuaMission& mission = Entered();
    Dynamic* other = new OtherDynamic();
    mWorld->AddVisualDynamic(other);
    mission.ShowBuildingMarker(2);
    mission.ShowBuildingMarker(0);
    mission.HandleResponse(0);
    mission.SetCompleted();
    const int slot0 = mission.GetMarkers().at(0)->mIndex;
    const int slot2 = mission.GetMarkers().at(2)->mIndex;

    Archive out;
    mission.Serialize(out);
    WorldTestSupport::Bytes expected;
    expected.I(0).B(1).I(0).I(-1).I(2).I(0).I(slot0).I(2).I(slot2).B(0).B(1).B(0);
    EXPECT_EQ(out.GetStoredBytes(), expected.Get());

    LuaMission copy(mEngine->GetRootNode());
    copy.ShowBuildingMarker(1);
    BuildingMarker* dropped = copy.GetMarkers().at(1);
    WorldTestSupport::Bytes record;
    record.I(0).B(1).I(3).I(12).I(4).I(0).I(slot0).I(2).I(slot2).I(1).I(other->mIndex).I(5).I(999).B(1).B(1).B(2);
    Archive in(record.Get().data(), static_cast<int>(record.Get().size()));
    copy.DeSerialize(in);
    EXPECT_TRUE(in.IsAtEnd());
    EXPECT_TRUE(dropped->IsFinished());
    EXPECT_TRUE(copy.IsCompleted());
    EXPECT_EQ(copy.GetFamily(), &gFamilies[3]);
    EXPECT_EQ(copy.GetGiverId(), 12);
    ASSERT_EQ(copy.GetMarkers().size(), 2u);
    EXPECT_EQ(copy.GetMarkers().at(0), mission.GetMarkers().at(0));
    EXPECT_EQ(copy.GetMarkers().at(2), mission.GetMarkers().at(2));
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_TRUE(copy.IsAccepted());
    EXPECT_TRUE(copy.IsEnded());

    // A count beyond the bytes ends the read before any marker.
    WorldTestSupport::Bytes cut;
    cut.I(0).B(0).I(-1).I(-1).I(1000000);
    Archive short_(cut.Get().data(), static_cast<int>(cut.Get().size()));
    EXPECT_THROW(copy.DeSerialize(short_), Archive::Error);
    EXPECT_EQ(copy.GetFamily(), nullptr);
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
