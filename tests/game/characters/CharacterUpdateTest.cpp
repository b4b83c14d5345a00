/*
 * Drives characters through the game clock and checks what each step does to their state,
 * magazine, pose, stamina and health. A test usually writes a weapon into a slot of the shared
 * tables, makes a unit, gives it an order, then alternates Tick, which moves the clock, with
 * Update, which lets the unit act on it. Weapons, character properties and families are global, so
 * whatever a test changes there has to be put back. Loops that wait for a state are bounded, so a
 * unit that never gets there fails a check instead of hanging the run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/characters/AnimationStates.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterProperties.h"
#include "game/objects/Grenade.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/Mafioso.h"
#include "tests/game/characters/CharacterGridSupport.h"

using CharacterGridSupport::CharacterGridTest;
using CharacterGridSupport::Make;

namespace
{
// These are slots in the weapon table, not fixed kinds of weapon: tests overwrite slot 5 with
// grenades, pairs of guns or poison and keep using this name.
const int kMachineGun = 5;
const int kShotgun = 6;

// Gives the gunman a known weapon list of two slots, so SetCurrentWeapon(0) picks kMachineGun and
// SetCurrentWeapon(1) picks kShotgun in the tests below.
class CharacterUpdateTest : public CharacterGridTest
{
protected:
    void SetUp() override
    {
        CharacterGridTest::SetUp();
        Build({"....", "....", "...."});
        // The list has to be saved before the next line replaces it, since the property table
        // outlives the test.
        mWeapons = gCharacterProperties[GUNMAN].mAvailableWeapons;
        gCharacterProperties[GUNMAN].mAvailableWeapons = {kMachineGun, kShotgun};
        WeaponProperties gun;
        gun.mAttackState = ANIM_SHOOTMACHINEGUN;
        gun.mWeaponType = WEAPONTYPE_BULLET;
        gun.mRange = 300.0f;
        CharacterGridSupport::SetWeapon(kMachineGun, gun);
        // Only the attack state changes here, so the second weapon also fires bullets at range
        // 300. The animation test relies on the gunman's set having no shotgun attack: index 1
        // falls back to ANIM_ATTACK there.
        gun.mAttackState = ANIM_SHOOTSHOTGUN;
        CharacterGridSupport::SetWeapon(kShotgun, gun);
    }
    void TearDown() override
    {
        gCharacterProperties[GUNMAN].mAvailableWeapons = mWeapons;
        CharacterGridTest::TearDown();
    }
    std::vector<int> mWeapons;
};

// Thinks itself out of play, as a unit class's behaviour may.
class Leaver : public Character
{
public:
    explicit Leaver(ECharacterType type) : Character(type) {}
    // The object is gone when this returns, so a Leaver must come from plain new, must have no
    // smart pointer owning it, and its caller may not read a member afterwards.
    void Think() override { delete this; }
};
} // namespace

// Each row takes a fresh unit into one state, asks for another and checks three things: whether
// the change was accepted, where the unit ended up, and whether the request is still waiting. A
// refusal for delay leaves the request in place for later; a refusal for sameness or for lack of a
// target clears it.
TEST_F(CharacterUpdateTest, SetStateAppliesItsRulesAndOnlyTheDelayKeepsTheRequest)
{
    std::unique_ptr<Character> target(Make(GUNMAN, 9.0f, 7.5f));
    // Attack orders name their target by ID, so the target is registered before a unit is sent
    // against it.
    CharacterGridSupport::Register(target.get(), 0);
    struct Case
    {
        ECharacterState from;
        ECharacterState to;
        // Asks for the change while the unit's state change time still lies ahead.
        bool delayed;
        bool attackTarget;
        // The value SetState returns; false goes with an unchanged state.
        bool result;
        ECharacterState state;
        // The request left over after the call, NONE when it was used up or dropped.
        ECharacterState next;
        const char* what;
    };
    const ECharacterState N = ECharacterState::NONE;
    const Case cases[] = {
        {ECharacterState::IDLING, ECharacterState::WALKING, false, false, true, ECharacterState::WALKING, N, "a walk"},
        {ECharacterState::IDLING, ECharacterState::IDLING, false, false, false, ECharacterState::IDLING, N, "the same"},
        {ECharacterState::IDLING, ECharacterState::WALKING, true, false, false, ECharacterState::IDLING,
         ECharacterState::WALKING, "too soon: kept"},
        {ECharacterState::IDLING, ECharacterState::DYING, true, false, true, ECharacterState::DYING, N,
         "dying waits for nothing"},
        {ECharacterState::IDLING, ECharacterState::ATTACKING, false, false, false, ECharacterState::IDLING, N,
         "no target: dropped"},
        {ECharacterState::IDLING, ECharacterState::ATTACKING, false, true, true, ECharacterState::ATTACKING, N,
         "a target in reach"},
        {ECharacterState::WALKING, ECharacterState::RELOADING, true, false, true, ECharacterState::RELOADING, N,
         "reloading waits for nothing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Character> unit(Make(GUNMAN, 7.5f, 7.5f));
        // A new unit already idles, and asking for the state it is in returns false, as the second
        // row shows, so the assertion below would fail for IDLING.
        if (c.from != ECharacterState::IDLING)
        {
            ASSERT_TRUE(unit->SetState(c.from));
        }
        if (c.attackTarget)
            unit->AttackCharacter(target->GetID());
        // The clock stands still in this loop, so it ends only once a reset has put the change
        // time later than now.
        while (c.delayed && unit->GetStateChangeTime() <= gGameTime.GetTime())
            unit->ResetStateChangeTime();
        const int clock = unit->GetStateStartTime();
        // Moves the clock on after the start time was read. Without this step a wrongly restarted
        // state clock would get the same value again and the check on refusals could not notice
        // it.
        Tick();
        // The request is stored first and then tried, so that GetNextState can tell a kept request
        // from a dropped one.
        unit->SetNextState(c.to);
        EXPECT_EQ(unit->SetState(c.to), c.result);
        EXPECT_EQ(unit->GetState(), c.state);
        EXPECT_EQ(unit->GetNextState(), c.next);
        if (!c.result)
        {
            EXPECT_EQ(unit->GetStateStartTime(), clock) << "a refusal restarts no clock";
        }
    }
}

TEST_F(CharacterUpdateTest, AnAttackWithAnEmptyMagazineTurnsIntoAReloadAndComesBack)
{
    // Puts a world in play for the thrown grenade to land in. The destructor also runs when an
    // ASSERT leaves the test early, and its body runs before the member world is destroyed, so the
    // list it walks is still there. Being declared before the unit, it outlives the unit.
    struct InPlay
    {
        World world;
        InPlay() { g_pWorld = &world; }
        ~InPlay()
        {
            for (Dynamic* thrown : world.GetDeterministicDynamics())
                delete thrown;
            g_pWorld = nullptr;
        }
    } inPlay;
    const World& world = inPlay.world;
    std::unique_ptr<Character> unit(Make(GUNMAN, 7.5f, 7.5f));
    unit->SetCurrentWeapon(0);
    // A throw is aimed at a point on the ground, so this test registers no target character.
    unit->SetAttackTarget(VX::Vec3f(9.0f, 0.0f, 7.5f));
    WeaponProperties grenade;
    grenade.mWeaponType = WEAPONTYPE_GRENADE;
    grenade.mAmmoUsage = 1;
    grenade.mCycles = 1;
    grenade.mAttackState = ANIM_THROW;
    CharacterGridSupport::SetWeapon(kMachineGun, grenade);
    // Selected again because the slot has changed under the unit. The magazine now follows the
    // grenade: one cycle using one unit of ammunition gives a size of 1.
    unit->SetCurrentWeapon(0);
    int size = 0, left = 0, spare = 0;
    unit->GetMagazine(&size, &left, &spare);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(spare, -1);
    for (int i = 0; i < 200 && left > 0; ++i)
    {
        Tick();
        // A refused attack may be dropped, so it is asked for again on each step until the unit
        // attacks. Once it does, the pending request is cleared so that nothing else is waiting
        // when the throw ends.
        unit->SetNextState(unit->GetState() == ECharacterState::ATTACKING ? ECharacterState::NONE
                                                                          : ECharacterState::ATTACKING);
        unit->Update();
        unit->GetMagazine(&size, &left, &spare);
    }
    EXPECT_EQ(left, 0) << "the throw emptied the magazine";
    // The one throw is a grenade in the air, the thrower's own.
    ASSERT_EQ(world.GetDeterministicDynamics().size(), 1u);
    // The world lists its objects by base class; a null result here means that something other
    // than a grenade was put in play.
    const Grenade* thrown = dynamic_cast<const Grenade*>(world.GetDeterministicDynamics()[0]);
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->mOwnerID, unit->GetID());
    EXPECT_FALSE(thrown->mDetonated);
    EXPECT_EQ(thrown->mSplitCount, 0);
    // No state is requested from here on: the unit must find its magazine empty and turn to the
    // reload by itself, and later return to the attack by itself.
    for (int i = 0; i < 200 && unit->GetState() != ECharacterState::RELOADING; ++i)
    {
        Tick();
        unit->Update();
    }
    EXPECT_EQ(unit->GetState(), ECharacterState::RELOADING);
    EXPECT_EQ(unit->GetCurrentAnimState(), ANIM_THROW_RELOAD);
    for (int i = 0; i < 200 && unit->GetState() == ECharacterState::RELOADING; ++i)
    {
        Tick();
        unit->Update();
    }
    unit->GetMagazine(&size, &left, &spare);
    EXPECT_EQ(unit->GetState(), ECharacterState::ATTACKING) << "the reload came back to the attack";
    EXPECT_EQ(left, 1);
}

// Every shipped reload animation of both sets ends once it has played: the
// magazine is full again and the attack goes on. A reload that only ended
// with a new cycle of its animation would never end for one that plays once.
TEST_F(CharacterUpdateTest, AReloadEndsWhenItsAnimationHasPlayedWithTheMagazineFull)
{
    std::unique_ptr<Character> target(Make(GUNMAN, 9.0f, 7.5f));
    CharacterGridSupport::Register(target.get(), 0);
    struct Case
    {
        ECharacterType type;
        int attackState;
        EWeaponType weaponType;
        int reloadState;
    };
    const Case cases[] = {
        {GUNMAN, ANIM_SHOOTHANDGUN, WEAPONTYPE_BULLET, ANIM_SHOOTHANDGUN_RELOAD},
        {GUNMAN, ANIM_SHOOTMACHINEGUN, WEAPONTYPE_BULLET, ANIM_SHOOTMACHINEGUN_RELOAD},
        {GUNMAN, ANIM_THROW, WEAPONTYPE_GRENADE, ANIM_THROW_RELOAD},
        {BOUNCER, ANIM_SHOOTHANDGUN, WEAPONTYPE_BULLET, ANIM_SHOOTHANDGUN_RELOAD},
        {BOUNCER, ANIM_SHOOTMACHINEGUN, WEAPONTYPE_BULLET, ANIM_SHOOTMACHINEGUN_RELOAD},
        {BOUNCER, ANIM_THROW, WEAPONTYPE_GRENADE, ANIM_THROW_RELOAD},
    };
    // The bouncer fights with the test's weapon; its own come back however the test ends.
    struct BouncerWeapons
    {
        std::vector<int> saved = gCharacterProperties[BOUNCER].mAvailableWeapons;
        ~BouncerWeapons() { gCharacterProperties[BOUNCER].mAvailableWeapons = saved; }
    } bouncerWeapons;
    gCharacterProperties[BOUNCER].mAvailableWeapons = {kMachineGun};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type == GUNMAN ? "gunman " : "bouncer ") + std::to_string(c.attackState));
        WeaponProperties weapon;
        weapon.mAttackState = c.attackState;
        weapon.mWeaponType = c.weaponType;
        weapon.mRange = 300.0f;
        weapon.mAmmoUsage = 1;
        // Two cycles at one unit each make a magazine of 2, the count expected after the reload.
        weapon.mCycles = 2;
        CharacterGridSupport::SetWeapon(kMachineGun, weapon);
        std::unique_ptr<Character> unit(Make(c.type, 7.5f, 7.5f));
        unit->SetCurrentWeapon(0);
        // The grenade rows aim at a point, the bullet rows at the registered character, both 1.5
        // away along x.
        if (c.weaponType == WEAPONTYPE_GRENADE)
            unit->SetAttackTarget(VX::Vec3f(9.0f, 0.0f, 7.5f));
        else
            unit->AttackCharacter(target->GetID());
        for (int i = 0; i < 400 && unit->GetState() != ECharacterState::RELOADING; ++i)
        {
            Tick();
            if (unit->GetState() != ECharacterState::ATTACKING)
                unit->SetNextState(ECharacterState::ATTACKING);
            unit->Update();
        }
        ASSERT_EQ(unit->GetState(), ECharacterState::RELOADING) << "the magazine ran empty";
        ASSERT_EQ(unit->GetCurrentAnimState(), c.reloadState);
        const CharacterAnimState* reload = unit->GetCurrentAnimStateRecord();
        ASSERT_NE(reload, nullptr) << "the shipped set has the reload";
        // The time limits at the end are measured from this duration, so a zero would make them
        // meaningless.
        ASSERT_GT(reload->mDuration, 0);
        const int started = gGameTime.GetTime();
        while (unit->GetState() == ECharacterState::RELOADING && gGameTime.GetTime() - started < 60000)
        {
            Tick();
            unit->Update();
        }
        int size = 0, left = 0, spare = 0;
        unit->GetMagazine(&size, &left, &spare);
        EXPECT_EQ(unit->GetState(), ECharacterState::ATTACKING) << "back to the attack";
        EXPECT_EQ(left, 2) << "with the magazine full";
        const int took = gGameTime.GetTime() - started;
        // The clock moves in whole steps, so the end can't match the duration exactly. With a step
        // of 100 and a reload of 1000, results above 900 and up to 1200 pass, which leaves room
        // for 1000, 1100 and 1200.
        EXPECT_GT(took, reload->mDuration - CharacterGridSupport::kStepLength) << "not before it has played";
        EXPECT_LE(took, reload->mDuration + 2 * CharacterGridSupport::kStepLength) << "nor long after";
    }
}

// The shipped figures have no pose for a gun in each hand: a unit holding a
// pair fires it in the pose for one gun of its kind, and his shots leave the
// magazine, instead of standing in a pose without a shot in it.
TEST_F(CharacterUpdateTest, AUnitWithAGunInEachHandFiresThemInThePoseForOne)
{
    std::unique_ptr<Character> target(Make(GUNMAN, 9.0f, 7.5f));
    CharacterGridSupport::Register(target.get(), 0);
    // Each pair holds the weapon's own attack state and the pose expected in its place.
    const int cases[][2] = {{ANIM_SHOOT2HANDGUN, ANIM_SHOOTHANDGUN}, {ANIM_SHOOT2MACHINEGUN, ANIM_SHOOTMACHINEGUN}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c[0]));
        WeaponProperties pair;
        pair.mAttackState = c[0];
        pair.mWeaponType = WEAPONTYPE_BULLET;
        pair.mRange = 300.0f;
        pair.mAmmoUsage = 1;
        pair.mCycles = 12;
        CharacterGridSupport::SetWeapon(kMachineGun, pair);
        std::unique_ptr<Character> unit(Make(GUNMAN, 7.5f, 7.5f));
        unit->SetCurrentWeapon(0);
        unit->AttackCharacter(target->GetID());
        int size = 0, left = 0, spare = 0;
        // Runs until the first shot is missing from the magazine. The test for 0 lets the loop
        // start, since left is 0 before the first GetMagazine; after that left == size means
        // nothing has been fired. No attack is requested, so the order given above has to start
        // it.
        for (int i = 0; i < 400 && (left == 0 || left == size); ++i)
        {
            Tick();
            unit->Update();
            unit->GetMagazine(&size, &left, &spare);
        }
        EXPECT_EQ(unit->GetState(), ECharacterState::ATTACKING);
        EXPECT_EQ(unit->GetCurrentAnimState(), c[1]);
        EXPECT_EQ(size, 12);
        EXPECT_LT(left, size) << "a shot left the magazine";
    }
}

// Checks two ways of picking a pose. QueryAnimState only answers, while ChooseAnimState also
// updates the unit: it ends sitting when the pose is not a seated one and records whether the walk
// is the wounded one.
TEST_F(CharacterUpdateTest, AnimationsFollowStateWeaponWoundsSittingAndSack)
{
    struct Case
    {
        ECharacterState state;
        // Index into the gunman's list: 0 is the machine gun, 1 the shotgun whose attack the set
        // lacks.
        int weapon;
        bool wounded;
        bool sitting;
        bool sack;
        int chosen;
        int queried;
        // Whether the unit still sits after ChooseAnimState. In the sack row both flags are set;
        // the sack wins and the unit no longer sits.
        bool stillSitting;
        const char* what;
    };
    const Case cases[] = {
        {ECharacterState::WALKING, 0, false, false, false, ANIM_WALK, ANIM_WALK, false, "a walk"},
        {ECharacterState::WALKING, 0, true, false, false, ANIM_WALK_DETERIORATED, ANIM_WALK_DETERIORATED, false,
         "a wounded walk"},
        {ECharacterState::RUNNING, 0, true, false, false, ANIM_WALK_DETERIORATED, ANIM_WALK_DETERIORATED, false,
         "the wounded do not run"},
        {ECharacterState::IDLING, 0, true, false, false, ANIM_IDLE, ANIM_IDLE, false, "no wounded idle in the set"},
        {ECharacterState::IDLING, 0, false, true, false, ANIM_IDLE_SITTING, ANIM_IDLE_SITTING, true, "sitting"},
        {ECharacterState::WALKING, 0, false, true, false, ANIM_WALK, ANIM_WALK, false, "walking stands up"},
        {ECharacterState::IDLING, 0, false, true, true, ANIM_IDLE_SACK, ANIM_IDLE_SACK, false, "the sack"},
        {ECharacterState::ATTACKING, 0, false, false, false, ANIM_SHOOTMACHINEGUN, ANIM_SHOOTMACHINEGUN, false,
         "the weapon's attack"},
        {ECharacterState::RELOADING, 0, false, false, false, ANIM_SHOOTMACHINEGUN_RELOAD, ANIM_SHOOTMACHINEGUN_RELOAD,
         false, "its reload"},
        {ECharacterState::ATTACKING, 1, false, false, false, ANIM_ATTACK, ANIM_ATTACK, false,
         "an attack the set lacks"},
        {ECharacterState::RELOADING, 1, false, false, false, ANIM_ATTACK_RELOAD, ANIM_ATTACK_RELOAD, false,
         "and its reload"},
        {ECharacterState::DYING, 0, false, false, false, ANIM_DIE, ANIM_DIE, false, "death"},
        {ECharacterState::SNEAKING, 0, false, false, false, ANIM_IDLE, ANIM_IDLE, false, "sneaking idles"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Character> unit(Make(GUNMAN, 7.5f, 7.5f));
        unit->SetCurrentWeapon(c.weapon);
        // Multiplying before dividing matters in integers: 100 hit points give 75 damage, whereas
        // 3 / 4 taken first would give 0 and nobody would be wounded.
        unit->SetDamage(c.wounded ? unit->GetMaxHitPoints() * 3 / 4 : 0);
        unit->SetHasSack(c.sack);
        unit->SetSitting(c.sitting);
        // The query has to come before the choice, which may clear the sitting flag that the next
        // check reads.
        EXPECT_EQ(unit->QueryAnimState(c.state), c.queried);
        EXPECT_TRUE(unit->IsSitting() == c.sitting) << "a query changes nothing";
        EXPECT_EQ(unit->ChooseAnimState(c.state), c.chosen);
        EXPECT_EQ(unit->IsSitting(), c.stillSitting);
        EXPECT_EQ(unit->IsWalkingDeteriorated(), c.chosen == ANIM_WALK_DETERIORATED);
    }
}

// SetState may accept a request and still enter a different state, when the figure's set lacks the
// animation asked for. A true result therefore doesn't prove that the unit is in the requested
// state; GetState tells.
TEST_F(CharacterUpdateTest, ASetWithoutAWalkRunsAndOneWithoutARunWalks)
{
    std::unique_ptr<Civilian> runner(Make<Civilian>(CIVILIAN_MALE, 7.5f, 7.5f));
    EXPECT_TRUE(runner->SetState(ECharacterState::WALKING));
    EXPECT_EQ(runner->GetState(), ECharacterState::RUNNING);
    std::unique_ptr<Character> walker(Make(STREETGIRL, 7.5f, 7.5f));
    EXPECT_TRUE(walker->SetState(ECharacterState::RUNNING));
    EXPECT_EQ(walker->GetState(), ECharacterState::WALKING);
}

// The starting values lie so close to the limits that one step would cross them: 0.004 must stop
// at exactly 0 and 0.999 at exactly 1. Levels 7 and -1 lie outside the range that tires or
// recovers, so 0.5 stays 0.5.
TEST_F(CharacterUpdateTest, StaminaStaysWithinZeroAndOneAndOnlyLevelsZeroToFiveTireOrRecover)
{
    struct Case
    {
        ECharacterState state;
        int level;
        float start;
        float end; // after the first step
        // The state after the first step if it changes; NONE means the unit stays in the state it
        // started in.
        ECharacterState next;
        const char* what;
    };
    const Case cases[] = {
        {ECharacterState::RUNNING, 0, 0.004f, 0.0f, ECharacterState::WALKING, "out of breath"},
        {ECharacterState::RUNNING, 7, 0.5f, 0.5f, ECharacterState::NONE, "no level, no tiring"},
        {ECharacterState::IDLING, 0, 0.999f, 1.0f, ECharacterState::NONE, "never past 1"},
        {ECharacterState::IDLING, -1, 0.5f, 0.5f, ECharacterState::NONE, "no level, no rest"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Character> unit(Make(GUNMAN, 7.5f, 7.5f));
        unit->SetLevel(c.level);
        if (c.state != ECharacterState::IDLING)
        {
            ASSERT_TRUE(unit->SetState(c.state));
        }
        unit->GetLocomotion()->SetMoving(true);
        unit->SetStamina(c.start);
        for (int i = 0; i < 20; ++i)
        {
            Tick();
            unit->SetNextState(ECharacterState::NONE);
            // Set again before each Update, so that every step counts as one in motion whatever
            // the previous step left behind.
            unit->GetLocomotion()->SetMoving(true);
            unit->Update();
            ASSERT_GE(unit->GetStamina(), 0.0f);
            ASSERT_LE(unit->GetStamina(), 1.0f);
            // Exact values are checked after the first step alone, because stamina may go on
            // changing in later ones; the limits are checked on all twenty. Comparing floats for
            // equality works as the expected values are a limit or the untouched start.
            if (i == 0)
            {
                EXPECT_EQ(unit->GetStamina(), c.end);
                EXPECT_EQ(unit->GetState(), c.next == ECharacterState::NONE ? c.state : c.next);
            }
        }
    }
}

TEST_F(CharacterUpdateTest, ATypeWithoutHitPointsIsNeverWounded)
{
    const int hitPoints = gCharacterProperties[GUNMAN].mHitPoints;
    // With no hit points, a plain comparison would count 5 damage as a wound and a ratio would
    // divide by zero. The same unit is then asked under -20 and under the real value, so the test
    // needs the limit to be read from the table, not fixed at creation.
    gCharacterProperties[GUNMAN].mHitPoints = 0;
    std::unique_ptr<Character> unit(Make(GUNMAN, 7.5f, 7.5f));
    unit->SetDamage(5);
    EXPECT_FALSE(unit->IsDeteriorated());
    gCharacterProperties[GUNMAN].mHitPoints = -20;
    EXPECT_FALSE(unit->IsDeteriorated());
    // Puts the shared value back before the last check. The checks above are EXPECTs, so this line
    // is reached even when one of them fails.
    gCharacterProperties[GUNMAN].mHitPoints = hitPoints;
    unit->SetDamage(hitPoints * 3 / 4);
    EXPECT_TRUE(unit->IsDeteriorated());
}

TEST_F(CharacterUpdateTest, ACharacterThatLeavesPlayInItsOwnStepTouchesNothingAfterwards)
{
    // A raw pointer on purpose: the unit deletes itself during Update, and an owner would delete
    // it a second time.
    Leaver* leaver = new Leaver(GUNMAN);
    leaver->InitType();
    leaver->SetPos(7.5f, 7.5f);
    // The address sanitizer fails the test on any later touch.
    leaver->Update();
    // Nothing is left to inspect, since the object no longer exists; getting here is the result.
    SUCCEED();
}

// Runs the same poisoning against a plain and an invincible family. The plain victim takes 7 from
// the hit and 7 from each bite; the invincible one takes nothing, yet the poisoner earns the same
// experience.
TEST_F(CharacterUpdateTest, PoisonBitesOncePerSecondAndAnInvincibleFamilyOnlyFeedsThePoisoner)
{
    for (bool invincible : {false, true})
    {
        SCOPED_TRACE(invincible ? "invincible" : "plain");
        std::unique_ptr<Mafioso> victim(Make<Mafioso>(GUNMAN, 7.5f, 7.5f));
        std::unique_ptr<Character> poisoner(Make(GUNMAN, 8.0f, 7.5f));
        victim->SetFamilyIndex(1);
        CharacterGridSupport::Register(victim.get(), 0);
        CharacterGridSupport::Register(poisoner.get(), 1);
        gFamilies[1].mInvincible = invincible;
        WeaponProperties poison;
        poison.mWeaponType = WEAPONTYPE_HIT_POISON;
        poison.mDamage = 7.0f;
        CharacterGridSupport::SetWeapon(kMachineGun, poison);
        poisoner->SetCurrentWeapon(0);
        poisoner->AttackCharacter(victim->GetID());
        // One step past a multiple of 15. The 45 steps that follow run from 302 to 346 and meet
        // 315, 330 and 345, hence the three bites expected below.
        gGameTime.SetStep(15 * 20 + 1);
        // Straight through Shoot: the attempt never misses at accuracy 0.
        poisoner->Shoot(kMachineGun, 7.0f, -1.0f);
        ASSERT_TRUE(victim->IsPoisoned());
        const int afterHit = victim->GetDamage();
        EXPECT_EQ(afterHit, invincible ? 0 : 7);
        // Read after the hit, so the sum at the end covers the bites alone: 3 times 7 is 21.
        const float xp = poisoner->GetCombatXP();
        int bites = 0;
        for (int i = 0; i < 45; ++i)
        {
            Tick();
            const int before = victim->GetDamage();
            const float xpBefore = poisoner->GetCombatXP();
            victim->Update();
            // A bite is recognised by the poisoner's experience, not by the victim's damage, which
            // doesn't move when the family is invincible.
            if (poisoner->GetCombatXP() != xpBefore)
            {
                ++bites;
                EXPECT_EQ(gGameTime.GetStep() % 15, 0);
                EXPECT_EQ(victim->GetDamage() - before, invincible ? 0 : 7);
            }
        }
        EXPECT_EQ(bites, 3);
        EXPECT_FLOAT_EQ(poisoner->GetCombatXP(), xp + 3 * 7.0f);
        EXPECT_TRUE(victim->IsParalyzed()) << "held for 15 s";
        // Families are global, so the flag is cleared before another test can meet it.
        gFamilies[1].mInvincible = false;
    }
}

TEST_F(CharacterUpdateTest, AParalysedUnitsStateClockStandsStillAndADeadOneIsNotHeld)
{
    std::unique_ptr<Character> unit(Make(GUNMAN, 7.5f, 7.5f));
    ASSERT_TRUE(unit->SetState(ECharacterState::WALKING));
    Tick(3);
    unit->Paralyze(1000);
    // How long the unit had been walking when the hold began. For this span to stay the same while
    // the clock runs, the start time must move along with it: five steps of 100 push both on by
    // 500.
    const int held = gGameTime.GetTime() - unit->GetStateStartTime();
    for (int i = 0; i < 5; ++i)
    {
        Tick();
        unit->Update();
        EXPECT_EQ(gGameTime.GetTime() - unit->GetStateStartTime(), held);
    }
    // Damage equal to the maximum kills. The next Update must then end the hold and let the unit
    // die, although the paralysis has not been lifted by the test.
    unit->SetDamage(unit->GetMaxHitPoints());
    Tick();
    unit->Update();
    EXPECT_FALSE(unit->IsParalyzed());
    EXPECT_EQ(unit->GetState(), ECharacterState::DYING);
    EXPECT_EQ(unit->GetStatus(), 4);
}
