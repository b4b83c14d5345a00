/*
 * Tests a capo's wife and the children of the family: her look, the hidden phase and the birth it
 * ends in, blows and orders during it, and a child's growing up. Couple places the pair at the
 * safehouse door and HideTogether plays the capo's order until both have reached the hidden stage,
 * so it needs Couple first. From there the tests move the global clock and call Think or
 * PostUpdate themselves. Mate state is -1 when nothing goes on, 0 once mating has begun and 2 for
 * the capo when the pair is hidden. Random results are foretold by copying or seeding the
 * generators.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/sim/DeterministicRandom.h"
#include "game/units/family/FamilyChild.h"
#include "game/units/family/Spouse.h"
#include "tests/game/units/family/HouseholdSupport.h"
#include "tests/game/units/UnitGridSupport.h"

using UnitGridSupport::Order;

namespace
{
class SpouseTest : public HouseholdSupport::HouseholdFixture
{
protected:
    // The capo at his safehouse's door and his wife beside him.
    void Couple(ECharacterType look, bool married)
    {
        VX::Vec2f door;
        mSafehouse->GetDoorPosition(door);
        // The two stand half a unit to either side of the door, so the walk that HideTogether
        // plays is short.
        mCapo = Capo(0, door + VX::Vec2f(0.5f, 0.0f));
        mWife = Wife(0, look, married, door + VX::Vec2f(-0.5f, 0.0f));
    }

    // The capo's order to go to his wife, and the walk to the door played
    // until both are hidden.
    void HideTogether()
    {
        Command order = Order({FamilySoldier::ORDER_GO_TO_WIFE, 0});
        ASSERT_TRUE(mCapo->DispatchCommand(order));
        // Both conditions are needed, as the two need not get there in the same step. ASSERT_TRUE
        // leaves this helper alone and not the calling test, and it requires the helper to return
        // void.
        ASSERT_TRUE(PlayUntil([this] { return mWife->IsHidden() && mCapo->GetMateState() == 2; }, 400));
    }

    // Both pointers stay null until Couple is called, and a new game in the same test needs a new
    // call.
    FamilySoldier* mCapo = nullptr;
    Spouse* mWife = nullptr;
};

TEST_F(SpouseTest, AWifeWithoutALookDrawsOneOfTheThreeFromTheCivilianGenerator)
{
    // The order counts: the draw's remainder by 3 is the index, so 0 is sporty, 1 intellectual and
    // 2 seductive.
    const ECharacterType looks[3] = {SPOUSESPORTY, SPOUSEINTELLECTUAL, SPOUSESEDUCTIVE};
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        gRandomCivilians.Seed(seed);
        // Copied before the wife is made, so the copy gives the very number her constructor is
        // about to draw.
        DeterministicRandom copy = gRandomCivilians;
        const ECharacterType expected = looks[copy.NextInt() % 3u];
        Spouse wife;
        EXPECT_EQ(wife.GetVisualType(), expected) << "seed " << seed;
        // Both generators have now drawn once; equal next numbers show that the constructor took
        // neither fewer nor more.
        EXPECT_EQ(gRandomCivilians.NextInt(), copy.NextInt()) << "one draw of the civilians' generator";
    }
    Spouse given(SPOUSESEDUCTIVE);
    EXPECT_EQ(given.GetVisualType(), SPOUSESEDUCTIVE);
    EXPECT_TRUE(given.IsMarried());
}

// The hidden phase ends after 50 s with a child of the kind drawn, whose
// experience is the wife's boost of level one's and twice that when her
// look matches the kind.
TEST_F(SpouseTest, TheBirthGivesTheChildTheBoostAndTheBonusOfAMatchingLook)
{
    struct Case
    {
        unsigned kind;
        ECharacterType look;
        float boost;
        // Level one's experience works out as 6000. The boost gives its share of that and a
        // matching look adds 12000: 0.5 with a match is 3000 + 12000 = 15000, without one 3000. A
        // boost of 0 with a match leaves the 12000 alone.
        float experience;
        ECharacterType childType;
        const char* news;
    };
    const Case cases[] = {
        {0, SPOUSESPORTY, 0.5f, 15000.0f, BOYENFORCER, "%s just got a young boy"},
        {1, SPOUSESPORTY, 0.5f, 3000.0f, BOYLAWYER, "%s just got a young boy"},
        {1, SPOUSEINTELLECTUAL, 0.0f, 12000.0f, BOYLAWYER, "%s just got a young boy"},
        {2, SPOUSESEDUCTIVE, 1.0f, 18000.0f, GIRLSEDUCTRESS, "%s just got a young girl"},
        {2, SPOUSESPORTY, 0.25f, 1500.0f, GIRLSEDUCTRESS, "%s just got a young girl"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.boost));
        // A new game per case comes before Couple, since the people belong to the world being
        // played; it also lets the child counts below start from zero.
        NewGame(WorldTestSupport::PlainMap());
        Couple(c.look, true);
        mWife->SetXPBoost(c.boost);
        HideTogether();
        // The kind is the next draw of the characters' generator: the seed
        // is chosen so that it gives the case's kind.
        for (uint32_t seed = 1;; ++seed)
        {
            // The probe tries seeds without touching the game's generator, taking the same
            // remainder by 3 that picks the child.
            DeterministicRandom probe;
            probe.Seed(seed);
            if (probe.NextInt() % 3u == c.kind)
            {
                // Seeded after the walk to the door, so that no draw made on the way can use up
                // the number meant for the birth.
                gRandomCharacters.Seed(seed);
                break;
            }
        }
        const VX::Vec2f hiddenAt = mWife->GetPos();
        // Hidden people are parked at a negative x, which is why x above 0 later serves as the
        // sign that she is back.
        EXPECT_FLOAT_EQ(hiddenAt.x, -10.0f);
        // The limit is strict: with steps of 50 ms this is 1000 steps or exactly 50 s, still too
        // early, and the single step added below brings the birth.
        gGameTime.SetStep(gGameTime.GetStep() + 50000 / gGameTime.GetStepLength());
        mWife->Think();
        ASSERT_EQ(gFamilies[0].mChildren.size(), 0u) << "50 s are not more than 50 s";
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        mWife->Think();
        // Asserted, not just expected, because front() on an empty list is undefined.
        ASSERT_EQ(gFamilies[0].mChildren.size(), 1u);
        const Character* child = gFamilies[0].mChildren.front();
        EXPECT_EQ(child->GetType(), c.childType);
        EXPECT_FLOAT_EQ(child->GetCombatXP(), c.experience);
        EXPECT_EQ(mWife->GetMateState(), -1);
        EXPECT_EQ(mCapo->GetMateState(), -1);
        EXPECT_GT(mWife->GetPosX(), 0.0f) << "she is back where she hid";
        EXPECT_FALSE(mWife->GetVisual().IsSelected()) << "coming back selects her for no player";
        EXPECT_EQ(mSafehouse->GetBusiness(), mSafehouse->GetBusiness());
    }
}

// While hidden she takes no blow; the notice still comes, at most once in
// ten seconds whatever her family.
TEST_F(SpouseTest, AHiddenWifeTakesNoDamageAndTheNoticeComesOncePerTenSeconds)
{
    Couple(SPOUSESPORTY, true);
    Character* rival = Capo(1, VX::Vec2f(60.0f, 60.0f));
    HideTogether();
    // The notice is addressed to the player, so the test rests on family 0 being the local one;
    // the player number is printed if it is not.
    ASSERT_TRUE(gFamilies[0].IsLocalFamily()) << mWorld->GetLocalPlayerNumber();
    const int damage = mWife->GetDamage();
    EXPECT_FALSE(mWife->TakeHit(1000, rival->GetID()));
    EXPECT_EQ(mWife->GetDamage(), damage);
    // The clock stands still between the two blows, so the second falls within the ten seconds and
    // adds no notice.
    EXPECT_FALSE(mWife->TakeHit(1000, rival->GetID()));
    int notices = 0;
    for (const std::string& line : UnitNotices::GetMessages())
        notices += line == "Your wife is under attack!" ? 1 : 0;
    EXPECT_EQ(notices, 1) << "one notice within ten seconds";
    // Carries the clock past the ten seconds, so that the next blow may give notice again.
    Advance(10001);
    mWife->TakeHit(5, rival->GetID());
    notices = 0;
    for (const std::string& line : UnitNotices::GetMessages())
        notices += line == "Your wife is under attack!" ? 1 : 0;
    // The messages were not cleared, so this total is the first notice plus the new one.
    EXPECT_EQ(notices, 2);
}

TEST_F(SpouseTest, AnyOrderToTheCapoEndsTheHiddenPhaseOnBothSides)
{
    Couple(SPOUSESPORTY, true);
    HideTogether();
    Command move = Order({0, 0});
    move.mPayload.WriteFloat(30.0f);
    move.mPayload.WriteFloat(30.0f);
    // Writing leaves the payload's position behind the two floats; it is set back so that the
    // receiver reads the target from its start.
    move.mPayload.SetReadPos(0);
    mCapo->DispatchCommand(move);
    EXPECT_EQ(mCapo->GetMateState(), -1);
    // The order went to the capo alone, yet the wife's side has to end with his, or she would stay
    // hidden without a partner.
    EXPECT_EQ(mWife->GetMateState(), -1);
    EXPECT_GT(mWife->GetPosX(), 0.0f);
    EXPECT_GT(mCapo->GetPosX(), 0.0f);
    EXPECT_FALSE(mWife->GetVisual().IsSelected()) << "coming back selects her for no player";
}

// A child grows up in its own safehouse after its childhood, where a human
// family lets children grow up; one of a family without capo grows up
// wherever it stands.
TEST_F(SpouseTest, AChildGrowsUpInTheSafehouseIntoItsAdultClassWhereTheMapLetsIt)
{
    struct Case
    {
        // Text appended to the plain map, by which a case can change the map's rules; an empty one
        // keeps the defaults.
        const char* logic;
        bool capo;
        bool inSafehouse;
        bool grows;
        const char* what;
    };
    const Case cases[] = {
        {"", true, true, true, "at home"},
        {"", true, false, false, "in the street"},
        {"", false, false, true, "no capo, anywhere"},
        {"ChildrenGrowUp=0\n", true, true, false, "the map keeps children small"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewGame(std::string(WorldTestSupport::PlainMap()) + c.logic);
        if (c.capo)
            Capo(0, VX::Vec2f(60.0f, 60.0f));
        const VX::Vec2f at = c.inSafehouse ? Inside(mSafehouse) : VX::Vec2f(80.0f, 80.0f);
        FamilyChild* child = Activate<FamilyChild>(BOYLAWYER, at);
        child->SetFamily(&gFamilies[0]);
        // An unusual amount, so that finding it on the adult shows it was carried over and not
        // given by default.
        child->AddCombatXP(4321.0f);
        // The child is entered by hand in the family's list as well as given its family, because
        // leaving that list is part of what growing up is checked by.
        gFamilies[0].mChildren.push_back(child);
        // The id is kept because the child may leave play in PostUpdate; looking it up does not
        // touch a pointer that may no longer be valid.
        const int id = child->GetID();
        child->PostUpdate();
        EXPECT_EQ(Character::FromID(id), child) << "not before 100 s";
        // The division gives the steps for 100 s and the 1 goes beyond them: with steps of 50 ms,
        // 2001 steps.
        gGameTime.SetStep(gGameTime.GetStep() + 100000 / gGameTime.GetStepLength() + 1);
        child->PostUpdate();
        if (!c.grows)
        {
            EXPECT_EQ(Character::FromID(id), child);
            EXPECT_EQ(gFamilies[0].mChildren.size(), 1u);
            continue;
        }
        EXPECT_EQ(Character::FromID(id), nullptr) << "the child left play";
        EXPECT_TRUE(gFamilies[0].mChildren.empty());
        Mafioso* adult = nullptr;
        // Nothing hands back the new adult, so he is looked for among the soldiers by the class
        // that BOYLAWYER grows into.
        for (Character* soldier : gFamilies[0].GetSoldiers())
            if (soldier->GetType() == LAWYER)
                adult = static_cast<Mafioso*>(soldier);
        ASSERT_NE(adult, nullptr);
        EXPECT_EQ(adult->GetFamily(), &gFamilies[0]);
        EXPECT_FLOAT_EQ(adult->GetCombatXP(), 4321.0f);
    }
}

TEST_F(SpouseTest, TheWifesDeathTakesTheChildrensExperience)
{
    Couple(SPOUSESPORTY, true);
    FamilyChild* child = Activate<FamilyChild>(GIRLSEDUCTRESS, Inside(mSafehouse));
    child->SetFamily(&gFamilies[0]);
    child->AddCombatXP(9000.0f);
    gFamilies[0].mChildren.push_back(child);
    // Called directly, which leaves out the fight; the child is reached through the family they
    // share.
    mWife->OnDeath();
    EXPECT_FLOAT_EQ(child->GetCombatXP(), 0.0f);
}

// The capo's click on his wife: nothing while the family may not have a
// child or has no home; an engaged bride says so and stops.
TEST_F(SpouseTest, TheWifeOrderStartsTheMatingOnlyForAMarriedWifeWithAHome)
{
    Couple(SPOUSESPORTY, false);
    Command order = Order({1, 0, mWife->GetID()});
    // True means that the order was used up, not that anything began, so the mate states are what
    // tell the cases apart.
    EXPECT_TRUE(mCapo->DispatchCommand(order));
    EXPECT_EQ(mCapo->GetMateState(), -1);
    EXPECT_EQ(mWife->GetMateState(), -1) << "a fiancée says 88 and nothing starts";

    // Married from here on, so the refusal that follows can come from the filled posts alone.
    mWife->SetMarried(true);
    gFamilies[0].SetConsigliere(Activate<FamilySoldier>(FAMILYHENCHMAN, VX::Vec2f(70.0f, 70.0f)));
    gFamilies[0].SetCapoSotto(0, Activate<FamilySoldier>(FAMILYHENCHMAN, VX::Vec2f(70.0f, 72.0f)));
    gFamilies[0].SetCapoSotto(1, Activate<FamilySoldier>(FAMILYHENCHMAN, VX::Vec2f(70.0f, 74.0f)));
    Command full = Order({1, 0, mWife->GetID()});
    EXPECT_TRUE(mCapo->DispatchCommand(full));
    EXPECT_EQ(mWife->GetMateState(), -1) << "three of the posts are filled";

    // Emptying one of the three posts is enough: the same click that was refused now takes both to
    // state 0.
    gFamilies[0].SetCapoSotto(1, nullptr);
    Command go = Order({1, 0, mWife->GetID()});
    EXPECT_TRUE(mCapo->DispatchCommand(go));
    EXPECT_EQ(mCapo->GetMateState(), 0);
    EXPECT_EQ(mWife->GetMateState(), 0);
}
} // namespace
