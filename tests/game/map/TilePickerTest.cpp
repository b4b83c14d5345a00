/*
 * Drives a TilePicker over a 20 by 20 grid of probe tiles and checks which tiles a ray visits,
 * what it picks and how far away each pick lies. The fixture points the global map, tile engine,
 * picker and player at its own members, and a test then places figures, buildings, items or canned
 * hits and calls Pick or Walk. Hits travel from a probe through the static ReportHit into the
 * result of gTilePicker, where the test reads them back. World positions become tile positions by
 * dividing by 5, so (52.5, 42.5) lies on tile (10, 8). Pick distances are measured along the ray,
 * which is why a factor of sqrt(2) follows the 45 degree view through the expected values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/render/RenderObject.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneObject.h"
#include "game/characters/Character.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/sim/World.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/Item.h"
#include "game/objects/Vehicle.h"
#include "game/objects/DrivableVehicle.h"
#include "game/players/LocalPlayer.h"
#include "tests/engine/render/SceneTestSupport.h"

namespace
{
const int kSize = 20;
const float kPi = 3.14159265358979f;

// A tile that remembers the masks it was tested with and reports the hits it
// is given, when the mask lets them through. A hit with a business stands for
// a building that holds one.
class ProbeTile : public Tile
{
public:
    // One canned hit. A null mBusiness means that the probe reports kind and distance alone and
    // leaves the business entries of the result to the picker.
    struct Report
    {
        EPickKind mKind;
        float mDistance;
        Business* mBusiness;
    };

    // Returns false even when it reports hits, because the picker learns of them through ReportHit
    // and not through the return value. The mask is stored before any report is looked at, so
    // mMasks gets one entry per call and its size tells how often the tile was tested.
    bool IntersectSegment(const VX::Vec3f&, const VX::Vec3f&, float*, int, int flags, float, float) override
    {
        mMasks.push_back(flags);
        for (const Report& report : mReports)
        {
            // A kind whose bit the picker has left out of the mask stays silent, which is how a
            // test sees that an entry already held keeps later tiles from answering.
            if ((flags & report.mKind) == 0)
                continue;
            TilePicker::ReportHit(report.mKind, report.mDistance);
            // ReportHit takes no business, so the probe writes it into the result by hand. Surface
            // and operate hits have no business entry here and end after the report.
            if (report.mBusiness == nullptr || gTilePicker == nullptr)
                continue;
            TilePickResult& result = gTilePicker->GetResult();
            if (report.mKind == PICK_WORKZONE)
                result.mWorkZoneBack.mBusiness = report.mBusiness;
            if (report.mKind == PICK_BUILDING)
                result.mBuildingBack.mBusiness = report.mBusiness;
        }
        return false;
    }

    // Stays set from one pick to the next, so a test with several cases assigns it anew or clears
    // it.
    std::vector<Report> mReports;
    // Grows over all picks of a test and is not reset. A test that reads entry 0 therefore makes a
    // single pick first.
    std::vector<int> mMasks;
};

// A character whose box reaches well past its small sphere.
class WideCharacter : public Character
{
public:
    WideCharacter() : Character(static_cast<ECharacterType>(0)) {}
    // Sphere and box disagree on purpose: a ray 1 unit beside the centre goes through the box,
    // which reaches 1.5 units sideways, but misses the sphere of radius 0.5. Whether the figure is
    // picked then depends on the sphere test alone.
    void GetBounds(VX::Vec3f& boxMin, VX::Vec3f& boxMax, VX::Vec3f& centre, float& radius) const override
    {
        boxMin = VX::Vec3f(-1.5f, 0.0f, -1.5f);
        boxMax = VX::Vec3f(1.5f, 1.8f, 1.5f);
        centre = VX::Vec3f(0.0f, 0.9f, 0.0f);
        radius = 0.5f;
    }
};

VX::Vec3f Unit(float x, float y, float z)
{
    VX::Vec3f v(x, y, z);
    v.Normalize();
    return v;
}

// A 20 x 20 city of probe tiles, all seen by the local family 0, and a camera
// 10 units up looking along +z at 45 degrees: the view ray along (0, -1, 1)
// from (52.5, 10, 32.5) meets the ground at (52.5, 0, 42.5), on tile (10, 8).
class TilePickerTest : public ::testing::Test
{
protected:
    // Builds the grid twice over, since the engine's flat array and the map's elements must both
    // name the same tile. An element and its tile share one position, and index x + y * kSize puts
    // tile (10, 8) at 168.
    TilePickerTest() : mMap(kSize, kSize)
    {
        mEngine.AllocateGrid(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                ProbeTile* tile = new ProbeTile();
                tile->SetTilePos(x, y);
                mEngine.mTiles[static_cast<size_t>(x + y * kSize)] = tile;
                MapElement* element = mMap.GetElementTilePos(VX::Vec2i(x, y));
                element->mTile = tile;
                // One viewer for family 0 makes the tile seen. With a count of zero the picker
                // skips characters and items on it.
                element->mViewers[0] = 1;
            }
        // The previous globals are kept so that the destructor can put them back. gTilePicker is
        // not among them and is left null afterwards.
        mSavedMap = gMap;
        mSavedEngine = gTileEngine;
        mSavedPlayer = gHumanPlayer;
        gMap = &mMap;
        gTileEngine = &mEngine;
        gTilePicker = &mPicker;
        gHumanPlayer = &mPlayer;
        // The family must match the index used in mViewers above, or the whole city would count as
        // unseen.
        mPlayer.SetFamily(0);
        mCamera.mPosition = VX::Vec3f(52.5f, 10.0f, 32.5f);
        mCamera.mYaw = kPi;
        mCamera.mPitch = kPi / 4.0f;
    }
    // The order matters: map elements hold raw pointers, so they are emptied before the characters
    // are destroyed, and the characters go while gTilePicker still names the fixture's picker,
    // because a dying character is taken out of its result.
    ~TilePickerTest() override
    {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                mMap.GetElementTilePos(VX::Vec2i(x, y))->mCharacters.clear();
        mCharacters.clear();
        gTilePicker = nullptr;
        gMap = mSavedMap;
        gTileEngine = mSavedEngine;
        gHumanPlayer = mSavedPlayer;
    }

    // The cast holds only while the cell still has its probe. A test that puts another tile type
    // in a cell must not ask for that cell here.
    ProbeTile* At(int x, int y) { return static_cast<ProbeTile*>(mEngine.GetTile(VX::Vec2i(x, y))); }
    MapElement* Element(int x, int y) { return mMap.GetElementTilePos(VX::Vec2i(x, y)); }

    // A character standing at (x, z) on its map element.
    template <class T = Character>
    T* Stand(float x, float z, int hitPoints = 100)
    {
        std::unique_ptr<T> character(new T());
        character->SetPos(x, z);
        // Hit points are set by way of damage: 0 wanted means damage equal to the maximum, and -5
        // means five more than that.
        character->SetDamage(character->GetMaxHitPoints() - hitPoints);
        T* raw = character.get();
        Element(static_cast<int>(x / 5.0f), static_cast<int>(z / 5.0f))->mCharacters.push_back(raw);
        mCharacters.push_back(std::move(character));
        return raw;
    }

    // The one ray that most tests share. Pick clears the old result first, so it can be called
    // again for each case.
    void PickDown() { mPicker.Pick(mCamera, Unit(0.0f, -1.0f, 1.0f)); }

    // The set makes comparisons independent of the walking order, and it swallows repeats.
    // Comparing its size with that of the picker's own list shows whether a tile was listed twice.
    std::set<std::pair<int, int>> Tested() const
    {
        std::set<std::pair<int, int>> tiles;
        for (const VX::Vec2i& t : mPicker.GetTestedTiles())
            tiles.insert({t.x, t.y});
        return tiles;
    }

    TileEngine mEngine;
    Map mMap;
    TilePicker mPicker;
    LocalPlayer mPlayer;
    RtsCamera mCamera;
    std::vector<std::unique_ptr<Character>> mCharacters;
    Map* mSavedMap;
    TileEngine* mSavedEngine;
    LocalPlayer* mSavedPlayer;
};

// The standing figure at the ground point is entered through its front face
// 0.4 units above the ground: 9.6 units along z and down, so 9.6 * sqrt(2).
const float kFigureDistance = 9.6f * std::sqrt(2.0f);

// Stand creates its figure with new T(), which needs a default constructor, so the character type
// is fixed here.
class Character0 : public Character
{
public:
    Character0() : Character(static_cast<ECharacterType>(0)) {}
};
} // namespace

// Checks both the yes or no answer and the entry point. An origin inside the box must come back as
// the entry point itself and not be pushed on to a face.
TEST(RayBoxIntersectionTest, HitsEntersAndMissesLikeTheSlabTest)
{
    const VX::Vec3f lo(-1.0f, -1.0f, -1.0f), hi(1.0f, 1.0f, 1.0f);
    struct Case
    {
        const char* mWhat;
        VX::Vec3f mOrigin;
        VX::Vec3f mDirection;
        bool mHit;
        VX::Vec3f mPoint;
    } cases[] = {
        {"origin inside hits at the origin", {0.2f, -0.5f, 0.3f}, {0.0f, 0.0f, 1.0f}, true, {0.2f, -0.5f, 0.3f}},
        {"from -x enters the minimum face", {-5.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, {-1.0f, 0.5f, 0.0f}},
        {"from above enters the maximum face", {0.0f, 4.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, true, {0.0f, 1.0f, 0.0f}},
        {"pointing away misses", {-5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, false, {}},
        {"parallel beside the box misses", {-5.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, {}},
        {"the largest candidate chooses the plane", {-3.0f, -1.5f, 0.0f}, {2.0f, 1.0f, 0.0f}, true,
         {-1.0f, -0.5f, 0.0f}},
        {"grazing an edge counts (bounds included)", {-5.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, true,
         {-1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        VX::Vec3f direction = c.mDirection;
        // The table gives directions in convenient lengths. For {2, 1, 0} from (-3, -1.5, 0) the x
        // plane is reached after 1 length and the y plane after 0.5, so the larger one, x, decides
        // and the point is (-1, -0.5, 0). Scaling to unit length changes both candidates by the
        // same factor and leaves that choice alone.
        direction.Normalize();
        // A value far outside the box, so a function that reports a hit without writing the point
        // fails the comparison.
        VX::Vec3f hit(99.0f, 99.0f, 99.0f);
        const bool result = RayBoxIntersection(lo, hi, c.mOrigin, direction, hit);
        EXPECT_EQ(result, c.mHit) << c.mWhat;
        // A miss defines no point to compare, and after a wrong answer, already recorded above,
        // the point would only add noise.
        if (!c.mHit || !result)
            continue;
        EXPECT_NEAR(hit.x, c.mPoint.x, 1e-5f) << c.mWhat;
        EXPECT_NEAR(hit.y, c.mPoint.y, 1e-5f) << c.mWhat;
        EXPECT_NEAR(hit.z, c.mPoint.z, 1e-5f) << c.mWhat;
    }
}

// Walk takes world positions, so 7.5 to 12.5 is 1.5 to 2.5 in tiles. Around each tile it visits,
// the neighbours within one tile are tested as well: visiting columns 1, 2 and 3 yields columns 0
// to 4. Columns off the map are not listed.
TEST_F(TilePickerTest, WalkTestsTheTilesAroundEveryBoundaryCrossing)
{
    auto columnsOf = [](const std::set<std::pair<int, int>>& tiles, int row) {
        std::set<int> columns;
        for (const auto& t : tiles)
            if (t.second == row)
                columns.insert(t.first);
        return columns;
    };
    struct Case
    {
        const char* mWhat;
        VX::Vec2f mStart;
        VX::Vec2f mEnd;
        std::set<int> mColumnsOfRow5;
    } cases[] = {
        // Crossings at 2.0 (tiles 1 and 2) and 3.0 (tile 3): the tile after the end is tested too.
        {"along +x from 1.5 to 2.5", {7.5f, 27.5f}, {12.5f, 27.5f}, {0, 1, 2, 3, 4}},
        {"along -x from 2.5 to 1.5", {12.5f, 27.5f}, {7.5f, 27.5f}, {0, 1, 2, 3}},
        {"a walk of no length tests the start's area", {12.5f, 27.5f}, {12.5f, 27.5f}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        // Each Walk starts its list of tested tiles afresh. The last case would otherwise still
        // show column 0 from the case before it.
        mPicker.Walk(c.mStart, c.mEnd, mCamera.mPosition, Unit(0.0f, -1.0f, 1.0f));
        const auto tested = Tested();
        EXPECT_EQ(columnsOf(tested, 5), c.mColumnsOfRow5) << c.mWhat;
        EXPECT_EQ(columnsOf(tested, 4), c.mColumnsOfRow5) << c.mWhat;
        // The walk stays in row 5 and its areas reach rows 4 to 6, so row 7 must stay untouched.
        EXPECT_TRUE(columnsOf(tested, 7).empty()) << c.mWhat;
        // Each tile once per walk.
        EXPECT_EQ(tested.size(), mPicker.GetTestedTiles().size()) << c.mWhat;
    }
}

TEST_F(TilePickerTest, StartTileIsCutTowardZeroAndWalkedTilesAreFloored)
{
    // Tile coordinate x -0.4: cut toward zero the start tile is column 0, whose
    // area reaches column 1; the walked tiles, floored, lie in column -1.
    mPicker.Walk(VX::Vec2f(-2.0f, 52.5f), VX::Vec2f(-2.0f, 42.5f), mCamera.mPosition, Unit(0.0f, -1.0f, 1.0f));
    // The start lies in row 10, so its area around column 0 covers rows 9 to 11. That is why (1,
    // 10) is tested and (1, 7) is not.
    const auto tested = Tested();
    EXPECT_EQ(tested.count({1, 10}), 1u);
    EXPECT_EQ(tested.count({1, 7}), 0u) << "column 1 only from the start's area";
    // The walk runs from row 10 to row 8 and one tile past its end to row 7. One row more on
    // either side gives 6 to 11, which leaves row 5 out.
    for (int row = 6; row <= 11; ++row)
        EXPECT_EQ(tested.count({0, row}), 1u) << row;
    EXPECT_EQ(tested.count({0, 5}), 0u);
}

TEST_F(TilePickerTest, DiagonalWalkTakesXAsMajorAxis)
{
    // In tiles this runs from (2.5, 2.5) to (5.5, 5.5), so both axes cross their boundaries at the
    // same moments and the choice of the major axis shows. The last crossing, at 6, visits (6, 6),
    // whose area ends at (7, 7).
    mPicker.Walk(VX::Vec2f(12.5f, 12.5f), VX::Vec2f(27.5f, 27.5f), mCamera.mPosition, Unit(1.0f, -1.0f, 1.0f));
    const auto tested = Tested();
    // With x major the tile before each boundary lies one row up (A = (2, 3) at
    // the first crossing); with y major it would lie one column over.
    EXPECT_EQ(tested.count({1, 4}), 1u);
    EXPECT_EQ(tested.count({4, 1}), 0u);
    EXPECT_EQ(tested.count({7, 7}), 1u) << "the tile after the end";
    EXPECT_EQ(tested.count({8, 8}), 0u);
}

TEST_F(TilePickerTest, WalkTowardTheHorizonEndsWithinTheCrossingLimit)
{
    // The end lies 100 million tiles away, as for a ray almost level with the ground. Without a
    // limit on crossings the walk would step through all of them, though nothing past row 19 can
    // be listed. Rows 7 to 19 make the 13 expected below.
    mPicker.Walk(VX::Vec2f(52.5f, 42.5f), VX::Vec2f(52.5f, 5.0e8f), mCamera.mPosition, Unit(0.0f, -0.0001f, 1.0f));
    const auto tested = Tested();
    EXPECT_EQ(tested.size(), 3u * 13u) << "columns 9 to 11 from row 7 to the map's last row";
    EXPECT_EQ(tested.count({10, 19}), 1u);
}

TEST_F(TilePickerTest, PicksTheNearerOfTwoCharactersOnOneTileWhateverTheirOrder)
{
    for (bool nearFirst : {true, false})
    {
        // The figures of the first round are destroyed here, and the element's raw pointers to
        // them must go too before the next pick reads that list.
        mCharacters.clear();
        Element(10, 8)->mCharacters.clear();
        Character* nearOne = nullptr;
        Character* farOne = nullptr;
        if (nearFirst)
        {
            nearOne = Stand<Character0>(52.5f, 41.9f);
            farOne = Stand<Character0>(52.5f, 42.5f);
        }
        else
        {
            farOne = Stand<Character0>(52.5f, 42.5f);
            nearOne = Stand<Character0>(52.5f, 41.9f);
        }
        PickDown();
        EXPECT_EQ(mPicker.GetResult().mCharacter, nearOne) << nearFirst;
        EXPECT_NE(mPicker.GetResult().mCharacter, farOne);
        // The near figure's front face lies 0.4 units before 41.9, at z 41.5. That is 9 units from
        // the camera along z, where the ray is still 1 unit above the ground and so below the
        // figure's top at 1.8.
        EXPECT_NEAR(mPicker.GetResult().mCharacterDistance, 9.0f * std::sqrt(2.0f), 1e-3f);
    }
}

// Tile (10, 7) is tested before the figure's tile, so the building is already held when the
// character comes up. With the figure at about 13.58, a building at 11.08 hides him and one at
// 12.08 does not.
TEST_F(TilePickerTest, CharacterMoreThanTwoUnitsBehindAHitBuildingIsNotPicked)
{
    struct Case
    {
        float mBehind;
        bool mPicked;
    } cases[] = {{2.5f, false}, {1.5f, true}};
    Character* figure = Stand<Character0>(52.5f, 42.5f);
    for (const Case& c : cases)
    {
        At(10, 7)->mReports = {{PICK_BUILDING, kFigureDistance - c.mBehind, nullptr}};
        PickDown();
        EXPECT_NEAR(mPicker.GetResult().mBuildingBack.mDistance, kFigureDistance - c.mBehind, 1e-4f);
        EXPECT_EQ(mPicker.GetResult().mCharacter, c.mPicked ? figure : nullptr) << c.mBehind;
    }
}

TEST_F(TilePickerTest, CharacterInsideABuildingDrawnOpenIsPickedThroughItsOwnBody)
{
    // A shop on (10, 8) with the figure at its counter; its body is hit 2.5
    // units before him. Drawn open (top off, no ceiling) he is seen through
    // the opening; a ceiling, the top, or another building's body hides him.
    BuildingTile* shopTile = new BuildingTile();
    shopTile->SetTilePos(10, 8);
    // The probe is deleted by hand, since overwriting the pointer would lose it. The engine's slot
    // and the map element must both be given the new tile.
    delete mEngine.mTiles[static_cast<size_t>(10 + 8 * kSize)];
    mEngine.mTiles[static_cast<size_t>(10 + 8 * kSize)] = shopTile;
    Element(10, 8)->mTile = shopTile;
    Building* shop = new Building(EBuildingType::PAWN_SHOP, VX::Vec2i(10, 8));
    Building* other = new Building(EBuildingType::PAWN_SHOP, VX::Vec2i(1, 1));
    Element(10, 8)->mBuilding = shop;
    Character* figure = Stand<Character0>(52.5f, 42.5f);
    // The shop's footprint has to contain the figure, or the cases below would not be about a
    // character inside at all.
    ASSERT_FALSE(shop->IsPointOutside(figure->GetPos()));
    struct Case
    {
        bool mOpened, mCeiling, mOwnBody, mPicked;
    } cases[] = {
        {true, false, true, true},
        {true, true, true, false},
        {false, false, true, false},
        {true, false, false, false},
    };
    for (const Case& c : cases)
    {
        shopTile->mOpened = c.mOpened;
        shopTile->mCeilingShown = c.mCeiling;
        // The shop tile itself carries no canned hits, so the neighbouring probe reports the body.
        // Which business it names decides whether the hit counts as the shop's own body. At 2.5
        // units before the figure it would hide him under the ordinary rule of two units.
        At(10, 7)->mReports = {
            {PICK_BUILDING, kFigureDistance - 2.5f, (c.mOwnBody ? shop : other)->GetBusiness()}};
        PickDown();
        EXPECT_EQ(mPicker.GetResult().mCharacter, c.mPicked ? figure : nullptr)
            << c.mOpened << c.mCeiling << c.mOwnBody;
    }
    // The reports and the element still name the buildings, so both are cleared before DeleteAll
    // destroys them.
    At(10, 7)->mReports.clear();
    Element(10, 8)->mBuilding = nullptr;
    Building::DeleteAll();
}

TEST_F(TilePickerTest, DeadCharacterIsHitByASphereTwoUnitsLarger)
{
    // The ray passes 1 unit beside the centre: outside the living sphere of
    // radius 0.5, inside the lying one of 2.5; the wide box is hit either way.
    struct Case
    {
        int mHitPoints;
        bool mPicked;
    } cases[] = {{100, false}, {1, false}, {0, true}, {-5, true}};
    // Zero hit points already count as dead, while 1 does not. Taking the slope of the ray into
    // account it passes about 1.19 units from the sphere's centre, between the radii 0.5 and 2.5.
    for (const Case& c : cases)
    {
        mCharacters.clear();
        Element(10, 8)->mCharacters.clear();
        WideCharacter* figure = Stand<WideCharacter>(53.5f, 42.5f, c.mHitPoints);
        PickDown();
        EXPECT_EQ(mPicker.GetResult().mCharacter, c.mPicked ? figure : nullptr) << c.mHitPoints;
    }
}

TEST_F(TilePickerTest, UnseenTileGivesNoCharacterButStillItsSurface)
{
    Character* figure = Stand<Character0>(52.5f, 42.5f);
    At(10, 8)->mReports = {{PICK_SURFACE, 13.0f, nullptr}};
    for (bool seen : {true, false})
    {
        // Visibility is looked up at pick time, so changing the count between two picks is enough.
        Element(10, 8)->mViewers[0] = seen ? 1 : 0;
        PickDown();
        EXPECT_EQ(mPicker.GetResult().mCharacter, seen ? figure : nullptr) << seen;
        EXPECT_FLOAT_EQ(mPicker.GetResult().mSurfaceDistance, 13.0f) << seen;
    }
}

TEST_F(TilePickerTest, HeldEntriesLeaveTheirKindsOutOfLaterTilesMasks)
{
    int business = 0;
    // This is the address of a plain int and serves as an identity to compare. Nothing may read a
    // Business through it.
    Business* held = reinterpret_cast<Business*>(&business);
    At(10, 7)->mReports = {{PICK_WORKZONE, 5.0f, held}};
    At(10, 9)->mReports = {{PICK_WORKZONE, 9.0f, held}, {PICK_OPERATE, 9.5f, nullptr}};
    Stand<Character0>(52.5f, 42.5f);
    PickDown();
    const TilePickResult& result = mPicker.GetResult();
    EXPECT_FLOAT_EQ(result.mWorkZoneBack.mDistance, 5.0f) << "no later work zone";
    // A distance of -1 marks an entry as empty. The held work zone has barred the operate kind
    // too, although no operate hit was ever recorded.
    EXPECT_EQ(result.mOperateBack.mDistance, -1.0f) << "no later operate zone";
    ASSERT_EQ(At(10, 7)->mMasks.size(), 1u) << "tested once per pick";
    // 63 sets the six lowest bits and is the mask a tile gets while nothing is held yet. Each kind
    // that becomes held is then taken out of it for the tiles that follow.
    EXPECT_EQ(At(10, 7)->mMasks[0], 63);
    ASSERT_EQ(At(10, 9)->mMasks.size(), 1u);
    EXPECT_EQ(At(10, 9)->mMasks[0], 63 & ~(PICK_WORKZONE | PICK_OPERATE) & ~PICK_CHARACTER)
        << "the character on (10, 8) is held as well";
}

// A building hit takes the business of the building on the tested tile: its
// front part's entry, or its back part's where the tile lies in the
// building's first rows.
TEST_F(TilePickerTest, ABuildingHitTakesTheBusinessOfThePartOnTheTestedTile)
{
    // The element of (10, 8) names the building in both cases and only its root row differs.
    // Rooted at row 9, the building covers the tested tile with its first rows, so the hit must
    // land in the back entry.
    const struct
    {
        const char* name;
        int rootRow;
        bool back;
    } cases[] = {
        {"rooted on the tested tile", 8, false},
        {"rooted a row beyond it", 9, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Building> building(new Building(EBuildingType::NONE, VX::Vec2i(10, c.rootRow)));
        ASSERT_NE(building->GetBusiness(), nullptr);
        Element(10, 8)->mBuilding = building.get();
        // No business is given, so the probe writes none, and any business found in the result was
        // looked up by the picker from the element.
        At(10, 8)->mReports = {{PICK_BUILDING, 7.0f, nullptr}};
        PickDown();
        const TilePickResult& result = mPicker.GetResult();
        const TilePickEntry& hit = c.back ? result.mBuildingBack : result.mBuildingFront;
        const TilePickEntry& other = c.back ? result.mBuildingFront : result.mBuildingBack;
        EXPECT_EQ(hit.mBusiness, building->GetBusiness());
        EXPECT_FLOAT_EQ(hit.mDistance, 7.0f);
        EXPECT_EQ(other.mBusiness, nullptr);
        Element(10, 8)->mBuilding = nullptr;
        // Creating a building also enters it in gBuildings. It is owned by the unique_ptr here, so
        // the entry is removed before the pointer frees it at the end of the round.
        gBuildings.erase(std::find(gBuildings.begin(), gBuildings.end(), building.get()));
    }
}

TEST_F(TilePickerTest, HeldBuildingBodyLeavesBuildingAndCharactersOut)
{
    // The held business's building stands elsewhere, so no tile here lies
    // on its footprint.
    Building* elsewhere = new Building(EBuildingType::PAWN_SHOP, VX::Vec2i(1, 1));
    At(10, 7)->mReports = {{PICK_BUILDING, 5.0f, elsewhere->GetBusiness()}};
    PickDown();
    ASSERT_EQ(At(10, 9)->mMasks.size(), 1u);
    // No figure stands on the map, so it is the held building alone that removes the character
    // bit.
    EXPECT_EQ(At(10, 9)->mMasks[0], 63 & ~PICK_BUILDING & ~PICK_CHARACTER);
    At(10, 7)->mReports.clear();
    Building::DeleteAll();
}

TEST_F(TilePickerTest, NearestSurfaceGivesTheSurfacePointElseTheGroundPoint)
{
    PickDown();
    EXPECT_NEAR(mPicker.GetResult().mSurfacePoint.z, 42.5f, 1e-4f) << "the ground point";
    // 1e8 is the surface distance when no tile reported a surface. The point then falls back to
    // where the ray meets the ground.
    EXPECT_FLOAT_EQ(mPicker.GetResult().mSurfaceDistance, 1e8f);

    // The three distances are out of step with the order of assignment, and the nearest must win.
    // 12 units along the ray are about 8.49 down and 8.49 forward, which gives the point y 1.51, z
    // 40.99.
    At(10, 7)->mReports = {{PICK_SURFACE, 12.0f, nullptr}};
    At(10, 9)->mReports = {{PICK_SURFACE, 14.0f, nullptr}};
    At(10, 8)->mReports = {{PICK_SURFACE, 13.0f, nullptr}};
    PickDown();
    const TilePickResult& result = mPicker.GetResult();
    EXPECT_FLOAT_EQ(result.mSurfaceDistance, 12.0f);
    EXPECT_NEAR(result.mSurfacePoint.y, 10.0f - 12.0f / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(result.mSurfacePoint.z, 32.5f + 12.0f / std::sqrt(2.0f), 1e-4f);
}

TEST_F(TilePickerTest, RayStraightDownTestsOnlyTheTilesAroundTheGroundPoint)
{
    Character* figure = Stand<Character0>(52.5f, 42.5f);
    mCamera.mPosition = VX::Vec3f(52.5f, 10.0f, 42.5f);
    // Straight down, the camera's own ground position and the hit point coincide, so the walk has
    // no length and just the nine tiles of the start's area are tested.
    mPicker.Pick(mCamera, VX::Vec3f(0.0f, -1.0f, 0.0f));
    std::set<std::pair<int, int>> around;
    for (int x = 9; x <= 11; ++x)
        for (int y = 7; y <= 9; ++y)
            around.insert({x, y});
    EXPECT_EQ(Tested(), around);
    const TilePickResult& result = mPicker.GetResult();
    EXPECT_EQ(result.mCharacter, figure);
    EXPECT_NEAR(result.mCharacterDistance, 10.0f - 1.8f, 1e-4f) << "the top of the figure";
    EXPECT_FLOAT_EQ(result.mSurfacePoint.x, 52.5f);
    EXPECT_FLOAT_EQ(result.mSurfacePoint.y, 0.0f);
    EXPECT_FLOAT_EQ(result.mSurfacePoint.z, 42.5f);
}

// A ray that is level or points up has no ground point to walk to. Pick still clears the old
// result and advances the stamp, so a figure from the previous pick cannot linger, but the surface
// point keeps its last value.
TEST_F(TilePickerTest, RayThatDoesNotPointDownLeavesTheResultCleared)
{
    Stand<Character0>(52.5f, 42.5f);
    PickDown();
    ASSERT_NE(mPicker.GetResult().mCharacter, nullptr);
    const VX::Vec3f before = mPicker.GetResult().mSurfacePoint;
    const int stamp = mPicker.GetPickStamp();
    for (const VX::Vec3f& d : {Unit(0.0f, 0.0f, 1.0f), Unit(0.0f, 0.5f, 1.0f), VX::Vec3f(0.0f, 1.0f, 0.0f)})
    {
        mPicker.Pick(mCamera, d);
        const TilePickResult& result = mPicker.GetResult();
        EXPECT_EQ(result.mCharacter, nullptr);
        EXPECT_EQ(result.mCharacterDistance, -1.0f);
        EXPECT_EQ(result.mBuildingBack.mDistance, -1.0f);
        EXPECT_EQ(result.mItem, nullptr);
        EXPECT_FLOAT_EQ(result.mSurfaceDistance, 1e8f);
        EXPECT_FLOAT_EQ(result.mSurfacePoint.z, before.z) << "the surface point stays";
    }
    // Each of the three fruitless picks counts, so anything that compares stamps sees them as new
    // picks.
    EXPECT_EQ(mPicker.GetPickStamp(), stamp + 3);
}

TEST_F(TilePickerTest, ObjectsLeavingPlayDropOutOfTheResult)
{
    Character* figure = Stand<Character0>(52.5f, 42.5f);
    PickDown();
    ASSERT_EQ(mPicker.GetResult().mCharacter, figure);
    Element(10, 8)->mCharacters.clear();
    // Destroying the character is what empties the entry; no new pick is made in between. Its
    // distance goes back to -1 along with the pointer.
    mCharacters.clear();
    EXPECT_EQ(mPicker.GetResult().mCharacter, nullptr);
    EXPECT_EQ(mPicker.GetResult().mCharacterDistance, -1.0f);

    Vehicle* car = new DrivableVehicle(TOWNCAR, 3);
    // Written straight into the result, since the point here is what deleting the vehicle does to
    // it and not how it was found.
    mPicker.GetResult().mVehicle = car;
    mPicker.GetResult().mVehicleDistance = 4.0f;
    delete car;
    EXPECT_EQ(mPicker.GetResult().mVehicle, nullptr);

    int business = 0;
    Business* shop = reinterpret_cast<Business*>(&business);
    mPicker.GetResult().mBuildingFront = TilePickEntry{shop, 3.0f};
    mPicker.GetResult().mWorkZoneBack = TilePickEntry{shop, 4.0f};
    // One call must clear every entry that names the business, here a front and a back one of
    // different kinds.
    TilePicker::ForgetBusiness(shop);
    EXPECT_EQ(mPicker.GetResult().mBuildingFront.mBusiness, nullptr);
    EXPECT_EQ(mPicker.GetResult().mWorkZoneBack.mBusiness, nullptr);
}

TEST_F(TilePickerTest, NearerItemIsPickedAndARemovedItemDropsOut)
{
    World world;
    World* savedWorld = g_pWorld;
    g_pWorld = &world;
    // Creates an item with a box 1 unit wide and high at the given z and hands it to the world.
    // Both items used below stand on tile (10, 8).
    auto place = [&](float z) {
        Item* item = new Item();
        item->mPosition = VX::Vec3f(52.5f, 0.0f, z);
        item->mRenderObject =
            MakeBox(VX::Vec3f(-0.5f, 0.0f, -0.5f), VX::Vec3f(0.5f, 1.0f, 0.5f), VX::RenderColor(255, 255, 255, 255));
        world.AddItem(item);
        return item;
    };
    Item* farItem = place(42.5f);
    Item* nearItem = place(41.5f);
    PickDown();
    EXPECT_EQ(mPicker.GetResult().mItem, nearItem);
    // At the near box's front face, z 41, the ray is still 1.5 units up and passes over it. It
    // enters through the top at height 1, which is 9 units down. The far box is entered through
    // its front at z 42, 9.5 units along.
    EXPECT_NEAR(mPicker.GetResult().mItemDistance, 9.0f * std::sqrt(2.0f), 1e-3f);

    Element(10, 8)->mViewers[0] = 0;
    PickDown();
    EXPECT_EQ(mPicker.GetResult().mItem, nullptr) << "items on unseen tiles are not picked";
    Element(10, 8)->mViewers[0] = 1;

    world.RemoveItem(nearItem);
    PickDown();
    EXPECT_EQ(mPicker.GetResult().mItem, farItem);
    // The last pick held this item, and removing it from the world must empty the entry without
    // another pick.
    world.RemoveItem(farItem);
    EXPECT_EQ(mPicker.GetResult().mItem, nullptr);
    // The world is a local object, so the global has to let go of it before the test ends.
    g_pWorld = savedWorld;
}
