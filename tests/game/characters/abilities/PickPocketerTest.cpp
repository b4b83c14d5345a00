/*
 * Exercises the pickpocket act from order to payout: which targets are accepted, what a theft
 * draws from the random generators, who hears it, where the stolen sum is shown and who is robbed
 * next. A test builds a thief and passers-by, sends an order holding opcode, mode and target id,
 * then calls Update on the act by hand, moving time with Tick where the theft has to run to its
 * end. The outcome hangs on shared globals: the clock, the two generators, the families' lists of
 * visible characters and the visibility map. A generator therefore has to be seeded after the
 * order is dispatched and before the first Update, so that a copy of it can foretell the draws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/characters/abilities/PickPocketer.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/families/Family.h"
#include "game/units/civilians/Civilian.h"
#include "tests/game/characters/abilities/AbilityGridSupport.h"
#include "tests/game/map/OpenSightSupport.h"
#include "tests/game/objects/MoneyShownSupport.h"
#include "tests/support/TempFolder.h"

using MoneyShownSupport::MoneyShown;
using UnitGridSupport::Order;

namespace
{
class PickPocketerTest : public AbilityGridSupport::AbilityGridTest
{
protected:
    // A later call replaces mPicker, so tests that loop over cases check the newest thief only and
    // have to move the earlier ones away.
    Soldier* Thief(float x, float y)
    {
        Soldier* thief = Armed(x, y, 0);
        mPicker = new PickPocketer(thief);
        thief->AttachFunction(mPicker);
        return thief;
    }
    // The number handed to Register is the size of mUnits before the append, which is the index
    // the passer then gets. Registering after emplace_back would shift it by one.
    Character* Passer(float x, float y)
    {
        Character* passer = CharacterGridSupport::Make<Civilian>(CIVILIAN_MALE, x, y);
        CharacterGridSupport::Register(passer, static_cast<int>(mUnits.size()));
        mUnits.emplace_back(passer);
        return passer;
    }

    PickPocketer* mPicker = nullptr;
};
} // namespace

TEST_F(PickPocketerTest, OnlyLivingCiviliansAndOfficialsArePickedAndNotByForce)
{
    Soldier* thief = Thief(2.5f, 2.5f);
    Character* civilian = Passer(5.0f, 2.5f);
    // Built as a plain Character where Passer makes a Civilian, with the same unit type, so
    // acceptance cannot rest on the Civilian class alone.
    Character* official = CharacterGridSupport::Make<Character>(CIVILIAN_MALE, 6.0f, 2.5f);
    CharacterGridSupport::Register(official, static_cast<int>(mUnits.size()));
    mUnits.emplace_back(official);
    Character* dead = Passer(7.0f, 2.5f);
    dead->SetDamage(dead->GetMaxHitPoints());
    Soldier* mobster = Armed(8.0f, 2.5f, 1);
    struct Case
    {
        int opcode;
        int mode;
        Character* target;
        bool taken;
        const char* what;
    };
    // Mode 2 carries the force flag. The first and third rows differ in nothing else, which pins
    // the refusal on the flag and not on the target.
    const Case cases[] = {
        {1801, 0, civilian, true, "a civilian"},
        {1, 0, official, true, "an official by the plain opcode"},
        {1801, 2, civilian, false, "forced"},
        {1801, 0, dead, false, "a dead civilian"},
        {1801, 0, mobster, false, "a family unit"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts the step back to 0. Without it the forced order would still find step 2 left by the
        // accepted order before it, and its expected 0 would fail.
        mPicker->CancelAction();
        Command order = Order({c.opcode, c.mode, c.target->GetID()});
        EXPECT_EQ(mPicker->HandleCommand(order), c.taken);
        EXPECT_EQ(mPicker->GetStep(), c.taken ? 2 : 0);
        if (c.taken)
        {
            EXPECT_EQ(thief->GetStatus(), PickPocketer::kStatusPicking);
        }
        else
        {
            // A refused order must leave its payload at the start, so that the next ability
            // offered the same command reads the opcode first and not some later number.
            EXPECT_EQ(order.mPayload.ReadInt(), c.opcode) << "rewound";
        }
    }
    int cursor = -1;
    // The query refuses the mobster yet still replaces the -1 with a cursor, so a caller gets a
    // cursor to show even when the answer is false.
    EXPECT_FALSE(mPicker->QueryCharacterCommand(mobster, 1801, &cursor));
    EXPECT_EQ(cursor, 16);
}

// Next to the victim: one float of the characters' generator (the noise
// test), 50 experience; after the act's cycle one int gives 10 to 49.
TEST_F(PickPocketerTest, TheTheftDrawsTheNoiseFloatThenTheAmountAndPaysExperience)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(seed);
        Soldier* thief = Thief(12.5f, 12.5f);
        // Only 0.2 from the thief, so no walk is needed and the first Update goes straight from
        // step 2 to step 3.
        Character* victim = Passer(12.7f, 12.5f);
        Command order = Order({1801, 0, victim->GetID()});
        ASSERT_TRUE(thief->DispatchCommand(order));
        gRandomCharacters.Seed(seed);
        // A copy by value at the same position in the sequence. It repeats the draws the act is
        // expected to make without advancing the real generator.
        DeterministicRandom copy = gRandomCharacters;
        const float xp = thief->GetCombatXP();
        mPicker->Update();
        ASSERT_EQ(mPicker->GetStep(), 3);
        EXPECT_EQ(thief->GetNextState(), ECharacterState::STEALING);
        // Thrown away to match the float the noise test has just used. Otherwise the copy would
        // lag one draw behind when the amount is compared.
        copy.NextFloat();
        EXPECT_FLOAT_EQ(thief->GetCombatXP() - xp, 50.0f);
        // Read only after the Update that began the stealing, because the cycle belongs to the
        // animation now playing.
        const int cycle = thief->GetVisual().GetCycleTime();
        const int start = gGameTime.GetTime();
        // The loop also runs when the elapsed time equals the cycle, so the act must still be in
        // step 3 at that moment. The first Update after the loop is the first one past the cycle,
        // and that one pays.
        while (gGameTime.GetTime() - start <= cycle)
        {
            mPicker->Update();
            EXPECT_EQ(mPicker->GetStep(), 3);
            Tick();
        }
        const int before = mPicker->GetCarriedMoney();
        mPicker->Update();
        // The remainder lies in 0 to 39, so adding 10 gives 10 to 49. A draw of 87, for example,
        // leaves 7 and yields 17.
        EXPECT_EQ(mPicker->GetCarriedMoney() - before, static_cast<int>(copy.NextInt() % 40u) + 10);
        EXPECT_EQ(mPicker->GetLoot(), mPicker->GetCarriedMoney());
        // Both generators give the same next number only if the theft used exactly one float and
        // one int. A further draw anywhere in the act would shift the sequence and show up here.
        EXPECT_EQ(gRandomCharacters.NextInt(), copy.NextInt()) << "two draws";
        thief->SetPos(-30.0f, -30.0f);
        victim->SetPos(-40.0f, -40.0f);
    }
}

// The stolen money rises over the thief on the machine of his family only,
// made by the world's presentation after the step, never by the step itself.
TEST_F(PickPocketerTest, TheStolenMoneyShowsAfterTheStepOnTheThiefsFamilysMachineOnly)
{
    MakeWorld();
    struct Case
    {
        int family;
        bool shown;
        const char* what;
    };
    for (const Case& c : {Case{0, true, "this machine's family"}, Case{1, false, "a rival family"}})
    {
        SCOPED_TRACE(c.what);
        Soldier* thief = Armed(12.5f, 12.5f, c.family);
        // Built by hand because Thief always arms a soldier of family 0, and the second case needs
        // a thief of family 1.
        mPicker = new PickPocketer(thief);
        thief->AttachFunction(mPicker);
        Character* victim = Passer(12.7f, 12.5f);
        Command order = Order({1801, 0, victim->GetID()});
        ASSERT_TRUE(thief->DispatchCommand(order));
        // Counted afresh for each case, since a line shown for an earlier theft may still be in
        // the world.
        const size_t before = MoneyShown(*mWorld).size();
        const int start = gGameTime.GetTime();
        // The time limit keeps a theft that never pays from looping for ever; the check on the
        // amount below then reports it.
        while (mPicker->GetCarriedMoney() == 0 && gGameTime.GetTime() - start < 10000)
        {
            mPicker->Update();
            Tick();
        }
        const int amount = mPicker->GetCarriedMoney();
        ASSERT_GT(amount, 0) << "the theft was done";
        // Has to come before UpdateView, which is the call that may add the line.
        EXPECT_EQ(MoneyShown(*mWorld).size(), before) << "the step shows nothing";
        mWorld->UpdateView();
        const std::vector<const MoneyNotification*> shown = MoneyShown(*mWorld);
        ASSERT_EQ(shown.size(), before + (c.shown ? 1u : 0u));
        if (c.shown)
        {
            // The thief's own grey line, 1.5 above the ground under him.
            const MoneyNotification& money = *shown.back();
            EXPECT_EQ(money.mLines, std::vector<std::string>{MoneyNotification::AmountText(amount, 0.0f)});
            EXPECT_FLOAT_EQ(money.mPosition.x, 12.5f);
            EXPECT_FLOAT_EQ(money.mPosition.y, 1.5f + NotificationBase::kHeight);
            EXPECT_FLOAT_EQ(money.mPosition.z, 12.5f);
        }
        // Taking the id off the coordinate parks each unit at a spot of its own, clear of the next
        // case's pair.
        thief->SetPos(-30.0f - static_cast<float>(thief->GetID()), -30.0f);
        victim->SetPos(-40.0f - static_cast<float>(victim->GetID()), -40.0f);
    }
}

// The theft's noise: made when 0.3 - 0.1 x level is above the float drawn, and
// heard by the civilians within its reach, each of whom then draws from the
// civilians' generator (the flee or panic coin); one beyond the reach hears
// nothing.
TEST_F(PickPocketerTest, TheTheftIsHeardNearbyWhenTheNoiseTestPasses)
{
    TestSupport::TempFolder folder("pickpocket_noise");
    std::unique_ptr<VisibilityMap> sight = OpenSightSupport::LoadOpenSight(4);
    ASSERT_NE(sight, nullptr);
    // The global only borrows the map that sight owns, so it is set back to null at the end,
    // before sight is destroyed.
    gVisibilityMap = sight.get();
    struct Case
    {
        int level;
        uint32_t seed;
    };
    // Both counters must end above zero, which proves that the chosen seeds reach the noisy and
    // the silent outcome and that neither branch goes untested.
    int heard = 0;
    int silent = 0;
    // The threshold falls with the level: 0.3, 0.2, 0.1 and about 0 for levels 0 to 3. A drawn
    // 0.25 would thus be heard at level 0 and stay silent from level 1 on.
    for (const Case& c : {Case{0, 1u}, Case{0, 2u}, Case{0, 3u}, Case{0, 4u}, Case{0, 5u}, Case{0, 6u}, Case{1, 1u},
                          Case{1, 2u}, Case{1, 7u}, Case{2, 1u}, Case{2, 8u}, Case{3, 1u}, Case{3, 9u}})
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " seed " << c.seed);
        Soldier* thief = Thief(12.5f, 12.5f);
        thief->SetLevel(c.level);
        Character* victim = Passer(12.7f, 12.5f);
        Character* nearBy = Passer(16.0f, 12.5f);
        // The thief stands at x 12.5, so this one is 27.5 away and the other passer 3.5.
        Character* farOff = Passer(40.0f, 12.5f);
        Command order = Order({1801, 0, victim->GetID()});
        ASSERT_TRUE(thief->DispatchCommand(order));
        gRandomCharacters.Seed(c.seed);
        DeterministicRandom copy = gRandomCharacters;
        const bool noise = 0.3f - 0.1f * static_cast<float>(c.level) > copy.NextFloat();
        (noise ? heard : silent)++;
        gRandomCivilians.Seed(77u);
        DeterministicRandom civilians = gRandomCivilians;
        const VX::Vec2f farBefore = farOff->GetPos();
        mPicker->Update();
        ASSERT_EQ(mPicker->GetStep(), 3);
        // Compares the generator's state instead of drawing from it, so looking does not disturb
        // it. A changed word means that some civilian drew.
        EXPECT_EQ(gRandomCivilians.mWord0 != civilians.mWord0, noise) << "the civilians heard it";
        // Either reaction counts, because the coin that picks between fleeing and panic is not
        // foretold here.
        EXPECT_EQ(!nearBy->GetPath().empty() || static_cast<Civilian*>(nearBy)->GetPaniccing() != 0, noise)
            << "the passer-by flees or sits down";
        EXPECT_TRUE(farOff->GetPath().empty());
        EXPECT_EQ(static_cast<Civilian*>(farOff)->GetPaniccing(), 0);
        EXPECT_EQ(farOff->GetPos().x, farBefore.x);
        mPicker->CancelAction();
        for (Character* moved : {static_cast<Character*>(thief), victim, nearBy, farOff})
            moved->SetPos(-30.0f - static_cast<float>(moved->GetID()), -30.0f);
    }
    EXPECT_GT(heard, 0);
    EXPECT_GT(silent, 0);
    gVisibilityMap = nullptr;
}

// The next victim: a passer-by the family sees, not the last victim, within
// 60 of the first victim's place and nearer than 40 to the thief, the
// nearest first and a tie the earlier.
TEST_F(PickPocketerTest, TheNextVictimIsTheNearestPasserByNearTheFirst)
{
    Soldier* thief = Thief(2.5f, 12.5f);
    Character* first = Passer(3.0f, 12.5f);
    // Lies 42 from the first victim, inside the 60, so it is the limit of 40 from the thief that
    // rules it out.
    Character* farOff = Passer(45.0f, 12.5f);       // 42.5 from the thief
    // The offset is 10 by 5, and the root of 125 is 11.18.
    Character* tieA = Passer(12.5f, 17.5f);         // both 11.18 from the thief
    Character* tieB = Passer(12.5f, 7.5f);
    Character* nearer = Passer(2.5f, 20.0f);        // 7.5
    // The nearer passer is left out on purpose: at 7.5 he would win, so the first search shows
    // that unseen characters are ignored. The order of adding also settles the tie in favour of
    // tieA.
    for (Character* seen : {first, farOff, tieA, tieB})
        gFamilies[0].AddVisibleCharacter(seen);
    // Taking the order sets the last victim and the place the search is centred on, so it must
    // come before FindNextVictim.
    Command order = Order({1801, 0, first->GetID()});
    ASSERT_TRUE(thief->DispatchCommand(order));
    EXPECT_EQ(mPicker->FindNextVictim(), tieA->GetID()) << "the last victim is skipped, a tie keeps the earlier";
    gFamilies[0].AddVisibleCharacter(nearer);
    EXPECT_EQ(mPicker->FindNextVictim(), nearer->GetID());
    nearer->SetDamage(nearer->GetMaxHitPoints());
    EXPECT_EQ(mPicker->FindNextVictim(), tieA->GetID()) << "the dead are no victims";
}

