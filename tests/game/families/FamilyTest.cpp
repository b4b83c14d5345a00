/*
 * Exercises the family record of the game: its money, wanted level, respect, bounties, leaders and
 * members, visible-character walks, safehouses and alliances. Most tests follow one path:
 * StartGame sets up the world, the test writes fields of a gFamilies slot directly, calls the
 * method or moves gGameTime and runs Family::UpdateAll, then reads back fields, statistics through
 * Stat and the texts and calls recorded by mPanels. The families, the clock, the random generator
 * and the walk stamp are globals, so table-driven tests set again in each row the fields that row
 * depends on. StartGame has to come before the families are prepared. The string hash test at the
 * end stands apart and uses no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <list>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "tests/game/families/FamilyTestSupport.h"

using FamilyTestSupport::FamilyFixture;
using PopulationTestSupport::AddBusinessBuilding;
using PopulationTestSupport::DrawsSince;

namespace
{
// TEST_F takes the suite name from the fixture class, so this empty subclass makes the tests
// report as FamilyTest while set-up and helpers stay in the shared FamilyFixture.
class FamilyTest : public FamilyFixture
{
};

// One table covers both directions of money. Spending is all or nothing: it empties cash before
// touching savings, or with the flag uses savings only. Income is scaled by the boss mode before
// it reaches a counter, and the money-earned statistic grows by the scaled amount.
TEST_F(FamilyTest, MoneyComesFromCashFirstAndFollowsTheBossMode)
{
    struct Case
    {
        const char* name;
        int cash;
        int savings;
        // As the rows show, 0 pays in full, 1 and 3 pay nothing and 2 pays half. The mode scales
        // income only; the spending rows leave it at 0.
        int bossMode;
        bool use; // UseMoney, else AddMoney
        int amount;
        bool flag; // savingsOnly, or toSavings
        bool ignoreBossMode;
        bool result;
        int cashAfter;
        int savingsAfter;
        int earned; // the money-earned statistic's growth
    };
    // Worked rows: spending 100 from 30 cash and 200 savings takes 30, then 70, leaving 0 and 130.
    // With INT_MAX - 1 cash and 10 savings, spending INT_MAX takes all the cash and 1 from
    // savings, leaving 9; the sum of the two counters would not fit an int. Half of 15 is 7 and
    // half of -15 is -7, since integer division drops the fraction. In the last row the cash stops
    // at INT_MAX but the statistic still grows by the full 100.
    const Case cases[] = {
        {"cash first, then savings", 30, 200, 0, true, 100, false, false, true, 0, 130, 0},
        {"savings only", 30, 200, 0, true, 100, true, false, true, 30, 100, 0},
        {"not enough takes nothing", 30, 50, 0, true, 100, false, false, false, 30, 50, 0},
        {"savings only, not enough", 300, 50, 0, true, 100, true, false, false, 300, 50, 0},
        {"all the cash", 100, 0, 0, true, 100, false, false, true, 0, 0, 0},
        {"counters near the limit compare in 64 bits", INT_MAX - 1, 10, 0, true, INT_MAX, false, false, true, 0, 9, 0},
        {"partial halves, truncating", 0, 0, 2, false, 15, false, false, true, 7, 0, 7},
        {"partial halves a loss toward zero", 0, 0, 2, false, -15, false, false, true, -7, 0, -7},
        {"all pays nothing", 0, 0, 1, false, 15, false, false, true, 0, 0, 0},
        {"war pays nothing", 0, 0, 3, false, 15, true, false, true, 0, 0, 0},
        {"the override pays in full", 0, 0, 1, false, 15, true, true, true, 0, 15, 15},
        {"no boss pays in full", 5, 0, 0, false, 15, false, false, true, 20, 0, 15},
        {"a counter stops at its limit", INT_MAX - 5, 0, 0, false, 100, false, false, true, INT_MAX, 0, 100},
    };
    StartGame();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Family& family = gFamilies[1];
        family.mCash = c.cash;
        family.mSavings = c.savings;
        family.mBossMode = c.bossMode;
        // Statistics run on across the rows, so each row compares the growth since this reading
        // rather than the total.
        const int earnedBefore = Stat(1, GameStatistics::CAT_MONEY_EARNED);
        // Income rows take no result from AddMoney and keep this true, which is why their expected
        // result is true in the table.
        bool result = true;
        if (c.use)
            result = family.UseMoney(c.amount, c.flag);
        else
            family.AddMoney(c.amount, c.flag, c.ignoreBossMode);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(family.mCash, c.cashAfter);
        EXPECT_EQ(family.mSavings, c.savingsAfter);
        EXPECT_EQ(Stat(1, GameStatistics::CAT_MONEY_EARNED) - earnedBefore, c.earned);
    }
}

// The total of both counters is clamped to the int range at both ends instead of wrapping: INT_MAX
// twice reads as INT_MAX, and INT_MIN with -10 reads as INT_MIN.
TEST_F(FamilyTest, HasMoneyAndGetMoneyDoNotOverflow)
{
    StartGame();
    Family& family = gFamilies[1];
    family.mCash = INT_MAX;
    family.mSavings = INT_MAX;
    EXPECT_TRUE(family.HasMoney(INT_MAX));
    EXPECT_EQ(family.GetMoney(), INT_MAX);
    family.mSavings = 10;
    // With the second argument true only savings count. Cash is still INT_MAX here, so the refusal
    // of 11 against savings of 10 shows that cash is left out.
    EXPECT_TRUE(family.HasMoney(10, true));
    EXPECT_FALSE(family.HasMoney(11, true)) << "the first counter alone";
    family.mCash = INT_MIN;
    family.mSavings = -10;
    EXPECT_EQ(family.GetMoney(), INT_MIN);
}

// The same failed payment is made by two families. Slot 1 fails silently and slot 0, the local
// player's, gets the message, so the empty check has to come before slot 0 tries.
TEST_F(FamilyTest, OnlyTheLocalFamilyIsToldItIsLowOnCash)
{
    StartGame();
    EXPECT_FALSE(gFamilies[1].UseMoney(5, false));
    EXPECT_TRUE(mPanels.Messages().empty());
    EXPECT_FALSE(gFamilies[0].UseMoney(5, false));
    ASSERT_EQ(mPanels.Messages().size(), 1u);
    EXPECT_EQ(mPanels.Messages()[0], "We're low on cash!");
}

// Each row adds to the level, checks it at once, then lets one second pass and checks the fall.
// Adding caps at 999 but does not stop at 0; the lower bound is applied by the pass.
TEST_F(FamilyTest, WantedLevelRisesDampedAndFallsOnceASecond)
{
    struct Case
    {
        const char* name;
        int start;
        bool damped;
        int add;
        int afterAdd;
        int afterPass;
    };
    // The pass takes off 4 and stops at 0: 10 becomes 6, while 3 would become -1 and so ends at 0.
    // Damped, an addition of 10 counts as 10 / 4 = 2 in whole numbers. 500 plus 1000 is cut to 999
    // and then falls to 995. 2 minus 10 gives -8, which the pass brings back to 0.
    const Case cases[] = {
        {"3 falls to 0", 3, false, 0, 3, 0},
        {"10 falls to 6", 10, false, 0, 10, 6},
        {"damped adds a quarter", 0, true, 10, 2, 0},
        {"capped at 999", 500, false, 1000, 999, 995},
        {"below 0 comes back to 0", 2, false, -10, -8, 0},
        {"the start value -1 becomes 0", -1, false, 0, -1, 0},
    };
    StartGame();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Family& family = gFamilies[0];
        family.mWantedLevel = c.start;
        family.mWantedDamped = c.damped;
        family.AddWantedLevel(c.add);
        EXPECT_EQ(family.mWantedLevel, c.afterAdd);
        // The clock moves on by one second per row so that the pass has exactly one fall to apply.
        // Without the move it would have no new second to work off.
        NextSecond();
        Family::UpdateAll();
        EXPECT_EQ(family.mWantedLevel, c.afterPass);
    }
    // Unlike adding, setting clamps at both ends straight away: 5000 becomes 999 and -3 becomes 0
    // with no pass in between.
    gFamilies[0].SetWantedLevel(5000);
    EXPECT_EQ(gFamilies[0].GetWantedLevel(), 999);
    gFamilies[0].SetWantedLevel(-3);
    EXPECT_EQ(gFamilies[0].GetWantedLevel(), 0);
}

TEST_F(FamilyTest, AComputerFamilyIsNeverWanted)
{
    StartGame(2, 1);
    // The field is given a real value to show that the getter, not the stored level, is what
    // reports 0 for a computer family.
    gFamilies[1].mWantedLevel = 400;
    EXPECT_EQ(gFamilies[1].GetWantedLevel(), 0);
    EXPECT_TRUE(gFamilies[1].IsAIControlled());
    EXPECT_FALSE(gFamilies[0].IsAIControlled());
}

// The cap depends on the number of members: 200 with none and 264 with three soldiers and one
// worker, so 64 more for four people. Respect approaches the cap from below over many passes, but
// falls to it in a single pass when the cap sinks beneath it.
TEST_F(FamilyTest, RespectClimbsToItsCapOfMembersOncePerSecond)
{
    StartGame();
    Family& family = gFamilies[0];
    std::vector<Mafioso*> members = {Unit(), Unit(), Unit(), Unit(DANCER)};
    family.AddSoldier(members[0]);
    family.AddSoldier(members[1]);
    family.AddSoldier(members[2]);
    family.AddWorker(members[3]);
    EXPECT_EQ(family.GetRespectCap(), 264);
    for (int pass = 0; pass < 64; ++pass)
    {
        NextSecond();
        Family::UpdateAll();
    }
    EXPECT_EQ(family.GetRespect(), 264);
    NextSecond();
    Family::UpdateAll();
    EXPECT_EQ(family.GetRespect(), 264) << "it stays at the cap";
    // Raising respect directly obeys the same cap, so 50 more at 264 changes nothing.
    family.RaiseRespect(50);
    EXPECT_EQ(family.GetRespect(), 264);
    // Taking the four members out of play lowers the cap to 200, and the next pass cuts the
    // respect from 264 to match.
    for (Mafioso* member : members)
        mWorld->DeActivateCharacter(member->GetID(), false);
    NextSecond();
    Family::UpdateAll();
    EXPECT_EQ(family.GetRespect(), 200) << "above the cap it drops to it";
    // Taking away more than there is stops at 0 rather than going negative.
    family.ReduceRespect(500);
    EXPECT_EQ(family.GetRespect(), 0);
    struct Tier
    {
        int respect;
        int tier;
    };
    // The values sit on both sides of each threshold: tier 1 starts at 100, tier 2 at 600 and tier
    // 3 at 900, each lower bound belonging to the higher tier.
    for (const Tier& t : {Tier{0, 0}, Tier{99, 0}, Tier{100, 1}, Tier{599, 1}, Tier{600, 2}, Tier{899, 2}, Tier{900, 3}})
    {
        family.mRespect = t.respect;
        EXPECT_EQ(family.GetRespectTier(), t.tier) << t.respect;
    }
}

TEST_F(FamilyTest, TheOnceASecondPassCatchesUpOneSecondPerStep)
{
    StartGame();
    gFamilies[0].mWantedLevel = 100;
    // The clock jumps over six seconds at once, but each call of UpdateAll works off only one of
    // them. Three calls bring the last handled second to 3000 ms and lower the wanted level by 3 *
    // 4, from 100 to 88; the remaining seconds wait for later calls.
    gGameTime.SetStep(100); // 6400 ms
    for (int step = 0; step < 3; ++step)
        Family::UpdateAll();
    EXPECT_EQ(gFamilyLastSecond, 3000);
    EXPECT_EQ(gFamilies[0].mWantedLevel, 88);
}

// Two things decide the payment: the contract mode says whether this killer may collect at all,
// and the killer's boss mode then scales the sum as it does for other income. The target's cost
// and contract family are cleared in every row, even when nobody is paid.
TEST_F(FamilyTest, BountiesArePaidByModeAndBossMode)
{
    struct Case
    {
        const char* name;
        // 0 means no contract, 1 a contract any killer's family may collect, and 2 one that pays
        // only the family that placed it. 3 is the state after the contract is settled or closed.
        int contractMode;
        bool killerPlaced;
        bool noKiller;
        int killerBossMode;
        int paid;
        int modeAfter;
        bool message;
    };
    // With a cost of 15, boss mode 2 pays 15 / 2 = 7 while the message still says $15. Modes 1 and
    // 3 pay 0, yet the contract counts as completed and is announced. A mode 2 contract whose
    // target falls to another family stays in mode 2, although its cost and family are cleared.
    const Case cases[] = {
        {"open contract", 1, false, false, 0, 15, 3, true},
        {"partial halves, the text shows the sum", 1, false, false, 2, 7, 3, true},
        {"all pays nothing but tells", 1, false, false, 1, 0, 3, true},
        {"war pays nothing but tells", 1, false, false, 3, 0, 3, true},
        {"no killer closes it", 1, false, true, 0, 0, 3, false},
        {"family contract, its own killer", 2, true, false, 0, 15, 3, false},
        {"family contract, another killer", 2, false, false, 0, 0, 2, false},
        {"no contract", 0, false, false, 0, 0, 0, false},
    };
    StartGame(3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mPanels.Clear();
        Family& placer = gFamilies[1];
        // In the row without a killer this still refers to slot 0. PayBounty gets a null pointer
        // there, and the family is used to check that its cash and statistics did not move.
        Family& killer = c.killerPlaced ? placer : gFamilies[0];
        killer.mCash = 0;
        killer.mBossMode = c.killerBossMode;
        const int slot = killer.mIndex;
        const int collectedBefore = Stat(slot, GameStatistics::CAT_CONTRACTS_COMPLETED);
        const int earnedBefore = Stat(slot, GameStatistics::CAT_MONEY_EARNED);
        Mafioso* target = Unit();
        target->SetContractMode(c.contractMode);
        target->SetContractFamily(&placer);
        target->SetContractCost(15);
        Family::PayBounty(&placer, c.noKiller ? nullptr : &killer, target);
        EXPECT_EQ(killer.mCash, c.noKiller ? 0 : c.paid);
        EXPECT_EQ(target->GetContractMode(), c.modeAfter);
        // Completion is counted by the right to collect, not by the money received, so rows that
        // pay 0 because of the boss mode still expect one more completed contract.
        const bool collected = !c.noKiller && (c.contractMode == 1 || (c.contractMode == 2 && c.killerPlaced));
        EXPECT_EQ(Stat(slot, GameStatistics::CAT_CONTRACTS_COMPLETED) - collectedBefore, collected ? 1 : 0);
        EXPECT_EQ(Stat(slot, GameStatistics::CAT_MONEY_EARNED) - earnedBefore, c.noKiller ? 0 : c.paid);
        EXPECT_EQ(target->GetContractCost(), 0);
        EXPECT_EQ(target->GetContractFamily(), nullptr);
        EXPECT_EQ(mPanels.Messages(), c.message ? std::vector<std::string>{"Bounty paid: $15!"}
                                               : std::vector<std::string>{});
        killer.mBossMode = 0;
    }
    // A missing target has to be tolerated. There is nothing to compare afterwards; the test
    // passes if the call returns.
    Family::PayBounty(&gFamilies[1], &gFamilies[0], nullptr);
}

// Numbers 0 to 5 go to leaders in order of appointment: boss, consigliere, then the first four
// lieutenants. The count only moves forward, so a leader who leaves empties his entry without
// making the number available again.
TEST_F(FamilyTest, RosterNumbersAreHandedOutOnceAndNeverGivenBack)
{
    StartGame();
    Family& family = gFamilies[0];
    std::vector<Mafioso*> units;
    for (int i = 0; i < 7; ++i)
        units.push_back(Unit(PELNO));
    family.SetCapo(units[0]);
    family.SetConsigliere(units[1]);
    for (int slot = 0; slot < 5; ++slot)
        family.SetCapoSotto(slot, units[static_cast<size_t>(slot + 2)]);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(units[static_cast<size_t>(i)]->GetRosterNumber(), i);
        EXPECT_EQ(family.mRoster[i], units[static_cast<size_t>(i)]);
    }
    // Running out of numbers does not block the appointment: the seventh leader keeps number -1
    // but still gets the lieutenant's rank 4.
    EXPECT_EQ(units[6]->GetRosterNumber(), -1) << "the seventh appointee gets none";
    EXPECT_EQ(units[6]->GetRank(), 4);
    family.SetCapoSotto(4, units[1]);
    EXPECT_EQ(units[1]->GetRosterNumber(), 1) << "appointed twice keeps its number";
    EXPECT_EQ(family.mRosterCount, 6);

    // Leaving play clears both the roster entry and the lieutenant slot. The count stays at 6, so
    // number 2 is not given to a later leader.
    mWorld->DeActivateCharacter(units[2]->GetID(), false);
    EXPECT_EQ(family.mRoster[2], nullptr);
    EXPECT_EQ(family.mRosterCount, 6) << "the number stays used";
    EXPECT_EQ(family.GetCapoSotto(0), nullptr);
}

// The family may hold as many members as its leaders' capacities add up to: 3 from the boss and 2
// from one lieutenant. The other lieutenant's 10 are left out because he is under the overlord's
// control.
TEST_F(FamilyTest, MemberCapacityCountsOnlyTheFamilysOwnLeaders)
{
    StartGame();
    Family& family = gFamilies[0];
    Mafioso* capo = Unit(PELNO);
    Mafioso* lieutenant = Unit(PELNO);
    Mafioso* overlords = Unit(PELNO);
    capo->SetMemberCapacity(3);
    lieutenant->SetMemberCapacity(2);
    overlords->SetMemberCapacity(10);
    overlords->SetNPCBossControlled(true);
    family.SetCapo(capo);
    family.SetCapoSotto(0, lieutenant);
    family.SetCapoSotto(1, overlords);
    EXPECT_EQ(family.GetMemberCapacity(), 5);
    std::vector<Mafioso*> recruits;
    // Two more recruits than the capacity are offered; the first five get in and the last two are
    // turned away.
    for (int i = 0; i < 7; ++i)
    {
        recruits.push_back(Unit());
        family.AddMember(recruits.back());
    }
    EXPECT_EQ(family.mMemberIds.size(), 5u);
    EXPECT_FALSE(family.CanAddMember());
    // The second argument chooses between two ways of removal. False writes -1 over the id, so the
    // entries behind it keep their positions; true erases the entry and shortens the list. After
    // both calls four entries remain, one of them the -1.
    family.RemoveMember(recruits[1], false);
    EXPECT_EQ(*std::next(family.mMemberIds.begin()), -1) << "kept in place";
    family.RemoveMember(recruits[0], true);
    EXPECT_EQ(family.mMemberIds.size(), 4u);
    // The same unit is offered ten times. The list takes it repeatedly and stops at 8 entries, so
    // it limits its length but does not refuse duplicates.
    for (int i = 0; i < 10; ++i)
        family.AddSuperUnitMember(recruits[0]);
    EXPECT_EQ(family.mSuperUnitIds.size(), 8u);
}

// Roles go by rank: 5 soldier, 4 lieutenant, 3 consigliere, 2 boss. A soldier moves up only into a
// free lieutenant slot, and a lieutenant or the consigliere only into a vacant boss's seat;
// otherwise the rank stays as it was.
TEST_F(FamilyTest, PromotionTakesAFamilySoldierUpOneRole)
{
    struct Case
    {
        const char* name;
        ECharacterType type;
        int role; // 5 soldier, 4 lieutenant, 3 consigliere
        bool lieutenantsFull;
        bool hasCapo;
        bool promoted;
        int rankAfter;
    };
    // The first two rows differ only in the unit's type, so the refusal of the second comes from
    // the type and not from the family's state.
    const Case cases[] = {
        {"a soldier becomes a lieutenant", PELNO, 5, false, true, true, 4},
        {"a hired soldier is not promoted", GUNMAN, 5, false, true, false, 5},
        {"no free lieutenant slot", PELNO, 5, true, true, false, 5},
        {"a lieutenant takes the empty boss's seat", PELNO, 4, false, false, true, 2},
        {"a lieutenant under a boss stays", PELNO, 4, false, true, false, 4},
        {"the consigliere takes the empty boss's seat", PELNO, 3, false, false, true, 2},
    };
    StartGame();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All rows share slot 0, so it is emptied here to keep leaders of an earlier row from
        // filling the slots. The index is then written back, since it ties the record to its place
        // in gFamilies.
        gFamilies[0].Init();
        gFamilies[0].mIndex = 0;
        Family& family = gFamilies[0];
        if (c.hasCapo)
            family.SetCapo(Unit(PELNO));
        if (c.lieutenantsFull)
            for (int slot = 0; slot < 5; ++slot)
                family.SetCapoSotto(slot, Unit(PELNO));
        Mafioso* unit = Unit(c.type);
        if (c.role == 5)
            family.AddSoldier(unit);
        else if (c.role == 4)
            family.SetCapoSotto(2, unit);
        else
            family.SetConsigliere(unit);
        EXPECT_EQ(family.PromoteToRank(unit), c.promoted);
        EXPECT_EQ(unit->GetRank(), c.rankAfter);
        if (c.promoted && c.rankAfter == 2)
        {
            EXPECT_EQ(family.GetCapo(), unit);
            EXPECT_EQ(family.GetConsigliere(), nullptr);
            EXPECT_EQ(family.GetCapoSotto(2), nullptr);
        }
        if (c.promoted && c.rankAfter == 4)
        {
            // The promoted soldier lands in the first free slot, which is 0 because the family has
            // no lieutenants in this row.
            EXPECT_EQ(family.GetCapoSotto(0), unit);
            EXPECT_EQ(family.GetNumSoldiers(), 0) << "a promoted soldier leaves the soldiers";
        }
    }
}

// The call returns the character it removed, or null if he held no place in the family. The
// soldier is also entered as member, super unit and favor prospect beforehand, to show that one
// removal clears those references along with his role.
TEST_F(FamilyTest, RemoveCharacterGoesByMemberKindThenRank)
{
    StartGame();
    Family& family = gFamilies[0];
    Mafioso* capo = Unit(PELNO);
    Mafioso* soldier = Unit();
    Mafioso* worker = Unit(DANCER);
    Mafioso* associate = Unit(PELNO_1);
    Mafioso* stranger = Unit();
    // A soldier starts at rank 5; this one holds no rank at all.
    stranger->SetRank(0);
    family.SetCapo(capo);
    family.AddSoldier(soldier);
    family.AddWorker(worker);
    // An associate is of member kind 0; the unit classes set it.
    Mafioso relative(PELNO_2, 0);
    family.AddAssociate(&relative);
    capo->SetMemberCapacity(4);
    family.AddMember(soldier);
    family.mSuperUnitIds.push_back(soldier->GetID());
    family.mFavorProspectId = soldier->GetID();
    EXPECT_EQ(family.RemoveCharacter(soldier), soldier);
    EXPECT_EQ(family.GetNumSoldiers(), 0);
    EXPECT_TRUE(family.mMemberIds.empty());
    EXPECT_TRUE(family.mSuperUnitIds.empty());
    EXPECT_EQ(family.mFavorProspectId, -1);
    EXPECT_EQ(family.RemoveCharacter(worker), worker);
    EXPECT_TRUE(family.GetWorkers().empty());
    EXPECT_EQ(family.RemoveCharacter(&relative), &relative);
    EXPECT_TRUE(family.GetAssociates().empty());
    EXPECT_EQ(family.RemoveCharacter(capo), capo);
    EXPECT_EQ(family.GetCapo(), nullptr);
    EXPECT_EQ(family.RemoveCharacter(stranger), nullptr) << "rank 0 holds no role";
    EXPECT_EQ(family.RemoveCharacter(Civilian()), nullptr) << "no member kind";
    (void)associate;
}

// A character leaving play is forgotten by every family, in every place a
// record keeps it: other families keep spouses, children and roster entries too.
TEST_F(FamilyTest, ACharacterLeavingPlayIsForgottenByEveryFamily)
{
    StartGame(3);
    // One character is put in several places of three families at once, so that a clean-up which
    // stopped at his own family or at the first match would leave a pointer behind.
    Mafioso* boss = Unit(PELNO);
    gFamilies[0].SetCapo(boss);
    gFamilies[0].AddSoldier(boss);
    gFamilies[1].SetSpouse(boss);
    gFamilies[2].mChildren.push_back(boss);
    gFamilies[2].SetCapoSotto(3, boss);
    mWorld->DeActivateCharacter(boss->GetID(), false);
    for (const Family& family : gFamilies)
    {
        EXPECT_EQ(family.GetCapo(), nullptr);
        EXPECT_EQ(family.GetSpouse(), nullptr);
        EXPECT_TRUE(family.mChildren.empty());
        EXPECT_TRUE(family.GetSoldiers().empty());
        for (int slot = 0; slot < Family::kNumCapoSottos; ++slot)
            EXPECT_EQ(family.GetCapoSotto(slot), nullptr);
        for (const Character* entry : family.mRoster)
            EXPECT_EQ(entry, nullptr);
    }
    // The boss took the first number of family 0. His entry is cleared but the number remains
    // used.
    EXPECT_EQ(gFamilies[0].mRosterCount, 1);
}

// The overlord's units are walked in id order; each qualifying one takes one
// draw, the office holder too although it never passes.
TEST_F(FamilyTest, TheEndOfTheOverlordDrawsOncePerUnitAndSortsThemOut)
{
    StartGame();
    Family& family = gFamilies[0];
    Mafioso* capo = Unit(PELNO);
    family.SetCapo(capo);
    // Room for a single member forces both outcomes: the first unit to pass its draw joins and
    // later ones that pass have to leave.
    capo->SetMemberCapacity(1);
    // The office holder as the unit classes will make him: a mafioso.
    Mafioso* office = new Mafioso(NPCBOSS);
    WorldTestSupport::Insert(office);
    std::vector<Mafioso*> crew = {Unit(), Unit(), Unit(), office};
    for (Mafioso* unit : crew)
    {
        family.AddSoldier(unit);
        unit->SetNPCBossControlled(true);
        family.AddVisibleCharacter(unit);
    }
    // Two visible characters that must not draw: one soldier who is not under the overlord, and
    // one who is but holds no rank and belongs to another family. Either of them drawing would
    // raise the count above 4 and shift the later results.
    Mafioso* free = Unit();
    family.AddSoldier(free);
    family.AddVisibleCharacter(free);
    Mafioso* stranger = Unit();
    // A soldier starts at rank 5; this one holds no rank at all.
    stranger->SetRank(0);
    gFamilies[1].AddSoldier(stranger);
    stranger->SetNPCBossControlled(true);
    family.AddVisibleCharacter(stranger);
    // The mode is written directly so that the call below is a real change from 1 to 0, which is
    // what sets off the sorting.
    family.mBossMode = 1;

    gRandomGeneral.Seed(4242);
    // Two copies are taken for two uses: one stays untouched to count the draws, the other is
    // advanced below to replay them.
    DeterministicRandom before = gRandomGeneral;
    DeterministicRandom copy = gRandomGeneral;
    family.SetBossMode(0);
    EXPECT_EQ(DrawsSince(before, gRandomGeneral), 4) << "one draw per unit of the overlord's";

    // Ids are walked in ascending order, each qualifying unit drawing once.
    std::vector<Mafioso*> walked = crew;
    std::sort(walked.begin(), walked.end(), [](Mafioso* a, Mafioso* b) { return a->GetID() < b->GetID(); });
    std::list<int> members;
    std::list<int> leaving;
    for (Mafioso* unit : walked)
    {
        // The draw comes before the office holder is sorted out, because he uses one up as well.
        // Skipping it would give the units after him the wrong numbers.
        const float draw = copy.NextFloat();
        // A unit passes with a draw below 0.7. One that fails, and the office holder whatever he
        // draws, stays under the overlord's control.
        if (unit == office || !(draw < 0.7f))
        {
            EXPECT_TRUE(unit->IsNPCBossControlled()) << unit->GetID();
            continue;
        }
        if (members.size() < 1)
        {
            members.push_back(unit->GetID());
            EXPECT_FALSE(unit->IsNPCBossControlled()) << unit->GetID();
        }
        else
            leaving.push_back(unit->GetID());
    }
    // Both lists must have entries, or the comparisons below would hold without showing anything
    // about joining or leaving.
    ASSERT_FALSE(members.empty()) << "this seed lets one join";
    ASSERT_FALSE(leaving.empty()) << "and sends one away";
    EXPECT_EQ(family.mMemberIds, members);
    EXPECT_EQ(family.mLeavingIds, leaving);
    EXPECT_TRUE(crew[3]->IsNPCBossControlled()) << "the office holder never joins";
    EXPECT_EQ(family.GetBossMode(), 0);
    EXPECT_EQ(mPanels.Messages(), std::vector<std::string>{"Lorvanzo is dead! You are the Boss now!"});

    // The leavers become prospects at the next update.
    const size_t active = gActiveCharacterIDs.size();
    Family::UpdateAll();
    EXPECT_TRUE(family.mLeavingIds.empty());
    EXPECT_EQ(gActiveCharacterIDs.size(), active) << "each leaver is replaced by a prospect";
    // A freed id may have been handed to one of the new prospects. The id of a leaver is therefore
    // either empty or belongs to a prospect.
    for (int id : leaving)
        EXPECT_EQ(Character::FromID(id) == nullptr || Character::FromID(id)->GetType() == PROSPECT, true);

    // Setting the mode it already has must do nothing: a repeated sort would use up random draws,
    // changing later results, and repeat the message.
    DeterministicRandom unchanged = gRandomGeneral;
    mPanels.Clear();
    family.SetBossMode(0);
    EXPECT_EQ(DrawsSince(unchanged, gRandomGeneral), 0) << "no draw when the mode is unchanged";
    EXPECT_TRUE(mPanels.Messages().empty());
}

TEST_F(FamilyTest, WalksSkipFreeIdsAndWhatAnEnclosingWalkTook)
{
    StartGame();
    Family& family = gFamilies[0];
    std::vector<Mafioso*> units = {Unit(), Unit(), Unit()};
    // Ids come from the back of the free list: the walk goes by ascending id.
    std::sort(units.begin(), units.end(), [](Mafioso* a, Mafioso* b) { return a->GetID() < b->GetID(); });
    for (Mafioso* unit : units)
        family.AddVisibleCharacter(unit);
    // Adds an id that none of the three units holds, to be skipped by the walk. The id after the
    // first unit's is preferred, since it lies between two units; if the second unit has it, 5 is
    // used.
    family.mVisibleCharacterIds.emplace(units[0]->GetID() + 1 == units[1]->GetID() ? 5 : units[0]->GetID() + 1, 0);
    family.BeginCharacterIteration();
    EXPECT_EQ(family.NextCharacter(), units[0]);
    // A nested walk of another family takes its own stamp: it sees the
    // characters the outer walk took already.
    gFamilies[1].AddVisibleCharacter(units[0]);
    gFamilies[1].AddVisibleCharacter(units[1]);
    gFamilies[1].BeginCharacterIteration();
    EXPECT_EQ(gFamilies[1].NextCharacter(), units[0]);
    EXPECT_EQ(gFamilies[1].NextCharacter(), units[1]);
    EXPECT_EQ(gFamilies[1].NextCharacter(), nullptr);
    // The outer walk goes on where it was, past the free id.
    EXPECT_EQ(family.NextCharacter(), units[1]);
    // A character that leaves while the walk runs is not returned.
    mWorld->DeActivateCharacter(units[2]->GetID(), false);
    EXPECT_EQ(family.NextCharacter(), nullptr);
    // Asking again after the end keeps giving null, and the pass counter is back at 0, so a
    // finished walk leaves nothing open.
    EXPECT_EQ(family.NextCharacter(), nullptr);
    EXPECT_EQ(family.mIterationPass, 0);

    family.mVisibleCharacterIds.clear();
    family.BeginCharacterIteration();
    EXPECT_EQ(family.NextCharacter(), nullptr);
}

// The stamp is a global shared by the families and rises with each walk begun. A new game must
// reset it, or its walks would start from a number left by the previous game.
TEST_F(FamilyTest, EveryGameStartsItsWalksAlike)
{
    StartGame();
    Mafioso* unit = Unit();
    gFamilies[0].AddVisibleCharacter(unit);
    // These walks are begun but not run to their end; beginning alone moves the stamp from 0 to 5.
    for (int i = 0; i < 5; ++i)
        gFamilies[0].BeginCharacterIteration();
    EXPECT_EQ(gFamilyIterationStamp, 5);
    mWorld->Clear();
    mWorld->Init(true, true);
    EXPECT_EQ(gFamilyIterationStamp, 0);
    // The new game's first walk, stamp 0, sees a character of id 0.
    Mafioso* first = Unit();
    gFamilies[0].AddVisibleCharacter(first);
    gFamilies[0].BeginCharacterIteration();
    EXPECT_EQ(gFamilies[0].NextCharacter(), first);
}

TEST_F(FamilyTest, VehicleWalkSkipsEmptySlots)
{
    StartGame();
    // Two vehicle ids are known but no vehicle exists behind them, so the walk has to pass over
    // both and end with null.
    gFamilies[0].mKnownVehicleIds = {0, 3};
    gFamilies[0].BeginVehicleIteration();
    EXPECT_EQ(gFamilies[0].NextVehicle(), nullptr) << "no vehicles in play";
}

// The age is the current step minus the step last drawn. At step 10, last drawn at 8, the gap is 2
// and the first-seen step stays -1; at step 11 the gap is 3 and it becomes 11.
TEST_F(FamilyTest, FirstSeenMovesOnlyAfterMoreThanTwoUnseenSteps)
{
    StartGame();
    Mafioso* unit = Unit();
    gGameTime.SetStep(10);
    unit->SetLastDrawnStep(8);
    gFamilies[0].AddVisibleCharacter(unit);
    EXPECT_EQ(Family::GetFirstSeenStep(unit->GetID()), -1) << "seen two steps ago";
    // Losing sight moves the id into the remembered set, and seeing the character again takes it
    // out.
    gFamilies[0].RemoveVisibleCharacter(unit);
    EXPECT_EQ(gFamilies[0].mRememberedCharacterIds.count(unit->GetID()), 1u);
    gGameTime.SetStep(11);
    gFamilies[0].AddVisibleCharacter(unit);
    EXPECT_EQ(Family::GetFirstSeenStep(unit->GetID()), 11);
    EXPECT_EQ(gFamilies[0].mRememberedCharacterIds.count(unit->GetID()), 0u);
}

TEST_F(FamilyTest, KillLeaderIsTheUniquelyHighestEveryMinute)
{
    StartGame();
    gFamilies[2].mKillCount = 4;
    gFamilies[5].mKillCount = 3;
    // Steps last 64 ms, so 60000 / 64 is cut to 937. One step less is 59904 ms, before the minute;
    // one step more is 60032 ms, just after it.
    gGameTime.SetStep(60000 / World::kStepLength - 1);
    Family::UpdateKillLeader();
    EXPECT_EQ(Family::GetKillLeader(), -1) << "not before the minute";
    gGameTime.SetStep(60000 / World::kStepLength + 1);
    Family::UpdateKillLeader();
    EXPECT_EQ(Family::GetKillLeader(), 2);
    // The lead is worked out afresh at the next minute: with 4 kills each, families 2 and 5 tie
    // and the former leader loses the title to -1.
    gFamilies[5].mKillCount = 4;
    gGameTime.SetStep(120000 / World::kStepLength + 1);
    Family::UpdateKillLeader();
    EXPECT_EQ(Family::GetKillLeader(), -1) << "a tie has no leader";
}

// The configured armour factor applies to the player's family only when the game is both hosted
// and single-player. The XP limit does not depend on this: it is 520 in all three rows, the
// configured 500 plus the boss's 20.
TEST_F(FamilyTest, DifficultyArmourOnlyUnderASinglePlayerHost)
{
    struct Case
    {
        const char* name;
        bool hosting;
        bool singlePlayer;
        float armor;
    };
    const Case cases[] = {
        {"single-player host", true, true, 1.25f},
        {"multiplayer host", true, false, 1.0f},
        {"client", false, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The role is set before the game starts, so that it is in place when the first UpdateAll
        // works out the factors.
        mWorld->SetHosting(c.hosting, c.singlePlayer);
        StartGame(2, 1, "ArmorNormal=1.25\nMaxCapoXP=500\n");
        Mafioso* capo = Unit(PELNO);
        capo->AddCombatXP(20.0f);
        gFamilies[0].SetCapo(capo);
        gFamilies[1].SetCapo(Unit(PELNO));
        Family::UpdateAll();
        EXPECT_FLOAT_EQ(gFamilies[0].mArmorFactor, c.armor);
        EXPECT_FLOAT_EQ(gFamilies[0].mCapoXPLimit, 520.0f);
        EXPECT_FLOAT_EQ(gFamilies[1].mArmorFactor, 1.0f) << "a computer family keeps its armour";
        EXPECT_FLOAT_EQ(gFamilies[1].mCapoXPLimit, 1000000000.0f);
        // An arbitrary value is written over the factor to show that later updates leave it alone.
        // EndGame then closes the game so that the next row gets its own first update.
        gFamilies[0].mArmorFactor = 3.0f;
        Family::UpdateAll();
        EXPECT_FLOAT_EQ(gFamilies[0].mArmorFactor, 3.0f) << "once a game";
        EndGame();
    }
}

TEST_F(FamilyTest, ContractCooldownEndsAfterAMinute)
{
    StartGame();
    // A start time of 0 means a cooldown running since the beginning, and -1 means none. With 64
    // ms steps, 937 steps give 59968 ms and it still runs; 938 give 60032 ms and it ends,
    // switching the timer display off.
    gContractStartTime = 0;
    gGameTime.SetStep(60000 / World::kStepLength);
    Family::UpdateAll();
    EXPECT_EQ(gContractStartTime, 0);
    gGameTime.SetStep(60000 / World::kStepLength + 1);
    Family::UpdateAll();
    EXPECT_EQ(gContractStartTime, -1);
    EXPECT_EQ(mPanels.Calls(), std::vector<std::string>{"timer off"});
}

// Follows a family from three buildings down to none and back to one. The countdown depends on
// safehouses, not on buildings: it starts although the shop is still owned, and gaining a
// safehouse again stops it.
TEST_F(FamilyTest, SafehousesKeepTheFirstAsMainAndCountDownWhenTheLastIsLost)
{
    StartGame();
    Family& family = gFamilies[0];
    Building* first = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(0, 0), EBusinessType::SAFEHOUSE_1);
    Building* second = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(4, 0), EBusinessType::SAFEHOUSE_2);
    Building* shop = AddBusinessBuilding(EBusinessKind::GENERAL, VX::Vec2i(8, 0), EBusinessType::PAWN_SHOP);
    gGameTime.SetStep(10);
    // The shop goes in first so that position 0 of the list is not a safehouse; the main safehouse
    // must be found by kind.
    family.AddBuilding(shop);
    family.AddBuilding(first);
    family.AddBuilding(second);
    EXPECT_EQ(family.GetSafehouse(), first) << "the first safehouse in the list, not the first building";
    EXPECT_EQ(family.GetOwnedBuilding(0), shop);
    EXPECT_EQ(family.GetOwnedBuilding(3), nullptr);
    EXPECT_EQ(family.GetOwnedBuilding(-1), nullptr);
    EXPECT_EQ(mPanels.Messages(),
              std::vector<std::string>({"You've taken a safehouse!", "You've taken a safehouse!"}));
    EXPECT_EQ(family.mBusinessTypes.size(), 3u);
    EXPECT_EQ(Stat(0, GameStatistics::CAT_BUSINESSES_OWNED_PEAK), 3);

    family.RemoveBuilding(first);
    EXPECT_EQ(family.mSafehouseLostTime, -1) << "one safehouse is left";
    EXPECT_TRUE(mPanels.Calls().empty());
    family.RemoveBuilding(second);
    EXPECT_EQ(family.mSafehouseLostTime, gGameTime.GetTime());
    EXPECT_EQ(mPanels.Calls(), std::vector<std::string>{"start 300000"});
    EXPECT_EQ(mPanels.Messages().back(), "You've lost your main safehouse!");
    // The loss happened at step 10 and the limit is 300000 ms. 4687 steps later 299968 ms have
    // passed and it is not yet over; one more step makes 300032 ms.
    gGameTime.SetStep(10 + 300000 / World::kStepLength);
    EXPECT_FALSE(family.IsSafehouseLossExpired());
    gGameTime.SetStep(11 + 300000 / World::kStepLength);
    EXPECT_TRUE(family.IsSafehouseLossExpired());
    EXPECT_EQ(Stat(0, GameStatistics::CAT_BUSINESSES_LOST), 2);
    // The flag is set only around this removal. Being dissolved, the family gives up the shop
    // without adding to its lost businesses, which stay at 2.
    family.mDissolved = true;
    family.RemoveBuilding(shop);
    EXPECT_EQ(Stat(0, GameStatistics::CAT_BUSINESSES_LOST), 2) << "a dissolved family loses nothing more";
    family.mDissolved = false;
    family.AddBuilding(second);
    // Only one building is owned again at this point, but the statistic records the highest number
    // ever held.
    EXPECT_EQ(Stat(0, GameStatistics::CAT_BUSINESSES_OWNED_PEAK), 3) << "the peak stays";
    EXPECT_EQ(mPanels.Calls().back(), "stop");
    EXPECT_EQ(family.mSafehouseLostTime, -1);
    EXPECT_GE(mPanels.MinimapMarks(), 5);
}

TEST_F(FamilyTest, HomeIsTheMainSafehouseElseTheBossElseTheCityCentre)
{
    StartGame();
    // The city centre follows from the map size: 20 by 10 cells of 5 units give 100 by 50, with
    // the middle at (50, 25).
    PopulationTestSupport::ScopedMap map(20, 10);
    Family& family = gFamilies[0];
    EXPECT_FLOAT_EQ(family.GetHomePosition().x, 50.0f);
    EXPECT_FLOAT_EQ(family.GetHomePosition().y, 25.0f);
    Mafioso* capo = Unit(PELNO);
    // The later sources are added one at a time, weakest first, so each step shows the new one
    // taking over from the one before: centre, then boss, then safehouse.
    capo->SetPos(12.0f, 13.0f);
    family.SetCapo(capo);
    EXPECT_FLOAT_EQ(family.GetHomePosition().x, 12.0f);
    Building* house = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(2, 1));
    family.AddBuilding(house);
    // The home point is a fixed spot in the building's own coordinates, (5, 10), turned into world
    // coordinates by the building.
    EXPECT_FLOAT_EQ(family.GetHomePosition().x, house->LocalToWorld(VX::Vec2f(5.0f, 10.0f)).x);
    EXPECT_FLOAT_EQ(family.GetHomePosition().y, house->LocalToWorld(VX::Vec2f(5.0f, 10.0f)).y);
}

TEST_F(FamilyTest, AlliancesAndSeats)
{
    StartGame(3);
    Family::MakeAlliance(0, 2);
    // Slot 9 does not exist and the call must leave no trace, so slot 2 is the only ally
    // afterwards. An alliance is entered on both sides, and breaking it works with the slots given
    // in the other order.
    Family::MakeAlliance(0, 9);
    std::vector<int> allies;
    gFamilies[0].GetAllies(allies);
    EXPECT_EQ(allies, std::vector<int>{2}) << "its own slot is not an ally";
    EXPECT_TRUE(gFamilies[2].IsAllied(0));
    EXPECT_FALSE(gFamilies[2].IsAllied(-1));
    EXPECT_FALSE(gFamilies[2].IsAllied(8));
    Family::BreakAlliance(2, 0);
    EXPECT_FALSE(gFamilies[0].IsAllied(2));

    Family& family = gFamilies[0];
    EXPECT_TRUE(family.HasFreeFamilySeat());
    family.SetConsigliere(Unit(PELNO));
    family.SetCapoSotto(0, Unit(PELNO));
    EXPECT_TRUE(family.HasFreeFamilySeat());
    // The consigliere and two lieutenants fill the family's seats, although other lieutenant slots
    // are still empty.
    family.SetCapoSotto(2, Unit(PELNO));
    EXPECT_FALSE(family.HasFreeFamilySeat());
    // One seat is vacated first, so that boss mode 2 is the only reason left for the refusal.
    family.SetCapoSotto(2, nullptr);
    family.mBossMode = 2;
    EXPECT_FALSE(family.HasFreeFamilySeat());

    family.mInvincible = true;
    EXPECT_FLOAT_EQ(family.GetArmorFactor(), 0.0f);
    EXPECT_FLOAT_EQ(family.GetStealthFactor(), 1.0f);
    gGameTime.SetStep(100);
    family.SetUnderAttack();
    // An attack is remembered for 6000 ms. 93 steps of 64 ms are 5952 ms and still count; 94 steps
    // are 6016 ms and do not.
    gGameTime.SetStep(100 + 6000 / World::kStepLength);
    EXPECT_TRUE(family.IsUnderAttack());
    gGameTime.SetStep(101 + 6000 / World::kStepLength);
    EXPECT_FALSE(family.IsUnderAttack());
}

// Each step multiplies the hash by 13 and adds the next character, so "ab" gives 97 * 13 + 98 =
// 1359. The byte 0xff counts as -1, not 255; results depend on this sign extension for characters
// above 127.
TEST(StringHashTest, MultipliesByThirteenOverSignedBytes)
{
    EXPECT_EQ(StringHash(""), 0);
    EXPECT_EQ(StringHash("a"), 97);
    EXPECT_EQ(StringHash("ab"), 97 * 13 + 98);
    EXPECT_EQ(StringHash("\xff"), -1);
    // Ten letters exceed 32 bits, so the expected value is computed in unsigned arithmetic, where
    // wrapping is defined, and converted to int only at the end.
    EXPECT_EQ(StringHash("samplecity"), [] {
        uint32_t h = 0;
        for (const char* c = "samplecity"; *c; ++c)
            h = h * 13u + static_cast<uint32_t>(*c);
        return static_cast<int>(h);
    }());
}
} // namespace
