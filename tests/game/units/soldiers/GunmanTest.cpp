/*
 * Checks how a gunman becomes another unit's bodyguard, what the guard changes in him, and how the
 * tie ends. A plain attack order on a guardable unit is taken as a guard order, so the tests send
 * one through DispatchCommand and then look at the result. The tie is held at both ends, as the
 * gunman's protected character and as an entry in the leader's bodyguard list, and ending it has
 * to clear both. Tests that need movement advance the clock and update the leader before his
 * guard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/units/soldiers/Bodyguard.h"
#include "game/units/soldiers/Gunman.h"
#include "tests/game/units/soldiers/SoldierClassSupport.h"

using UnitGridSupport::Order;

namespace
{
class GunmanTest : public SoldierClassSupport::SoldierClassTest
{
protected:
    // Mode 0 is the plain order that may turn into a guard; mode 2 forces a real attack.
    static Command Guard(const Character* target, int mode = 0)
    {
        return Order({Soldier::ORDER_ATTACK_CHARACTER, mode, target->GetID()});
    }
    // Both units step: the guarded one first, as in the world's order.
    static void StepBoth(Character* leader, Character* guard, int steps = 1)
    {
        // One Tick serves both updates, so the two units act at the same game time.
        for (int i = 0; i < steps; ++i)
        {
            Tick();
            leader->Update();
            guard->Update();
        }
    }
};
} // namespace

// Who a gunman guards, and what a refused order leaves behind.
TEST_F(GunmanTest, BodyguardOrderTakesOnlyAGuardableUnitWithRoomInItsRing)
{
    struct Case
    {
        const char* what;
        // Builds the target when the case runs. It gets the gunman too, because he can be the
        // target himself or already be guarded by it.
        std::function<Character*(GunmanTest&, Gunman*)> target;
        bool taken;
    };
    const Case cases[] = {
        {"a unit of his family", [](GunmanTest& t, Gunman*) { return t.Made(HENCHMAN, 10.0f, 10.0f, 0); }, true},
        {"a bodyguard of his family", [](GunmanTest& t, Gunman*) { return t.Made(BODYGUARD, 10.0f, 10.0f, 0); }, true},
        {"a unit of another family", [](GunmanTest& t, Gunman*) { return t.Made(HENCHMAN, 10.0f, 10.0f, 1); }, false},
        {"a dead unit",
         [](GunmanTest& t, Gunman*) {
             // Damage equal to the full hit points kills him.
             Soldier* dead = t.Made(HENCHMAN, 10.0f, 10.0f, 0);
             dead->SetDamage(dead->GetMaxHitPoints());
             return dead;
         },
         false},
        {"a store manager", [](GunmanTest& t, Gunman*) { return t.Plain<Mafioso>(NPCSTOREMANAGER, 10.0f, 10.0f, 0); },
         false},
        {"a gunman guarding someone",
         [](GunmanTest& t, Gunman*) {
             // A third unit to guard: being on duty is what makes the other gunman unfit to be
             // guarded.
             Soldier* capo = t.Made(HENCHMAN, 20.0f, 10.0f, 0);
             Gunman* other = t.Made<Gunman>(GUNMAN, 10.0f, 10.0f, 0);
             Command guard = Guard(capo);
             EXPECT_TRUE(other->DispatchCommand(guard));
             return other;
         },
         false},
        {"himself", [](GunmanTest&, Gunman* gunman) { return gunman; }, false},
        {"his own guard",
         [](GunmanTest& t, Gunman* gunman) {
             // He must be free to be guarded.
             Command stop = Order({Character::ORDER_STOP, 0});
             gunman->DispatchCommand(stop);
             Gunman* other = t.Made<Gunman>(GUNMAN, 10.0f, 10.0f, 0);
             // Were this accepted the other way round as well, the two would guard each other in a
             // circle.
             Command guard = Guard(gunman);
             EXPECT_TRUE(other->DispatchCommand(guard));
             return other;
         },
         false},
        {"a full ring",
         [](GunmanTest& t, Gunman*) {
             Soldier* capo = t.Made(HENCHMAN, 20.0f, 10.0f, 0);
             // Takes every place in the ring, so the gunman under test would be one too many.
             for (int i = 0; i < Mafioso::kMaxBodyguards; ++i)
             {
                 Gunman* other = t.Made<Gunman>(GUNMAN, 20.0f, 12.0f, 0);
                 Command guard = Guard(capo);
                 EXPECT_TRUE(other->DispatchCommand(guard));
             }
             return capo;
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Gunman* gunman = Made<Gunman>(GUNMAN, 5.0f, 5.0f, 0);
        // He guarded someone before: any order but the four ends that first.
        Soldier* before = Made(HENCHMAN, 30.0f, 5.0f, 0);
        // The old guard must hold before the target is built and the second order is sent, or the
        // check that it ended would prove nothing.
        Command first = Guard(before);
        ASSERT_TRUE(gunman->DispatchCommand(first));
        ASSERT_EQ(gunman->GetProtectedCharacter(), before);
        Character* target = c.target(*this, gunman);
        int command = -1;
        // Another command offered for the target counts as no guard offered.
        const bool offered = gunman->QueryCharacterCommand(target, 1, &command) && command == Gunman::kBodyguardCommand;
        // Compared with IsGuardable and not with c.taken, because a guardable unit can still
        // refuse the order.
        EXPECT_EQ(offered, gunman->IsGuardable(target)) << "the cursor offers the guard for every guardable unit";
        if (c.taken)
        {
            EXPECT_TRUE(offered);
        }
        Command order = Guard(target);
        const bool result = gunman->DispatchCommand(order);
        // Holds in the refused cases too: the old tie is given up even when no new one follows.
        EXPECT_TRUE(before->GetBodyguards().empty()) << "the old guard ended";
        EXPECT_EQ(gunman->GetProtectedCharacter() == target, c.taken);
        EXPECT_EQ(gunman->GetStatus() == Gunman::kStatusBodyguarding, c.taken);
        if (c.taken)
        {
            EXPECT_TRUE(result);
        }
        // For an unguardable target the order is left to the soldier's handling, and its result is
        // not checked. A refused but guardable target must return false.
        const bool guardable = gunman->IsGuardable(target);
        if (guardable && !c.taken)
        {
            EXPECT_FALSE(result) << "a guardable unit refused: not the soldier's order either";
        }
    }
}

// The forced attack is the soldier's, whoever the target.
TEST_F(GunmanTest, ForcedAttackOnAFriendIsNoGuard)
{
    Gunman* gunman = Made<Gunman>(GUNMAN, 5.0f, 5.0f, 0);
    Soldier* friendUnit = Made(HENCHMAN, 10.0f, 5.0f, 0);
    // The target is of the kind the first case above accepts, so the mode alone makes the
    // difference.
    Command forced = Guard(friendUnit, 2);
    gunman->DispatchCommand(forced);
    EXPECT_EQ(gunman->GetProtectedCharacter(), nullptr);
}

// Four orders leave the tie alone; stop stands for the rest and has to clear it at both ends.
TEST_F(GunmanTest, MedicKitReloadSitAndStandKeepTheGuardEveryOtherOrderEndsIt)
{
    Gunman* gunman = Made<Gunman>(GUNMAN, 5.0f, 5.0f, 0);
    Soldier* capo = Made(HENCHMAN, 8.0f, 5.0f, 0);
    Command guard = Guard(capo);
    ASSERT_TRUE(gunman->DispatchCommand(guard));
    EXPECT_FALSE(gunman->IsUnoccupied()) << "a guard is busy";
    for (int opcode : {Soldier::ORDER_MEDIC_KIT, Soldier::ORDER_RELOAD, Soldier::ORDER_CROUCH, Soldier::ORDER_STAND_UP})
    {
        SCOPED_TRACE(opcode);
        Command order = Order({opcode, 0});
        // The result is ignored: an order that can't be carried out must not end the guard either.
        gunman->DispatchCommand(order);
        EXPECT_EQ(gunman->GetProtectedCharacter(), capo);
    }
    Command stop = Order({Character::ORDER_STOP, 0});
    gunman->DispatchCommand(stop);
    EXPECT_EQ(gunman->GetProtectedCharacter(), nullptr);
    EXPECT_TRUE(capo->GetBodyguards().empty());
    EXPECT_TRUE(gunman->IsUnoccupied());
}

TEST_F(GunmanTest, GuardSeesHalfAgainAsSharpTruncated)
{
    // The same value at all six levels, so the gunman's own level plays no part.
    for (int level = 0; level < 6; ++level)
        gCharacterProperties[GUNMAN].mRevealStealth[level] = 3;
    Gunman* gunman = Made<Gunman>(GUNMAN, 5.0f, 5.0f, 0);
    EXPECT_EQ(gunman->GetRevealStealth(), 3);
    Soldier* capo = Made(HENCHMAN, 8.0f, 5.0f, 0);
    Command guard = Guard(capo);
    ASSERT_TRUE(gunman->DispatchCommand(guard));
    // 3 times 1.5 is 4.5, cut down to 4.
    EXPECT_EQ(gunman->GetRevealStealth(), 4);
    // Asked through the base class, the answer must still be the guard's, which needs a virtual
    // call.
    const Soldier& asSoldier = *gunman;
    EXPECT_EQ(asSoldier.GetRevealStealth(), 4) << "the soldier's scan asks the gunman";
}

// A guard far behind runs at 1.3 times his own run speed until he is within
// 1 unit of his place; near a running leader he matches the leader's run.
TEST_F(GunmanTest, GuardCatchesUpAndMatchesTheLeadersPace)
{
    Soldier* capo = Made(HENCHMAN, 10.0f, 12.5f, 0);
    Gunman* gunman = Made<Gunman>(GUNMAN, 25.0f, 12.5f, 0);
    Command guard = Guard(capo);
    ASSERT_TRUE(gunman->DispatchCommand(guard));
    // The leader stands still, 15 units away; two steps are enough for the guard to be running.
    StepBoth(capo, gunman, 2);
    ASSERT_EQ(gunman->GetState(), ECharacterState::RUNNING);
    EXPECT_TRUE(gunman->IsCatchingUp());
    EXPECT_FLOAT_EQ(gunman->GetSpeedFactor(), 1.3f);
    // His own 300 times 1.3.
    EXPECT_EQ(gunman->GetRunSpeed(), 390);
    EXPECT_EQ(gunman->GetBaseRunSpeed(), 300) << "the base speeds are his own";
    int steps = 0;
    // The cap ends the loop if he never gets there, and the check after it then fails.
    while (gunman->IsCatchingUp() && steps < 300)
    {
        StepBoth(capo, gunman);
        ++steps;
    }
    EXPECT_FALSE(gunman->IsCatchingUp()) << "caught up within 1 unit";
    EXPECT_LE(gunman->GetPos().Dist(capo->GetBodyguardPosition(gunman)), 1.0f + 0.3f);

    // The leader runs off: the guard runs at the leader's run speed, 1.3
    // times that while more than 1.2 from his place.
    Command run = Order({Character::ORDER_MOVE, 1});
    // The destination follows the opcode and mode as two floats, x then y, and the read position
    // is put back to the start before the order is sent.
    run.mPayload.WriteFloat(45.0f);
    run.mPayload.WriteFloat(12.5f);
    run.mPayload.SetReadPos(0);
    ASSERT_TRUE(capo->DispatchCommand(run));
    // The factor that turns the guard's own 300 into the leader's 301. With the 1.3 on top it is
    // about 1.304, a run speed of 391 after truncation.
    const float pace = 301.0f / 300.0f;
    int matched = 0;
    bool running = false;
    for (int i = 0; i < 60; ++i)
    {
        StepBoth(capo, gunman);
        // The factor of a think that found him already running.
        const bool wasRunning = running;
        running = gunman->GetState() == ECharacterState::RUNNING;
        // Steps where he has just started, is catching up, or the leader isn't running are passed
        // over, since their factor follows other rules.
        if (!wasRunning || !running || gunman->IsCatchingUp() ||
            capo->GetState() != ECharacterState::RUNNING)
            continue;
        const float f = gunman->GetSpeedFactor();
        EXPECT_TRUE(std::fabs(f - pace) < 1e-5f || std::fabs(f - pace * 1.3f) < 1e-5f) << f;
        EXPECT_EQ(gunman->GetRunSpeed(), static_cast<int>(300.0f * f));
        ++matched;
    }
    // Without this the loop could pass over every step and the test would still succeed.
    EXPECT_GT(matched, 0);
}

TEST_F(GunmanTest, GuardSitsWithHisLeaderAndIsReleasedWhenEitherDies)
{
    Soldier* capo = Made(HENCHMAN, 10.0f, 12.5f, 0);
    Gunman* gunman = Made<Gunman>(GUNMAN, 11.0f, 12.5f, 0);
    Command guard = Guard(capo);
    ASSERT_TRUE(gunman->DispatchCommand(guard));
    // Set on the leader directly; the guard has to follow through his own updates, within 40 steps
    // each way.
    capo->SetSitting(true);
    for (int i = 0; i < 40 && !gunman->IsSitting(); ++i)
        StepBoth(capo, gunman);
    EXPECT_TRUE(gunman->IsSitting()) << "sits when his leader sits";
    capo->SetSitting(false);
    for (int i = 0; i < 40 && gunman->IsSitting(); ++i)
        StepBoth(capo, gunman);
    EXPECT_FALSE(gunman->IsSitting());

    // From here only the guard is updated, so he has to notice the death himself.
    capo->SetDamage(capo->GetMaxHitPoints());
    Tick();
    gunman->Update();
    EXPECT_EQ(gunman->GetProtectedCharacter(), nullptr) << "a dead leader lets him go";
    EXPECT_TRUE(capo->GetBodyguards().empty());
}

TEST_F(GunmanTest, DestroyedGuardLeavesTheRing)
{
    // The guard is of the BODYGUARD type this time, made with the same class.
    Soldier* capo = Made(HENCHMAN, 10.0f, 12.5f, 0);
    Gunman* gunman = Made<Gunman>(BODYGUARD, 14.0f, 12.5f, 0);
    Command guard = Guard(capo);
    ASSERT_TRUE(gunman->DispatchCommand(guard));
    StepBoth(capo, gunman, 3);
    EXPECT_EQ(gunman->GetProtectedCharacter(), capo);
    EXPECT_EQ(capo->GetBodyguards().size(), 1u);

    for (std::unique_ptr<Character>& unit : mUnits)
        if (unit.get() == gunman)
        {
            // The ID is read and the slot emptied while the gunman still exists. After the reset
            // his pointer must not be used, and the leader's list must have lost him too, or it
            // would hold a dead pointer.
            gCharacterTable[static_cast<size_t>(gunman->GetID())] = nullptr;
            unit.reset();
        }
    EXPECT_TRUE(capo->GetBodyguards().empty());
}
