/*
 * Pins down how a map cell is stored as a 291-byte record, how a record is read back or refused,
 * and what applying a cell does to its tile. The record tests work in memory: a filled cell is
 * stored, values are checked or overwritten at fixed byte offsets, and the bytes are loaded into a
 * second cell. The Apply test needs a map, so it runs on a fixture with the global tile engine. It
 * also seeds the global random generator again for each case, because the number of draws taken is
 * part of what it checks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "editor/EditorMapCell.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "tests/editor/EditorMapFixture.h"

using namespace EditorTest;

namespace
{
// A cell with a distinct value in every field.
EditorMapCell FullCell()
{
    EditorMapCell cell;
    cell.mIsBuilding = true;
    cell.mBuildingObject = 3001;
    cell.SetPosition(6, 9);
    // The slot number goes into the object and the offsets, so a slot stored in the wrong place
    // shows up. Slot 2, for example, gets object 2002, offsets 1.0, 3.25 and -1.5, and turn 0.2.
    for (int i = 0; i < EditorMapCell::NUM_SLOTS; ++i)
        cell.SetSlot(2000 + i, 0.5f * float(i), 1.25f + float(i), -0.75f * float(i), 0.1f * float(i), i);
    cell.mHeight = 1.5f;
    cell.mFreePlacement = 3;
    cell.mOwner = VX::Vec2i(4, 8);
    // The turn has to stay within what Load accepts, or the round trip fails: the refusal test
    // below shows 4 and -1 turned away.
    cell.mRotation = 3;
    cell.mTileExtra = 17;
    cell.mTopWall = 21;
    cell.mWallCount = 22;
    cell.mRoof = 23;
    cell.mWindows = 24;
    cell.mFireStair = 25;
    cell.mStairCount = 26;
    cell.mShopWall = 27;
    cell.mReservedWord = 28;
    cell.mBlocked = -3;
    return cell;
}

std::vector<uint8_t> Stored(const EditorMapCell& cell)
{
    Archive ar;
    cell.Store(ar);
    return ar.GetStoredBytes();
}

int32_t IntAt(const std::vector<uint8_t>& bytes, size_t at)
{
    // Copied rather than read through a cast pointer, because the fields follow a one-byte flag
    // and so sit at odd offsets such as 1, 5 and 9. The caller must make sure that four bytes are
    // there.
    int32_t value = 0;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

// Loads a cell from the bytes; the archive reads them as a file would be.
bool LoadFrom(const std::vector<uint8_t>& bytes, EditorMapCell& cell)
{
    Archive ar(bytes.data(), int(bytes.size()));
    return cell.Load(ar);
}
} // namespace

TEST(EditorMapCellTest, RecordIs291BytesInFileOrderAndRoundTripsByteForByte)
{
    const EditorMapCell cell = FullCell();
    const std::vector<uint8_t> bytes = Stored(cell);
    // An assert, so that a short record ends the test before the fixed offsets below read past the
    // end of the vector.
    ASSERT_EQ(291u, bytes.size());
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(3001, IntAt(bytes, 1));
    EXPECT_EQ(6, IntAt(bytes, 5));
    EXPECT_EQ(9, IntAt(bytes, 9));
    EXPECT_EQ(2000, IntAt(bytes, 21));
    // After the slots: height, free placement, owner, rotation, extra, the tops,
    // then the blocked value before the reserved word, then ten zero bytes.
    EXPECT_EQ(3, IntAt(bytes, 225));
    EXPECT_EQ(4, IntAt(bytes, 229));
    EXPECT_EQ(8, IntAt(bytes, 233));
    EXPECT_EQ(3, IntAt(bytes, 237));
    EXPECT_EQ(-3, IntAt(bytes, 273));
    EXPECT_EQ(28, IntAt(bytes, 277));
    for (size_t i = 281; i < 291; ++i)
        EXPECT_EQ(0, bytes[i]);

    EditorMapCell loaded;
    ASSERT_TRUE(LoadFrom(bytes, loaded));
    // Storing the loaded cell again compares the whole record at once, so a stored field that Load
    // skips or swaps makes the bytes differ.
    EXPECT_EQ(bytes, Stored(loaded));
    EXPECT_EQ(28, loaded.mReservedWord);
    EXPECT_EQ(-3, loaded.mBlocked);
}

TEST(EditorMapCellTest, AnOwnerWithoutXIsStoredAsNone)
{
    EditorMapCell cell = FullCell();
    // The x alone decides whether there is an owner. The 5 left in y must not reach the file, so
    // both halves are written as -1.
    cell.mOwner = VX::Vec2i(-1, 5);
    const std::vector<uint8_t> bytes = Stored(cell);
    EXPECT_EQ(-1, IntAt(bytes, 229));
    EXPECT_EQ(-1, IntAt(bytes, 233));
}

TEST(EditorMapCellTest, LoadRefusesCutShortOrPlainlyWrongRecordsAndKeepsTheCell)
{
    const std::vector<uint8_t> good = Stored(FullCell());
    struct Case
    {
        const char* what;
        size_t at;   // where to write
        int32_t value;
        size_t size; // bytes handed to the load
    };
    int32_t nan = 0;
    const float quiet = std::numeric_limits<float>::quiet_NaN();
    // The table holds its values as integers, so the float's bit pattern is carried over
    // unchanged. A numeric conversion would lose it.
    std::memcpy(&nan, &quiet, 4);
    const Case cases[] = {
        {"empty", 0, 0, 0},
        {"one byte short", 0, 1, 290},
        {"a turn of 4", 237, 4, 291},
        {"a turn of -1", 237, -1, 291},
        {"a centre that is no number", 13, nan, 291},
        {"a height that is no number", 217, nan, 291},
        {"a slot angle that is no number", 37, nan, 291},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + long(std::min(c.size, good.size())));
        // Only full-size cases are overwritten. The two short ones test the length alone, and
        // their offset and value are not used.
        if (c.at + 4 <= bytes.size() && c.size == 291)
            std::memcpy(&bytes[c.at], &c.value, 4);
        EditorMapCell cell;
        // The good record holds position (6, 9) and a building. A cell still at x 1 and still no
        // building shows that nothing was taken over, even when the bad value comes late, as the
        // turn at byte 237 does. Load therefore has to check the whole record before it changes
        // the cell.
        cell.SetPosition(1, 2);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(LoadFrom(bytes, cell)) << c.what;
        std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, lines.find("EditorMapCell::Load(): ")) << c.what;
        EXPECT_EQ(1, cell.mGridPos.x) << c.what;
        EXPECT_FALSE(cell.mIsBuilding) << c.what;
    }
    // Any byte above 0, taken as signed, is a building; 0 and below a street.
    std::vector<uint8_t> bytes = good;
    // As signed bytes 0x7F is 127, while 0x80 is -128 and 0xFF is -1, so the last two count as
    // streets.
    const std::pair<uint8_t, bool> flags[] = {{0, false}, {1, true}, {7, true}, {0x7F, true}, {0x80, false}, {0xFF, false}};
    for (const auto& flag : flags)
    {
        bytes[0] = flag.first;
        EditorMapCell cell;
        ASSERT_TRUE(LoadFrom(bytes, cell));
        EXPECT_EQ(flag.second, cell.mIsBuilding) << int(flag.first);
    }
}

TEST(EditorMapCellTest, LevelDrawGivesThreeToFiveFloors)
{
    // The pairs sit close to the limits of three equal parts and agree with 3 + int(draw * 3):
    // 0.333 gives 0.999 and so 3 floors, 0.334 gives 1.002 and so 4.
    const std::pair<float, int> draws[] = {{0.0f, 3}, {0.333f, 3}, {0.334f, 4}, {0.5f, 4}, {0.7f, 5}, {0.9999f, 5}};
    for (const auto& draw : draws)
        EXPECT_EQ(draw.second, EditorMapCell::LevelFromDraw(draw.first)) << draw.first;
}

TEST(EditorMapCellTest, CopyFromKeepsTheReservedWordAndTheBlockedValue)
{
    EditorMapCell cell;
    cell.mReservedWord = 5;
    cell.mBlocked = -2;
    cell.CopyFrom(FullCell());
    EXPECT_EQ(3001, cell.mBuildingObject);
    EXPECT_EQ(27, cell.mShopWall);
    EXPECT_EQ(5, cell.mReservedWord);
    EXPECT_EQ(-2, cell.mBlocked);
    // Slot numbers outside the cell answer -1 instead of reading past the array. A filled slot 10
    // would have held 2010.
    EXPECT_EQ(-1, cell.GetSlotObject(10));
    EXPECT_EQ(-1, cell.GetSlotObject(-1));
}

class EditorMapCellApplyTest : public EditorMapFixture
{
};

TEST_F(EditorMapCellApplyTest, ApplyWritesTheCellIntoItsTile)
{
    NewMap(4, 4);
    struct Case
    {
        const char* what;
        bool building;
        int object;
        VX::Vec2i owner;
        bool draws; // one draw of the general generator
    };
    const Case cases[] = {
        {"main cell", true, SHOP_2X3, VX::Vec2i(-1, -1), true},
        {"main cell of forced height", true, TALL, VX::Vec2i(-1, -1), true},
        {"main cell without a definition", true, 3999, VX::Vec2i(-1, -1), false},
        {"other cell", true, -1, VX::Vec2i(0, 0), false},
        {"street", false, -1, VX::Vec2i(-1, -1), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gTileEngine->CreateBuildingTile(VX::Vec2i(0, 0));
        BuildingTile* main = static_cast<BuildingTile*>(gTileEngine->GetTile(VX::Vec2i(0, 0)));
        main->mKind = 1;
        // Made afresh in each round, so each case starts from a building tile, whatever the round
        // before left at (1, 2). Piece 77 is a mark that shows later which top pieces Apply has
        // replaced.
        BuildingTile* before = gTileEngine->CreateBuildingTile(VX::Vec2i(1, 2));
        before->SetTopPiece(0, 77, 0.0f, 0.0f, 0.0f, 0.0f);

        EditorMapCell cell;
        cell.mIsBuilding = c.building;
        cell.mBuildingObject = c.object;
        cell.SetPosition(1, 2);
        cell.mOwner = c.owner;
        cell.mRotation = 2;
        cell.mHeight = 0.75f;
        cell.mBlocked = -4;
        cell.mTileExtra = 9;
        cell.mTopWall = 11;
        cell.mRoof = 12;
        cell.mWallCount = 3;
        cell.mWindows = 13;
        cell.mFireStair = 14;
        cell.mStairCount = 2;
        cell.mShopWall = 1;
        for (int i = 0; i < EditorMapCell::NUM_SLOTS; ++i)
            cell.SetSlot(2001, 0.5f, 0.25f + float(i), -0.5f, 0.1f * float(i), i);

        gRandomGeneral.Seed(99);
        DeterministicRandom probe = gRandomGeneral;
        // The draw is taken from a copy, so the level is known beforehand while the real generator
        // still stands at its seed when Apply runs.
        const int drawn = EditorMapCell::LevelFromDraw(probe.NextFloat());
        cell.Apply(false);
        DeterministicRandom after = gRandomGeneral;
        DeterministicRandom expected;
        expected.Seed(99);
        if (c.draws)
            expected.NextFloat();
        // Equal next numbers mean that both generators have advanced equally far. This catches a
        // draw too many as well as a missing one, for the cases that should not draw too.
        EXPECT_EQ(expected.NextInt(), after.NextInt());

        Tile* tile = gTileEngine->GetTile(VX::Vec2i(1, 2));
        EXPECT_EQ(-4, tile->mReserved);
        EXPECT_FLOAT_EQ(0.75f, tile->mHeight);
        // A cell is 5 units wide and the position is its centre: 1 * 5 + 2.5 is 7.5, and 2 * 5 +
        // 2.5 is 12.5.
        EXPECT_FLOAT_EQ(7.5f, tile->mPosition.x);
        EXPECT_FLOAT_EQ(12.5f, tile->mPosition.y);
        if (!c.building)
        {
            Street* street = dynamic_cast<Street*>(tile);
            ASSERT_NE(nullptr, street);
            // Street and building are different classes, so a street cell has to put another
            // object into the grid. A building cell keeps the tile it finds, as checked further
            // down.
            EXPECT_NE(static_cast<Tile*>(before), tile);
            for (int i = 0; i < Street::NUM_ACCESSORIES; ++i)
            {
                EXPECT_EQ(2001, street->mAccessories[i].mId);
                EXPECT_FLOAT_EQ(0.5f, street->mAccessories[i].mOffsetX);
                EXPECT_FLOAT_EQ(-0.5f, street->mAccessories[i].mOffsetZ);
                EXPECT_FLOAT_EQ(0.1f * float(i), street->mAccessories[i].mTurn);
            }
            // The cell's turn of 2 is not passed on to a street.
            EXPECT_EQ(0, street->mRotation);
            continue;
        }
        BuildingTile* building = dynamic_cast<BuildingTile*>(tile);
        ASSERT_EQ(static_cast<Tile*>(before), tile);
        EXPECT_EQ(c.object, building->mLevelObjects[0]);
        EXPECT_EQ(2, building->mRotation);
        VX::Vec2i pos;
        building->GetTilePos(pos);
        EXPECT_EQ(1, pos.x);
        EXPECT_EQ(2, pos.y);
        // A cell with an owner only links its tile to the main one. Wall and top pieces stay as
        // they were, although the cell carries wall 11 and pieces 2001.
        if (c.owner.x != -1)
        {
            EXPECT_EQ(static_cast<Tile*>(main), building->GetOwner());
            EXPECT_EQ(-1, building->mWallId);
            EXPECT_EQ(77, building->mTopPieces[0].mId);
            continue;
        }
        EXPECT_EQ(nullptr, building->mOwner);
        if (c.draws)
        {
            // The forced height replaces the floors in use, but the draw is still made and kept as
            // the default height.
            EXPECT_EQ(c.object == TALL ? 7 : drawn, building->mHeightInFloors);
            EXPECT_EQ(drawn, building->mDefaultHeight);
        }
        if (c.object == TALL)
        {
            EXPECT_FLOAT_EQ(1.5f, building->mTopOffset);
            EXPECT_EQ(2, building->GetShopShape());
        }
        // These hold for object 3999 too: without a definition no level is drawn, yet the cell's
        // own values still reach the tile.
        EXPECT_EQ(9, building->mExtraValue);
        EXPECT_EQ(11, building->mWallId);
        EXPECT_EQ(12, building->mRoofId);
        EXPECT_EQ(3, building->mWallFloors);
        EXPECT_EQ(13, building->mWindowsId);
        EXPECT_EQ(14, building->mFireStairs);
        EXPECT_EQ(2, building->mFireStairFloors);
        EXPECT_EQ(1, building->mShopWall);
        // The fire stairs stay the tile's own; the other pieces are the cell's.
        EXPECT_EQ(77, building->mTopPieces[0].mId);
        for (int i = 1; i < BuildingTile::NUM_TOP_PIECES; ++i)
        {
            EXPECT_EQ(2001, building->mTopPieces[i].mId);
            EXPECT_FLOAT_EQ(0.5f, building->mTopPieces[i].mOffsetX);
            EXPECT_FLOAT_EQ(0.25f + float(i), building->mTopPieces[i].mOffsetY);
            EXPECT_FLOAT_EQ(-0.5f, building->mTopPieces[i].mOffsetZ);
            EXPECT_FLOAT_EQ(0.1f * float(i), building->mTopPieces[i].mTurn);
        }
    }
}
