/*
 * Checks how a building's local map is read into a floor plan and how local points turn into world
 * points. Cells marked with access bits become worker places, fortify places, an entrance and a
 * flagged cell, with defaults where marks are missing. The bits are translated first, and
 * exchanged left for right in a mirrored building.
 */
#include <gtest/gtest.h>

#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/Map.h"

TEST(BuildingFloorPlanTest, TranslateFlagsMapsThenSwapsWhenMirrored)
{
    struct Case
    {
        int flags;
        bool mirrored;
        int result;
    };
    // Mapping comes before the swap: mirrored 0x0800 ends as 0x2000, which a later mapping would
    // have turned into 0x8000. When 0x0040 and 0x0100 are both set, just 0x0100 remains, whereas
    // 0x0400 and 0x0800 move together to 0x6000.
    const Case cases[] = {
        {0x0044, false, 0x0044}, {0x2000, false, 0x8000}, {0x4000, false, 0x0000},
        {0x0040, true, 0x0100},  {0x0100, true, 0x0040},  {0x0140, true, 0x0100},
        {0x0004, true, 0x0010},  {0x0010, true, 0x0004},  {0x0400, true, 0x4000},
        {0x0800, true, 0x2000},  {0x1000, true, 0x1000},  {0x2000, true, 0x8000},
        {0x0C00, true, 0x6000},  {0x0080, true, 0x0080},  {0x0003, true, 0x0003},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildingFloorPlan::TranslateFlags(c.flags, c.mirrored), c.result) << std::hex << c.flags;
    EXPECT_EQ(CostFlagsToDirection(BuildingFloorPlan::TranslateFlags(0x0040, true)), 8);
    EXPECT_EQ(CostFlagsToDirection(BuildingFloorPlan::TranslateFlags(0x0400, true)), 8);
    EXPECT_EQ(CostFlagsToDirection(BuildingFloorPlan::TranslateFlags(0x1000, true)), 4);
    EXPECT_EQ(CostFlagsToDirection(BuildingFloorPlan::TranslateFlags(0x0800, true)), 6);
    EXPECT_EQ(CostFlagsToDirection(0x0020), 12);
    EXPECT_EQ(CostFlagsToDirection(0x0800), 2);
    EXPECT_EQ(CostFlagsToDirection(0), 0);
}

TEST(BuildingFloorPlanTest, WithoutMarksTheDefaultsApply)
{
    Map* local = new Map(16, 24);
    // A cost of -1 makes every cell inaccessible, so no cell can stand in for the missing mark.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x)
            local->SetCost(VX::Vec2i(x, y), -1);
    BuildingFloorPlan plan(local, VX::Vec2i(3, 4), false);
    EXPECT_EQ(plan.GetEntrance().mFlags, 8);
    EXPECT_EQ(plan.GetEntrance().mX, 8);
    EXPECT_EQ(plan.GetEntrance().mY, 18);
    EXPECT_EQ(plan.GetFlags() & 1, 0);
    EXPECT_EQ(plan.GetFlaggedCell(), VX::Vec2i(5, 2));
    // Both entry cells fall back to the default entrance.
    EXPECT_EQ(plan.GetEntryCellA(), VX::Vec2i(8, 18));
    EXPECT_EQ(plan.GetEntryCellB(), VX::Vec2i(8, 18));
}

TEST(BuildingFloorPlanTest, ScanCollectsPlacesAndLaterCellsReplace)
{
    Map* local = new Map(8, 8);
    local->SetCost(VX::Vec2i(6, 1), 1);
    // One cell can serve two purposes: 0x0040 makes this a worker place and 0x0004 an entrance,
    // which the cell at (5, 3) then replaces.
    local->SetAccessMask(VX::Vec2i(2, 1), 0x0044);
    local->SetAccessMask(VX::Vec2i(5, 3), 0x0010);
    local->SetAccessMask(VX::Vec2i(1, 4), 0x0400 | AM_MARKED);
    local->SetAccessMask(VX::Vec2i(7, 6), AM_MARKED);
    local->SetAccessMask(VX::Vec2i(0, 7), 0x0080);
    BuildingFloorPlan plan(local, VX::Vec2i(0, 0), true);
    ASSERT_EQ(plan.GetWorkerPlaces().size(), 2u);
    EXPECT_EQ(plan.GetWorkerPlaces()[0].mFlags, 0x0100);
    // Mirroring changes the flags but not the position: x stays 2 on a map 8 cells wide.
    EXPECT_EQ(plan.GetWorkerPlaces()[0].mX, 2);
    EXPECT_EQ(plan.GetWorkerPlaces()[1].mFlags, 0x0080);
    ASSERT_EQ(plan.GetFortifyPlaces().size(), 1u);
    EXPECT_EQ(plan.GetFortifyPlaces()[0].mFlags, 0x4000);
    // The later entrance cell wins, mirrored 0x0010 becomes 0x0004.
    EXPECT_EQ(plan.GetEntrance().mFlags, 0x0004);
    EXPECT_EQ(plan.GetEntrance().mX, 5);
    EXPECT_EQ(plan.GetEntrance().mY, 3);
    EXPECT_EQ(plan.GetFlags(), 3);
    // The later of the two marked cells wins, and a mark outranks the accessible cell at (6, 1).
    EXPECT_EQ(plan.GetFlaggedCell(), VX::Vec2i(7, 6));
    EXPECT_EQ(plan.GetEntryCellA(), VX::Vec2i(5, 3));
}

TEST(BuildingFloorPlanTest, FirstAccessibleCellStandsInForTheMark)
{
    Map* local = new Map(8, 8);
    // The scan runs row by row, so (6, 1) is found before (2, 5). Going column by column would
    // find (2, 5) first.
    local->SetCost(VX::Vec2i(6, 1), 1);
    local->SetCost(VX::Vec2i(2, 5), 1);
    BuildingFloorPlan plan(local, VX::Vec2i(0, 0), false);
    EXPECT_EQ(plan.GetFlaggedCell(), VX::Vec2i(6, 1));
}

TEST(BuildingFloorPlanTest, LocalAndWorldAreInversesForEveryRotation)
{
    const VX::Vec2i tile(3, 7);
    struct Case
    {
        int rotation;
        float wx, wy;
    };
    // The local point (1.25, 7.5): a = -1.25, b = 5.0 around the centre (17.5, 37.5).
    const Case cases[] = {{0, 16.25f, 42.5f}, {1, 22.5f, 38.75f}, {2, 18.75f, 32.5f}, {3, 12.5f, 36.25f}};
    for (const Case& c : cases)
    {
        // Each rotation step turns the offset (a, b) into (b, -a). Rotation 1 gives (5.0, 1.25),
        // and adding the centre gives (22.5, 38.75).
        const VX::Vec2f world = BuildingFloorPlan::LocalToWorldAt(tile, c.rotation, VX::Vec2f(1.25f, 7.5f));
        EXPECT_FLOAT_EQ(world.x, c.wx) << c.rotation;
        EXPECT_FLOAT_EQ(world.y, c.wy) << c.rotation;
        const VX::Vec2f back = BuildingFloorPlan::WorldToLocalAt(tile, c.rotation, world);
        EXPECT_FLOAT_EQ(back.x, 1.25f) << c.rotation;
        EXPECT_FLOAT_EQ(back.y, 7.5f) << c.rotation;
    }
}
