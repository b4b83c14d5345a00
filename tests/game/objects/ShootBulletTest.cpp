#include <gtest/gtest.h>

#include <algorithm>

#include <list>
#include <memory>
#include <vector>

#include "engine/render/Vec3f.h"
#include "game/characters/Character.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/objects/BloodParticleSystem.h"
#include "game/objects/BulletTracerManager.h"
#include "game/objects/RicochetEffectManager.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/ShootBullet.h"
#include "game/objects/Vehicle.h"
#include "game/objects/DrivableVehicle.h"
#include "game/players/LocalPlayer.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/objects/VehicleTestSupport.h"
#include "tests/game/map/BuildingShapeSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/SyncGeneratorStates.h"

namespace
{
// A victim that notes who is credited with each hit.
class Victim : public Character
{
public:
    Victim() : Character(GUNMAN) {}
    bool TakeHit(int damage, int attacker) override
    {
        mAttackers.push_back(attacker);
        return Character::TakeHit(damage, attacker);
    }
    std::vector<int> mAttackers;
};

// What the shots asked of the tracers and ricochets, made after the step.
class EffectLog : public BulletTracerManager, public RicochetEffectManager
{
public:
    void AddSeenTracer(int shooter, const VX::Vec3f&, const VX::Vec3f& end) override
    {
        mTracers.push_back(end);
        mShooters.push_back(shooter >= 0 ? Character::FromID(shooter) : nullptr);
    }
    void AddRicochet(const VX::Vec3f& point, const VX::Vec3f& back) override
    {
        mRicochets.push_back(point);
        mBacks.push_back(back);
    }
    void Reset()
    {
        mTracers.clear();
        mRicochets.clear();
        mBacks.clear();
        mShooters.clear();
    }
    std::vector<VX::Vec3f> mTracers, mRicochets, mBacks;
    std::vector<Character*> mShooters;
};

// A 10 x 10 city of open street (tiles of 5 units) in a running World, seen
// by the local player's family 0 unless a test hides a cell.
class ShootBulletTest : public WorldTestSupport::WorldFixture
{
protected:
    ShootBulletTest() : mMap(10, 10) {}

    void SetUp() override
    {
        WorldFixture::SetUp();
        UseMap(WorldTestSupport::PlainMap());
        mWorld->Init(true, false);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
            {
                mTiles.push_back(std::make_unique<Tile>());
                At(x, y)->mTile = mTiles.back().get();
                At(x, y)->AddViewer(0);
            }
        mSavedMap = gMap;
        gMap = &mMap;
        mSavedLocal = gHumanPlayer;
        mLocal.SetFamily(0);
        gHumanPlayer = &mLocal;
        gRandomGeneral.Seed(77);
        gBulletTracers = &mEffects;
        gRicochetEffects = &mEffects;
    }
    void TearDown() override
    {
        gBulletTracers = nullptr;
        gRicochetEffects = nullptr;
        for (Character* character : mCharacters)
        {
            if (character->GetCurrentElement() != nullptr)
                character->GetCurrentElement()->RemoveCharacter(character);
            delete character;
        }
        gVehicles.clear();
        gHumanPlayer = mSavedLocal;
        gMap = mSavedMap;
        WorldFixture::TearDown();
    }
    MapElement* At(int x, int y) { return mMap.GetElementTilePos(VX::Vec2i(x, y)); }
    Character* Put(ECharacterType type, float x, float z) { return Place(new Character(type), x, z); }
    Character* Place(Character* character, float x, float z)
    {
        character->InitType();
        character->SetPos(x, z);
        mCharacters.push_back(character);
        return character;
    }
    BloodParticleSystem& Blood() { return *mWorld->GetBloodParticleSystem(); }
    size_t BloodCount() { return Blood().GetParticleList(0).size(); }

    Map mMap;
    Map* mSavedMap = nullptr;
    LocalPlayer mLocal;
    LocalPlayer* mSavedLocal = nullptr;
    std::vector<std::unique_ptr<Tile>> mTiles;
    std::vector<Character*> mCharacters;
    EffectLog mEffects;
};
} // namespace

// The line's miss distance at the victim's top, on the ground plane, scales the
// damage: a shot falling at 4 in 3 (direction (0.6, -0.8)) passes the top of a
// victim it meets at ground distance g by 0.64 g.
TEST_F(ShootBulletTest, DamageFallsWithTheMissDistanceAndPastTwoUnitsTheBulletDoesNothing)
{
    struct Case
    {
        float miss;
        int damage;
        bool effects;
    };
    const Case cases[] = {{0.0f, 20, true}, {1.0f, 10, true}, {2.0f, 0, true}, {2.01f, 0, false}};
    for (const Case& c : cases)
    {
        Character* victim = nullptr;
        VX::Vec3f from, to;
        if (c.miss == 0.0f)
        {
            victim = Put(GUNMAN, 20.0f, 2.5f);
            from = VX::Vec3f(2.5f, 1.0f, 2.5f);
            to = VX::Vec3f(47.5f, 1.0f, 2.5f);
        }
        else
        {
            const float ground = c.miss / 0.64f;
            victim = Put(GUNMAN, 2.5f + ground, 2.5f);
            // Meets the victim 1.0 above the ground.
            from = VX::Vec3f(2.5f, 1.0f + ground * 4.0f / 3.0f, 2.5f);
            to = VX::Vec3f(from.x + 12.0f, from.y - 16.0f, 2.5f);
        }
        const int before = victim->GetHitPoints();
        const size_t blood = BloodCount();
        ShootBullet(5, from, to, 20.0f, nullptr, nullptr, nullptr, -1);
        mWorld->UpdatePresentation();
        EXPECT_EQ(before - victim->GetHitPoints(), c.damage) << "miss " << c.miss;
        EXPECT_EQ(BloodCount() - blood, c.effects ? 4u : 0u) << "miss " << c.miss;
        victim->GetCurrentElement()->RemoveCharacter(victim);
    }
}

TEST_F(ShootBulletTest, BloodGrowsWithTheDamageAndChildrenDoNotBleed)
{
    struct Case
    {
        ECharacterType type;
        float damage;
        size_t particles;
        float growth;
    };
    const Case cases[] = {
        {GUNMAN, 10.0f, 4, 3.0f}, {GUNMAN, 20.0f, 4, 4.0f}, {GUNMAN, 100.0f, 4, 5.0f},
        {BOYLAWYER, 20.0f, 0, 0.0f}, {GIRLSEDUCTRESS, 20.0f, 0, 0.0f}, {BOYENFORCER, 20.0f, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        Character* victim = Put(c.type, 20.0f, 2.5f);
        Blood().GetParticleList(0).clear();
        const int before = victim->GetHitPoints();
        ShootBullet(5, VX::Vec3f(2.5f, 1.0f, 2.5f), VX::Vec3f(47.5f, 1.0f, 2.5f), c.damage, nullptr, nullptr, nullptr,
                    -1);
        mWorld->UpdatePresentation();
        EXPECT_EQ(before - victim->GetHitPoints(), static_cast<int>(c.damage)) << c.type;
        ASSERT_EQ(BloodCount(), c.particles) << c.type;
        int i = 0;
        for (const QuadObject::Particle& p : Blood().GetParticleList(0))
        {
            EXPECT_EQ(p.mGrowth, c.growth);
            EXPECT_FLOAT_EQ(p.mPosition.x, 20.0f);
            EXPECT_FLOAT_EQ(p.mPosition.y, 1.0f + 0.03f * float(i));
            EXPECT_FLOAT_EQ(p.mVelocity.x, 4.0f);
            EXPECT_FLOAT_EQ(p.mVelocity.y, -0.4f * float(i));
            EXPECT_EQ(p.mSize, 0.0f);
            ++i;
        }
        EXPECT_EQ(victim->GetVisual().mHitDir.x, 1.0f);
        victim->GetCurrentElement()->RemoveCharacter(victim);
    }
}

TEST_F(ShootBulletTest, UnseenHitsDealTheSameDamageWithoutEffectsOrDraws)
{
    Character* seen = Put(GUNMAN, 20.0f, 2.5f);
    ShootBullet(5, VX::Vec3f(2.5f, 1.0f, 2.5f), VX::Vec3f(47.5f, 1.0f, 2.5f), 30.0f, nullptr, nullptr, nullptr, -1);
    mWorld->UpdatePresentation();
    const int seenDamage = seen->GetDamage();
    seen->GetCurrentElement()->RemoveCharacter(seen);
    const size_t blood = BloodCount();

    Character* hidden = Put(GUNMAN, 20.0f, 2.5f);
    hidden->GetCurrentElement()->RemoveViewer(0);
    const std::vector<uint32_t> states = SyncGeneratorStates();
    ShootBullet(5, VX::Vec3f(2.5f, 1.0f, 2.5f), VX::Vec3f(47.5f, 1.0f, 2.5f), 30.0f, nullptr, nullptr, nullptr, -1);
    mWorld->UpdatePresentation();
    EXPECT_EQ(hidden->GetDamage(), seenDamage);
    EXPECT_EQ(seenDamage, 30);
    EXPECT_EQ(BloodCount(), blood);
    EXPECT_EQ(SyncGeneratorStates(), states);
}

TEST_F(ShootBulletTest, VehicleGunKillsAreCreditedToOnePassengerDrawnInLockstep)
{
    struct Case
    {
        std::vector<int> seats;
        int hitPoints; // the victim's before the shot
        bool draws;
        const char* what;
    };
    const Case cases[] = {
        {{-1, 41, 42, -1, 43}, 10, true, "killed, three passengers"},
        {{-1, -1}, 10, false, "killed, an empty vehicle"},
        {{41, 42, 43}, 100, false, "survives"},
    };
    for (const Case& c : cases)
    {
        Vehicle* gun = new DrivableVehicle(TOWNCAR, 0);
        gun->SetSeats(c.seats);
        gVehicles.assign(1, gun);
        Victim* victim = new Victim();
        Place(victim, 20.0f, 2.5f);
        victim->SetDamage(victim->GetMaxHitPoints() - c.hitPoints);

        // The draw the credit must take, on a copy of the generator.
        DeterministicRandom expected = gRandomGeneral;
        std::vector<int> attackers;
        if (c.draws)
        {
            const int k = static_cast<int>((expected.NextFloat() - 0.00001f) * 3.0f);
            attackers.push_back(41 + k);
        }
        const int before = victim->GetDamage();
        ShootBullet(-1, VX::Vec3f(2.5f, 1.0f, 2.5f), VX::Vec3f(47.5f, 1.0f, 2.5f), 20.0f, nullptr, nullptr, nullptr,
                    0);
        mWorld->UpdatePresentation();
        EXPECT_EQ(gRandomGeneral.mWord0, expected.mWord0) << c.what;
        EXPECT_EQ(gRandomGeneral.mWord1, expected.mWord1) << c.what;
        // Without a shooter the shot is plain damage; the credit is a hit of 1.
        // Damage stops at the hit points: the dead take no more.
        EXPECT_EQ(victim->mAttackers, attackers) << c.what;
        EXPECT_EQ(victim->GetDamage() - before, std::min(c.hitPoints, 20)) << c.what;
        victim->GetCurrentElement()->RemoveCharacter(victim);
        gVehicles.clear();
        delete gun;
    }
}

// Where the tracer ends and whether a ricochet flies, by what the shot met.
TEST_F(ShootBulletTest, TracersEndWhereTheShotEndedAndRicochetsFlyFromWallsAndVehicles)
{
    // A wall along tile column 6 (x 30 to 35) with a character behind it.
    BuildingShapeSupport::Place(nullptr, mMap, 6, 0, 1, 10);
    Character* behind = Put(GUNMAN, 40.0f, 2.5f);
    Character* shooter = Put(GUNMAN, 2.5f, 7.5f);
    const int shooterId = 5;
    // A streak starts at its shooter's gun: he is in the character table
    // while the case runs.
    gCharacterTable[static_cast<size_t>(shooterId)] = shooter;
    struct LeaveTable
    {
        ~LeaveTable() { gCharacterTable[static_cast<size_t>(5)] = nullptr; }
    } leave;
    // Stands in the line only for the cases that hit it.
    Character* hit = Put(GUNMAN, 47.5f, 47.5f);

    struct Case
    {
        VX::Vec3f from, to;
        int shooter;
        bool vehicle;
        bool character;
        size_t tracers, ricochets;
        float endX; // the tracer's end
        const char* what;
    };
    const Case cases[] = {
        {VX::Vec3f(2.5f, 1.0f, 2.5f), VX::Vec3f(47.5f, 1.0f, 2.5f), shooterId, false, false, 1, 1, 29.97f, "wall"},
        {VX::Vec3f(2.5f, 1.0f, 17.5f), VX::Vec3f(22.5f, 1.0f, 17.5f), shooterId, false, false, 1, 0, 22.5f, "free"},
        {VX::Vec3f(2.5f, 1.0f, 2.5f), VX::Vec3f(22.5f, 1.0f, 2.5f), -1, false, true, 0, 0, 0.0f, "no shooter"},
        {VX::Vec3f(2.5f, 1.0f, 2.5f), VX::Vec3f(22.5f, 1.0f, 2.5f), shooterId, false, true, 1, 0, 21.75f, "hit"},
        {VX::Vec3f(2.5f, 1.0f, 2.5f), VX::Vec3f(22.5f, 1.0f, 2.5f), -1, true, false, 1, 1, 19.1f, "car"},
        // The map stops shots at its edge; only a shot it does not follow at
        // all flies free to a point off the map, and that shows nothing.
        {VX::Vec3f(2.5f, 1.0f, 2.5f), VX::Vec3f(-2.0f, 1.0f, 2.5f), shooterId, false, false, 1, 1, 0.03f, "edge"},
        {VX::Vec3f(-3.0f, 1.0f, 2.5f), VX::Vec3f(-1.0f, 1.0f, 2.5f), shooterId, false, false, 0, 0, 0.0f, "x < 0"},
        {VX::Vec3f(2.5f, 1.0f, -3.0f), VX::Vec3f(2.5f, 1.0f, 0.0f), shooterId, false, false, 0, 0, 0.0f, "z = 0"},
    };
    for (const Case& c : cases)
    {
        mEffects.Reset();
        Vehicle* car = nullptr;
        std::unique_ptr<TestSupport::TempFolder> folder;
        if (c.vehicle)
        {
            // A car of our own test model, turned so that its length runs
            // across the shot: its side is at x = 19.1.
            folder.reset(new TestSupport::TempFolder("shotcar"));
            VehicleTest::WriteCarModel("data/models/testcar.vxo");
            VehicleTest::WriteCarType("TOWNCAR", VehicleTest::kFourSeats);
            car = new DrivableVehicle(TOWNCAR, 0);
            gVehicles.assign(1, car);
            car->Activate();
            car->SetHeading(1.5707964f);
            car->SetPosition(VX::Vec2f(20.0f, 3.5f));
        }
        if (c.character)
            hit->SetPos(20.0f, 2.5f);
        const int behindDamage = behind->GetDamage();
        ShootBullet(c.shooter, c.from, c.to, 35.7f, nullptr, nullptr, nullptr, -1);
        mWorld->UpdatePresentation();
        EXPECT_EQ(behind->GetDamage(), behindDamage) << c.what;
        ASSERT_EQ(mEffects.mTracers.size(), c.tracers) << c.what;
        EXPECT_EQ(mEffects.mRicochets.size(), c.ricochets) << c.what;
        if (c.tracers > 0)
        {
            EXPECT_NEAR(mEffects.mTracers[0].x, c.endX, 0.01f) << c.what;
            EXPECT_EQ(mEffects.mShooters[0], c.shooter >= 0 ? Character::FromID(c.shooter) : nullptr) << c.what;
        }
        if (c.ricochets > 0)
        {
            EXPECT_NEAR(mEffects.mRicochets[0].x, c.endX, 0.01f) << c.what;
            EXPECT_LT(mEffects.mBacks[0].x * (c.to.x - c.from.x), 0.0f) << c.what << ": back towards the shooter";
        }
        if (car != nullptr)
        {
            // A vehicle takes it all, however far from its centre the line passes.
            EXPECT_EQ(car->GetDamage(), 35) << c.what;
            gVehicles.clear();
            delete car;
            FreeVehicleModels();
        }
        hit->SetPos(47.5f, 47.5f);
    }
    (void)shooter;

    // Shots where this machine's player does not look leave nothing to see.
    mEffects.Reset();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            At(x, y)->RemoveViewer(0);
    const std::vector<uint32_t> states = SyncGeneratorStates();
    ShootBullet(shooterId, VX::Vec3f(2.5f, 1.0f, 2.5f), VX::Vec3f(47.5f, 1.0f, 2.5f), 20.0f, nullptr, nullptr, nullptr,
                -1);
    mWorld->UpdatePresentation();
    EXPECT_TRUE(mEffects.mTracers.empty());
    EXPECT_TRUE(mEffects.mRicochets.empty());
    EXPECT_EQ(SyncGeneratorStates(), states);
}

// A shot's streak, sparks and blood are this machine's look: the step only
// asks for them, and the world's presentation makes them after it, once,
// drawing the local generator there and not in the step.
TEST_F(ShootBulletTest, AShotsStreakSparksAndBloodAreMadeAfterTheStepOnce)
{
    BuildingShapeSupport::Place(nullptr, mMap, 6, 0, 1, 10);
    Character* victim = Put(GUNMAN, 20.0f, 17.5f);
    RicochetEffectManager sparks;
    gRicochetEffects = &sparks;
    const DeterministicRandom localBefore = gRandomLocal;
    const size_t bloodBefore = BloodCount();

    // A hit in the open, and a shot from a car's gun into the wall.
    ShootBullet(-1, VX::Vec3f(2.5f, 1.0f, 17.5f), VX::Vec3f(47.5f, 1.0f, 17.5f), 20.0f, nullptr, nullptr, nullptr, -1);
    ShootBullet(-1, VX::Vec3f(2.5f, 1.0f, 2.5f), VX::Vec3f(47.5f, 1.0f, 2.5f), 20.0f, nullptr, nullptr, nullptr, -1);
    EXPECT_GT(victim->GetDamage(), 0);
    EXPECT_EQ(BloodCount(), bloodBefore) << "nothing shows in the step";
    EXPECT_TRUE(mEffects.mTracers.empty());
    EXPECT_TRUE(sparks.GetFragments().empty());
    EXPECT_EQ(gRandomLocal.mWord0, localBefore.mWord0);
    EXPECT_EQ(gRandomLocal.mWord1, localBefore.mWord1);

    for (int delivery = 0; delivery < 2; ++delivery)
    {
        mWorld->UpdatePresentation();
        EXPECT_EQ(BloodCount() - bloodBefore, 4u) << "delivery " << delivery;
        ASSERT_EQ(mEffects.mTracers.size(), 1u) << "the wall's; the hit without a shooter has none";
        EXPECT_NEAR(mEffects.mTracers[0].x, 29.97f, 0.01f);
        EXPECT_EQ(sparks.GetFragments().size(), 5u) << "delivery " << delivery;
        EXPECT_EQ(sparks.GetSparks().GetParticleList(0).size(), 10u);
    }
    EXPECT_NE(gRandomLocal.mWord0, localBefore.mWord0) << "the sparks drew their look";
    gRicochetEffects = &mEffects;
}
