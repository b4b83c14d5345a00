/*
 * Drives projectiles, bombs, explosions and what they leave behind through single steps of game
 * time in a small city, and compares positions, damage and random draws with numbers worked out by
 * hand. Most tests set the step, call Update() or Explode(), then read the public fields. Lockstep
 * objects land in the world's deterministic list, while fire, smoke and soot appear only after
 * UpdateView(). Many tests copy gRandomWeapons first and repeat the expected draws on the copy:
 * equal states afterwards prove that the number and order of draws were kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <climits>
#include <cstring>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "engine/core/VXMath.h"
#include "game/core/CameraShake.h"
#include "game/families/Business.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/objects/Ballistic.h"
#include "game/objects/BuildingExplosion.h"
#include "game/play/WeaponEffects.h"
#include "game/objects/DoorBomb.h"
#include "game/objects/DoorExplosion.h"
#include "game/objects/GasGrenadeExplosion.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/Soot.h"
#include "game/objects/Debris.h"
#include "game/objects/Dynamite.h"
#include "game/objects/Explosion.h"
#include "game/objects/GasGrenade.h"
#include "game/objects/Grenade.h"
#include "game/objects/GrenadeExplosion.h"
#include "game/objects/Rocket.h"
#include "game/core/UnitNotices.h"
#include "game/objects/TimeBomb.h"
#include "game/objects/TimeBombItem.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/objects/WeaponProperties.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/OpenVisibility.h"
#include "tests/support/TempFolder.h"
#include "tests/game/objects/EffectsTestCity.h"
#include "tests/support/CharacterTableReset.h"

namespace
{
const float kDt = 0.064f;

// A tile whose solid is struck half a unit along every test.
class StruckTile : public Tile
{
public:
    bool IntersectSegment(const VX::Vec3f&, const VX::Vec3f&, float* distance, int testId, int flags, float,
                          float) override
    {
        // Keeps the ids in call order, so a test can tell how many segment tests one step made and
        // which ids they used; the flags are those of the last call.
        mIds.push_back(testId);
        mFlags = flags;
        *distance = 0.5f;
        return true;
    }
    std::vector<int> mIds;
    int mFlags = 0;
};

// A gunman of the given family at the given place. The constructor does not put him in the
// character table or on a cell; WorldTestSupport::Insert() does, and returns the id he got.
class Unit : public Mafioso
{
public:
    Unit(Family* family, float x, float z) : Mafioso(GUNMAN)
    {
        InitType();
        SetFamily(family);
        SetPos(x, z);
    }
};

// The 4 x 4 street city of the effects, stepped 64 ms at a time.
class BallisticTest : public EffectsTestCity::Fixture
{
protected:
    void SetUp() override
    {
        EffectsTestCity::Fixture::SetUp();
        // A fresh world for each test, reached by the game code through g_pWorld, which does not
        // own it.
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        for (int i = 0; i < Family::kNumFamilies; ++i)
        {
            gFamilies[i].Init();
            gFamilies[i].mIndex = i;
        }
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(0);
        // A fixed seed makes each run draw the same numbers; the expectations are still computed
        // from copies of the generator and do not depend on this value.
        gRandomWeapons.Seed(99);
        // Character ids, as a new game hands them out.
        TestSupport::ResetCharacterTable(64, TestSupport::FreeIds::HighestTakenFirst);
    }
    void TearDown() override
    {
        // The cells hold plain pointers to characters and vehicles, so they are emptied before the
        // world lets go of its objects.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                At(x, y)->mCharacters.clear();
                At(x, y)->mVehicles.clear();
            }
        // The local player belongs to the fixture, so he is hidden from Clear(), which empties the
        // world's lists.
        gHumanPlayer = nullptr;
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        for (Family& family : gFamilies)
            family.Init();
        EffectsTestCity::Fixture::TearDown();
    }
    // The world's buildings own it.
    Building* AddBuilding(int x, int y)
    {
        // The new building registers itself on creation. Only the one cell given here is linked to
        // it, so a larger building needs its other cells set by the caller.
        Building* building = new Building(EBuildingType::NONE, VX::Vec2i(x, y));
        At(x, y)->mBuilding = building;
        return building;
    }
    // A 2 x 2 building standing on cells (1..2, 1..2), with a plain one east
    // of it at (3, 1).
    Building* AddBlockWithNeighbour()
    {
        Building* building = AddBuilding(1, 1);
        // SetSizes() alone does not mark the ground: the loop below links all four cells, so that
        // a lookup from any of them finds the same building.
        building->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(0, 0));
        for (int y = 1; y <= 2; ++y)
            for (int x = 1; x <= 2; ++x)
                At(x, y)->mBuilding = building;
        AddBuilding(3, 1);
        return building;
    }

    std::unique_ptr<World> mWorld;
};

// Compares each axis by itself with a tolerance of 0.0001, enough for float rounding in one step.
void ExpectNear(const VX::Vec3f& a, const VX::Vec3f& b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(BallisticTest, OneStepBouncesOffGroundWallsTilesAndVehicles)
{
    enum EWorld
    {
        OPEN,
        BUILDING_AHEAD,   // a building on cell (2, 0)
        OWN_BUILDING,     // the projectile starts in the building on cell (1, 0)
        BUILDING_SOUTH,   // a building on cell (0, 2)
        TILE,             // cell (0, 0)'s tile is struck
        VEHICLE,          // a car on cell (2, 2), along x
    };
    // One step lasts 0.064 s. At 20 units a second a free flight covers 1.28: 9.5 becomes 10.78.
    // When the way is blocked the velocity is reversed and halved first and the step is then made
    // from the old place: 9.5 - 10 * 0.064 = 8.86. A struck tile leaves only a quarter of the
    // speed: 1 - 2.5 * 0.064 = 0.84.
    struct Case
    {
        const char* name;
        EWorld world;
        VX::Vec3f position, velocity;
        float gravity;
        bool mayLeave;
        VX::Vec3f expectedPosition, expectedVelocity;
        bool bounced;
    };
    const Case cases[] = {
        {"at rest on the ground", OPEN, {2.5f, 0, 2.5f}, {0, 0, 0}, 9.81f, false, {2.5f, 0, 2.5f}, {0, 0, 0}, true},
        {"off the map", OPEN, {19.5f, 1, 2.5f}, {20, 0, 0}, 0, false, {18.86f, 1, 2.5f}, {-10, 0, 0}, true},
        {"into a building", BUILDING_AHEAD, {9.5f, 1, 2.5f}, {20, 0, 0}, 0, false, {8.86f, 1, 2.5f}, {-10, 0, 0},
         true},
        {"out of its own building", OWN_BUILDING, {9.5f, 1, 2.5f}, {20, 0, 0}, 0, true, {10.78f, 1, 2.5f},
         {20, 0, 0}, false},
        {"kept in by its walls", OWN_BUILDING, {9.5f, 1, 2.5f}, {20, 0, 0}, 0, false, {8.86f, 1, 2.5f},
         {-10, 0, 0}, true},
        {"a wall crossed along z", BUILDING_SOUTH, {2.5f, 1, 9.5f}, {0, 0, 20}, 0, false, {2.5f, 1, 8.86f},
         {0, 0, -10}, true},
        {"a tile", TILE, {1, 1, 2.5f}, {10, 0, 0}, 0, false, {0.84f, 1, 2.5f}, {-2.5f, 0, 0}, true},
        // A car whose model is not installed offers nothing to strike.
        {"a car without its model", VEHICLE, {9.9f, 0.8f, 12.5f}, {20, 0, 0}, 0, false, {11.18f, 0.8f, 12.5f},
         {20, 0, 0}, false},
        {"still in the air over a tile", TILE, {2.5f, 1, 2.5f}, {0, 0, 0}, 0, false, {2.5f, 1, 2.5f}, {0, 0, 0},
         false},
    };
    // The tile and the car live on the stack and the cells only borrow them, which is why the
    // cells are reset at the start of each row.
    StruckTile struck;
    DrivableVehicle car(TOWNCAR, 0);
    car.SetPosition(VX::Vec2f(12.5f, 12.5f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // Buildings of earlier rows stay in the world's list; unlinking them from the
                // cells is what takes them out of the projectile's way.
                At(x, y)->mBuilding = nullptr;
                At(x, y)->mVehicles.clear();
            }
        At(0, 0)->mTile = c.world == TILE ? &struck : mTiles[0].get();
        if (c.world == BUILDING_AHEAD)
            AddBuilding(2, 0);
        if (c.world == OWN_BUILDING)
            AddBuilding(1, 0);
        if (c.world == BUILDING_SOUTH)
            AddBuilding(0, 2);
        if (c.world == VEHICLE)
            At(2, 2)->mVehicles.push_back(&car);
        struck.mIds.clear();

        gGameTime.SetStep(0);
        // Made at step 0 and updated at step 1, so that the update covers exactly 64 ms.
        Ballistic b;
        b.mPosition = c.position;
        b.mVelocity = c.velocity;
        b.mGravity = c.gravity;
        // Only the first row has gravity. It turns obstacles off and the bounce factor to 0, so
        // the ground alone is tested; the others fly level with a factor of 0.5.
        b.mCollideWithObstacles = c.world != OPEN || c.gravity == 0.0f;
        b.mRestitution = c.gravity == 0.0f ? 0.5f : 0.0f;
        b.mMayLeaveBuilding = c.mayLeave;
        b.mDetonateOnImpact = true;
        gGameTime.SetStep(1);
        b.Update();
        ExpectNear(b.mPosition, c.expectedPosition, "position");
        ExpectNear(b.mVelocity, c.expectedVelocity, "velocity");
        EXPECT_EQ(b.mDetonated, c.bounced) << "a bounce sets off what goes off at impact";
        // A projectile at rest has no direction, and dividing by its zero speed would put NaN into
        // the drawn velocity.
        EXPECT_FALSE(std::isnan(b.mDrawVelocity.x) || std::isnan(b.mDrawVelocity.y));
        if (c.world == TILE && c.bounced)
        {
            // A single step tests the tile once, with an id from the range that starts at
            // 2000000000.
            ASSERT_EQ(struck.mIds.size(), 1u);
            EXPECT_EQ(struck.mFlags, 64);
            EXPECT_GE(struck.mIds[0], 2000000000);
        }
        if (c.world == TILE && !c.bounced)
        {
            EXPECT_TRUE(struck.mIds.empty()) << "nothing to test along without a direction";
        }
    }
    // The cell must not keep a pointer to the local tile once the test returns.
    At(0, 0)->mTile = mTiles[0].get();
}

TEST_F(BallisticTest, SegmentTestIdsWrapBackWithoutOverflow)
{
    // The counter is static and shared by all projectiles, so it is put back at the end. It runs
    // up to INT_MAX, 2147483647, and then starts again at 2000000000, because adding one more to a
    // signed int would be undefined.
    const int saved = Ballistic::sSegmentTestID;
    Ballistic::sSegmentTestID = INT_MAX - 1;
    EXPECT_EQ(Ballistic::NextSegmentTestID(), INT_MAX);
    EXPECT_EQ(Ballistic::NextSegmentTestID(), 2000000000);
    EXPECT_EQ(Ballistic::NextSegmentTestID(), 2000000001);
    Ballistic::sSegmentTestID = saved;
}

// The three offsets come in the order z, y, x; dynamite and grenades draw
// their fuse fourth and land before it.
TEST_F(BallisticTest, ThrowsDrawTheirSpreadAndFuseAndArriveBeforeTheFuse)
{
    // The aims cover a target at the start point, one within reach and one so far off that the
    // fuse has to shorten the flight. A spread of 2 moves each coordinate by up to 1 either way.
    struct Case
    {
        const char* kind;
        VX::Vec3f aim;
        float spread;
    };
    const Case cases[] = {
        {"dynamite", {2.5f, 1.0f, 2.5f}, 0.0f},   // at the start point
        {"dynamite", {17.5f, 0.0f, 17.5f}, 2.0f},
        {"dynamite", {500.0f, 0.0f, 2.5f}, 0.0f}, // far beyond the fuse
        {"grenade", {17.5f, 0.0f, 2.5f}, 1.0f},
        {"grenade", {500.0f, 0.0f, 2.5f}, 0.0f},
        {"rocket", {17.5f, 0.5f, 12.5f}, 1.0f},
        {"rocket", {2.5f, 1.0f, 2.5f}, 0.0f},
    };
    const VX::Vec3f start(2.5f, 1.0f, 2.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + " to " + std::to_string(c.aim.x));
        // Kept beside the working copy because the rocket takes fewer draws than the other two
        // kinds and its end state has to be counted from the beginning.
        const DeterministicRandom startState = gRandomWeapons;
        DeterministicRandom before = gRandomWeapons;
        // Declarators in one declaration are evaluated from left to right, so z is drawn first. As
        // arguments of a single call the order would be left to the compiler.
        const float rz = before.NextFloat(), ry = before.NextFloat(), rx = before.NextFloat();
        const float fuseDraw = before.NextFloat();
        // A draw of 0.5 leaves the aim as it is; 0 and nearly 1 move it by half the spread to
        // either side.
        const VX::Vec3f aim(c.aim.x + (rx - 0.5f) * c.spread, c.aim.y + (ry - 0.5f) * c.spread,
                            c.aim.z + (rz - 0.5f) * c.spread);
        const std::string kind = c.kind;
        std::unique_ptr<Ballistic> b;
        float fuse = 0.0f, cap = 0.0f;
        if (kind == "dynamite")
        {
            Dynamite* d = new Dynamite();
            d->Throw(start, c.aim, c.spread);
            b.reset(d);
            // Between 1.7 and 2.2 seconds. The flight has to end at least 0.2 s before that.
            fuse = fuseDraw * 0.5f + 1.7f;
            cap = 0.2f;
        }
        else if (kind == "grenade")
        {
            Grenade* g = new Grenade();
            g->Throw(start, c.aim, c.spread);
            b.reset(g);
            // Between 2 and 4 seconds, with 0.4 s kept free between landing and blast.
            fuse = (fuseDraw + 1.0f) * 2.0f;
            cap = 0.4f;
        }
        else
        {
            Rocket* r = new Rocket(nullptr);
            r->Launch(start, c.aim, c.spread);
            b.reset(r);
        }
        ExpectNear(b->mPosition, start, "starts where it is thrown from");
        const float dx = aim.x - start.x, dz = aim.z - start.z;
        const float distance = std::sqrt(dx * dx + (aim.y - start.y) * (aim.y - start.y) + dz * dz);
        if (kind == "rocket")
        {
            DeterministicRandom three = startState;
            // Steps a copy of the starting state three times; the same state in gRandomWeapons
            // shows that no fourth number was drawn.
            for (int i = 0; i < 3; ++i)
                three.NextFloat();
            EXPECT_EQ(gRandomWeapons.mWord0, three.mWord0) << "three draws, no fuse";
            // 20 units a second, along an arc that ends at the aimed point.
            const float t = distance * 0.05f;
            if (t > 0.0f)
            {
                EXPECT_NEAR(start.x + b->mVelocity.x * t, aim.x, 1e-3f);
                EXPECT_NEAR(start.z + b->mVelocity.z * t, aim.z, 1e-3f);
                // Height loses half of g times t squared on the way, so the launch has to add
                // upward speed to end at the aimed height.
                EXPECT_NEAR(start.y + b->mVelocity.y * t - 0.5f * 9.81f * t * t, aim.y, 1e-3f);
            }
            else
            {
                ExpectNear(b->mVelocity, VX::Vec3f(0, 0, 0), "aimed at its start it just drops");
            }
            // The rest of the loop body checks the fuse, which a rocket does not draw.
            continue;
        }
        EXPECT_FLOAT_EQ(b->mFuseTime, fuse);
        EXPECT_EQ(gRandomWeapons.mWord0, before.mWord0) << "four draws, no more";
        EXPECT_EQ(gRandomWeapons.mWord1, before.mWord1);
        // The wanted flight time is a fifth of a second per unit, thus 5 units a second. The aim
        // at x = 500 is some 497.5 units away and would take 99.5 s, so the time is cut to the
        // fuse less its margin and the throw becomes much faster.
        float t = distance * 0.2f;
        if (t > fuse - cap)
            t = fuse - cap;
        // An exact comparison works here: with a spread of 0 the drawn offsets are multiplied to
        // zero, so an aim at the start point gives a distance of precisely 0.
        if (distance == 0.0f)
        {
            ExpectNear(b->mVelocity, VX::Vec3f(0, 0, 0), "aimed at its start it just drops");
            continue;
        }
        // Over the ground it reaches the aimed point when the flight ends,
        // before the fuse does.
        EXPECT_NEAR(start.x + b->mVelocity.x * t, aim.x, 1e-2f);
        EXPECT_NEAR(start.z + b->mVelocity.z * t, aim.z, 1e-2f);
        // Holds by the clamp above; it is the rule that what is thrown lands before it goes off.
        EXPECT_LE(t, fuse - cap + 1e-5f);
    }
}

TEST_F(BallisticTest, ASplittingGrenadeMakesThreeChildrenFromItsOwnDraws)
{
    Grenade cluster;
    // One split is allowed. The children are made with a count of 0, which ends the chain after
    // one generation.
    cluster.mSplitCount = 1;
    cluster.mPosition = VX::Vec3f(7.5f, 0.0f, 7.5f);
    DeterministicRandom expected = gRandomWeapons;
    cluster.Detonate();
    // The three children first, then the blast's five bits of casing.
    const std::vector<Dynamic*> made = mWorld->GetDeterministicDynamics();
    // This copy of the list is taken before a child is set off, so the indexes below keep meaning
    // the same objects.
    ASSERT_EQ(made.size(), 3u + GrenadeExplosion::kDebrisCount);
    for (size_t i = 0; i < 3; ++i)
    {
        Grenade* child = dynamic_cast<Grenade*>(made[i]);
        ASSERT_NE(child, nullptr);
        // The first draw steers z, the second the upward speed of 5 to 7, the third x, and the
        // fourth the fuse of 0.9 to 1.1 s. Changing their order would still look right in play but
        // would change the draws of each later shot.
        const float r1 = expected.NextFloat(), r2 = expected.NextFloat(), r3 = expected.NextFloat();
        const float r4 = expected.NextFloat();
        ExpectNear(child->mPosition, VX::Vec3f(7.5f, 0.1f, 7.5f), "raised off the ground");
        ExpectNear(child->mVelocity, VX::Vec3f((r3 - 0.5f) * 4.0f, r2 * 2.0f + 5.0f, (r1 - 0.5f) * 4.0f), "thrown");
        EXPECT_FLOAT_EQ(child->mFuseTime, r4 * 0.2f + 0.9f);
        EXPECT_EQ(child->mSplitCount, 0);
        EXPECT_EQ(child->mOwnerID, -1);
    }
    for (size_t i = 3; i < made.size(); ++i)
    {
        // Each bit costs six draws: two by the blast that throws it and four by the bit itself.
        // Three children and five bits thus make 12 + 30 = 42 draws in all.
        const Debris* bit = dynamic_cast<const Debris*>(made[i]);
        ASSERT_NE(bit, nullptr);
        EXPECT_EQ(bit->mKind, Debris::HANDGRENADE);
        // Its angle and speed, then its own fuse and spin.
        for (int draw = 0; draw < 6; ++draw)
            expected.NextFloat();
    }
    EXPECT_EQ(gRandomWeapons.mWord0, expected.mWord0);
    // A child does not split again: it only blasts.
    dynamic_cast<Grenade*>(made[0])->Detonate();
    int grenades = 0;
    for (Dynamic* dynamic : mWorld->GetDeterministicDynamics())
        grenades += dynamic_cast<Grenade*>(dynamic) != nullptr;
    EXPECT_EQ(grenades, 3);
    // A detonated grenade stays listed until the world removes it, so the three children are still
    // counted next to two sets of debris.
    EXPECT_EQ(mWorld->GetDeterministicDynamics().size(), 3u + 2u * GrenadeExplosion::kDebrisCount);
}

TEST_F(BallisticTest, ExplosionHurtsByDistanceWithinItsOwnBuildingAndSparesAlliesTheHit)
{
    AddBuilding(3, 2);
    // He stands 10 units from the blast, outside its radius of 6, and is there to be named as the
    // attacker.
    Unit* owner = new Unit(&gFamilies[0], 2.5f, 12.5f);
    const int ownerId = WorldTestSupport::Insert(owner);
    // Damage falls evenly to nothing at the edge: with 30 at the centre and a radius of 6, four
    // units away leaves 30 * (1 - 4/6) = 10. An ally three units away takes 15 but does not get
    // the owner as attacker. The one in the building is five units off and would lose 5 if its
    // walls did not shield him.
    struct Victim
    {
        const char* name;
        int family;
        float x, z;
        int damage;      // taken
        bool hitByOwner; // the hit names the owner as its attacker
    };
    const Victim victims[] = {
        {"at the centre", 1, 12.5f, 12.5f, 30, true},
        {"four units away", 1, 12.5f, 16.5f, 10, true},
        {"beyond the radius", 1, 12.5f, 19.0f, 0, false},
        {"inside a building", 1, 17.5f, 12.4f, 0, false},
        {"an ally", 0, 12.5f, 9.5f, 15, false},
    };
    std::vector<Unit*> units;
    for (const Victim& v : victims)
    {
        units.push_back(new Unit(&gFamilies[v.family], v.x, v.z));
        WorldTestSupport::Insert(units.back());
    }
    // Two alike cars, one listed in two cells: each is damaged once.
    Vehicle* car = new DrivableVehicle(TOWNCAR, 0);
    car->SetPosition(VX::Vec2f(12.5f, 14.0f));
    Vehicle* twin = new DrivableVehicle(TOWNCAR, 1);
    // Both cars are 1.5 units from the centre, on opposite sides, so equal damage shows that the
    // second listing of the first car added nothing.
    twin->SetPosition(VX::Vec2f(12.5f, 11.0f));
    At(2, 2)->mVehicles.push_back(car);
    At(2, 3)->mVehicles.push_back(car);
    At(2, 2)->mVehicles.push_back(twin);

    Ballistic blast;
    blast.mOwnerID = ownerId;
    blast.mPosition = VX::Vec3f(12.5f, 1.0f, 12.5f);
    blast.Explode(blast.mPosition, 6.0f, 30.0f);
    for (size_t i = 0; i < units.size(); ++i)
    {
        SCOPED_TRACE(victims[i].name);
        EXPECT_EQ(units[i]->GetDamage(), victims[i].damage);
        EXPECT_EQ(units[i]->GetAttackerID() == ownerId, victims[i].hitByOwner);
    }
    EXPECT_EQ(owner->GetDamage(), 0);
    EXPECT_GT(car->GetDamage(), 0);
    EXPECT_EQ(car->GetDamage(), twin->GetDamage());
    // The test owns the cars, so the cells have to forget them before they are deleted.
    At(2, 2)->mVehicles.clear();
    At(2, 3)->mVehicles.clear();
    delete car;
    delete twin;

    // Without its owner nobody is named as the attacker.
    Unit* bystander = new Unit(&gFamilies[2], 12.5f, 12.5f);
    WorldTestSupport::Insert(bystander);
    Ballistic ownerless;
    ownerless.mPosition = VX::Vec3f(12.5f, 1.0f, 12.5f);
    ownerless.Explode(ownerless.mPosition, 6.0f, 30.0f);
    EXPECT_EQ(bystander->GetDamage(), 30);
    EXPECT_NE(bystander->GetAttackerID(), ownerId);
}

TEST_F(BallisticTest, ExplosionsOfRadiusZeroHarmNobody)
{
    Unit victim(&gFamilies[1], 12.5f, 12.5f);
    Ballistic b;
    b.mPosition = VX::Vec3f(12.5f, 1.0f, 12.5f);
    b.Explode(b.mPosition, 0.0f, 1000.0f);
    EXPECT_EQ(victim.GetDamage(), 0);
}

TEST_F(BallisticTest, SurvivorsAreThrownBackFromTheBlastButNotOneStandingRightAtIt)
{
    // Any step other than 0 would do; it makes the start time of the push, 30 * 64 = 1920 ms,
    // differ from a zero left by chance.
    gGameTime.SetStep(30);
    // The push has a speed of 3, directly away from the centre, whatever the distance: from the
    // north-west it is split into 3 / 1.41421 = 2.1213 on each axis. Someone standing at the
    // centre has no direction to go, so his velocity stays zero and his start time stays -1,
    // though he takes damage.
    struct Case
    {
        const char* name;
        float x, z;
        VX::Vec2f push;
        int time;
    };
    const Case cases[] = {
        {"east of it", 14.5f, 12.5f, VX::Vec2f(3.0f, 0.0f), 30 * 64},
        {"north-west of it", 11.5f, 11.5f, VX::Vec2f(-2.1213203f, -2.1213203f), 30 * 64},
        {"right at it", 12.5f, 12.5f, VX::Vec2f(0.0f, 0.0f), -1},
    };
    std::vector<Unit*> units;
    for (const Case& c : cases)
    {
        units.push_back(new Unit(&gFamilies[1], c.x, c.z));
        WorldTestSupport::Insert(units.back());
    }
    Ballistic blast;
    blast.mPosition = VX::Vec3f(12.5f, 1.0f, 12.5f);
    blast.Explode(blast.mPosition, 6.0f, 30.0f);
    for (size_t i = 0; i < units.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_GT(units[i]->GetDamage(), 0);
        EXPECT_NEAR(units[i]->mPushVelocity.x, cases[i].push.x, 1e-5f);
        EXPECT_NEAR(units[i]->mPushVelocity.y, cases[i].push.y, 1e-5f);
        EXPECT_EQ(units[i]->mPushStartTime, cases[i].time);
    }
}

// Hears what goes off near it, and stands still otherwise.
class Listener : public Unit
{
public:
    using Unit::Unit;
    // Only records the noise and does not pass it on to the base class, so a listener does not
    // react by moving or answering.
    void HearNoise(int kind, float x, float y, int source) override
    {
        mHeard.push_back({kind, source, VX::Vec2f(x, y)});
    }
    struct Noise
    {
        int kind;
        int source;
        VX::Vec2f at;
    };
    std::vector<Noise> mHeard;
};

TEST_F(BallisticTest, TheThrowerRaisesTheAlarmAroundHimselfEvenWhenTheBlastHarmsNobody)
{
    // Declared before everything that uses its files, so that it is destroyed last.
    TestSupport::TempFolder folder("ballistic_alert");
    TestSupport::WriteFile("open.vis", TestSupport::OpenVisibility(4));
    VisibilityMap visibility;
    ASSERT_TRUE(visibility.Load("open.vis"));
    gVisibilityMap = &visibility;
    // Clears the global when the test ends, also when an ASSERT returns early. Being declared
    // after the map, it is destroyed before it, so the pointer does not outlive what it points at.
    struct Restore
    {
        ~Restore() { gVisibilityMap = nullptr; }
    } restore;
    // The thrower's family is made the local one, because only then does the minimap marker apply.
    mLocal.SetFamily(0);
    // The listeners stand 5 and 15 units from the thrower, which is one and three tiles.
    Unit* thrower = new Unit(&gFamilies[0], 2.5f, 2.5f);
    Listener* near = new Listener(&gFamilies[1], 7.5f, 2.5f);
    Listener* far = new Listener(&gFamilies[1], 17.5f, 2.5f);
    for (Character* unit : std::vector<Character*>{thrower, near, far})
        WorldTestSupport::Insert(unit);
    // A radius of 1 carries 5 units and reaches only the nearer listener; a radius of 6 carries 30
    // and reaches both. With a radius of 0 nobody hears, and without an owner there is no place to
    // raise the alarm from.
    struct Case
    {
        const char* what;
        bool owned;
        float radius;
        float damage;
        bool nearHears;
        bool farHears;
    };
    // The range is the radius times 5 in world units: 1 tile for radius 1.
    const Case cases[] = {
        {"a blast of radius 1", true, 1.0f, 30.0f, true, false},
        {"a gas burst, which harms nobody", true, 6.0f, 0.0f, true, true},
        {"a blast of radius 0", true, 0.0f, 1000.0f, false, false},
        {"no thrower", false, 6.0f, 30.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        near->mHeard.clear();
        far->mHeard.clear();
        // Far from everybody, at the map's opposite corner.
        Ballistic blast;
        blast.mOwnerID = c.owned ? thrower->GetID() : -1;
        blast.mPosition = VX::Vec3f(17.5f, 1.0f, 17.5f);
        // Notices collect over time, so they are emptied here to leave just those of this blast.
        UnitNotices::Clear();
        blast.Explode(blast.mPosition, c.radius, c.damage);
        EXPECT_EQ(near->mHeard.size(), c.nearHears ? 1u : 0u);
        EXPECT_EQ(far->mHeard.size(), c.farHears ? 1u : 0u);
        if (c.nearHears && !near->mHeard.empty())
        {
            EXPECT_EQ(near->mHeard[0].kind, 2) << "an explosion";
            EXPECT_EQ(near->mHeard[0].source, thrower->GetID());
            EXPECT_EQ(near->mHeard[0].at.x, 2.5f) << "where the thrower stands";
        }
        // The local family's thrower marks the minimap where he stands.
        const std::vector<std::string>& notices = UnitNotices::GetNotices();
        // The marker depends on the owner alone: the blast of radius 0, which nobody hears, still
        // sets it.
        EXPECT_EQ(std::find(notices.begin(), notices.end(), "marker 2.5 2.5") != notices.end(), c.owned);
        if (c.damage == 0.0f)
        {
            EXPECT_EQ(far->GetDamage(), 0);
        }
    }
}

// Answers the first noise it hears with one of its own, before the first has
// reached everybody.
class Answerer : public Listener
{
public:
    using Listener::Listener;
    void HearNoise(int kind, float x, float y, int source) override
    {
        // The noise is recorded before the answer goes out, so the list shows it ahead of anything
        // the answer sets off.
        Listener::HearNoise(kind, x, y, source);
        if (!mAnswered)
        {
            // Set before the answer is made. The answer reaches the other answerer, whose own
            // noise comes back here while this call is still running; with the flag set afterwards
            // the two would answer each other without end.
            mAnswered = true;
            MakeNoise(7, 20);
        }
    }
    bool mAnswered = false;
};

TEST_F(BallisticTest, ANoiseAnsweredByANoiseStillReachesJustThoseInItsRange)
{
    TestSupport::TempFolder folder("noise_answered");
    TestSupport::WriteFile("open.vis", TestSupport::OpenVisibility(4));
    VisibilityMap visibility;
    ASSERT_TRUE(visibility.Load("open.vis"));
    gVisibilityMap = &visibility;
    struct Restore
    {
        ~Restore() { gVisibilityMap = nullptr; }
    } restore;
    // The shot carries one tile, the answer the whole 4 x 4 city. Two
    // answer, one after the other, from two tiles the shot reaches.
    Unit* shooter = new Unit(&gFamilies[0], 7.5f, 7.5f);
    // This one, the second answerer and the near listener are each 5 units from the shooter, just
    // at the edge of his noise.
    Answerer* first = new Answerer(&gFamilies[1], 12.5f, 7.5f);
    Listener* beside = new Listener(&gFamilies[1], 12.5f, 7.5f);
    Answerer* second = new Answerer(&gFamilies[1], 7.5f, 12.5f);
    Listener* near = new Listener(&gFamilies[1], 2.5f, 7.5f);
    Listener* far = new Listener(&gFamilies[1], 17.5f, 17.5f);
    Listener* corner = new Listener(&gFamilies[1], 17.5f, 2.5f);
    for (Character* unit : std::vector<Character*>{shooter, first, beside, second, near, far, corner})
        WorldTestSupport::Insert(unit);
    // The answers are made inside this call, while the shot is still being delivered. Each nested
    // noise needs its own list of listeners, or the shot would skip some or reach people beyond
    // its range.
    shooter->MakeNoise(0, 5);

    auto heard = [](const Listener* listener, int kind, int source) {
        return std::count_if(listener->mHeard.begin(), listener->mHeard.end(),
                             [&](const Listener::Noise& n) { return n.kind == kind && n.source == source; });
    };
    // The counts are per source. Neither answerer hears himself, so each has a 0 in his own
    // column, while the two far listeners miss the shot but hear both answers.
    struct Case
    {
        const char* who;
        const Listener* listener;
        int shot, fromFirst, fromSecond;
    };
    const Case cases[] = {
        {"the first to answer", first, 1, 0, 1},  {"the one beside him", beside, 1, 1, 1},
        {"the second to answer", second, 1, 1, 0}, {"one near the shot", near, 1, 1, 1},
        {"one out of the shot's range", far, 0, 1, 1}, {"another out of it", corner, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.who);
        EXPECT_EQ(heard(c.listener, 0, shooter->GetID()), c.shot);
        EXPECT_EQ(heard(c.listener, 7, first->GetID()), c.fromFirst);
        EXPECT_EQ(heard(c.listener, 7, second->GetID()), c.fromSecond);
        // The three counts must add up to all that was heard, so a noise of another kind or from
        // another source would show here.
        EXPECT_EQ(c.listener->mHeard.size(), static_cast<size_t>(c.shot + c.fromFirst + c.fromSecond));
    }
}

TEST_F(BallisticTest, ATimeBombShowsItsDynamiteUntilItGoesOffAndEndsInARuin)
{
    TimeBomb* bomb = new TimeBomb(nullptr, VX::Vec2f(7.5f, 2.5f), 1.0f);
    mWorld->AddDeterministicDynamic(bomb);
    ASSERT_NE(bomb->mItem, nullptr);
    TimeBombItem* dynamite = bomb->mItem;
    // The item knows its own index in the world's list, and that index must lead back to it.
    EXPECT_EQ(mWorld->GetItems()[size_t(dynamite->mWorldIndex)], dynamite);
    EXPECT_EQ(dynamite->GetBomb(), bomb);

    // The fuse runs out: the dynamite goes, the bomb stays for its damage.
    for (int step = 1; step <= 16 && !bomb->mDetonated; ++step)
    {
        gGameTime.SetStep(step);
        bomb->Update();
    }
    EXPECT_TRUE(bomb->mDetonated);
    EXPECT_EQ(bomb->mItem, nullptr);
    // A removed item may leave its slot empty, so each entry is checked for null and the length of
    // the list is not compared.
    for (Item* item : mWorld->GetItems())
        EXPECT_EQ(item, nullptr);

    // A bomb whose building has fallen ends without going off.
    Building* ruin = AddBuilding(2, 2);
    ruin->SetBusinessKind(EBusinessKind::DEMOLISHED);
    // Its fuse of 5 seconds has hardly begun: the single update ends it because of the ruin it
    // lies in.
    TimeBomb* late = new TimeBomb(nullptr, VX::Vec2f(12.5f, 12.5f), 5.0f);
    mWorld->AddDeterministicDynamic(late);
    late->Update();
    EXPECT_TRUE(late->IsFinished());
    EXPECT_FALSE(late->mDetonated);
}

TEST_F(BallisticTest, ARocketWithoutItsModelSaysSoAndFailsItsLoading)
{
    // The message goes to standard output. The capture has to be taken back before the checks, or
    // their own output would be swallowed as well.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Rocket::LoadResources());
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("Error loading Data/Models/General/Items/Weapons/rocket.vxo (allocation error)"),
              std::string::npos)
        << lines;
    // The missing rocket model is a failure for the caller, and the pointer stays null; dynamite,
    // by contrast, reports success with a null model.
    EXPECT_EQ(Rocket::sModel, nullptr);
    // The kinds whose files are missing stay without them and go on.
    EXPECT_TRUE(Dynamite::LoadResources());
    EXPECT_EQ(Dynamite::sModel, nullptr);
    Dynamite::FreeResources();
}

// Empties the world's lists; the local player is the fixture's own.
void ClearWorld(World& world)
{
    LocalPlayer* local = gHumanPlayer;
    // Clear() must not find the fixture's player; he is put back afterwards, as the following
    // checks still need him.
    gHumanPlayer = nullptr;
    world.Clear();
    gHumanPlayer = local;
}

// What a lockstep object of the kind made in the world's lists.
template <typename T>
std::vector<T*> Made(const std::vector<Dynamic*>& dynamics)
{
    // Keeps the order of the world's list, which the tests rely on when they repeat the random
    // draws object by object. The pointers are borrowed, and objects of a derived type are
    // included.
    std::vector<T*> found;
    for (Dynamic* dynamic : dynamics)
        if (T* object = dynamic_cast<T*>(dynamic))
            found.push_back(object);
    return found;
}

TEST_F(BallisticTest, ABlastLightsOnlyTheStreetThrowsFiveBitsAndShakesOnlyWhatIsSeen)
{
    // The light is 255 in the open and 0 inside a building. Being seen decides only whether the
    // camera shakes; smoke, soot and debris are made in each row.
    struct Case
    {
        const char* name;
        VX::Vec3f at;
        bool seen;
        float light;
    };
    const Case cases[] = {
        {"in the street, seen", VX::Vec3f(12.5f, 0.5f, 12.5f), true, 255.0f},
        {"in a building", VX::Vec3f(7.5f, 0.5f, 7.5f), true, 0.0f},
        {"in the street, unseen", VX::Vec3f(17.5f, 0.5f, 2.5f), false, 255.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearWorld(*mWorld);
        // The previous row's building went with ClearWorld(). Making a new one at the same place
        // also replaces the cell's old pointer.
        AddBuilding(1, 1);
        gCameraShake.Reset();
        if (!c.seen)
            At(3, 0)->RemoveViewer(0);
        // Copied just before the blast, since the generator runs on from row to row.
        DeterministicRandom expected = gRandomWeapons;
        GrenadeExplosion::Blast(c.at, nullptr, nullptr);
        EXPECT_TRUE(Made<GrenadeExplosion>(mWorld->GetVisualDynamics()).empty()) << "shown after the step";
        // Visual objects are made here from what the step asked for, which keeps them out of the
        // lockstep part.
        mWorld->UpdateView();
        const std::vector<GrenadeExplosion*> blasts = Made<GrenadeExplosion>(mWorld->GetVisualDynamics());
        ASSERT_EQ(blasts.size(), 1u);
        EXPECT_FLOAT_EQ(blasts[0]->mLightIntensity, c.light);
        ExpectNear(blasts[0]->mPosition, VX::Vec3f(c.at.x, c.at.y + 0.9f, c.at.z), "a little above the point");
        EXPECT_EQ(Made<Soot>(mWorld->GetVisualDynamics()).size(), 1u);
        EXPECT_EQ(Made<SmokeParticleSystem>(mWorld->GetVisualDynamics()).size(), 1u);
        EXPECT_EQ(gCameraShake.mRequests.empty(), !c.seen);
        // Each bit draws its angle and speed before its own fuse and spin.
        const std::vector<Debris*> bits = Made<Debris>(mWorld->GetDeterministicDynamics());
        ASSERT_EQ(bits.size(), static_cast<size_t>(GrenadeExplosion::kDebrisCount));
        for (const Debris* bit : bits)
        {
            // The angle spreads the bits round a full circle at a ground speed of 3, and the
            // upward speed lies between 2 and 8: a draw of 0.5 gives 5.
            const float a = 6.2831855f * expected.NextFloat();
            const float up = 6.0f * expected.NextFloat() + 2.0f;
            ExpectNear(bit->mVelocity, VX::Vec3f(3.0f * VX::Cos(a), up, 3.0f * VX::Sin(a)), "thrown");
            EXPECT_EQ(bit->mKind, Debris::HANDGRENADE);
            for (int draw = 0; draw < 4; ++draw)
                expected.NextFloat();
        }
        EXPECT_EQ(gRandomWeapons.mWord0, expected.mWord0);
        if (!c.seen)
            At(3, 0)->AddViewer(0);
    }
}

TEST_F(BallisticTest, SootLiesSevenSecondsThenFadesOutByTwelve)
{
    // One step is a whole second here, so a step number can be read as the age of the mark in
    // seconds.
    gGameTime.SetStepLength(1000);
    gGameTime.SetStep(0);
    // The given height of 3 is not kept: the mark is laid on the ground below the point.
    Soot soot(VX::Vec3f(12.5f, 3.0f, 12.5f));
    EXPECT_NEAR(soot.mPosition.y, 0.12f, 1e-6f) << "just above the ground under it";
    EXPECT_EQ(soot.mOrientation, GROUND);
    // The fade stays at 1 for seven seconds and then falls by a fifth each second: 0.8 after
    // eight, 0.2 after eleven and 0 after twelve, when the mark is finished.
    struct Moment
    {
        int second;
        float fadeAfterASecond;
        bool finished;
    };
    // At each whole second the mark is advanced by one second.
    const Moment moments[] = {{6, 1.0f, false}, {7, 1.0f, false}, {8, 0.8f, false},
                              {11, 0.2f, false}, {12, 0.0f, true}};
    float fade = 1.0f;
    int second = 0;
    for (const Moment& m : moments)
    {
        SCOPED_TRACE(m.second);
        // Goes on from where the last row stopped, so the same mark ages through all the rows;
        // that is why they must be listed in rising order.
        for (; second < m.second; ++second)
        {
            gGameTime.SetStep(second + 1);
            soot.Advance(1.0f);
            fade = soot.mFade;
        }
        EXPECT_NEAR(fade, m.fadeAfterASecond, 1e-5f);
        EXPECT_EQ(soot.IsFinished(), m.finished);
    }
}

TEST_F(BallisticTest, ADoorBombWaitsItsFuseThenBlowsInOnlyAClosedDoor)
{
    struct Case
    {
        const char* name;
        int before;
        int after;
    };
    const Case cases[] = {
        {"closed", Business::DOOR_CLOSED, Business::DOOR_DESTROYED},
        {"open", Business::DOOR_OPEN, Business::DOOR_OPEN},
        {"already blown in", Business::DOOR_DESTROYED, Business::DOOR_DESTROYED},
    };
    Building* building = nullptr;
    // Counts on through all the rows, so that game time does not run backwards between one bomb
    // and the next.
    int step = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearWorld(*mWorld);
        building = AddBuilding(1, 1);
        // A new building has its door open. A destroyed door is reached by closing it first, since
        // an open one is not blown in.
        if (c.before != Business::DOOR_OPEN)
            building->GetBusiness()->CloseDoor();
        if (c.before == Business::DOOR_DESTROYED)
            building->GetBusiness()->DestroyDoor();
        ASSERT_EQ(building->GetBusiness()->GetDoorState(), c.before);
        DeterministicRandom expected = gRandomWeapons;
        DoorBomb* bomb = new DoorBomb(9.5f, 1.0f, 12.4f, building, nullptr);
        mWorld->AddDeterministicDynamic(bomb);
        // The low three bits plus 3 give a whole number of seconds from 3 to 10; a draw ending in
        // binary 101 gives 8. This is the bomb's first draw, ahead of those for the splinters.
        const float fuse = static_cast<float>((expected.NextInt() & 7u) + 3u);
        EXPECT_FLOAT_EQ(bomb->mFuseTime, fuse);
        // It hangs where it is fixed, without a number going wrong.
        const float start = static_cast<float>(gGameTime.GetTime()) * 0.001f;
        // The upper bound keeps a bomb that fails to go off from hanging the test.
        while (!bomb->mDetonated && step < 100000)
        {
            gGameTime.SetStep(++step);
            bomb->Update();
            ASSERT_FALSE(std::isnan(bomb->mPosition.x));
            ExpectNear(bomb->mPosition, VX::Vec3f(9.5f, 1.0f, 12.4f), "fixed");
        }
        // A bomb can go off only on a step, so it may be late by up to one step of 0.064 s.
        EXPECT_NEAR(bomb->mDetonationTime - start, fuse, 0.065f);
        EXPECT_EQ(building->GetBusiness()->GetDoorState(), c.after);
        EXPECT_TRUE(Made<DoorExplosion>(mWorld->GetVisualDynamics()).empty()) << "shown after the step";
        mWorld->UpdateView();
        EXPECT_EQ(Made<DoorExplosion>(mWorld->GetVisualDynamics()).size(), 1u);
        // Seven splinters, each drawing its angle and speed first.
        const std::vector<Debris*> splinters = Made<Debris>(mWorld->GetDeterministicDynamics());
        // The splinters fly in each row, also when the door was open and stays so.
        ASSERT_EQ(splinters.size(), 7u);
        for (const Debris* splinter : splinters)
        {
            const float a = expected.NextFloat() * 6.2831855f;
            const float g = expected.NextFloat();
            ExpectNear(splinter->mVelocity, VX::Vec3f(3.0f * VX::Cos(a), 6.0f * g + 2.0f, 3.0f * VX::Sin(a)),
                       "thrown");
            for (int draw = 0; draw < 4; ++draw)
                expected.NextFloat();
        }
        EXPECT_EQ(gRandomWeapons.mWord0, expected.mWord0);
    }
}

TEST_F(BallisticTest, AGasCloudKeepsToItsBuildingOrItsStreetAndEndsOnceGoneAndDark)
{
    Building* building = AddBuilding(1, 1);
    // The place of the centre decides what the cloud belongs to: one lies in the street, the other
    // in the building on cell (1, 1), which is also why only the first gives light.
    GasGrenadeExplosion street(VX::Vec3f(12.5f, 0.9f, 12.5f));
    GasGrenadeExplosion room(VX::Vec3f(7.5f, 0.9f, 7.5f));
    EXPECT_FLOAT_EQ(street.mLightIntensity, 255.0f);
    EXPECT_FLOAT_EQ(room.mLightIntensity, 0.0f);
    EXPECT_EQ(room.mBuilding, building);
    // A cloud covers a point only if both lie on the same side of the walls, even when the point
    // is within its box.
    struct Point
    {
        float x, z;
        bool inStreetCloud, inRoomCloud;
    };
    const Point points[] = {
        {12.5f, 12.5f, true, false}, // street
        {7.5f, 7.5f, false, true},   // the building
        {7.9f, 7.1f, false, true},   // elsewhere in the building's cell: no shared answer
        {12.5f, 40.0f, false, false}, // beyond the box
        {-6.0f, 12.5f, false, false}, // off the map
    };
    for (const Point& p : points)
    {
        SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.z);
        EXPECT_EQ(street.InArea(p.x, p.z), p.inStreetCloud);
        EXPECT_EQ(room.InArea(p.x, p.z), p.inRoomCloud);
        // Asked again, from the cache.
        EXPECT_EQ(street.InArea(p.x, p.z), p.inStreetCloud);
    }

    // Three layers of thirty puffs each, in the world's visual list.
    ASSERT_NE(street.mSmoke[0], nullptr);
    // Each system has two particle lists, and how the puffs are shared between them is left open:
    // only the sum counts.
    for (SmokeParticleSystem* smoke : street.mSmoke)
        EXPECT_EQ(smoke->GetParticleList(0).size() + smoke->GetParticleList(1).size(), 30u);
    // A puff that would reach into a building shrinks instead.
    AddBuilding(3, 2);
    QuadObject::Particle& puff = street.mSmoke[0]->GetParticleList(0).front();
    // The wall of the new building stands at x = 15. At 14.4 a puff of size 1 would reach 15.4,
    // while half the size ends at 14.9. The other puff at 13.0 has room and keeps its size.
    puff.mPosition = VX::Vec3f(14.4f, 1.0f, 12.6f);
    puff.mSize = 1.0f;
    QuadObject::Particle& free = street.mSmoke[0]->GetParticleList(0).back();
    free.mPosition = VX::Vec3f(13.0f, 1.0f, 14.0f);
    free.mSize = 1.0f;
    street.Advance(0.01f);
    EXPECT_FLOAT_EQ(puff.mSize, 0.5f);
    EXPECT_FLOAT_EQ(free.mSize, 1.0f);

    // Once its smoke is gone the cloud lets its systems end, and ends itself
    // when its light is out.
    for (SmokeParticleSystem* smoke : street.mSmoke)
        for (int list = 0; list < 2; ++list)
            smoke->GetParticleList(list).clear();
    // Kept aside so that the check on the system does not go through the cloud, which may let go
    // of its pointers when it ends.
    SmokeParticleSystem* first = street.mSmoke[0];
    street.Advance(0.01f);
    EXPECT_FALSE(street.mActive);
    EXPECT_TRUE(first->mRemoveWhenEmpty);
    EXPECT_FALSE(street.IsFinished()) << "still lit";
    // Two conditions end the cloud, no smoke and no light. A hundredth of a second was not enough
    // for the light to go out; a full second is.
    street.Advance(1.0f);
    EXPECT_TRUE(street.IsFinished());
}

TEST_F(BallisticTest, ABuildingExplosionKillsInsideHurtsTheRingOnceAndLeavesASinkingRuin)
{
    Building* building = AddBlockWithNeighbour();

    Unit* inside = new Unit(&gFamilies[1], 7.5f, 7.5f);
    Unit* ring = new Unit(&gFamilies[1], 2.5f, 2.5f);
    Unit* next = new Unit(&gFamilies[1], 17.5f, 7.5f);
    for (Unit* unit : {inside, ring, next})
        WorldTestSupport::Insert(unit);
    // A twin out in the open takes the expected 450 directly, so the comparison holds whatever the
    // unit's own damage rules make of that number.
    Unit twin(&gFamilies[1], -50.0f, -50.0f);
    twin.AddDamage(450);
    // A well-armoured car, so that a second blow would show.
    class ArmouredCar : public DrivableVehicle
    {
    public:
        explicit ArmouredCar(int id) : DrivableVehicle(TOWNCAR, id) { mArmor = 0.1f; }
    };
    // Made with new outside the world's care, and listed in two cells of the ring like a car that
    // stands across their border.
    Vehicle* car = new ArmouredCar(0);
    car->SetPosition(VX::Vec2f(2.5f, 5.0f));
    At(0, 0)->mVehicles.push_back(car);
    At(0, 1)->mVehicles.push_back(car);
    ArmouredCar carTwin(1);
    carTwin.TakeDamage(1000, false);
    // Twice the damage must stay below the limit; otherwise the car could be at its limit after
    // one blow and a second would not be noticed.
    ASSERT_LT(2 * carTwin.GetDamage(), carTwin.GetDamageLimit());

    // Kept only to compare addresses later. The explosion replaces the business, so this pointer
    // must not be followed afterwards.
    const Business* business = building->GetBusiness();
    DeterministicRandom expected = gRandomWeapons;
    gGameTime.SetStep(10);
    // The harm is done in the constructor, before any update, so all the checks on people and the
    // car can follow directly.
    BuildingExplosion* blast = new BuildingExplosion(VX::Vec3f(7.5f, 0.0f, 7.5f), building, nullptr);
    mWorld->AddDeterministicDynamic(blast);
    At(0, 0)->mVehicles.clear();
    At(0, 1)->mVehicles.clear();

    EXPECT_LE(inside->GetHitPoints(), 0) << "everyone inside dies";
    EXPECT_EQ(ring->GetDamage(), twin.GetDamage()) << "the ring takes 450";
    EXPECT_EQ(next->GetDamage(), 0) << "the next building is spared";
    EXPECT_EQ(car->GetDamage(), carTwin.GetDamage()) << "once, though in two cells";
    EXPECT_NE(building->GetBusiness(), business) << "the business made way for a site";

    // Smoke leaves through the seven sides that face open ground: none into
    // the next building.
    ASSERT_EQ(blast->mOpenSides.size(), 7u);
    // A 2 x 2 block has eight sides one cell long. The neighbour at (3, 1) covers one of them,
    // which leaves seven, and the only one facing east belongs to cell (2, 2).
    int eastward = 0;
    for (const BuildingExplosion::OpenSide& side : blast->mOpenSides)
    {
        EXPECT_NEAR(std::sqrt(side.mDirection.x * side.mDirection.x + side.mDirection.z * side.mDirection.z), 1.35f,
                    1e-5f);
        if (side.mDirection.x > 0.0f)
        {
            ++eastward;
            EXPECT_EQ(side.mCell.x, 2);
            EXPECT_EQ(side.mCell.y, 2);
        }
    }
    EXPECT_EQ(eastward, 1);

    // The rubble of a 2 x 2 building, each piece's kind and flight drawn
    // before its own fuse and spin.
    const std::vector<Debris*> rubble = Made<Debris>(mWorld->GetDeterministicDynamics());
    ASSERT_EQ(rubble.size(), static_cast<size_t>(BuildingExplosion::RubbleCount(2, 2, 0)));
    EXPECT_EQ(rubble.size(), 70u);
    // The draws for a piece are its kind, then z, height and x. The kind sets the speed factor:
    // 0.64 for kind 0, 0.96 for kind 1 and 1.6 for kind 2. The eighth powers keep most pieces slow
    // and low, with a few flying far.
    const int kind = static_cast<int>(expected.NextInt() % 3u);
    const float r1 = expected.NextFloat(), r2 = expected.NextFloat(), r3 = expected.NextFloat();
    const float speed = 0.8f * (kind == 0 ? 0.8f : kind == 1 ? 1.2f : 2.0f);
    EXPECT_EQ(rubble[0]->mKind, kind);
    ExpectNear(rubble[0]->mVelocity,
               VX::Vec3f((18.0f * r3 - 9.0f) * speed, (4.0f * std::pow(r2, 8.0f) + 1.5f) * speed,
                         (12.0f * std::pow(r1, 8.0f) + 7.0f) * speed),
               "thrown");

    // Fire bursts at 0, 200, 400 and 600 ms; the ruin sinks until it is two
    // units below its top, e^(0.0006 t) - 1 = 4.3 some 2.78 s after the
    // collapse begins at 0.9 s.
    const int t0 = gGameTime.GetTime();
    int step = 10;
    while (!blast->IsFinished() && step < 1000)
    {
        gGameTime.SetStep(++step);
        blast->Update();
    }
    // Times are multiples of 64 ms, and between the bounds of 3679 and 3743 lies just one, 3712,
    // so the ruin has to end on the first step after it has sunk far enough.
    const int took = gGameTime.GetTime() - t0;
    EXPECT_GE(took, 900 + 2779);
    EXPECT_LE(took, 900 + 2779 + 64);
    // The time of the fourth burst stays in the field, as no fifth is planned.
    EXPECT_EQ(blast->mNextBurstTime, t0 + 600);
    EXPECT_TRUE(blast->mCollapseSoundPlayed);
    delete car;
}

// What a building explosion and a rocket in flight ask to show in a step is
// made by the world's presentation after it, once: before the presentation
// runs nothing of it exists and the local generator is not drawn; once the
// object is gone, what followed it fades out.
TEST_F(BallisticTest, TheRuinsFireAndSmokeAndTheRocketsTrailAreMadeAfterTheStepOnce)
{
    Building* building = AddBlockWithNeighbour();

    // Each row makes its object inside a step, says how to find the smoke that follows it, and
    // gives the number of blasts and particles expected once the presentation has run.
    struct Row
    {
        const char* what;
        std::function<Dynamic*()> step;
        // What follows the object in the slot.
        std::function<SmokeParticleSystem*(int)> follower;
        size_t blasts;
        size_t particles;
        VX::RenderColor colour; // of the follower's particles as emitted
    };
    const Row rows[] = {
        // Five blasts along the front of a plain 2 x 2 building; two puffs
        // 25 times out of each of its seven open sides.
        {"ruin",
         [&]() -> Dynamic* { return new BuildingExplosion(VX::Vec3f(7.5f, 0.0f, 7.5f), building, nullptr); },
         [&](int) { return BuildingSmokeOf(*mWorld, building->GetId()); }, 5, 2 * 25 * 7,
         VX::RenderColor(0, 0, 0, 0)},
        // A puff where it is and 16 round it, black and faint.
        {"rocket",
         []() -> Dynamic* {
             Rocket* rocket = new Rocket(nullptr);
             // The rocket is not added to the world, so it gets no slot by itself. The trail is
             // looked up by this number, which therefore has to be set before the launch.
             rocket->mIndex = 3;
             rocket->Launch(VX::Vec3f(2.5f, 1.0f, 12.5f), VX::Vec3f(17.5f, 1.0f, 12.5f), 0.0f);
             rocket->Update();
             return rocket;
         },
         [&](int slot) { return RocketTrailOf(*mWorld, slot); }, 0, 17,
         VX::RenderColor(0, 0, 0, 30)},
    };
    for (const Row& row : rows)
    {
        // The first row leaves its fire and smoke in the world, so the second has to count from
        // what is already there.
        const size_t visualsBefore = mWorld->GetVisualDynamics().size();
        const size_t blastsBefore = Made<Explosion>(mWorld->GetVisualDynamics()).size();
        const DeterministicRandom localBefore = gRandomLocal;
        // The object is held here and not by the world, so the test decides when it disappears.
        std::unique_ptr<Dynamic> made(row.step());
        EXPECT_EQ(mWorld->GetVisualDynamics().size(), visualsBefore) << row.what << ": nothing shows in the step";
        EXPECT_EQ(gRandomLocal.mWord0, localBefore.mWord0) << row.what;
        EXPECT_EQ(gRandomLocal.mWord1, localBefore.mWord1) << row.what;
        // Read while the object lives, because its smoke is looked up once more after it is gone.
        const int slot = made->mIndex;
        EXPECT_EQ(row.follower(slot), nullptr) << row.what;

        // The second pass runs without a new step and must add nothing: a request that was not
        // used up would show as twice the blasts or particles.
        for (int delivery = 0; delivery < 2; ++delivery)
        {
            mWorld->UpdateView();
            EXPECT_EQ(Made<Explosion>(mWorld->GetVisualDynamics()).size() - blastsBefore, row.blasts) << row.what;
            SmokeParticleSystem* smoke = row.follower(slot);
            ASSERT_NE(smoke, nullptr) << row.what;
            const std::vector<SmokeParticleSystem*> clouds = Made<SmokeParticleSystem>(mWorld->GetVisualDynamics());
            EXPECT_NE(std::find(clouds.begin(), clouds.end(), smoke), clouds.end()) << row.what;
            EXPECT_EQ(smoke->GetParticleList(0).size(), row.particles) << row.what << ", delivery " << delivery;
            EXPECT_FALSE(smoke->mRemoveWhenEmpty) << row.what;
            // An alpha of 0 in the row means that the colour is not compared.
            if (row.colour.a != 0)
            {
                EXPECT_EQ(smoke->GetParticleList(0).front().mColor.a, row.colour.a) << row.what;
            }
        }
        EXPECT_NE(gRandomLocal.mWord0, localBefore.mWord0) << row.what << ": the presentation drew its look";

        // The pointer is taken before the object is destroyed. The smoke outlives it until its
        // last puff is gone, but can no longer be found through its slot or building.
        SmokeParticleSystem* smoke = row.follower(slot);
        made.reset();
        mWorld->UpdateView();
        EXPECT_TRUE(smoke->mRemoveWhenEmpty) << row.what << ": gone, it fades out";
        EXPECT_EQ(row.follower(slot), nullptr) << row.what;
    }
}

TEST_F(BallisticTest, ThreeSecondsAfterTheBlastTheRuinIsClearedButForTheFamilysCapos)
{
    Building* building = AddBuilding(1, 1);
    const Business* business = building->GetBusiness();
    Unit* owner = new Unit(&gFamilies[0], 7.5f, 7.5f);
    WorldTestSupport::Insert(owner);
    // The fuse of 0.1 s runs out at the second step, 128 ms, and the bomber stands on his own
    // bomb.
    TimeBomb* bomb = new TimeBomb(owner, VX::Vec2f(7.5f, 7.5f), 0.1f);
    mWorld->AddDeterministicDynamic(bomb);
    int step = 0;
    while (!bomb->mDetonated)
    {
        gGameTime.SetStep(++step);
        bomb->Update();
    }
    // A bomb lying in a building brings it down, so the business is replaced, just as with a
    // building explosion made directly.
    EXPECT_NE(building->GetBusiness(), business);
    EXPECT_LE(owner->GetHitPoints(), 0) << "the bomber died in his own blast";
    EXPECT_FLOAT_EQ(owner->GetCombatXP(), 150.0f);
    EXPECT_EQ(Made<BuildingExplosion>(mWorld->GetDeterministicDynamics()).size(), 1u);

    // Who is in the ruin when it is cleared.
    class Member : public Unit
    {
    public:
        // Sets the type after the base constructor has run, so the member keeps the attributes of
        // a gunman and differs only in the type, rank and flags that clearing the ruin looks at.
        Member(ECharacterType type, int rank, bool familySoldier, bool bossControlled, bool dead)
            : Unit(&gFamilies[1], 7.5f, 7.5f), mFamilySoldier(familySoldier)
        {
            Type = type;
            SetRank(rank);
            SetNPCBossControlled(bossControlled);
            if (dead)
                AddDamage(100000);
        }
        bool IsFamilySoldier() const override { return mFamilySoldier; }
        bool mFamilySoldier;
    };
    // Among the living the lawyer, the seductress and the enforcer go and the gunman stays. The
    // dead stay only as soldiers of the family, not controlled by the overlord, of rank 2 or 4;
    // rank 5 goes.
    struct Case
    {
        const char* name;
        ECharacterType type;
        int rank;
        bool familySoldier, bossControlled, dead, stays;
    };
    const Case cases[] = {
        {"a living lawyer", BOYLAWYER, 0, false, false, false, false},
        {"a living seductress", GIRLSEDUCTRESS, 0, false, false, false, false},
        {"a living enforcer", BOYENFORCER, 0, false, false, false, false},
        {"a living gunman", GUNMAN, 5, false, false, false, true},
        {"a dead capo", GUNMAN, 2, true, false, true, true},
        {"a dead lieutenant", GUNMAN, 4, true, false, true, true},
        {"a dead soldier", GUNMAN, 5, true, false, true, false},
        {"a dead capo of the overlord", GUNMAN, 2, true, true, true, false},
        {"a dead hired capo", GUNMAN, 2, false, false, true, false},
    };
    std::vector<int> ids;
    // They are put in after the blast, so it does not hurt them, and they are remembered by id
    // because some will no longer exist at the end.
    for (const Case& c : cases)
        ids.push_back(WorldTestSupport::Insert(new Member(c.type, c.rank, c.familySoldier, c.bossControlled, c.dead)));
    const int ownerId = owner->GetID();

    const int blastTime = gGameTime.GetTime();
    // The flag is checked at up to 46 * 64 = 2944 ms after the blast; the next step, at 3008 ms,
    // is the first beyond three seconds and must clear the ruin.
    while (gGameTime.GetTime() - blastTime <= 3000)
    {
        EXPECT_FALSE(bomb->mInteriorCleared);
        gGameTime.SetStep(++step);
        bomb->Update();
    }
    EXPECT_TRUE(bomb->mInteriorCleared);
    EXPECT_TRUE(bomb->IsFinished());
    EXPECT_EQ(bomb->mOwnerID, -1) << "the dead owner is forgotten";
    // Only the table is looked at, since the owner's own pointer is of no use once he has been
    // removed.
    EXPECT_EQ(gCharacterTable[static_cast<size_t>(ownerId)], nullptr);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(gCharacterTable[static_cast<size_t>(ids[i])] != nullptr, cases[i].stays);
    }
}
} // namespace

namespace
{
// How many draws took the generator from one state to the other.
int DrawsBetween(DeterministicRandom from, const DeterministicRandom& to)
{
    // Works on its own copy and steps it until both words match. It can tell 0 to 15 draws; beyond
    // that, or if the states are not on the same path, the answer is -1.
    for (int n = 0; n < 16; ++n)
    {
        if (from.mWord0 == to.mWord0 && from.mWord1 == to.mWord1)
            return n;
        from.NextInt();
    }
    return -1;
}

TEST_F(BallisticTest, EachDebrisKindDrawsItsFuseAndSpinInItsOrder)
{
    // The fuse ranges are half open, since a draw stays below 1: building pieces last 17.5 + 5 * r
    // seconds and grenade bits 2.5 + 2 * r. A spark takes one draw more than the others.
    struct Case
    {
        int kind;
        int draws;
        float fuseLow, fuseHigh;
        float restitution;
        bool detonatesOnImpact;
    };
    const Case cases[] = {
        {Debris::BUILDING_1, 4, 17.5f, 22.5f, 0.8f, false}, {Debris::BUILDING_2, 4, 17.5f, 22.5f, 0.8f, false},
        {Debris::BUILDING_3, 4, 17.5f, 22.5f, 0.8f, false}, {Debris::HANDGRENADE, 4, 2.5f, 4.5f, 0.7f, true},
        {Debris::SPARK, 5, 15.4f, 17.4f, 0.8f, true},
    };
    const VX::Vec3f velocity(3.0f, 4.0f, -3.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        DeterministicRandom copy = gRandomWeapons;
        const DeterministicRandom before = gRandomWeapons;
        Debris piece(nullptr, c.kind, VX::Vec3f(7.5f, 1.0f, 7.5f), velocity);
        EXPECT_EQ(DrawsBetween(before, gRandomWeapons), c.draws);
        // The copy repeats the first four draws one after another; the names keep their order, so
        // each formula below shows which draw belongs to which value.
        const float r1 = copy.NextFloat(), r2 = copy.NextFloat(), r3 = copy.NextFloat(), r4 = copy.NextFloat();
        EXPECT_GE(piece.mFuseTime, c.fuseLow);
        EXPECT_LT(piece.mFuseTime, c.fuseHigh);
        EXPECT_FLOAT_EQ(piece.mRestitution, c.restitution);
        EXPECT_EQ(piece.mDetonateOnImpact, c.detonatesOnImpact);
        // The squared speed at the start is 3 * 3 + 4 * 4 + 3 * 3 = 34.
        EXPECT_FLOAT_EQ(piece.mStartSpeedSquared, 34.0f);
        EXPECT_FLOAT_EQ(piece.mDamageDelay, 1e7f) << "debris never hurts";
        // Spin: yaw, pitch, roll.
        if (c.kind == Debris::BUILDING_3)
        {
            // The second draw goes to index 1 and the third to index 0, so the order of the draws
            // is not that of the array. This kind turns slowly on two axes, from -1 to 1, and fast
            // on the third, from -8 to 8.
            EXPECT_FLOAT_EQ(piece.mSpin[1], 2 * r2 - 1);
            EXPECT_FLOAT_EQ(piece.mSpin[0], 2 * r3 - 1);
            EXPECT_FLOAT_EQ(piece.mSpin[2], 16 * r4 - 8);
        }
        else if (c.kind == Debris::SPARK)
        {
            EXPECT_FLOAT_EQ(piece.mSpin[1], 0.0f);
            EXPECT_FLOAT_EQ(piece.mSpin[0], 0.0f);
            EXPECT_FLOAT_EQ(piece.mSpin[2], 6 * r4 - 3);
            // The first angle is a quarter turn. The other follows the ground direction of the
            // velocity (3, -3), an eighth of a turn, or -0.7854.
            EXPECT_FLOAT_EQ(piece.mAngles[1], 1.5707964f);
            EXPECT_NEAR(piece.mAngles[0], -0.7853982f, 1e-6f) << "lying along its path";
        }
        else
        {
            EXPECT_FLOAT_EQ(piece.mSpin[1], 6 * r2 - 3);
            EXPECT_FLOAT_EQ(piece.mSpin[0], 6 * r3 - 3);
            EXPECT_FLOAT_EQ(piece.mSpin[2], 6 * r4 - 3);
        }
        const float fuse = c.kind == Debris::HANDGRENADE ? 2 * r1 + 2.5f : 5 * r1 + 17.5f;
        // A spark's fuse is left to the range check above, as this formula is for the other kinds.
        if (c.kind != Debris::SPARK)
        {
            EXPECT_FLOAT_EQ(piece.mFuseTime, fuse) << "the fuse is drawn first";
        }
    }
}

TEST_F(BallisticTest, DebrisAtRestStopsTurningAndGrenadeBitsEndAtTheirFirstBounce)
{
    // It lies on the ground without moving, so the first update meets the ground at once and stops
    // the spin. It is not finished, because its fuse lasts at least 17.5 s.
    Debris resting(nullptr, Debris::BUILDING_1, VX::Vec3f(7.5f, 0.0f, 7.5f), VX::Vec3f(0, 0, 0));
    gGameTime.SetStep(1);
    resting.Update();
    for (float spin : resting.mSpin)
        EXPECT_EQ(spin, 0.0f);
    EXPECT_FALSE(resting.IsFinished());

    gGameTime.SetStep(0);
    // At 2 units a second downward it falls 0.128 in a step, more than its height of 0.05, so it
    // lands within the single update.
    Debris bit(nullptr, Debris::HANDGRENADE, VX::Vec3f(7.5f, 0.05f, 7.5f), VX::Vec3f(1, -2, 0));
    gGameTime.SetStep(1);
    bit.Update();
    EXPECT_TRUE(bit.mDetonated);
    EXPECT_TRUE(bit.IsFinished()) << "deleted in the step after it lands";
}
} // namespace

namespace
{
// A character whose paralysis the test reads.
class Breather : public Mafioso
{
public:
    // Opens the end time of the paralysis, which the base class keeps to itself, without changing
    // how the character behaves.
    Breather(ECharacterType type, float x, float z) : Mafioso(type)
    {
        InitType();
        SetPos(x, z);
    }
    int ParalysedUntil() const { return miParalyzeUntilTime; }
};

TEST_F(BallisticTest, GasParalysesAnewEachPulseButNotTheImmuneNorThoseBehindWalls)
{
    AddBuilding(3, 2);
    // The gas reaches about five units from (12.5, 12.5): 4.9 units is within it and 7 is not. The
    // man at 15.5 is only 3 units away but inside the building. The last three are close to the
    // centre and are passed over for their type.
    struct Case
    {
        const char* name;
        ECharacterType type;
        float x, z;
        bool paralysed;
    };
    const Case cases[] = {
        {"next to it", GUNMAN, 12.5f, 13.0f, true},
        {"five units off", GUNMAN, 12.5f, 17.4f, true},
        {"out of reach", GUNMAN, 12.5f, 19.5f, false},
        {"behind a wall", GUNMAN, 15.5f, 12.5f, false},
        {"immune", TEVARO, 12.0f, 12.5f, false},
        {"immune too", DORSIO, 12.0f, 12.0f, false},
        {"and a thief", THIEF, 13.0f, 12.0f, false},
    };
    std::vector<Breather*> people;
    for (const Case& c : cases)
    {
        people.push_back(new Breather(c.type, c.x, c.z));
        WorldTestSupport::Insert(people.back());
    }
    people[0]->SetDamage(0);
    GasGrenade* gas = new GasGrenade(nullptr, 0);
    gas->mPosition = VX::Vec3f(12.5f, 0.0f, 12.5f);
    // It starts on the ground and moves down, so the first update bursts it.
    gas->mVelocity = VX::Vec3f(0.0f, -1.0f, 0.0f);
    mWorld->AddDeterministicDynamic(gas);

    // Well into a game, as any throw is.
    int step = 1000;
    gGameTime.SetStep(step);
    // The grenade was made at step 0. Without this its first update would cover the 64 seconds
    // that were skipped and not a single step.
    gas->mLastUpdateTime = gGameTime.GetTime() * 0.001f;
    std::vector<int> pulses;
    int burst = -1;
    // The limit of 400 steps, 25.6 s, only guards against a cloud that does not end.
    while (!gas->IsFinished() && step < 1400)
    {
        gGameTime.SetStep(++step);
        const int before = people[0]->ParalysedUntil();
        const DeterministicRandom general = gRandomGeneral;
        gas->Update();
        if (burst < 0 && gas->mDetonated)
            burst = gGameTime.GetTime();
        // A pulse shows as a change in the end time of the first victim, who must stay in row 0
        // for this to work.
        if (people[0]->ParalysedUntil() != before)
        {
            pulses.push_back(gGameTime.GetTime());
            const int duration = people[0]->ParalysedUntil() - gGameTime.GetTime();
            // The length is drawn from one second up to just under two, which is longer than the
            // gap between pulses, so the victims stay paralysed while the gas lasts.
            EXPECT_GE(duration, 1000);
            EXPECT_LT(duration, 2000);
            // Nobody draws a number without being in the gas: a draw for one of the spared would
            // change the general generator for the rest of the game.
            EXPECT_EQ(DrawsBetween(general, gRandomGeneral), 2) << "one draw for each of the two in the gas";
        }
    }
    ASSERT_TRUE(gas->IsFinished());
    ASSERT_GE(pulses.size(), 11u);
    EXPECT_EQ(pulses.front(), burst + 64) << "the first pulse comes the step after the burst";
    for (size_t i = 1; i < pulses.size(); ++i)
        EXPECT_EQ(pulses[i] - pulses[i - 1], 704) << "the first step after 700 ms";
    // With 704 ms between pulses, ten gaps make 7040 ms and are too few for the bound of 7296;
    // eleven make 7744.
    EXPECT_GT(pulses.back() - pulses.front(), 8000 - 704);
    // The rows the gas reaches are the first two, so their order matters here.
    for (size_t i = 0; i < people.size(); ++i)
        EXPECT_EQ(people[i]->ParalysedUntil() > 0, i < 2) << cases[i].name;
}
} // namespace

namespace
{
// Near the ground a rocket goes off next to the first enemy within 1.0 of
// it; its owner and the owner's family are passed by, even once the owner
// is gone.
TEST_F(BallisticTest, RocketGoesOffOnceNextToAnEnemyButPassesItsOwnSide)
{
    // The rows separate the reasons for not going off: the same family, too much height, and a
    // family that must still be known when the owner no longer exists.
    struct Case
    {
        const char* name;
        int family;   // of the one standing by the rocket's path
        float height; // of the rocket
        bool ownerGone;
        bool goesOff;
    };
    const Case cases[] = {
        {"an enemy", 1, 1.0f, false, true},
        {"a family member", 0, 1.0f, false, false},
        {"high above an enemy", 1, 3.5f, false, false},
        {"a family member of an owner who is gone", 0, 1.0f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                At(x, y)->mCharacters.clear();
        Unit* owner = new Unit(&gFamilies[0], 2.5f, 2.5f);
        const int ownerId = WorldTestSupport::Insert(owner);
        // The two stand 0.1 and about 0.22 units from the rocket, both within its reach of 1.0,
        // yet it may go off only once.
        Unit* first = new Unit(&gFamilies[c.family], 12.6f, 12.5f);
        WorldTestSupport::Insert(first);
        Unit* second = new Unit(&gFamilies[c.family], 12.4f, 12.7f);
        WorldTestSupport::Insert(second);
        gGameTime.SetStep(0);
        // Built while the owner is alive, as it takes his id and family from him at this point.
        Rocket rocket(owner);
        EXPECT_EQ(rocket.mOwnerID, ownerId);
        // The table and the cell must forget the owner before he is deleted, or the rocket's
        // search would meet a dead pointer.
        if (c.ownerGone)
        {
            gCharacterTable[size_t(ownerId)] = nullptr;
            At(0, 0)->mCharacters.clear();
            delete owner;
        }
        rocket.mPosition = VX::Vec3f(12.5f, c.height, 12.5f);
        // Standing still, without gravity or ground, the rocket has nothing to hit, so only
        // someone nearby can set it off.
        rocket.mVelocity = VX::Vec3f(0.0f, 0.0f, 0.0f);
        rocket.mGravity = 0.0f;
        rocket.mCollideWithGround = false;
        gGameTime.SetStep(1);
        rocket.Update();
        EXPECT_EQ(rocket.mDetonated, c.goesOff);
        if (c.goesOff)
        {
            EXPECT_FLOAT_EQ(rocket.mDetonationTime, 0.064f);
        }
    }
}
// What the fighters fire and throw lands in the world as the real thing: a
// rocket in flight that crosses the street to its target, goes off beside it
// and hurts it in the step after, while the man behind the wall of the
// building beside it takes nothing; each thrown kind with its owner, and a cluster bomb split
// once more than a grenade.
TEST_F(BallisticTest, AFighterLaunchesRealProjectilesAndHisRocketHurtsItsTarget)
{
    // The weapon table is global and shared with other tests, so its entry 1 is saved here and put
    // back at the end.
    const WeaponProperties saved = gWeaponProperties[1];
    WeaponProperties bazooka;
    bazooka.mWeaponType = WEAPONTYPE_BAZOOKA;
    bazooka.mDamage = 0.0f;
    gWeaponProperties[1] = bazooka;
    AddBuilding(3, 1);
    Unit* shooter = new Unit(&gFamilies[0], 2.5f, 12.5f);
    const int shooterId = WorldTestSupport::Insert(shooter);
    Unit* target = new Unit(&gFamilies[1], 17.5f, 12.5f);
    const int targetId = WorldTestSupport::Insert(target);
    Unit* inside = new Unit(&gFamilies[1], 7.5f, 7.5f);
    WorldTestSupport::Insert(inside);
    // Shooting needs a target first: the rocket is aimed at the character being attacked.
    shooter->AttackCharacter(targetId);
    shooter->Shoot(1, 0.0f, 0.0f);

    ASSERT_EQ(mWorld->GetDeterministicDynamics().size(), 1u);
    Rocket* rocket = dynamic_cast<Rocket*>(mWorld->GetDeterministicDynamics()[0]);
    ASSERT_NE(rocket, nullptr) << "a bazooka fires a rocket";
    EXPECT_EQ(rocket->mOwnerID, shooterId);
    EXPECT_EQ(rocket->mOwnerFamily, 0);
    EXPECT_FALSE(rocket->mDetonated);
    EXPECT_GT(rocket->mVelocity.x, 10.0f) << "towards the target";
    EXPECT_TRUE(rocket->mTrailShown) << "it leaves a trail";

    int step = 0;
    // At 20 units a second the 15 units to the target take about 12 steps, so 40 leaves ample
    // room. The loop ends with the step in which the target is hurt, and the rocket stays valid
    // because nothing here removes it from the world.
    for (; step < 40 && target->GetDamage() == 0; ++step)
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        // A copy, because an update may add objects such as debris to the world's list while it is
        // being walked.
        const std::vector<Dynamic*> now = mWorld->GetDeterministicDynamics();
        for (Dynamic* dynamic : now)
            dynamic->Update();
        if (step == 0)
        {
            // The world's presentation makes what the step asked to show.
            mWorld->UpdateView();
            const SmokeParticleSystem* trail = RocketTrailOf(*mWorld, rocket->mIndex);
            const std::vector<Dynamic*>& visuals = mWorld->GetVisualDynamics();
            EXPECT_TRUE(trail != nullptr && std::find(visuals.begin(), visuals.end(), trail) != visuals.end())
                << "its trail is drawn";
        }
        if (!rocket->mDetonated)
        {
            EXPECT_LT(rocket->mPosition.x, 17.5f) << "still in flight at step " << step;
        }
    }
    EXPECT_TRUE(rocket->mDetonated);
    EXPECT_NEAR(rocket->mPosition.x, 17.5f, 1.5f) << "it went off beside the target";
    EXPECT_GT(target->GetDamage(), 0) << "the blast hurt the target";
    EXPECT_EQ(target->GetAttackerID(), shooterId);
    EXPECT_EQ(inside->GetDamage(), 0) << "walls keep the blast out";
    EXPECT_EQ(shooter->GetDamage(), 0);
    mWorld->UpdateView();
    int soot = 0;
    for (Dynamic* visual : mWorld->GetVisualDynamics())
        soot += dynamic_cast<Soot*>(visual) != nullptr;
    EXPECT_EQ(soot, 1);

    // The splits value of -1 stands for a kind that is not a Grenade at all, which holds for
    // dynamite and the gas grenade. A cluster bomb is a Grenade with one split left.
    struct Thrown
    {
        EWeaponType type;
        const char* kind;
        int splits;
    };
    const Thrown thrown[] = {
        {WEAPONTYPE_DYNAMITE, "dynamite", -1},
        {WEAPONTYPE_GRENADE, "grenade", 0},
        {WEAPONTYPE_CLUSTERBOMB, "cluster bomb", 1},
        {WEAPONTYPE_GASGRENADE, "gas grenade", -1},
    };
    for (const Thrown& t : thrown)
    {
        SCOPED_TRACE(t.kind);
        WeaponProperties weapon;
        weapon.mWeaponType = t.type;
        gWeaponProperties[1] = weapon;
        const size_t before = mWorld->GetDeterministicDynamics().size();
        // The aim is a point on the ground, 10 units along x and 5 along z from the shooter, so
        // the sum of both speeds must be positive.
        shooter->SetAttackTarget(VX::Vec3f(12.5f, 0.0f, 17.5f));
        shooter->Shoot(1, 1.0f, 0.0f);
        // Each throw adds exactly one object at the end of the list, behind the rocket and its
        // debris from before.
        ASSERT_EQ(mWorld->GetDeterministicDynamics().size(), before + 1);
        Ballistic* flying = dynamic_cast<Ballistic*>(mWorld->GetDeterministicDynamics().back());
        ASSERT_NE(flying, nullptr);
        EXPECT_EQ(flying->mOwnerID, shooterId);
        EXPECT_FALSE(flying->mDetonated);
        EXPECT_GT(flying->mVelocity.x + flying->mVelocity.z, 0.0f) << "thrown towards the point";
        EXPECT_EQ(t.type == WEAPONTYPE_DYNAMITE, dynamic_cast<Dynamite*>(flying) != nullptr);
        EXPECT_EQ(t.type == WEAPONTYPE_GASGRENADE, dynamic_cast<GasGrenade*>(flying) != nullptr);
        const Grenade* grenade = dynamic_cast<Grenade*>(flying);
        EXPECT_EQ(grenade != nullptr ? grenade->mSplitCount : -1, t.splits);
    }
    gWeaponProperties[1] = saved;
}

} // namespace
