/*
 * Exercises BuildingMarker directly, without scripts: in which steps it raises a minimap alert,
 * where the alert lies, and what its pulse and turn functions return. An alert leaves Update as a
 * step event, the world's drain hands it to NoteAlerts, and the tests read the positions from the
 * static list behind Alerts. SetUp swaps in that drain and a local player of family 2; TearDown
 * must put both globals back, as that player dies with the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/Vec2f.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/BuildingMarker.h"
#include "game/players/LocalPlayer.h"

namespace
{
std::vector<VX::Vec2f>& Alerts()
{
    static std::vector<VX::Vec2f> alerts;
    return alerts;
}

// The interface's drain: the minimap alerts handed to it.
void NoteAlerts(const std::vector<StepEvent>& events)
{
    for (const StepEvent& event : events)
        if (event.mKind == StepEvent::BUILDING_MINIMAP_ALERT)
            Alerts().push_back(event.mPosition);
}

class BuildingMarkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table is emptied first so that the new building takes index 0, where the tests look
        // it up.
        Building::DeleteAll();
        new Building(EBuildingType::NONE, VX::Vec2i(2, 3));
        mSavedLocal = gHumanPlayer;
        mLocal.SetFamily(2);
        gHumanPlayer = &mLocal;
        Alerts().clear();
        mSavedDrain = World::GetStepEventDrain();
        World::SetStepEventDrain(&NoteAlerts);
    }
    void TearDown() override
    {
        World::SetStepEventDrain(mSavedDrain);
        gHumanPlayer = mSavedLocal;
        gGameTime.SetStep(0);
        Building::DeleteAll();
    }
    // The steps of 0 .. 6 at which the marker raised an alert.
    std::vector<int> AlertSteps(BuildingMarker& marker)
    {
        std::vector<int> steps;
        for (int step = 0; step <= 6; ++step)
        {
            gGameTime.SetStep(step);
            // The list keeps growing from case to case, so a step is judged by growth, not by
            // size.
            const size_t before = Alerts().size();
            marker.Update();
            if (Alerts().size() > before)
                steps.push_back(step);
        }
        return steps;
    }
    LocalPlayer mLocal;
    LocalPlayer* mSavedLocal = nullptr;
    World::StepEventDrain mSavedDrain = nullptr;
};
} // namespace

// Only the local player's own family sees a marker: its alerts come every
// second step; another family's, a hidden one's or one without a family's
// never.
TEST_F(BuildingMarkerTest, AlertsEverySecondStepOnlyForTheLocalFamily)
{
    struct Case
    {
        Building* building;
        Family* family;
        std::vector<int> steps;
        const char* what;
    };
    const Case cases[] = {
        {gBuildings[0], &gFamilies[2], {1, 3, 5}, "own family"},
        {gBuildings[0], &gFamilies[3], {}, "another family"},
        {nullptr, &gFamilies[2], {}, "hidden"},
        {gBuildings[0], nullptr, {}, "no family"},
    };
    for (const Case& c : cases)
    {
        BuildingMarker marker(c.building, c.family);
        EXPECT_EQ(AlertSteps(marker), c.steps) << c.what;
        marker.Render(); // nothing to queue into, and no crash without a model
    }
}

// The alert sits two units from the door line's second end, towards the first.
TEST_F(BuildingMarkerTest, TheAlertSitsTwoUnitsInFromTheDoorLinesSecondEnd)
{
    BuildingMarker marker(gBuildings[0], &gFamilies[2]);
    // One update of a fresh marker at step 4 gives an alert, although the run over 0 to 6 is
    // silent at 4: the spacing does not simply follow odd step numbers.
    gGameTime.SetStep(4);
    marker.Update();
    ASSERT_EQ(Alerts().size(), 1u);
    VX::Vec2f a;
    VX::Vec2f b;
    gBuildings[0]->GetDoorSegment(a, b);
    ASSERT_GT(a.Dist(b), 0.0f);
    EXPECT_NEAR(Alerts()[0].Dist(b), 2.0f, 1e-4f);
    EXPECT_NEAR(Alerts()[0].Dist(a), 2.0f - a.Dist(b), 1e-4f) << "on the line, beyond the first end";
}

TEST_F(BuildingMarkerTest, PulsesBetweenNineAndThirteenTenthsAndTurnsByCornerKind)
{
    float low = 10.0f, high = 0.0f;
    // 1257 steps of 0.001 reach 1.257, just over the period 2 pi / 5 = 1.2566, so both extremes
    // are met.
    for (int i = 0; i <= 1257; ++i)
    {
        const float s = BuildingMarker::PulseAt(i * 0.001);
        low = std::min(low, s);
        high = std::max(high, s);
    }
    EXPECT_NEAR(low, 0.9f, 1e-3f);
    EXPECT_NEAR(high, 1.3f, 1e-3f);
    EXPECT_NEAR(BuildingMarker::PulseAt(0.0), BuildingMarker::PulseAt(2.0 * 3.14159265 / 5.0), 1e-4f) << "period";
    // These are 5/4, 3/4 and 1 times pi: kinds 1 and 2 lie a quarter pi to either side of kind 0.
    EXPECT_FLOAT_EQ(BuildingMarker::BaseTurn(1), 3.926991f);
    EXPECT_FLOAT_EQ(BuildingMarker::BaseTurn(2), 2.3561945f);
    EXPECT_FLOAT_EQ(BuildingMarker::BaseTurn(0), 3.14159265f);
}

