#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <list>
#include <memory>
#include <vector>

#include "engine/render/Vec3f.h"
#include "game/characters/Character.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/tiles/Tile.h"
#include "game/units/Mafioso.h"
#include "tests/game/map/BuildingShapeSupport.h"

namespace
{
// A tile whose geometry is a wall across the segment at a fixed parameter.
class WallTile : public Tile
{
public:
    bool IntersectSegment(const VX::Vec3f&, const VX::Vec3f&, float* distance, int testId, int flags, float,
                          float) override
    {
        mLastTestId = testId;
        mLastFlags = flags;
        if (mWallAt < 0.0f)
            return false;
        *distance = mWallAt;
        return true;
    }
    float mWallAt = -1.0f;
    int mLastFlags = 0;
};

// A 10 x 10 city of open street with bare tiles; buildings are placed per test.
class SightFixture : public ::testing::Test
{
protected:
    SightFixture() : mMap(10, 10), mShapes(10, 10)
    {
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
            {
                mTiles.push_back(std::make_unique<WallTile>());
                mMap.GetElementTilePos(VX::Vec2i(x, y))->mTile = mTiles.back().get();
            }
        mSaved = gMap;
        gMap = &mMap;
    }
    ~SightFixture() override
    {
        gMap = mSaved;
        Building::DeleteAll();
    }
    WallTile* TileAt(int x, int y) { return mTiles[static_cast<size_t>(x + y * 10)].get(); }
    MapElement* At(int x, int y) { return mMap.GetElementTilePos(VX::Vec2i(x, y)); }
    // A building over the rectangle of tiles [x0, x0 + w) x [y0, y0 + h).
    Building* PlaceBuilding(int x0, int y0, int w, int h, int cornerType = 0)
    {
        return BuildingShapeSupport::Place(mShapes.Get(), mMap, x0, y0, w, h, cornerType);
    }

    Map mMap;
    BuildingShapeSupport::ShapeEngine mShapes;
    Map* mSaved;
    std::vector<std::unique_ptr<WallTile>> mTiles;
};

VX::Vec3f P(float x, float z, float h = 1.0f)
{
    return VX::Vec3f(x, h, z);
}
} // namespace

TEST_F(SightFixture, SightAnswersTheBuildingRuleMarkersAndEdges)
{
    Building* house = PlaceBuilding(4, 4, 2, 2);
    Building* other = PlaceBuilding(8, 1, 1, 1);
    At(2, 7)->mTile->mReserved = -2;
    struct Case
    {
        VX::Vec3f from, to;
        Building* own;
        bool visible;
        const char* what;
    };
    const Case cases[] = {
        {P(2.5f, 2.5f), P(47.5f, 2.5f), nullptr, true, "open street along x"},
        {P(2.5f, 2.5f), P(2.5f, 47.5f), nullptr, true, "open street along z"},
        {P(2.5f, 2.5f), P(37.5f, 22.5f), nullptr, true, "diagonal past the house"},
        {P(2.5f, 22.5f), P(47.5f, 22.5f), nullptr, false, "street line through the house"},
        {P(2.5f, 22.5f), P(22.5f, 22.5f), nullptr, false, "street into the house"},
        {P(2.5f, 22.5f), P(22.5f, 22.5f), house, true, "street into the house that is passed as own"},
        {P(2.5f, 22.5f), P(47.5f, 22.5f), house, true, "own house exempt, street on both sides"},
        {P(2.5f, 7.5f), P(47.5f, 7.5f), house, false, "another building still blocks"},
        {P(22.5f, 22.5f), P(27.5f, 27.5f), nullptr, true, "both points inside one building"},
        {P(22.5f, 22.5f), P(2.5f, 22.5f), nullptr, false, "from inside, a street cell blocks"},
        {P(22.5f, 22.5f), P(2.5f, 22.5f), other, false, "from inside, a foreign exempt does not open the street"},
        {P(12.5f, 27.5f), P(12.5f, 47.5f), nullptr, false, "a marked cell on the way"},
        {P(2.5f, 2.5f), P(12.5f, 37.5f), nullptr, false, "a marked end cell"},
        {P(2.5f, 2.5f), P(52.5f, 2.5f), nullptr, false, "end point off the map"},
        {P(-0.5f, 2.5f), P(7.5f, 2.5f), nullptr, false, "start point off the map"},
        {P(2.5f, 2.5f, 1.0f), P(2.5f, 2.5f, 1.0f), nullptr, true, "one point"},
        {P(2.5f, 2.5f, 1.0f), P(2.5f, 2.5f, 9.0f), nullptr, true, "straight up"},
        {P(12.5f, 37.5f, 1.0f), P(12.5f, 37.5f, 1.0f), nullptr, false, "one point on a marked cell"},
        {P(2.0f, 2.0f), P(3.0f, 4.0f), nullptr, true, "within one cell"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mMap.HasLineOfSight(c.from, c.to, c.own), c.visible) << c.what;
}

TEST_F(SightFixture, SightStopsAtTileGeometryOnlyWithinTheSegment)
{
    struct Case
    {
        float wallAt;
        bool visible;
    };
    // The segment is 20 long; a hit at or beyond its end, or behind the start,
    // does not block.
    const Case cases[] = {{-1.0f, true}, {0.0f, false}, {5.0f, false}, {19.99f, false}, {20.0f, true}, {30.0f, true}};
    for (const Case& c : cases)
    {
        TileAt(2, 0)->mWallAt = c.wallAt;
        EXPECT_EQ(mMap.HasLineOfSight(P(2.5f, 2.5f), P(22.5f, 2.5f), nullptr), c.visible) << c.wallAt;
        EXPECT_EQ(TileAt(2, 0)->mLastTestId, Map::mLineOfSightTestID);
        EXPECT_EQ(TileAt(2, 0)->mLastFlags, 64);
    }
}

TEST_F(SightFixture, SightIntoACutCornerBuildingSeesOnlyFromTheSameSide)
{
    // A 2 x 2 building whose +x front corner (tile 5, 5) is cut away.
    Building* shop = PlaceBuilding(4, 4, 2, 2, 1);
    EXPECT_TRUE(mMap.IsBuildingCornerTile(VX::Vec2i(5, 5)));
    EXPECT_FALSE(mMap.IsBuildingCornerTile(VX::Vec2i(4, 5)));
    EXPECT_FALSE(mMap.IsBuildingCornerTile(VX::Vec2i(5, 4)));
    // Inside near the root corner and inside the kept half of the corner tile.
    EXPECT_TRUE(mMap.HasLineOfSight(P(21.0f, 21.0f), P(26.0f, 26.0f), nullptr));
    // One point beyond the cut edge, the other inside.
    EXPECT_FALSE(mMap.HasLineOfSight(P(21.0f, 21.0f), P(29.5f, 29.5f), nullptr));
    // Passing the building as own does not open it: the cut edge itself stands between them.
    EXPECT_FALSE(mMap.HasLineOfSight(P(21.0f, 21.0f), P(29.5f, 29.5f), shop));

    float t = 0.0f;
    // The cut edge runs from (25, 30) to (30, 25): a ray along the diagonal meets it at (27.5, 27.5).
    ASSERT_TRUE(Map::IntersectBuildingCorner(shop, VX::Vec2f(20.0f, 20.0f), VX::Vec2f(1.0f, 1.0f), &t));
    EXPECT_FLOAT_EQ(t, 7.5f);
    EXPECT_FALSE(Map::IntersectBuildingCorner(shop, VX::Vec2f(20.0f, 31.0f), VX::Vec2f(1.0f, 0.0f), &t));
    // Behind the origin still counts: the callers check the sign.
    ASSERT_TRUE(Map::IntersectBuildingCorner(shop, VX::Vec2f(40.0f, 40.0f), VX::Vec2f(1.0f, 1.0f), &t));
    EXPECT_FLOAT_EQ(t, -12.5f);
}

TEST(LineOfSightTest, QueryIdWrapsBelowTheFlyingObjectsIds)
{
    int saved = Map::mLineOfSightTestID;
    Map::mLineOfSightTestID = 1999999998;
    EXPECT_EQ(Map::NextLineOfSightTestID(), 1999999999);
    EXPECT_EQ(Map::NextLineOfSightTestID(), 1000000000);
    EXPECT_EQ(Map::NextLineOfSightTestID(), 1000000001);
    // Never into their range, nor past the largest int.
    Map::mLineOfSightTestID = INT_MAX;
    EXPECT_EQ(Map::NextLineOfSightTestID(), 1000000000);
    Map::mLineOfSightTestID = saved;
}

namespace
{
struct Shot
{
    bool hit = false;
    Character* character = nullptr;
    Vehicle* vehicle = nullptr;
    VX::Vec3f point = VX::Vec3f(-1.0f, -1.0f, -1.0f);
};
} // namespace

class FireFixture : public SightFixture
{
protected:
    Shot Fire(const VX::Vec3f& from, const VX::Vec3f& to, Family* family = nullptr, Character* shooter = nullptr,
              Building* own = nullptr)
    {
        Shot s;
        s.hit = mMap.TestLineOfFire(from, to, s.character, s.vehicle, s.point, family, shooter, own);
        return s;
    }
    Character* Put(Character* c, float x, float z)
    {
        // The character enters the cell under it.
        c->SetPos(x, z);
        return c;
    }
};

TEST_F(FireFixture, AxisParallelShotStopsInFrontOfTheBuilding)
{
    PlaceBuilding(6, 0, 1, 10);
    struct Case
    {
        VX::Vec3f from, to;
        float stopX, stopZ;
    };
    const Case cases[] = {
        {P(2.5f, 2.5f), P(47.5f, 2.5f), 29.97f, 2.5f},  // +x into the wall at x = 30
        {P(47.5f, 7.5f), P(2.5f, 7.5f), 35.03f, 7.5f},  // -x into the wall's far side at x = 35
        {P(2.5f, 2.5f), P(47.5f, 12.5f), 29.97f, 8.60f},
    };
    for (const Case& c : cases)
    {
        Shot s = Fire(c.from, c.to);
        EXPECT_FALSE(s.hit);
        EXPECT_EQ(s.character, nullptr);
        EXPECT_NEAR(s.point.x, c.stopX, 0.01f);
        EXPECT_NEAR(s.point.z, c.stopZ, 0.01f);
    }
}

TEST_F(FireFixture, ShotWithoutGroundLengthOrFromOffTheMapLeavesOutputsAlone)
{
    Put(new Character(GUNMAN), 2.5f, 2.5f);
    struct Case
    {
        VX::Vec3f from, to;
    };
    const Case cases[] = {
        {P(2.5f, 2.5f), P(2.5f, 2.5f)},
        {P(2.5f, 2.5f, 0.0f), P(2.5f, 2.5f, 9.0f)},
        {P(-3.0f, 2.5f), P(20.0f, 2.5f)},
        {P(60.0f, 2.5f), P(20.0f, 2.5f)},
    };
    for (const Case& c : cases)
    {
        Shot s = Fire(c.from, c.to);
        EXPECT_FALSE(s.hit);
        EXPECT_EQ(s.character, nullptr);
        EXPECT_EQ(s.point.x, -1.0f);
    }
    // A deleted character leaves its cell: delete from a copy of the list.
    const std::vector<Character*> standing = At(0, 0)->mCharacters;
    for (Character* c : standing)
        delete c;
}

TEST_F(FireFixture, CharacterHitsFollowDistanceSideAndHeight)
{
    struct Case
    {
        float x, z;      // character position
        float shotHeight;
        int hitPoints;
        bool hit;
        const char* what;
    };
    const Case cases[] = {
        {20.0f, 2.5f, 1.0f, 100, true, "on the line"},
        {20.0f, 3.19f, 1.0f, 100, true, "0.69 aside"},
        {20.0f, 3.2f, 1.0f, 100, false, "0.7 aside"},
        {2.7f, 2.5f, 1.0f, 100, false, "nearer than 0.3"},
        {20.0f, 2.5f, 2.5f, 100, false, "shot 2.5 above the ground"},
        // A character without an animation set has its top point 1.0 above
        // the ground; a shot hits within 0.3 above it.
        {20.0f, 2.5f, 1.35f, 100, false, "above the head's reach"},
        {20.0f, 2.5f, 1.25f, 100, true, "just within the head"},
        {20.0f, 2.5f, 1.0f, 0, false, "dead"},
        {1.0f, 2.5f, 1.0f, 100, false, "behind the shooter"},
    };
    for (const Case& c : cases)
    {
        Character victim(GUNMAN);
        victim.SetDamage(victim.GetMaxHitPoints() - c.hitPoints);
        Put(&victim, c.x, c.z);
        Shot s = Fire(P(2.5f, 2.5f, c.shotHeight), P(47.5f, 2.5f, c.shotHeight));
        EXPECT_EQ(s.hit, c.hit) << c.what;
        EXPECT_EQ(s.character, c.hit ? &victim : nullptr) << c.what;
        if (c.hit)
        {
            EXPECT_NEAR(s.point.x, c.x, 0.05f) << c.what;
        }
        mMap.GetElement(VX::Vec2f(c.x, c.z))->RemoveCharacter(&victim);
    }
}

TEST_F(FireFixture, NearestCharacterWinsAndTheWallWinsTies)
{
    Character a(GUNMAN);
    Character b(GUNMAN);
    Character c(GUNMAN);
    Put(&a, 22.0f, 2.5f);
    Put(&b, 21.0f, 2.5f);
    Put(&c, 21.0f, 2.5f); // the same distance as b, but listed after it
    Shot s = Fire(P(2.5f, 2.5f), P(47.5f, 2.5f));
    EXPECT_TRUE(s.hit);
    EXPECT_EQ(s.character, &b);

    // A wall in the same cell at exactly b's distance: the wall wins.
    At(4, 0)->mCharacters.clear();
    Put(&b, 21.0f, 2.5f);
    TileAt(4, 0)->mWallAt = 18.5f;
    s = Fire(P(2.5f, 2.5f), P(47.5f, 2.5f));
    EXPECT_FALSE(s.hit);
    EXPECT_EQ(s.character, nullptr);
    EXPECT_NEAR(s.point.x, 21.0f, 1e-4f);
    At(4, 0)->mCharacters.clear();
}

TEST_F(FireFixture, AlliesAreSparedButOwnFamilyOnlyWhenAlliedWithItself)
{
    Family shooterFamily;
    shooterFamily.mIndex = 0;
    Mafioso ally(GUNMAN);
    ally.SetFamilyIndex(3);
    Mafioso own(GUNMAN);
    own.SetFamilyIndex(0);
    Mafioso shooter(GUNMAN);
    shooter.SetFamilyIndex(0);
    Put(&ally, 20.0f, 2.5f);
    Put(&own, 30.0f, 2.5f);

    // A family record starts allied with itself; take that away first.
    shooterFamily.mAllied[0] = false;
    shooterFamily.mAllied[3] = true;
    Shot s = Fire(P(2.5f, 2.5f), P(47.5f, 2.5f), &shooterFamily, &shooter);
    EXPECT_EQ(s.character, &own);
    // Without a family given nobody is spared.
    s = Fire(P(2.5f, 2.5f), P(47.5f, 2.5f), nullptr, &shooter);
    EXPECT_EQ(s.character, &ally);
    shooterFamily.mAllied[0] = true;
    s = Fire(P(2.5f, 2.5f), P(47.5f, 2.5f), &shooterFamily, &shooter);
    EXPECT_FALSE(s.hit);
    At(4, 0)->mCharacters.clear();
    At(6, 0)->mCharacters.clear();
}

TEST_F(FireFixture, ShotFromInsideOwnBuildingReachesTheStreet)
{
    Building* house = PlaceBuilding(2, 0, 1, 1);
    Character target(GUNMAN);
    Put(&target, 40.0f, 2.5f);
    // From the street the house stops the shot; from inside with the house as
    // own, the shot leaves it and hits.
    Shot s = Fire(P(2.5f, 2.5f), P(47.5f, 2.5f));
    EXPECT_FALSE(s.hit);
    EXPECT_NEAR(s.point.x, 9.97f, 0.01f);
    s = Fire(P(12.5f, 2.5f), P(47.5f, 2.5f), nullptr, nullptr, house);
    EXPECT_TRUE(s.hit);
    EXPECT_EQ(s.character, &target);
    At(8, 0)->mCharacters.clear();
}

TEST_F(FireFixture, ShotIntoTheGroundStopsWithoutAHitPoint)
{
    Character c(GUNMAN);
    // Falling from 1 to -1 over 20 units: at c the shot is already under ground.
    Put(&c, 20.0f, 2.5f);
    c.SetDamage(0);
    Shot s = Fire(P(2.5f, 2.5f, 1.0f), P(22.5f, 2.5f, -1.0f));
    // At x = 20 the shot is under ground: no hit, stopped, point untouched.
    EXPECT_FALSE(s.hit);
    EXPECT_EQ(s.point.x, -1.0f);
    At(4, 0)->mCharacters.clear();
}
