/*
 * Runs fights between characters on a small grid and checks what each shot, blow or hit leaves
 * behind: damage, experience, kill counts, contract cash, ammunition and the next state. The tests
 * share one weapon slot, which is filled with the properties a test needs and is the only weapon
 * the GUNMAN type carries. Characters are registered under small ids first, because attacks and
 * hits name their opponents by id. Time moves only when a test ticks it, so attack moments and
 * delays fall on known steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/characters/AnimationStates.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/StunHitEffect.h"
#include "game/units/Mafioso.h"
#include "tests/game/characters/CharacterGridSupport.h"

using CharacterGridSupport::CharacterGridTest;
using CharacterGridSupport::Make;
using CharacterGridSupport::Register;

namespace
{
// Slot of the weapon table that the tests overwrite. The fixture makes it the GUNMAN's whole
// weapon list, so weapon index 0 of a character leads to this slot.
const int kWeapon = 5;

// Fixture that puts neutral armour multipliers and a single weapon in place for each test. These
// values are global and outlive a test, so whatever a test here changes among them has to be saved
// in SetUp and put back in TearDown.
class CharacterCombatTest : public CharacterGridTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the originals are copied before anything is overwritten;
        // copying later would save the test's own values and restore those.
        CharacterGridTest::SetUp();
        Build({"......", "......", "......"});
        mWeapons = gCharacterProperties[GUNMAN].mAvailableWeapons;
        mArmor = gCharacterProperties[GUNMAN].mArmor[2];
        gCharacterProperties[GUNMAN].mAvailableWeapons = {kWeapon};
        mMultipliers[0] = gSittingArmorMultiplier;
        mMultipliers[1] = gStandingArmorMultiplier;
        mMultipliers[2] = gFortifyingArmorMultiplier;
        // The multipliers are percentages, so 100 leaves damage unscaled by posture. A test that
        // cares about posture sets its own values afterwards.
        gSittingArmorMultiplier = 100;
        gStandingArmorMultiplier = 100;
        gFortifyingArmorMultiplier = 100;
    }
    void TearDown() override
    {
        // The globals go back before the base fixture is torn down, the reverse of the order in
        // SetUp.
        gCharacterProperties[GUNMAN].mAvailableWeapons = mWeapons;
        gCharacterProperties[GUNMAN].mArmor[2] = mArmor;
        gSittingArmorMultiplier = mMultipliers[0];
        gStandingArmorMultiplier = mMultipliers[1];
        gFortifyingArmorMultiplier = mMultipliers[2];
        CharacterGridTest::TearDown();
    }
    // Fills the shared slot with a fresh set of properties and selects it. Range is in tenths of a
    // unit, so 100 reaches 10 units. Fields that are not set here keep their defaults, and a
    // second call replaces the weapon for every character that uses the slot.
    static void Arm(Character& character, EWeaponType type, float damage, float range, int usage = 0,
                    int attackState = ANIM_SHOOTMACHINEGUN)
    {
        WeaponProperties weapon;
        weapon.mWeaponType = type;
        weapon.mDamage = damage;
        weapon.mRange = range;
        weapon.mAmmoUsage = usage;
        weapon.mCycles = 30;
        weapon.mAttackState = attackState;
        CharacterGridSupport::SetWeapon(kWeapon, weapon);
        character.SetCurrentWeapon(0);
    }
    // Originals of the GUNMAN's weapon list, its level 2 armour and the three multipliers, held
    // from SetUp to TearDown. The multipliers are kept in the order sitting, standing, fortifying.
    std::vector<int> mWeapons;
    float mArmor = 100.0f;
    int mMultipliers[3] = {100, 100, 100};
};
} // namespace

// Each row gives one hit to a new unit and compares the whole damage left. The standing row shows
// that truncation comes once, at the end: 33 x 0.5 x 0.8 = 13.2 gives 13, while truncating after
// the armour would give 16 x 0.8 = 12.8, so 12.
TEST_F(CharacterCombatTest, DamageTakesArmourPostureFortificationAndTheFamilyInTheirOrder)
{
    struct Case
    {
        bool mafioso;
        int family;
        float armor;  // level 2
        float modifier;
        bool sitting;
        bool fortified;
        bool invincible;
        int amount;
        int damage;
        const char* what;
    };
    const Case cases[] = {
        {false, -1, 50.0f, 0.5f, false, false, false, 33, 33, "a plain character takes it all"},
        {true, -1, 50.0f, 1.0f, false, false, false, 33, 16, "a mafioso without a family: trunc(0.5 x 33)"},
        {true, -1, 50.0f, 0.5f, false, false, false, 33, 8, "and its modifier"},
        {true, 0, 50.0f, 1.0f, false, false, false, 33, 13, "standing: 33 x 50 / 100 x 80 / 100"},
        {true, 0, 50.0f, 1.0f, true, false, false, 33, 9, "sitting: x 60 / 100"},
        {true, 0, 50.0f, 1.0f, false, true, false, 33, 6, "fortified: x 50 / 100 more"},
        {true, 0, 70.0f, 0.9f, true, true, false, 10, 1, "all of them, truncated once"},
        {true, 0, 100.0f, 1.0f, false, false, true, 50, 0, "an invincible family"},
    };
    // Three different percentages, so that a mixed-up posture shows in the result. The rows
    // without a family ignore them: 33 at armour 50 gives 16, not the 13 of a standing family man.
    gStandingArmorMultiplier = 80;
    gSittingArmorMultiplier = 60;
    gFortifyingArmorMultiplier = 50;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gCharacterProperties[GUNMAN].mArmor[2] = c.armor;
        std::unique_ptr<Character> unit(c.mafioso ? Make<Mafioso>(GUNMAN, 7.5f, 7.5f) : Make(GUNMAN, 7.5f, 7.5f));
        // Only a Mafioso has a family index to set, and the cast is valid only because the same
        // flag chose the type made above.
        if (c.mafioso)
            static_cast<Mafioso*>(unit.get())->SetFamilyIndex(c.family);
        gFamilies[0].mInvincible = c.invincible;
        unit->SetLevel(2);
        // The modifier is given a time 1000 ahead of the clock, so it is still in force when the
        // hit lands.
        unit->SetArmorModifier(c.modifier, gGameTime.GetTime() + 1000);
        unit->SetSitting(c.sitting);
        unit->SetFortified(c.fortified);
        EXPECT_FALSE(unit->AddDamage(c.amount));
        EXPECT_EQ(unit->GetDamage(), c.damage);
        EXPECT_FALSE(unit->AddDamage(0)) << "nothing";
        EXPECT_EQ(unit->GetDamage(), c.damage);
    }
    gFamilies[0].mInvincible = false;
    // The last blow: the damage reaches the hit points and stays there.
    std::unique_ptr<Character> unit(Make(GUNMAN, 7.5f, 7.5f));
    // AddDamage returns true when the blow is fatal. The 50 points beyond the maximum are dropped,
    // so hit points stop at 0 rather than going negative.
    EXPECT_TRUE(unit->AddDamage(unit->GetMaxHitPoints() + 50));
    EXPECT_EQ(unit->GetHitPoints(), 0);
}

TEST_F(CharacterCombatTest, AHitRecordsItsAttackerCapsTheExperienceAndAMafiosoIsFoughtBack)
{
    std::unique_ptr<Character> victim(Make(GUNMAN, 7.5f, 7.5f));
    std::unique_ptr<Mafioso> attacker(Make<Mafioso>(GUNMAN, 8.0f, 7.5f));
    attacker->SetFamilyIndex(2);
    Register(victim.get(), 0);
    Register(attacker.get(), 1);
    // A hit of 0 does no damage but still counts as an attack: the victim notes attacker 1 and
    // that man's family, and turns to attack him.
    EXPECT_FALSE(victim->TakeHit(0, 1));
    EXPECT_EQ(victim->GetAttackerID(), 1);
    EXPECT_EQ(victim->GetDamage(), 0);
    EXPECT_EQ(victim->GetActionKind(), ACTION_CHARACTER);
    EXPECT_EQ(victim->GetCharacterActionID(), 1);
    EXPECT_EQ(victim->GetActionFamilyID(), 2);
    EXPECT_EQ(victim->GetNextState(), ECharacterState::ATTACKING);

    // Leaves 10 hit points, so the blow of 40 earns 10 experience and not 40.
    victim->SetDamage(victim->GetMaxHitPoints() - 10);
    EXPECT_TRUE(victim->TakeHit(40, 1));
    EXPECT_FLOAT_EQ(attacker->GetCombatXP(), 10.0f) << "no more than the hit points that were left";
    EXPECT_EQ(gFamilies[2].GetKillCount(), 1);
    // A hit on the dead still reports a kill: the vehicle's gun credits its passengers so.
    EXPECT_TRUE(victim->TakeHit(5, 1));
    EXPECT_EQ(gFamilies[2].GetKillCount(), 2);

    // No credit for a kill among allies.
    std::unique_ptr<Mafioso> ally(Make<Mafioso>(GUNMAN, 9.0f, 7.5f));
    ally->SetFamilyIndex(2);
    // One hit point is left, so the next hit surely kills. Attacker and victim both belong to
    // family 2, and the kill count stays at 2.
    ally->SetDamage(ally->GetMaxHitPoints() - 1);
    EXPECT_TRUE(ally->TakeHit(ally->GetMaxHitPoints(), 1));
    EXPECT_EQ(gFamilies[2].GetKillCount(), 2);
}

// The price on a man is paid to the family whose man kills him, by the
// contract's terms, and a hit he survives pays nothing.
TEST_F(CharacterCombatTest, AKillPaysTheContractOnTheVictimToTheKillersFamily)
{
    struct Case
    {
        int mode;
        int placer;
        bool lethal;
        int paid;
        const char* what;
    };
    const Case cases[] = {
        {1, 1, true, 15, "an open contract pays any killer"},
        {2, 1, true, 0, "a contract for the placer's own men pays no other"},
        {2, 2, true, 15, "and pays the placer's"},
        {1, 1, false, 0, "a hit survived pays nothing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The killer's family is reset and starts each row with no cash, so the sum checked below
        // comes from this kill alone.
        gFamilies[2].Init();
        gFamilies[2].mCash = 0;
        std::unique_ptr<Character> victim(Make(GUNMAN, 7.5f, 7.5f));
        std::unique_ptr<Mafioso> killer(Make<Mafioso>(GUNMAN, 8.0f, 7.5f));
        killer->SetFamilyIndex(2);
        Register(victim.get(), 0);
        Register(killer.get(), 1);
        victim->SetContractMode(c.mode);
        victim->SetContractFamily(&gFamilies[c.placer]);
        victim->SetContractCost(15);
        // With 10 hit points left, the hit of 40 kills and the hit of 5 leaves 5, which is what
        // separates the lethal rows from the last one.
        victim->SetDamage(victim->GetMaxHitPoints() - 10);
        EXPECT_EQ(victim->TakeHit(c.lethal ? 40 : 5, 1), c.lethal);
        EXPECT_EQ(gFamilies[2].mCash, c.paid);
        // The contract is cleared by the death and not by the payment: in the second row nothing
        // is paid, yet the victim has no contract family afterwards.
        EXPECT_EQ(victim->GetContractFamily() == nullptr, c.lethal) << "a kill settles the contract";
    }
    gFamilies[2].Init();
}

// Each row changes the conditions for one shot and asks both CanFireAt and CanShootAtPos, which
// must agree. In the last row the target is 9.5 away along x with a range of 20, so the missing
// cell is what refuses the shot.
TEST_F(CharacterCombatTest, FireNeedsHitPointsRangeAmmunitionAndCellsUnderBothEnds)
{
    struct Case
    {
        float x;           // the target point's
        float range;       // tenths of a unit
        int usage;
        int stock;         // of the bullet grades, each
        bool dead;
        bool result;
        const char* what;
    };
    const Case cases[] = {
        {12.5f, 100.0f, 0, 0, false, true, "within 10 units"},
        {20.0f, 100.0f, 0, 0, false, false, "12.5 away"},
        {12.5f, 100.0f, 0, 0, true, false, "a dead shooter"},
        {12.5f, 100.0f, 3, 1, false, true, "the three grades count together"},
        {12.5f, 100.0f, 4, 1, false, false, "too little ammunition"},
        {-2.0f, 200.0f, 0, 0, false, false, "no cell under the target"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Mafioso> shooter(Make<Mafioso>(GUNMAN, 7.5f, 7.5f));
        shooter->SetFamilyIndex(3);
        // Empties the pools left by the row before. One round in each of three grades makes 3,
        // enough for a usage of 3 but not for 4.
        gFamilies[3].Init();
        for (int grade = 0; grade < 3; ++grade)
            gFamilies[3].mAmmoPools.Add(grade, c.stock);
        Arm(*shooter, WEAPONTYPE_BULLET, 10.0f, c.range, c.usage);
        if (c.dead)
            shooter->SetDamage(shooter->GetMaxHitPoints());
        EXPECT_EQ(shooter->CanFireAt(VX::Vec3f(c.x, 1.0f, 7.5f), nullptr), c.result);
        EXPECT_EQ(shooter->CanShootAtPos(VX::Vec3f(c.x, 1.0f, 7.5f)), c.result);
    }
    gFamilies[3].Init();
}

// Predicts the direction of each shot from a copy of the character generator and compares it with
// the direction in which the target was struck. Changing the number or order of draws in Shoot
// breaks the match.
TEST_F(CharacterCombatTest, BulletsAimPastTheTargetAndScatterByThreeDrawsInTheirOrder)
{
    std::unique_ptr<Character> shooter(Make(GUNMAN, 7.5f, 7.5f));
    std::unique_ptr<Character> target(Make(GUNMAN, 17.5f, 7.5f));
    Register(shooter.get(), 0);
    Register(target.get(), 1);
    Arm(*shooter, WEAPONTYPE_BULLET, 10.0f, 300.0f);
    shooter->AttackCharacter(1);
    const VX::Vec3f from = shooter->GetFirePos();
    const VX::Vec3f to = target->GetTopPos();
    EXPECT_GT(from.y, 1.0f) << "the socket of the shipped attack";
    EXPECT_GT(to.y, from.y) << "the top of the shipped pose";
    struct Case
    {
        float inaccuracy;
    };
    // The bullet's line shows on the one it hits: he is struck from the
    // direction of the scattered aim.
    const int unstruck = -12345;
    int struck = 0;
    for (const Case c : {Case{0.0f}, Case{20.0f}, Case{100.0f}})
    {
        SCOPED_TRACE(c.inaccuracy);
        // A copy, taken before the shot, yields the same three numbers that Shoot is about to draw
        // without advancing the real generator.
        DeterministicRandom draws = gRandomCharacters;
        // A time the clock does not reach, so any other value after the shot means that the bullet
        // struck.
        target->GetVisual().mHitTime = unstruck;
        shooter->Shoot(kWeapon, 10.0f, c.inaccuracy);
        const float r1 = draws.NextFloat();
        const float r2 = draws.NextFloat();
        const float r3 = draws.NextFloat();
        const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
        // Inaccuracy is a percentage of the distance: at 20, a target 10 units away gives a
        // scatter of 2.
        const float scatter = std::sqrt(dx * dx + dy * dy + dz * dz) * c.inaccuracy * 0.01f;
        // The aim point lies twice as far off as the target, plus the scatter. The first draw
        // moves z, the second y and the third x. A draw of 0.5 leaves x or z true, while y needs
        // 0.8, so its scatter leans downwards.
        VX::Vec3f line(dx + 2.0f * (r3 - 0.5f) * scatter + dx, dy + 0.5f * (r2 - 0.8f) * scatter + dy,
                       dz + 2.0f * (r1 - 0.5f) * scatter + dz);
        line.Normalize();
        if (target->GetVisual().mHitTime == unstruck)
        {
            EXPECT_NE(c.inaccuracy, 0.0f) << "a true aim strikes";
            continue;
        }
        ++struck;
        EXPECT_NEAR(target->GetVisual().mHitDir.x, line.x, 1e-5f);
        // The hit direction is two-dimensional and its y holds the world's z. It is compared with
        // a line normalised in three dimensions, so the height still shortens it.
        EXPECT_NEAR(target->GetVisual().mHitDir.y, line.z, 1e-5f);
    }
    // A scattered shot may miss, but two of the three must strike, or the directions would hardly
    // have been tested.
    EXPECT_GE(struck, 2);
}

TEST_F(CharacterCombatTest, AnAttackEndsWithoutTheShotWhenTheFamilyCannotPayForIt)
{
    // The machine gun falls three times a cycle; the family has one round.
    std::unique_ptr<Mafioso> shooter(Make<Mafioso>(GUNMAN, 7.5f, 7.5f));
    std::unique_ptr<Character> target(Make(GUNMAN, 12.5f, 7.5f));
    Register(shooter.get(), 0);
    Register(target.get(), 1);
    shooter->SetFamilyIndex(4);
    gFamilies[4].Init();
    gFamilies[4].mCurrentAmmoPool = 0;
    gFamilies[4].mAmmoPools.Add(0, 1);
    Arm(*shooter, WEAPONTYPE_BULLET, 10.0f, 300.0f, 1);
    shooter->AttackCharacter(1);
    ASSERT_TRUE(shooter->SetState(ECharacterState::ATTACKING));
    const CharacterAnimState* state = shooter->GetCurrentAnimStateRecord();
    ASSERT_NE(state, nullptr);
    // Attack times are indexed from 0, so GetAttackTime(1) below needs a second attack in the
    // cycle.
    ASSERT_GE(state->mNumAttacks, 2);
    // Past the second attack moment in one step.
    Tick(state->GetAttackTime(1) / CharacterGridSupport::kStepLength + 1);
    // This one update finds two attack moments already past. The first spends the only round, the
    // second cannot be paid for, and that ends the attack.
    shooter->UpdateAttack();
    // One bullet of 10 at most; a second would have struck again.
    EXPECT_GT(target->GetDamage(), 0) << "one round, one shot";
    EXPECT_LE(target->GetDamage(), 10);
    EXPECT_EQ(gFamilies[4].mAmmoPools.Get(0), 0);
    EXPECT_TRUE(gFamilies[4].IsUnderAttack()) << "a family whose man attacks is in a fight";
    EXPECT_EQ(shooter->GetActionKind(), ACTION_NONE) << "the attack ends";
    EXPECT_EQ(shooter->GetNextState(), ECharacterState::IDLING);
    gFamilies[4].Init();
}

// Runs the whole fight through Update, step by step, rather than calling the shot directly. Both
// loops have a step limit, so an attack that never lands or never ends fails the test instead of
// hanging it.
TEST_F(CharacterCombatTest, BlowsFallOnTheAttackMomentsUntilTheTargetDiesAndTheAttackEnds)
{
    std::unique_ptr<Character> boxer(Make(GUNMAN, 7.5f, 7.5f));
    std::unique_ptr<Character> target(Make(GUNMAN, 8.5f, 7.5f));
    Register(boxer.get(), 0);
    Register(target.get(), 1);
    WeaponProperties fist;
    fist.mWeaponType = WEAPONTYPE_HIT;
    fist.mDamage = 30.0f;
    // Reaches 2 units, and the two men stand 1 apart, so the boxer can strike without walking.
    fist.mRange = 20.0f;
    fist.mAmmoPool = 3;
    fist.mAttackState = ANIM_HANDS;
    CharacterGridSupport::SetWeapon(kWeapon, fist);
    boxer->SetCurrentWeapon(0);
    int magazine = 0;
    boxer->GetMagazine(&magazine, nullptr, nullptr);
    EXPECT_EQ(magazine, 10000) << "a fist needs no ammunition";
    boxer->AttackCharacter(1);
    int steps = 0;
    while (target->GetHitPoints() > 0 && steps < 2000)
    {
        Tick();
        ++steps;
        boxer->Update();
        target->Update();
    }
    ASSERT_LE(target->GetHitPoints(), 0);
    EXPECT_EQ(boxer->GetCurrentAnimState(), ANIM_HANDS);
    // The attack ends once the state's change delay has passed.
    for (int i = 0; i < 60 && boxer->GetState() == ECharacterState::ATTACKING; ++i)
    {
        Tick();
        boxer->Update();
        target->Update();
    }
    EXPECT_EQ(target->GetState(), ECharacterState::DYING);
    EXPECT_EQ(boxer->GetState(), ECharacterState::IDLING) << "nobody left to hit";
    EXPECT_EQ(boxer->GetActionKind(), ACTION_NONE);
    boxer->GetMagazine(&magazine, nullptr, nullptr);
    EXPECT_EQ(magazine, 10000) << "and it never empties";
}

// A paralysing blow that lands shows the stun sign over its target and shakes
// the camera, but only where this machine's player sees the attacker. The
// step only asks for the sign; the world's presentation makes it after the
// step, once, over the struck character and timed from the blow.
TEST_F(CharacterCombatTest, ALandingStunBlowShowsItsSignOnlyWhereTheAttackerIsSeen)
{
    std::unique_ptr<Character> boxer(Make(GUNMAN, 7.5f, 7.5f));
    std::unique_ptr<Character> target(Make(GUNMAN, 8.5f, 7.5f));
    Register(boxer.get(), 0);
    Register(target.get(), 1);
    WeaponProperties stick;
    stick.mWeaponType = WEAPONTYPE_HIT_PARALYZE;
    stick.mDamage = 5.0f;
    stick.mRange = 20.0f;
    stick.mAmmoPool = 3;
    stick.mAttackState = ANIM_HANDS;
    CharacterGridSupport::SetWeapon(kWeapon, stick);
    boxer->SetCurrentWeapon(0);
    boxer->AttackCharacter(1);
    World world;
    g_pWorld = &world;
    world.SetLocalSlot(2);
    // The unseen pass has to come first: the viewer added in the second pass is not taken away
    // again.
    for (bool seen : {false, true})
    {
        SCOPED_TRACE(seen);
        if (seen)
        {
            gMap->GetElement(VX::Vec2f(7.5f, 7.5f))->AddViewer(2);
        }
        // Counted anew in each pass, so that only the signs of this blow are compared.
        const size_t before = world.GetVisualDynamics().size();
        const int blowTime = gGameTime.GetTime();
        boxer->Shoot(kWeapon, 5.0f, 0.0f);
        EXPECT_EQ(world.GetVisualDynamics().size(), before) << "the step makes no sign itself";
        // Steps that ran before this frame's drain do not shorten the sign.
        Tick(3);
        // The second call would add another sign if the request were not used up by the first.
        world.UpdateView();
        world.UpdateView();
        ASSERT_EQ(world.GetVisualDynamics().size() - before, seen ? 1u : 0u) << "made once, after the step";
        if (seen)
        {
            const StunHitEffect* sign = dynamic_cast<StunHitEffect*>(world.GetVisualDynamics().back());
            ASSERT_NE(sign, nullptr);
            EXPECT_EQ(sign->mCharacterId, 1);
            EXPECT_EQ(sign->mStartTime, blowTime);
        }
    }
    for (Dynamic* dynamic : world.GetVisualDynamics())
        delete dynamic;
    // The world is a local of this test, so the global pointer must be cleared before it goes out
    // of scope.
    g_pWorld = nullptr;
}
