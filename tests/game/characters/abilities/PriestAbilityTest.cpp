/*
 * Exercises the two acts of a priest, blessing and cursing, which lower or raise a unit's armor
 * modifier for a limited time. One soldier carries both acts; orders reach them through the
 * soldier's dispatch or, where the answer of each act matters, directly through HandleCommand.
 * StepUntil then runs the simulation until a condition holds or its step limit is used up. The
 * tests lean on the shared clock for the effect's end and on family 0's list of visible characters
 * for the curser's next target.
 */
#include <gtest/gtest.h>

#include "game/characters/abilities/Blesser.h"
#include "game/characters/abilities/Curser.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/families/Family.h"
#include "tests/game/characters/abilities/AbilityGridSupport.h"

using UnitGridSupport::Order;

namespace
{
class PriestAbilityTest : public AbilityGridSupport::AbilityGridTest
{
protected:
    // A gunman of family 0 standing in for the priest, with both acts.
    Soldier* Priest(float x, float y, int level)
    {
        Soldier* priest = Armed(x, y, 0);
        priest->SetLevel(level);
        mBlesser = new Blesser(priest);
        mCurser = new Curser(priest);
        priest->AttachFunction(mBlesser);
        priest->AttachFunction(mCurser);
        return priest;
    }

    // Both point to the acts of the latest priest. Every call of Priest replaces them, and the
    // fixture itself never deletes them.
    Blesser* mBlesser = nullptr;
    Curser* mCurser = nullptr;
};
} // namespace

// The priest walks up, plays the act and changes the target's modifier by
// 0.3 + 0.2 per level for 20 s, gaining 50 experience.
TEST_F(PriestAbilityTest, BlessingAndCursingMoveTheModifierByTheLevelForTwentySeconds)
{
    struct Case
    {
        bool bless;
        int level;
        float before;  // a modifier still running, 1.0 for none
        float after;
        const char* what;
    };
    // Level 2 gives 0.3 + 2 x 0.2 = 0.7, so a blessing takes 1.0 to 0.3 and a curse takes it to
    // 1.7. The last row shows that the change is applied to the running value: 1.5 - 0.3 = 1.2,
    // not 0.7.
    const Case cases[] = {
        {true, 0, 1.0f, 0.7f, "level 0 blessing"},
        {true, 2, 1.0f, 0.3f, "level 2 blessing"},
        {false, 0, 1.0f, 1.3f, "level 0 curse"},
        {false, 2, 1.0f, 1.7f, "level 2 curse"},
        {true, 0, 1.5f, 1.2f, "blessing a cursed unit"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Soldier* priest = Priest(2.5f, 12.5f, c.level);
        // Starts 15 from the priest, outside the range of 10 checked below, so the priest has to
        // walk before he can act. The family follows the act: his own for a blessing, a rival one
        // for a curse.
        Soldier* target = Armed(17.5f, 12.5f, c.bless ? 0 : 1);
        // The earlier effect must still be running when the blessing lands. If it ran out first,
        // the modifier would go back to 1.0 and end the wait below with the wrong value.
        if (c.before != 1.0f)
            target->SetArmorModifier(c.before, gGameTime.GetTime() + 15000);
        Command order = Order({c.bless ? 1101 : 1401, 1, target->GetID()});
        ASSERT_TRUE(priest->DispatchCommand(order));
        EXPECT_EQ(priest->GetStatus(), c.bless ? Blesser::kStatusBlessing : Curser::kStatusCursing);
        const float xp = priest->GetCombatXP();
        ASSERT_TRUE(StepUntil([&] { return target->GetArmorModifier() != c.before; }, 400));
        EXPECT_NEAR(target->GetArmorModifier(), c.after, 1e-5f);
        // The wait stops in the step that changed the modifier, so the end can be compared
        // exactly. In the last case it also shows that the new 20 s replace the 15 s set before
        // and are not added to them.
        EXPECT_EQ(target->GetArmorModificationEndTime(), gGameTime.GetTime() + 20000);
        EXPECT_FLOAT_EQ(priest->GetCombatXP() - xp, 50.0f);
        EXPECT_LE(priest->GetPos().Dist(target->GetPos()), 10.0f) << "within the weapon's range";
        // Kept in a variable because the wait has to run past the end as it stood when the act was
        // done.
        const int endTime = target->GetArmorModificationEndTime();
        ASSERT_TRUE(StepUntil([&] { return gGameTime.GetTime() > endTime; }, 400));
        EXPECT_FLOAT_EQ(target->GetArmorModifier(), 1.0f) << "the effect wears off";
        target->SetPos(-50.0f, -50.0f);
    }
}

// Each order is offered to the blesser first and to the curser only after a refusal, the same
// sequence in which Priest attaches them.
TEST_F(PriestAbilityTest, OrdersAreTakenOnlyOnTheTargetsEachActAllowsAndRefusalsRewind)
{
    Soldier* priest = Priest(2.5f, 2.5f, 0);
    Soldier* own = Armed(12.5f, 2.5f, 0);
    Soldier* enemy = Armed(22.5f, 2.5f, 1);
    Soldier* dead = Armed(32.5f, 2.5f, 1);
    dead->SetDamage(dead->GetMaxHitPoints());
    Character* civilian = CharacterGridSupport::Make<Character>(CIVILIAN_MALE, 5.0f, 5.0f);
    CharacterGridSupport::Register(civilian, 60);
    mUnits.emplace_back(civilian);
    struct Case
    {
        int opcode;
        int mode;
        Character* target;
        int takenBy;  // 0 none, 1 the blesser, 2 the curser
        const char* what;
    };
    // What the forced bit in mode 2 does depends on the opcode: it bars the plain 1 from blessing,
    // changes nothing for 1101 and opens 1401 to an own unit, though never to a dead one.
    const Case cases[] = {
        {1101, 0, own, 1, "bless an own unit"},
        {1, 0, own, 1, "the plain attack opcode blesses an own unit"},
        {1, 2, own, 0, "forced, the plain opcode is no blessing"},
        {1101, 2, own, 1, "the bless order ignores the forced bit"},
        {1101, 0, enemy, 0, "no blessing for an enemy"},
        {1401, 0, enemy, 2, "curse an enemy"},
        {1401, 0, own, 0, "no curse on an own unit"},
        {1401, 2, own, 2, "a forced curse on anyone"},
        {1401, 0, civilian, 0, "no curse on a civilian"},
        {1401, 2, dead, 0, "not even forced on a dead unit"},
        {1, 0, enemy, 0, "the plain opcode never curses"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Command order = Order({c.opcode, c.mode, c.target->GetID()});
        // Both acts are cleared so that the target and step read at the end of the pass come from
        // this order and not from an earlier one.
        mBlesser->CancelAction();
        mCurser->CancelAction();
        const bool bless = mBlesser->HandleCommand(order);
        if (!bless)
        {
            EXPECT_EQ(order.mPayload.ReadInt(), c.opcode) << "rewound for the next reader";
        }
        // The check above has itself read the opcode, so the payload must go back to the start.
        // Otherwise the curser would take the mode for the opcode.
        order.mPayload.Rewind();
        const bool curse = !bless && mCurser->HandleCommand(order);
        if (!curse)
        {
            EXPECT_EQ(order.mPayload.ReadInt(), c.opcode) << "rewound for the next reader";
        }
        EXPECT_EQ(bless ? 1 : (curse ? 2 : 0), c.takenBy);
        if (c.takenBy != 0)
        {
            const TargetedAbility* taken = bless ? static_cast<TargetedAbility*>(mBlesser) : mCurser;
            EXPECT_EQ(taken->GetTargetID(), c.target->GetID());
            // Taking an order only stores the target and stays at step 0; the walk and the act
            // come with later updates.
            EXPECT_EQ(taken->GetStep(), 0);
        }
    }
    int cursor = -1;
    EXPECT_TRUE(priest->QueryCharacterCommand(own, 1, &cursor));
    EXPECT_EQ(cursor, 27);
    EXPECT_TRUE(priest->CanTargetCharacter(enemy, 1401, false));
    // The curser refuses opcode 1 even with the last argument true, while 1401 passed above with
    // it false.
    EXPECT_FALSE(mCurser->CanTargetCharacter(enemy, 1, true)) << "only the curse order";
}

// After a curse the priest goes on to the last enemy his family sees within
// 20 of the first target's place; with none he looks again every 300 ms.
TEST_F(PriestAbilityTest, TheCurserTakesTheLastVisibleEnemyNearTheFirstTargetAndSearchesAgain)
{
    // Seen from the first target, near is 7.5 away, later about 7.9 and far 27.5, which is over
    // the limit of 20. The own unit and the one already cursed stand close by but do not qualify,
    // so only near and later are left.
    Soldier* priest = Priest(2.5f, 12.5f, 0);
    Soldier* first = Armed(12.5f, 12.5f, 1);
    Soldier* near = Armed(20.0f, 12.5f, 1);
    Soldier* later = Armed(15.0f, 20.0f, 1);
    Soldier* far = Armed(40.0f, 12.5f, 1);
    Soldier* ownUnit = Armed(14.0f, 14.0f, 0);
    Soldier* cursed = Armed(14.0f, 10.0f, 1);
    // Runs for 100 s, far longer than the 20 s of a normal curse, so the unit still counts as
    // cursed when the priest looks for his next target.
    cursed->SetArmorModifier(1.3f, gGameTime.GetTime() + 100000);
    for (Character* seen : {static_cast<Character*>(first), static_cast<Character*>(near),
                            static_cast<Character*>(later), static_cast<Character*>(far),
                            static_cast<Character*>(ownUnit), static_cast<Character*>(cursed)})
        gFamilies[0].AddVisibleCharacter(seen);

    Command order = Order({1401, 0, first->GetID()});
    ASSERT_TRUE(priest->DispatchCommand(order));
    ASSERT_TRUE(StepUntil([&] { return mCurser->GetTargetID() != first->GetID(); }, 400));
    // Near is the closer of the two but was added earlier, so this result tells the last in the
    // list apart from the nearest.
    EXPECT_EQ(mCurser->GetTargetID(), later->GetID()) << "the last candidate in the family's order";

    // With every candidate cursed or gone the search waits and comes back.
    ASSERT_TRUE(StepUntil([&] { return mCurser->GetStep() == 4; }, 800));
    // Taken while the act waits in step 4, before the newcomer is visible, so the delay is
    // measured from a search that found nobody.
    const int searched = mCurser->GetSearchTime();
    // A change of state may still be pending, so idling counts both as the next state and as the
    // current one.
    EXPECT_EQ(priest->GetNextState() == ECharacterState::IDLING || priest->GetState() == ECharacterState::IDLING,
              true);
    Soldier* newcomer = Armed(13.0f, 15.0f, 1);
    gFamilies[0].AddVisibleCharacter(newcomer);
    ASSERT_TRUE(StepUntil([&] { return mCurser->GetTargetID() == newcomer->GetID(); }, 20));
    // The new search must come after more than 300 ms, but it can only happen on a step. The upper
    // bound therefore allows two step lengths on top.
    EXPECT_GT(gGameTime.GetTime() - searched, 300);
    EXPECT_LE(gGameTime.GetTime() - searched, 300 + 2 * CharacterGridSupport::kStepLength);
}
