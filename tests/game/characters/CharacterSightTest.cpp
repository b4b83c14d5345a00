/*
 * Checks how a character's field of view is counted into the tiles of the map. UpdateVisibleArea
 * marks the tiles seen from a position and direction for one slot, remembers that area, and takes
 * it off again when the next one is marked. The tests call it on Watcher objects and read the
 * counters back through Viewers and TotalViewers. The map and the visibility table reach the
 * character through the globals gMap and gVisibilityMap, which the fixture sets and clears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Vec2i.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"
#include "tests/game/map/OpenVisibility.h"
#include "tests/support/TempFolder.h"

namespace
{
const int kSize = 12;
const int kSlot = 3;
// Facing +y: every tile with a smaller y lies behind.
const int kFacingUp = 4;

class Watcher : public Character
{
public:
    // InitType takes no argument, so the type has to be set before the call.
    Watcher()
    {
        Type = GUNMAN;
        InitType();
    }
};

class CharacterSightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < Family::kNumFamilies; ++i)
        {
            gFamilies[i].mIndex = i;
            gFamilies[i].Init();
        }
        // The whole record is saved before its range is changed, because the table is shared with
        // other tests.
        mSavedGunman = gCharacterProperties[GUNMAN];
        // 14 / 5: two tiles.
        gCharacterProperties[GUNMAN].mVisualRange = 14;
        TestSupport::WriteFile("open.vis", TestSupport::OpenVisibility(kSize, 2, true));
        ASSERT_TRUE(mVisibility.Load("open.vis"));
        gVisibilityMap = &mVisibility;
        gMap = &mMap;
    }

    void TearDown() override
    {
        // Both globals point at members of this fixture, which are destroyed after TearDown, so
        // the addresses must not stay behind.
        gMap = nullptr;
        gVisibilityMap = nullptr;
        gCharacterProperties[GUNMAN] = mSavedGunman;
        for (Family& family : gFamilies)
            family.Init();
    }

    // This is a count and not a flag: a tile seen by two characters holds 2.
    int Viewers(int x, int y) { return mMap.GetElementTilePos(VX::Vec2i(x, y))->mViewers[kSlot]; }

    // The sum also catches marks on tiles that no test names, and a tile with two viewers adds 2
    // to it.
    int TotalViewers()
    {
        int total = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                total += Viewers(x, y);
        return total;
    }

    TestSupport::TempFolder mFolder{"character_sight"};
    CharacterProperties mSavedGunman;
    Map mMap{kSize, kSize};
    VisibilityMap mVisibility;
};
} // namespace

TEST_F(CharacterSightTest, MarksItsAreaOnceUnlessForced)
{
    Watcher watcher;
    watcher.UpdateVisibleArea(5, 5, kFacingUp, false, kSlot, false);
    EXPECT_EQ(Viewers(5, 5), 1) << "its own tile";
    EXPECT_EQ(Viewers(5, 7), 1) << "two tiles ahead";
    EXPECT_EQ(Viewers(3, 5), 1) << "two tiles aside";
    EXPECT_EQ(Viewers(5, 3), 0) << "behind";
    EXPECT_EQ(Viewers(7, 7), 0) << "out of range";
    EXPECT_EQ(Viewers(5, 8), 0) << "out of range";
    const int marked = TotalViewers();
    // Nine fits a radius of two tiles: five in the row y = 5, three at y = 6 and one at y = 7.
    EXPECT_EQ(marked, 9) << "the half disc ahead, its own tile included";
    EXPECT_TRUE(mMap.GetElementTilePos(VX::Vec2i(5, 7))->IsExplored(kSlot));

    watcher.UpdateVisibleArea(5, 5, kFacingUp, false, kSlot, false);
    EXPECT_EQ(TotalViewers(), marked) << "the same area again does nothing";
    // If the forced call did not take the old area off first, each of the nine tiles would hold 2
    // and the total would be 18.
    watcher.UpdateVisibleArea(5, 5, kFacingUp, true, kSlot, false);
    EXPECT_EQ(TotalViewers(), marked) << "forced: removed and marked again";
    EXPECT_EQ(Viewers(5, 7), 1);
}

TEST_F(CharacterSightTest, MovingOnKeepsTheSharedTilesAndDropsTheOthers)
{
    Watcher watcher;
    watcher.UpdateVisibleArea(5, 5, kFacingUp, false, kSlot, false);
    // The area moves up one row, from y 5 to 7 to y 6 to 8. Tile (5, 7) lies in both and must end
    // at 1, while the row y = 5 loses its marks.
    watcher.UpdateVisibleArea(5, 6, kFacingUp, false, kSlot, false);
    EXPECT_EQ(Viewers(5, 7), 1) << "seen from both";
    EXPECT_EQ(Viewers(5, 8), 1) << "newly in range";
    EXPECT_EQ(Viewers(5, 5), 0) << "now behind";
    EXPECT_EQ(Viewers(6, 5), 0) << "now behind";
    EXPECT_EQ(TotalViewers(), 9);
    EXPECT_EQ(watcher.GetSightX(), 5);
    EXPECT_EQ(watcher.GetSightY(), 6);
}

TEST_F(CharacterSightTest, TwoViewersCountTwiceAndAnAreaOffTheGridClearsTheSight)
{
    Watcher a, b;
    a.UpdateVisibleArea(5, 5, kFacingUp, false, kSlot, false);
    b.UpdateVisibleArea(5, 6, kFacingUp, false, kSlot, false);
    EXPECT_EQ(Viewers(5, 7), 2);
    EXPECT_EQ(Viewers(5, 5), 1);

    // Back to no tile: the old area is taken off, nothing is marked, and the
    // next call has nothing to take off.
    a.UpdateVisibleArea(-1, -1, kFacingUp, false, kSlot, false);
    EXPECT_EQ(Viewers(5, 7), 1);
    EXPECT_EQ(Viewers(5, 5), 0);
    EXPECT_EQ(TotalViewers(), 9);
    // After an empty sight a new area is marked, then both watchers go back to no tile. A total of
    // 0 shows that each mark was taken off once.
    a.UpdateVisibleArea(2, 2, kFacingUp, false, kSlot, false);
    b.UpdateVisibleArea(-1, -1, kFacingUp, false, kSlot, false);
    a.UpdateVisibleArea(-1, -1, kFacingUp, false, kSlot, false);
    EXPECT_EQ(TotalViewers(), 0);
}

TEST_F(CharacterSightTest, AtTheMapsEdgeOnlyTilesOnTheMapAreMarked)
{
    Watcher watcher;
    testing::internal::CaptureStdout();
    // Opposite corners of the map, (0, 11) and (11, 0), each cut the area off on two sides.
    watcher.UpdateVisibleArea(0, kSize - 1, 0, false, kSlot, false);
    watcher.UpdateVisibleArea(kSize - 1, 0, 8, false, kSlot, false);
    watcher.UpdateVisibleArea(-1, -1, 8, false, kSlot, false);
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TotalViewers(), 0);
    // A total of 0 could also come from a missed removal and a surplus one cancelling out; the
    // searched text would give away the surplus one.
    EXPECT_EQ(lines.find("has no viewer"), std::string::npos) << "every removal paired: " << lines;
}

TEST_F(CharacterSightTest, WithoutAMapNothingIsMarkedOrRemembered)
{
    Watcher watcher;
    gMap = nullptr;
    watcher.UpdateVisibleArea(5, 5, kFacingUp, false, kSlot, false);
    // The position must stay at -1. If (5, 5) were remembered, a later call would take off an area
    // that was never marked.
    EXPECT_EQ(watcher.GetSightX(), -1);
    gMap = &mMap;
    EXPECT_EQ(TotalViewers(), 0);
}
