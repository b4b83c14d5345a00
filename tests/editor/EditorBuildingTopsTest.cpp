// The tops a building's cell chooses: by city style, by a given wall or
// cleared, with the draws they take from the general generator in their order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/EditorConsoleCommands.h"
#include "editor/EditorMapCell.h"
#include "editor/EditorMapGrid.h"
#include "editor/TopStyleDialog.h"
#include "engine/core/Console.h"
#include "engine/core/System.h"
#include "engine/ui/Button.h"
#include "game/sim/DeterministicRandom.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/editor/EditorTopsFixture.h"

using namespace EditorTest;

namespace
{
class EditorBuildingTopsTest : public EditorTopsFixture
{
protected:
    BuildingTile* TileOf(const EditorMapCell& cell)
    {
        return dynamic_cast<BuildingTile*>(gTileEngine->GetTile(cell.mGridPos));
    }
};

// The same draws a top takes, from a copy of the generator.
struct Draws
{
    explicit Draws(const DeterministicRandom& from) : mRandom(from) {}
    float Next() { return mRandom.NextFloat(); }
    DeterministicRandom mRandom;
};
} // namespace

TEST_F(EditorBuildingTopsTest, TheTopsOfTheCasesByStyleAndByWall)
{
    struct Case
    {
        const char* name;
        int object;
        int style;
        int wall;
        int topWall;       // -2: any
        int roof;
        int minCount, maxCount;
        int stairs;        // fire stair and stair count after
    } cases[] = {
        {"default roof keeps no wall", TOPS_FLAT_ROOF, 0, -1, -1, 0, 0, 0, -1},
        {"offset 3, height 3: 2 to 5", TOPS_ROOMY, 0, -1, 0, 0, 2, 5, -1},
        {"offset 12, height 3: 2", TOPS_LOW, 0, -1, 0, 0, 2, 2, -1},
        {"Vegas list", TOPS_ROOMY, 1, -1, 2, 0, 2, 5, -1},
        {"Docks list", TOPS_ROOMY, 3, -1, 3, 0, 2, 5, -1},
        {"empty Poor list: nothing", TOPS_ROOMY, 2, -1, -1, -1, 0, 0, 0},
        {"style 5: nothing", TOPS_ROOMY, 5, -1, -1, -1, 0, 0, 0},
        {"a wall the lists hold", TOPS_ROOMY, -1, 2, 2, 0, 2, 5, -1},
        {"a wall they do not: the first", TOPS_ROOMY, -1, 1, 0, 0, 2, 5, -1},
        {"a wall of no height: no storeys", TOPS_FLAT_WALL, 0, -1, 1, 0, 0, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gEditorMapGrid.ClearTops();
        EditorMapCell& cell = Build(c.object, VX::Vec2i(4, 4));
        cell.mStairCount = 0;
        cell.SetSlot(1000, 1.0f, 2.0f, 3.0f, 0.5f, 1);
        testing::internal::CaptureStdout();
        cell.GenerateTop(c.wall >= 0, c.style, c.wall);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.topWall, cell.mTopWall);
        EXPECT_EQ(c.roof, cell.mRoof);
        EXPECT_GE(cell.mWallCount, c.minCount);
        EXPECT_LE(cell.mWallCount, c.maxCount);
        EXPECT_EQ(c.stairs, cell.mStairCount);
        // A top that was made clears the hand-set pieces and reaches the tile.
        if (c.roof != -1)
        {
            EXPECT_EQ(-1, cell.GetSlotObject(1));
            EXPECT_EQ(-1, cell.mFireStair);
            EXPECT_EQ(c.roof, TileOf(cell)->GetRoofId());
            EXPECT_EQ(cell.mWallCount, TileOf(cell)->GetWallFloors());
        }
        else
        {
            EXPECT_EQ(1000, cell.GetSlotObject(1));
        }
        EXPECT_EQ(c.object == TOPS_FLAT_WALL, said.find("has no height") != std::string::npos) << said;
        gEditorMapGrid.RemoveBuilding(VX::Vec2i(4, 4));
    }
}

TEST_F(EditorBuildingTopsTest, EveryWallCountFromTwoToFiveComesUpAndLowTopsDrawNothing)
{
    bool seen[6] = {};
    for (int i = 0; i < 60; ++i)
    {
        bool drawn = false;
        const int count = EditorMapCell::WallCountFor(3.0f, 3.0f, drawn);
        ASSERT_TRUE(drawn);
        ASSERT_GE(count, 2);
        ASSERT_LE(count, 5);
        seen[count] = true;
    }
    EXPECT_TRUE(seen[2] && seen[3] && seen[4] && seen[5]);
    const DeterministicRandom before = gRandomGeneral;
    bool drawn = true;
    EXPECT_EQ(2, EditorMapCell::WallCountFor(12.0f, 3.0f, drawn));
    EXPECT_FALSE(drawn);
    EXPECT_EQ(before.mWord0, gRandomGeneral.mWord0);
    // A top above the room for storeys has none rather than a negative count.
    EXPECT_EQ(0, EditorMapCell::WallCountFor(25.0f, 3.0f, drawn));
    EXPECT_EQ(0, EditorMapCell::PickIndex(0.0f, 4));
    EXPECT_EQ(3, EditorMapCell::PickIndex(0.99999f, 4));
    EXPECT_EQ(1, EditorMapCell::PickIndex(0.5f, 4));
}

TEST_F(EditorBuildingTopsTest, TheDrawsComeInTheirOrderAndAGoldenRunPinsThem)
{
    // A wall from the style list, the storeys, no shop wall draw (the top
    // wall's number is offered), then the level of the apply.
    EditorMapCell& roomy = Build(TOPS_ROOMY, VX::Vec2i(2, 2));
    roomy.ClearTop();
    gRandomGeneral.Seed(777);
    Draws copy(gRandomGeneral);
    roomy.GenerateTop(false, 0, -1);
    copy.Next();
    const int count = int(std::trunc(copy.Next() * 4.0f + 2.0f));
    const int level = EditorMapCell::LevelFromDraw(copy.Next());
    EXPECT_EQ(count, roomy.mWallCount);
    EXPECT_EQ(0, roomy.mShopWall);
    EXPECT_EQ(level, TileOf(roomy)->mDefaultHeight);
    EXPECT_EQ(copy.Next(), gRandomGeneral.NextFloat()) << "three draws, no more";
    // The golden run: seed 777 gives these.
    EXPECT_EQ(5, roomy.mWallCount);
    EXPECT_EQ(3, TileOf(roomy)->mDefaultHeight);

    // A default roof: no wall, no storeys; the shop wall drawn from the one
    // Vegas candidate, then the level.
    EditorMapCell& flat = Build(TOPS_FLAT_ROOF, VX::Vec2i(8, 8));
    flat.ClearTop();
    gRandomGeneral.Seed(778);
    Draws second(gRandomGeneral);
    flat.GenerateTop(false, 1, -1);
    second.Next();
    const int flatLevel = EditorMapCell::LevelFromDraw(second.Next());
    EXPECT_EQ(5, flat.mShopWall);
    EXPECT_EQ(flatLevel, TileOf(flat)->mDefaultHeight);
    EXPECT_EQ(second.Next(), gRandomGeneral.NextFloat()) << "two draws, no more";
}

TEST_F(EditorBuildingTopsTest, ByStyleTwiceKeepsTheFirstChoiceAndByWallReplacesIt)
{
    EditorMapCell& cell = Build(TOPS_ROOMY, VX::Vec2i(4, 4));
    cell.ClearTop();
    gEditorMapGrid.GenerateTopsByStyle(1);
    EXPECT_EQ(2, cell.mTopWall);
    const int count = cell.mWallCount;
    const DeterministicRandom before = gRandomGeneral;
    gEditorMapGrid.GenerateTopsByStyle(3);
    EXPECT_EQ(2, cell.mTopWall);
    EXPECT_EQ(count, cell.mWallCount);
    EXPECT_EQ(before.mWord0, gRandomGeneral.mWord0) << "a kept top draws nothing";
    gEditorMapGrid.GenerateTopsByWall(3);
    EXPECT_EQ(3, cell.mTopWall);
    // Wall record 3 has no windows.
    EXPECT_EQ(-1, cell.mWindows);
    // Given without force, a wall still replaces a set top.
    cell.GenerateTop(false, -1, 0);
    EXPECT_EQ(0, cell.mTopWall);
    EXPECT_EQ(0, cell.mWindows);
}

TEST_F(EditorBuildingTopsTest, AModelWithOnlyWallSevenAlwaysGetsShopWallSeven)
{
    EditorMapCell& cell = Build(TOPS_WALL7, VX::Vec2i(4, 4));
    for (int style : {0, 1, 2, 3, 7})
    {
        cell.ClearTop();
        cell.GenerateShopWall(false, style, -1);
        EXPECT_EQ(7, cell.mShopWall) << "style " << style;
    }
    // The model of the other shops offers 0, 1, 2, 5, 10 and 15.
    EditorMapCell& other = Build(TOPS_ROOMY, VX::Vec2i(9, 9));
    struct Case
    {
        bool force;
        int style, wall, before, after;
    } cases[] = {{false, 3, -1, -1, 15}, {false, 2, -1, -1, 10}, {false, 1, -1, 2, 2},  {true, 1, -1, 2, 5},
                 {false, 0, 10, 2, 10},  {false, 0, 7, 2, 2},    {true, 4, -1, 1, 1}};
    for (const Case& c : cases)
    {
        other.mShopWall = c.before;
        other.GenerateShopWall(c.force, c.style, c.wall);
        EXPECT_EQ(c.after, other.mShopWall) << "style " << c.style << " wall " << c.wall;
    }
}

TEST_F(EditorBuildingTopsTest, ClearTopsEmptiesEveryBuildingAndItsTile)
{
    EditorMapCell& a = Build(TOPS_ROOMY, VX::Vec2i(2, 2));
    EditorMapCell& b = Build(TOPS_LOW, VX::Vec2i(8, 8));
    a.ClearTop();
    b.ClearTop();
    gEditorMapGrid.GenerateTopsByStyle(0);
    ASSERT_EQ(0, a.mTopWall);
    ASSERT_GE(TileOf(a)->mLevelObjects[1], 0);
    a.SetSlot(1000, 1.0f, 2.0f, 3.0f, 0.0f, 2);
    gEditorMapGrid.ClearTops();
    for (EditorMapCell* cell : {&a, &b})
    {
        EXPECT_EQ(-1, cell->mTopWall);
        EXPECT_EQ(-1, cell->mRoof);
        EXPECT_EQ(-1, cell->mWindows);
        EXPECT_EQ(-1, cell->mShopWall);
        EXPECT_EQ(0, cell->mWallCount);
        EXPECT_EQ(0, cell->mStairCount);
        EXPECT_EQ(-1, cell->GetSlotObject(2));
        EXPECT_EQ(-1, TileOf(*cell)->mLevelObjects[1]);
        EXPECT_EQ(-1, TileOf(*cell)->GetRoofId());
    }
}

TEST_F(EditorBuildingTopsTest, TheStyleDialogAndTheConsoleMakeTops)
{
    EditorMapCell& cell = Build(TOPS_ROOMY, VX::Vec2i(4, 4));
    cell.ClearTop();
    TopStyleDialog& dialog = TopStyleDialog::Get();
    dialog.Create();
    dialog.Show(true);
    dialog.GetStyleButton(3)->OnMouseUp(0, 1, 1);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(3, cell.mTopWall);
    // The shop wall follows the top wall's number, which the model lacks.
    EXPECT_EQ(-1, cell.mShopWall);
    EditorConsoleCommands::Register();
    VX::gConsole->Execute("specifictops 2");
    EXPECT_EQ(2, cell.mTopWall);
    dialog.Destroy();

    // The console builds a lost top again from the wall and roof its tile
    // names, and hides and shows every building's top.
    BuildingTile* tile = TileOf(cell);
    const int top = tile->mLevelObjects[1];
    ASSERT_GE(top, 0);
    tile->SetLevelObject(-1, 1);
    VX::gConsole->Execute("maketops");
    EXPECT_GE(tile->mLevelObjects[1], 0);
    ASSERT_FALSE(tile->mOpened);
    VX::gConsole->Execute("removetopstoggle");
    EXPECT_TRUE(tile->mOpened);
    VX::gConsole->Execute("removetopstoggle");
    EXPECT_FALSE(tile->mOpened);
}
