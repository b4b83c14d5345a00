/*
 * Tests a church priest's paid blessings, his weddings and the way he takes orders, hits and
 * conversion. A ritual test sets a family's savings, places soldiers or a couple, and queues the
 * ritual with RequestBlessing or StartWedding; one Think starts it, PastOneCycle moves the global
 * clock beyond its end, and another Think finishes it. Of the phases read here, -1 means no
 * ritual, 1 a wedding that waits and 2 a ritual under way. Families, clock and notices are
 * globals, so the fixture and the tests bring them to a known state before counting on them.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/characters/abilities/Blesser.h"
#include "game/characters/abilities/Curser.h"
#include "game/units/civilians/Priest.h"
#include "game/units/family/Spouse.h"
#include "tests/game/units/UnitGridSupport.h"
#include "tests/game/units/family/HouseholdSupport.h"

using UnitGridSupport::Order;

namespace
{
class PriestTest : public HouseholdSupport::HouseholdFixture
{
protected:
    void SetUp() override
    {
        HouseholdFixture::SetUp();
        mPriest = ChurchPriest();
        // Both purses are emptied after the base set-up, so the savings a test sets are all the
        // money family 0 has.
        gFamilies[0].mSavings = 0;
        gFamilies[0].mCash = 0;
    }

    // A soldier of the family kneeling in the church (or standing, or out in
    // the street), having asked for the blessing.
    Soldier* Kneeling(int family, const VX::Vec2f& at, bool sits = true)
    {
        Soldier* soldier = Activate<Soldier>(GUNMAN, at);
        // A negative family leaves the soldier without one, as the refusal test needs.
        if (family >= 0)
            gFamilies[family].AddSoldier(soldier);
        soldier->SetSitting(sits);
        return soldier;
    }

    // The depth in the church stays at 12 and x alone picks the spot, so soldiers with different x
    // do not share a place.
    VX::Vec2f InChurch(float x) const { return mChurch->LocalToWorld(VX::Vec2f(x, 12.0f)); }

    // The clock past one cycle of the priest's animation after the last payment.
    void PastOneCycle()
    {
        // The end is reckoned from mPriest's ritual start, so a Think must have begun the ritual
        // before this is called.
        const int due = mPriest->GetRitualStartTime() + mPriest->GetVisual().GetCycleTime();
        // The loop ends strictly after the due time. The division rounds down and the extra 1
        // makes up for it: with 100 ms left and steps of 40 ms, 100 / 40 gives 2, plus 1 is 3
        // steps or 120 ms. With nothing left it still goes one step on.
        while (gGameTime.GetTime() <= due)
            gGameTime.SetStep(gGameTime.GetStep() + 1 + (due - gGameTime.GetTime()) / gGameTime.GetStepLength());
    }

    // Counts whole-line matches among all messages kept so far, so a test that expects the same
    // line again has to clear the notices first.
    static int Count(const std::string& line)
    {
        int count = 0;
        for (const std::string& message : UnitNotices::GetMessages())
            count += message == line ? 1 : 0;
        return count;
    }

    // PastOneCycle reads this priest's times; a test working with another priest has to point it
    // there first.
    Priest* mPriest = nullptr;
};

TEST_F(PriestTest, HeCarriesTheBlessingAndTheCurseAndTakesTheChurchsLook)
{
    EXPECT_EQ(mPriest->GetType(), PRIEST);
    EXPECT_EQ(mPriest->GetVisualType(), PRIEST);
    // The size is asserted before the two entries are indexed; their order, blessing and then
    // curse, is part of what is checked.
    ASSERT_EQ(mPriest->GetFunctions().size(), 2u);
    EXPECT_NE(dynamic_cast<Blesser*>(mPriest->GetFunctions()[0]), nullptr);
    EXPECT_NE(dynamic_cast<Curser*>(mPriest->GetFunctions()[1]), nullptr);
    Priest black(BLACKPRIEST);
    EXPECT_EQ(black.GetVisualType(), BLACKPRIEST);
    Command move = Order({0, 0});
    EXPECT_FALSE(mPriest->HandleCommand(move)) << "he takes no orders of his own";
}

// Blows and conversion meet him as the store manager he is: whoever hits
// him learns from it, and a conversion that wins sends him out of play,
// after which nothing touches him.
TEST_F(PriestTest, HitsAndConversionMeetHimAsAStoreManager)
{
    // Not yet at work: on this floor the church has no place for him.
    Priest* priest = new Priest(PRIEST);
    WorldTestSupport::Insert(priest);
    priest->SetPos(InChurch(2.0f).x, InChurch(2.0f).y);
    ASSERT_FALSE(priest->IsDisappearing());
    Soldier* attacker = Kneeling(0, InChurch(3.0f), false);
    // Taken before the blow, as the test asks for a gain in experience and not for a fixed amount.
    const float before = attacker->GetCombatXP();
    EXPECT_FALSE(priest->TakeHit(10, attacker->GetID())) << "he lives through it";
    EXPECT_EQ(priest->GetDamage(), 10);
    EXPECT_GT(attacker->GetCombatXP(), before);
    EXPECT_FALSE(priest->TryConvert(0, attacker->GetID())) << "no strength turns nobody";
    EXPECT_FALSE(priest->IsDisappearing());
    // The strength is far above any close call, so the test does not depend on where the threshold
    // lies.
    EXPECT_TRUE(priest->TryConvert(1000000, attacker->GetID()));
    EXPECT_TRUE(priest->IsDisappearing());
    EXPECT_FALSE(priest->TakeHit(10, attacker->GetID()));
    EXPECT_EQ(priest->GetDamage(), 10) << "a priest on his way out takes no more";
}

// IsBusy(1) asks about a wedding, IsBusy(2) about a blessing, 3 either.
TEST_F(PriestTest, BusyAnswersTheRitualsItIsAskedAbout)
{
    struct Case
    {
        bool blessing;
        bool wedding;
        bool busy1;
        bool busy2;
        bool busy3;
    };
    const Case cases[] = {
        {false, false, false, false, false},
        {true, false, false, true, true},
        {false, true, true, false, true},
    };
    // A new priest per case keeps one case's ritual from making the next one look busy.
    for (const Case& c : cases)
    {
        Priest* priest = ChurchPriest();
        if (c.blessing)
        {
            gFamilies[0].mSavings = 200;
            ASSERT_TRUE(priest->RequestBlessing(Kneeling(0, InChurch(3.0f))->GetID()));
            priest->Think();
        }
        // No Think follows here: a wedding counts as busy from the moment it is asked for.
        if (c.wedding)
            priest->StartWedding(0);
        EXPECT_EQ(priest->IsBusy(Priest::kBusyWedding), c.busy1);
        EXPECT_EQ(priest->IsBusy(Priest::kBusyBlessing), c.busy2);
        EXPECT_EQ(priest->IsBusy(Priest::kBusyAny), c.busy3);
    }
}

// Everyone who pays in the same step is blessed at the end of the one ritual;
// who stands up or walks out gets nothing back.
TEST_F(PriestTest, SeveralSoldiersArePaidForAndBlessedInOneRitual)
{
    // Four blessings at 200 each use up exactly 800, so the fifth request meets an empty purse.
    gFamilies[0].mSavings = 800;
    Soldier* first = Kneeling(0, InChurch(3.0f));
    Soldier* second = Kneeling(0, InChurch(5.0f));
    Soldier* standing = Kneeling(0, InChurch(7.0f), false);
    Soldier* outside = Kneeling(0, VX::Vec2f(100.0f, 100.0f));
    // The standing soldier and the one outside are accepted and charged too; whether a soldier
    // kneels in the church matters when the ritual ends, not when he pays.
    for (Soldier* soldier : {first, second, standing, outside})
        EXPECT_TRUE(mPriest->RequestBlessing(soldier->GetID()));
    EXPECT_EQ(gFamilies[0].mSavings, 0);
    EXPECT_FALSE(mPriest->RequestBlessing(Kneeling(0, InChurch(8.0f))->GetID())) << "no money left";
    EXPECT_EQ(Count("NOT ENOUGH MONEY TO BLESS ALL YOUR UNITS!"), 1);
    // The clock has not moved since the last refusal, so this one is turned down without a second
    // message.
    EXPECT_FALSE(mPriest->RequestBlessing(Kneeling(0, InChurch(8.0f))->GetID()));
    EXPECT_EQ(Count("NOT ENOUGH MONEY TO BLESS ALL YOUR UNITS!"), 1) << "once a second";
    EXPECT_FALSE(mPriest->RequestBlessing(Kneeling(-1, InChurch(8.0f))->GetID())) << "no family";
    EXPECT_FALSE(mPriest->RequestBlessing(999));

    mPriest->Think();
    EXPECT_EQ(mPriest->GetBlessingPhase(), 2);
    EXPECT_EQ(mPriest->GetNextState(), ECharacterState::BLESSING);
    EXPECT_FLOAT_EQ(mPriest->GetArmorModifier(), 0.7f);
    EXPECT_EQ(mPriest->GetArmorModificationEndTime(), gGameTime.GetTime() + 120000);
    // Without any time passing, a further Think must neither finish the ritual nor start it anew.
    mPriest->Think();
    EXPECT_EQ(mPriest->GetBlessingPhase(), 2) << "the ritual lasts one cycle";

    const float xp = mPriest->GetCombatXP();
    // A lower modifier is the better blessing: at level 1 it is 1 - (0.1 + 0.3) = 0.6, at level 3
    // it is 0.4. The level is read before the ritual ends, because the experience gained there
    // could change it.
    const float blessed = 1.0f - (0.1f * static_cast<float>(mPriest->GetLevel()) + 0.3f);
    PastOneCycle();
    mPriest->Think();
    EXPECT_EQ(mPriest->GetBlessingPhase(), -1);
    EXPECT_TRUE(mPriest->GetBlessList().empty());
    EXPECT_FLOAT_EQ(mPriest->GetArmorModifier(), 1.0f);
    EXPECT_FLOAT_EQ(first->GetArmorModifier(), blessed);
    EXPECT_FLOAT_EQ(second->GetArmorModifier(), blessed);
    // The soldiers' three minutes run from the end of the ritual, unlike the priest's own two,
    // which run from its start.
    EXPECT_EQ(second->GetArmorModificationEndTime(), gGameTime.GetTime() + 180000);
    EXPECT_FLOAT_EQ(standing->GetArmorModifier(), 1.0f);
    EXPECT_FLOAT_EQ(outside->GetArmorModifier(), 1.0f);
    EXPECT_FLOAT_EQ(mPriest->GetCombatXP() - xp, 100.0f);
    EXPECT_EQ(gFamilies[0].mSavings, 0) << "no refunds";
}

// The soldier's own click on the priest pays and kneels before him.
TEST_F(PriestTest, ASoldiersClickOnAFreePriestKneelsAndPays)
{
    gFamilies[0].mSavings = 200;
    Soldier* soldier = Kneeling(0, InChurch(3.0f), false);
    // Starts at a value the query does not give, so the 27 below proves that the cursor was
    // written.
    int cursor = -1;
    EXPECT_TRUE(soldier->QueryCharacterCommand(mPriest, 1, &cursor));
    EXPECT_EQ(cursor, 27);
    Command click = Order({1, 0, mPriest->GetID()});
    EXPECT_FALSE(soldier->DispatchCommand(click)) << "the order goes on to the base";
    // The false result above does not mean a refusal: the soldier is on the list all the same.
    EXPECT_EQ(mPriest->GetBlessList().size(), 1u);
    mPriest->Think();
    EXPECT_FALSE(soldier->QueryCharacterCommand(mPriest, 1, &cursor)) << "busy with the blessing";
    // A modifier below 1 marks the soldier as already blessed, which should keep his second click
    // from adding him again.
    soldier->SetArmorModifier(0.9f, 0);
    Command again = Order({1, 0, mPriest->GetID()});
    soldier->DispatchCommand(again);
    EXPECT_EQ(mPriest->GetBlessList().size(), 1u) << "a blessed unit is not sent again";
}

TEST_F(PriestTest, TheWeddingMarriesACoupleBesideHimOrIsCancelled)
{
    // The capo's distance from the priest decides, and the limit is strict: 2.99 still marries,
    // 3.0 cancels.
    struct Case
    {
        float capoAway;
        bool married;
        const char* message;
    };
    const Case cases[] = {
        {1.5f, true, "YOU'VE GOT A WIFE!"},
        {2.99f, true, "YOU'VE GOT A WIFE!"},
        {3.0f, false, "YOUR MARRIAGE HAS BEEN CANCELLED!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.capoAway);
        // Two cases expect the same message exactly once, so the lines of the case before must go.
        UnitNotices::Clear();
        Priest* priest = ChurchPriest();
        const VX::Vec2f at = priest->GetPos();
        FamilySoldier* capo = Capo(0, at + VX::Vec2f(c.capoAway, 0.0f));
        // The bride stands 1.5 away in all cases, within the limit, which leaves the capo's
        // distance as the one thing that varies.
        Spouse* bride = Wife(0, SPOUSESPORTY, false, at + VX::Vec2f(0.0f, 1.5f));
        bride->SetWalkingToWedding(true);
        priest->StartWedding(0);
        priest->Think();
        EXPECT_EQ(priest->GetWeddingPhase(), 2);
        EXPECT_EQ(priest->GetNextState(), ECharacterState::BLESSING);
        EXPECT_FALSE(bride->IsMarried());
        // PastOneCycle works on mPriest; left on another priest, it would wait for the wrong
        // ritual's end.
        mPriest = priest;
        PastOneCycle();
        priest->Think();
        EXPECT_EQ(priest->GetWeddingPhase(), -1);
        EXPECT_EQ(bride->IsMarried(), c.married);
        // The walk is over whether she was married or not, and the reward sound below is expected
        // for both outcomes too.
        EXPECT_FALSE(bride->IsWalkingToWedding());
        EXPECT_EQ(Count(c.message), 1);
        EXPECT_TRUE(HasNotice("sample data/sound/fx/reward.wav"));
        (void)capo;
    }
}

TEST_F(PriestTest, AWeddingWaitsForTheBlessingsPaidBeforeIt)
{
    gFamilies[0].mSavings = 200;
    ASSERT_TRUE(mPriest->RequestBlessing(Kneeling(0, InChurch(3.0f))->GetID()));
    mPriest->StartWedding(0);
    mPriest->Think();
    // One Think starts one ritual: the blessing takes it and the wedding stays at 1.
    EXPECT_EQ(mPriest->GetWeddingPhase(), 1) << "the blessing goes first";
    PastOneCycle();
    mPriest->Think();
    EXPECT_EQ(mPriest->GetBlessingPhase(), -1);
    EXPECT_EQ(mPriest->GetWeddingPhase(), 1) << "not in the step the blessing ended";
    // The wedding needs a Think of its own after the one that closed the blessing, with no more
    // time passing in between.
    mPriest->Think();
    EXPECT_EQ(mPriest->GetWeddingPhase(), 2);
}
} // namespace
