// The hoodlums of a free store: their looks, their watch over the store, the
// hits they take, and how they hand the store on and leave it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/characters/CharacterFactory.h"
#include "game/core/SpeechEventManager.h"
#include "game/units/soldiers/Hoodlum.h"
#include "game/units/soldiers/HoodlumLeader.h"
#include "game/units/workers/NPCStoreManager.h"
#include "tests/game/units/workers/BusinessStaffSupport.h"

namespace
{
using namespace BusinessStaffSupport;

// Gives each test a pawn shop and its business, held in mShop and mBusiness. Tests that call
// Restart between cases call MakeShop right after it, so that both pointers name the shop of the
// current case.
class HoodlumTest : public StaffFixture
{
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        MakeShop();
    }
    // A test that loads the speech lines leaves none behind.
    void TearDown() override
    {
        gSpeechEventManager.Clear();
        StaffFixture::TearDown();
    }

    void MakeShop()
    {
        mShop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
        mBusiness = mShop->GetBusiness();
    }

    // A hoodlum inside the shop that has settled there; the first one holds it.
    template <typename T = Hoodlum> T* Settled(ECharacterType type, const VX::Vec2f& offset, ECharacterType looks)
    {
        // The position is an offset from a point inside the shop, so several hoodlums can stand
        // there side by side. The single PostUpdate does the settling: until then a hoodlum has no
        // business, which the last test makes use of.
        T* hoodlum = Activate<T>(type, Inside(mShop) + offset, looks);
        if (hoodlum != nullptr)
            hoodlum->PostUpdate();
        // A failed activation is reported here as well, since null is not mBusiness. The null is
        // still returned, so callers assert on it before using the hoodlum.
        EXPECT_EQ(hoodlum != nullptr ? hoodlum->GetBusiness() : nullptr, mBusiness);
        return hoodlum;
    }

    // The intruder check due now, alone.
    static void CheckAt(Hoodlum* hoodlum, int ms)
    {
        // The time is absolute, not a delay. PostUpdate looks for intruders only once the
        // hoodlum's next check time has come, so a caller can also pass an earlier time to show
        // that nothing happens.
        SetTime(ms);
        hoodlum->PostUpdate();
    }

    Building* mShop = nullptr;
    Business* mBusiness = nullptr;
};

// Counts the draws each constructor takes, because one draw more or less would shift every later
// result of the same generator. Looks and weapon come from the general generator, the name from
// the characters' one.
TEST_F(HoodlumTest, EachConstructorDrawsItsLookOrWeaponOnTheGeneralGeneratorAndItsNameOnce)
{
    struct Made
    {
        const char* name;
        ECharacterType type;
        int looks;
        int generalDraws;
    };
    const Made cases[] = {
        {"a guard keeps his looks and draws his weapon", HOODLUM, SECURITYGUARD, 1},
        {"no looks: one of four", HOODLUM, -1, 1},
        {"looks given", HOODLUM, BOUNCER, 0},
        {"the leader draws a look and wears his own", HOODLUMLEADER, -1, 1},
    };
    // The order matters: the lowest two bits of the draw are the index.
    static const ECharacterType kLooks[4] = {GUNMAN, STREETGIRL, HENCHMAN, BOUNCER};
    for (const Made& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
        {
            gRandomGeneral.Seed(seed);
            // A copy is drawn from to learn the coming number while the real generator stays
            // untouched for the constructor.
            DeterministicRandom peek = gRandomGeneral;
            const uint32_t draw = peek.NextInt();
            // Both generators are remembered as they stand before the construction, and the draws
            // are counted from there.
            const DeterministicRandom general = gRandomGeneral;
            const DeterministicRandom characters = gRandomCharacters;
            std::unique_ptr<Character> made(CreateCharacter(c.type, 7, static_cast<ECharacterType>(c.looks)));
            Hoodlum* hoodlum = dynamic_cast<Hoodlum*>(made.get());
            ASSERT_NE(hoodlum, nullptr);
            EXPECT_EQ(PopulationTestSupport::DrawsSince(general, gRandomGeneral), c.generalDraws);
            EXPECT_EQ(PopulationTestSupport::DrawsSince(characters, gRandomCharacters), 1) << "the name";
            EXPECT_EQ(hoodlum->GetType(), c.type);
            if (c.type == HOODLUMLEADER)
            {
                // The draw was taken all the same, as the count above shows, but it doesn't change
                // the leader's look.
                EXPECT_EQ(hoodlum->GetVisualType(), HOODLUMLEADER);
            }
            else if (c.looks == SECURITYGUARD)
            {
                EXPECT_EQ(hoodlum->GetVisualType(), SECURITYGUARD);
                // The lowest bit turned round: an even draw such as 6 gives weapon 1, an odd one
                // such as 7 gives weapon 0.
                EXPECT_EQ(hoodlum->GetCurrentWeaponIndex(), static_cast<int>(~draw & 1u));
            }
            else if (c.looks == -1)
            {
                // A draw of 6 has the low bits 2 and gives HENCHMAN.
                EXPECT_EQ(hoodlum->GetVisualType(), kLooks[draw & 3u]);
            }
            else
            {
                EXPECT_EQ(hoodlum->GetVisualType(), c.looks);
            }
        }
    }
}

// Each case changes one thing about a visitor who would otherwise be an intruder. Both hoodlums
// look for themselves and both are warned, but only the one holding the store speaks.
TEST_F(HoodlumTest, TheFirstToSettleHoldsTheStoreAndOnlyRegularSoldiersOfOtherFamiliesIntrude)
{
    struct Visitor
    {
        const char* name;
        int family;
        bool extorts;
        bool favourProspect;
        bool stealth;
        bool intrudes;
    };
    const Visitor cases[] = {
        {"a rival soldier", 1, false, false, false, true},
        {"the extorting family's soldier", 1, true, false, false, false},
        {"a soldier of no family", -1, false, false, false, false},
        {"no regular soldier (the favour prospect)", 1, false, true, false, false},
        {"a soldier in stealth", 1, false, false, true, false},
    };
    for (const Visitor& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        MakeShop();
        Hoodlum* holder = Settled(HOODLUM, VX::Vec2f(0.0f, 0.0f), GUNMAN);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(mBusiness->GetHoodlum(), holder);
        Hoodlum* other = Settled(HOODLUM, VX::Vec2f(1.0f, 0.0f), BOUNCER);
        EXPECT_EQ(mBusiness->GetHoodlum(), holder) << "the second only settles";
        if (c.extorts)
            mShop->StartExtortion(&gFamilies[1], 0.2f);
        Soldier* visitor = AddSoldier(c.family, Inside(mShop) + VX::Vec2f(0.0f, 2.0f));
        ASSERT_NE(visitor, nullptr);
        if (c.favourProspect)
            gFamilies[1].mFavorProspectId = visitor->GetID();
        visitor->SetInStealthMode(c.stealth);
        // One step on from now, when the first check of a newly settled hoodlum is due. Both
        // hoodlums are checked at this same time.
        const int start = Now() + gGameTime.GetStepLength();
        CheckAt(holder, start);
        EXPECT_EQ(holder->IsWarned(), c.intrudes);
        EXPECT_EQ(holder->HasSpokenWarning(), c.intrudes) << "the store's own hoodlum speaks the warning";
        CheckAt(other, start);
        EXPECT_EQ(other->IsWarned(), c.intrudes);
        EXPECT_FALSE(other->HasSpokenWarning()) << "the others warn in silence";
        // The families are global, so the mark is taken off before the next case.
        gFamilies[1].mFavorProspectId = -1;
    }
}

// Follows one hoodlum through three checks. The pause afterwards depends on what was found: 10 s
// for nobody, 30 s after a warning and 50 s after an attack, each with up to 2047 ms on top.
TEST_F(HoodlumTest, AWarningIsFollowedByTheAttackAndEachCheckSetsItsOwnPause)
{
    Hoodlum* holder = Settled(HOODLUM, VX::Vec2f(0.0f, 0.0f), GUNMAN);
    ASSERT_NE(holder, nullptr);
    const int step = gGameTime.GetStepLength();
    // Nobody there: the next look in 10 to 12 s.
    CheckAt(holder, Now() + step);
    // Read after the check, because the pause counts from the time of the check itself.
    int now = Now();
    EXPECT_GE(holder->GetNextCheckTime(), now + 10000);
    EXPECT_LE(holder->GetNextCheckTime(), now + 12047);
    EXPECT_FALSE(holder->IsWarned());

    Soldier* intruder = AddSoldier(1, Inside(mShop) + VX::Vec2f(0.0f, 2.0f));
    ASSERT_NE(intruder, nullptr);
    // One step early: the intruder is already inside, but he must not be noticed yet.
    CheckAt(holder, holder->GetNextCheckTime() - step);
    EXPECT_FALSE(holder->IsWarned()) << "no check before its time";
    CheckAt(holder, holder->GetNextCheckTime() + step);
    now = Now();
    EXPECT_TRUE(holder->IsWarned());
    EXPECT_EQ(holder->GetWillAttackCharacterID(), -1) << "the first finding only warns";
    EXPECT_GE(holder->GetNextCheckTime(), now + 30000);
    EXPECT_LE(holder->GetNextCheckTime(), now + 32047);

    CheckAt(holder, holder->GetNextCheckTime() + step);
    now = Now();
    // The second finding in a row turns the warning into an attack on the same soldier.
    EXPECT_EQ(holder->GetWillAttackCharacterID(), intruder->GetID()) << "still there: attacked";
    EXPECT_EQ(holder->GetLastPursuitTime(), now);
    EXPECT_GE(holder->GetNextCheckTime(), now + 50000);
    EXPECT_LE(holder->GetNextCheckTime(), now + 52047);
}

// With the shipped speech lines: while the keeper says the warning's line the
// check still draws its pause but warns nobody; once he has said it, the
// same intruder is warned.
TEST_F(HoodlumTest, NobodyIsWarnedWhileTheKeeperSaysTheWarningLine)
{
    // Loads the speech lines, which the other tests here do without; the keeper needs them to have
    // a line to say.
    gSpeechEventManager.Init();
    NPCStoreManager* keeper = Activate<NPCStoreManager>(NPCSTOREMANAGER, Inside(mShop), kNoLooks, mBusiness);
    ASSERT_NE(keeper, nullptr);
    ASSERT_EQ(mBusiness->GetStoreManager(), keeper);
    Hoodlum* holder = Settled(HOODLUM, VX::Vec2f(0.0f, 0.0f), GUNMAN);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(mBusiness->GetHoodlum(), holder);
    Soldier* intruder = AddSoldier(1, Inside(mShop) + VX::Vec2f(0.0f, 2.0f));
    ASSERT_NE(intruder, nullptr);
    const int step = gGameTime.GetStepLength();

    // The line starts one step before the check is due and the check runs one step after, so the
    // line has to last longer than two steps. The assertion on its duration makes sure of that.
    SetTime(holder->GetNextCheckTime() - step);
    keeper->PlaySpeech(21, -1);
    ASSERT_EQ(keeper->GetSpeech()->GetCurrentLine(), 21) << "the shipped line of the keeper";
    const SpeechLine* line = keeper->GetSpeech()->GetLine();
    ASSERT_GT(line->mDuration, 2 * step) << "the line lasts past the check";

    CheckAt(holder, holder->GetNextCheckTime() + step);
    int now = Now();
    EXPECT_GE(holder->GetNextCheckTime(), now + 10000) << "the pause is drawn all the same";
    EXPECT_LE(holder->GetNextCheckTime(), now + 12047);
    EXPECT_FALSE(holder->IsWarned()) << "nobody is warned while the keeper speaks";
    EXPECT_FALSE(holder->HasSpokenWarning());
    EXPECT_EQ(holder->GetWillAttackCharacterID(), -1);

    // The keeper has said it: the next check finds the intruder and warns.
    SetTime(line->mStartTime + line->mDuration + step);
    keeper->GetSpeech()->Update();
    ASSERT_EQ(keeper->GetSpeech()->GetCurrentLine(), -1) << "the line is over";
    CheckAt(holder, holder->GetNextCheckTime() + step);
    now = Now();
    EXPECT_TRUE(holder->IsWarned()) << "the same intruder, warned once the line is over";
    EXPECT_GE(holder->GetNextCheckTime(), now + 30000);
    EXPECT_LE(holder->GetNextCheckTime(), now + 32047);
}

// A soldier of another family stands one unit away, which inside a store would bring a warning.
// Off any building the check has no store to watch, yet it still sets the next time, so it isn't
// repeated at each update.
TEST_F(HoodlumTest, ACheckOffTheBuildingStillDrawsItsPauseAndFindsNobody)
{
    Hoodlum* stray = Activate<Hoodlum>(HOODLUM, VX::Vec2f(100.0f, 100.0f), GUNMAN);
    ASSERT_NE(stray, nullptr);
    ASSERT_EQ(stray->GetCurrentElement()->mBuilding, nullptr);
    AddSoldier(1, VX::Vec2f(101.0f, 100.0f));
    CheckAt(stray, stray->GetNextCheckTime() + gGameTime.GetStepLength());
    const int now = Now();
    EXPECT_GE(stray->GetNextCheckTime(), now + 10000) << "the pause is drawn before the check ends";
    EXPECT_LE(stray->GetNextCheckTime(), now + 12047);
    EXPECT_FALSE(stray->IsWarned()) << "nobody intrudes where there is no store";
}

// Covers what a hit does to the hoodlum, to its attacker's experience and to the attacking
// family's kill count, with and without an attacker.
TEST_F(HoodlumTest, AHitCountsTwiceAndOnlyANonHoodlumAttackerIsFoughtBack)
{
    struct HitCase
    {
        const char* name;
        ECharacterType attacker; // -1 for none
        bool deadly;
        // What TakeHit should return: true when the hit kills.
        bool killed;
        bool fightsBack;
    };
    const HitCase cases[] = {
        {"a rival's gunman", GUNMAN, false, false, true},
        {"another hoodlum", HOODLUM, false, false, false},
        {"the leader", HOODLUMLEADER, false, false, false},
        {"no attacker", static_cast<ECharacterType>(-1), false, false, false},
        {"a deadly hit", GUNMAN, true, true, false},
    };
    for (const HitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        MakeShop();
        Hoodlum* hoodlum = Settled(HOODLUM, VX::Vec2f(0.0f, 0.0f), GUNMAN);
        ASSERT_NE(hoodlum, nullptr);
        Character* attacker = nullptr;
        // GUNMAN stands for a soldier of family 1; the other attackers are hoodlums.
        if (c.attacker == GUNMAN)
            attacker = AddSoldier(1, Inside(mShop) + VX::Vec2f(0.0f, 2.0f));
        else if (c.attacker != -1)
            attacker = Activate<Hoodlum>(c.attacker, Inside(mShop) + VX::Vec2f(1.0f, 0.0f));
        const int id = attacker != nullptr ? attacker->GetID() : -1;
        const int hp = hoodlum->GetHitPoints();
        const float xp = attacker != nullptr ? attacker->GetCombatXP() : 0.0f;
        const int kills = gFamilies[1].GetKillCount();
        // The deadly case asks for all the hit points he has, and the doubling comes on top.
        const int damage = c.deadly ? hp : 10;
        // A twin shows what twice the damage does through the armour.
        Hoodlum* twin = Activate<Hoodlum>(HOODLUM, VX::Vec2f(100.0f, 100.0f), GUNMAN);
        // AddDamage doesn't double, so the twin is given 20 where the hoodlum is hit for 10. Equal
        // hit points afterwards then prove the doubling without working out the armour.
        twin->AddDamage(2 * damage);
        EXPECT_EQ(hoodlum->TakeHit(damage, id), c.killed);
        EXPECT_EQ(hoodlum->GetHitPoints(), twin->GetHitPoints()) << "double damage";
        // The doubled hit must cost more than the plain 10 even after the armour.
        EXPECT_LT(hoodlum->GetHitPoints(), hp - 10);
        if (attacker != nullptr)
        {
            // The attacker earns the damage as asked for, 10 and not 20.
            EXPECT_FLOAT_EQ(attacker->GetCombatXP() - xp, static_cast<float>(damage)) << "measured before the hit";
        }
        // Without an attacker both IDs are -1 and would match, so that case is ruled out on its
        // own.
        EXPECT_EQ(hoodlum->GetWillAttackCharacterID() == id && id != -1, c.fightsBack);
        EXPECT_EQ(gFamilies[1].GetKillCount(), kills + (c.killed ? 1 : 0));
    }
}

// Runs in two parts: first the role passes from the holder to the plain hoodlum, then a change of
// owner empties the store.
TEST_F(HoodlumTest, TheStoresHoodlumSentAwayTakesTheOthersAndTheRolePassesOnlyToAPlainHoodlum)
{
    Hoodlum* holder = Settled(HOODLUM, VX::Vec2f(0.0f, 0.0f), GUNMAN);
    HoodlumLeader* leader = Settled<HoodlumLeader>(HOODLUMLEADER, VX::Vec2f(1.0f, 0.0f), kNoLooks);
    Hoodlum* plain = Settled(HOODLUM, VX::Vec2f(-1.0f, 0.0f), BOUNCER);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(plain, nullptr);

    // The holder dies: the leader standing nearer in the walk is passed over.
    holder->HandOverBusiness();
    EXPECT_EQ(mBusiness->GetHoodlum(), plain);
    EXPECT_EQ(plain->GetBusiness(), mBusiness);
    EXPECT_EQ(holder->GetBusiness(), nullptr);

    // The new holder sent away takes everyone with it, the takings dropped.
    mBusiness->SetRevenue(400);
    // Kept because the leader is gone once it leaves play; the loop below finds it by ID and never
    // through the old pointer.
    const int leaderId = leader->GetID();
    // The new owner is what sends the hoodlums away. No update runs before the checks, so the
    // leaving, the dropped takings and the path out all have to be there at once.
    mShop->SetOwner(&gFamilies[1]);
    EXPECT_TRUE(plain->IsLeaving());
    EXPECT_TRUE(leader->IsLeaving());
    EXPECT_TRUE(holder->IsLeaving());
    EXPECT_EQ(mBusiness->GetRevenue(), 0);
    EXPECT_FALSE(plain->GetPath().empty()) << "they walk out of the door";
    VX::Vec2f door;
    mShop->GetDoorPosition(door);
    EXPECT_LT(plain->GetPath().back().Dist(door), 1.5f);
    // Once standing idle it leaves play.
    bool gone = false;
    // Only the leader is walked out. The cap of 600 steps ends the loop if it never leaves, and
    // the check after it fails.
    for (int i = 0; i < 600 && !gone; ++i)
    {
        Advance(gGameTime.GetStepLength());
        Character* walker = Character::FromID(leaderId);
        // No character under the ID any more means it has left play.
        if (walker == nullptr)
            gone = true;
        else
            walker->Update();
    }
    EXPECT_TRUE(gone);
}

// Tries a failing and then a succeeding roll on the same hoodlum, for both types.
TEST_F(HoodlumTest, AConvertedHoodlumGivesTheConverterItsHitPointsAndWalksOut)
{
    struct ConvertCase
    {
        const char* name;
        ECharacterType type;
        // The leader is worth double: with 100 hit points he would give 200 experience, a plain
        // hoodlum 100.
        float xpPerHitPoint;
    };
    const ConvertCase cases[] = {{"a hoodlum", HOODLUM, 1.0f}, {"the leader", HOODLUMLEADER, 2.0f}};
    for (const ConvertCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        MakeShop();
        Hoodlum* hoodlum = Settled(c.type, VX::Vec2f(0.0f, 0.0f), GUNMAN);
        ASSERT_NE(hoodlum, nullptr);
        Soldier* converter = AddSoldier(1, Inside(mShop) + VX::Vec2f(0.0f, 2.0f));
        // Seeds the generator for a roll of at most 0.4, which fails even with a strength of 100.
        SeedFor(gRandomCivilians, [](float r) { return r <= 0.4f; });
        EXPECT_FALSE(hoodlum->TryConvert(100, converter->GetID()));
        EXPECT_FALSE(hoodlum->IsLeaving());
        // A roll above 0.41 succeeds, here with a strength of 0.
        SeedFor(gRandomCivilians, [](float r) { return r > 0.41f; });
        const float xp = converter->GetCombatXP();
        EXPECT_TRUE(hoodlum->TryConvert(0, converter->GetID())) << "strength plays no part";
        EXPECT_TRUE(hoodlum->IsLeaving());
        // No other hoodlum has settled here, so nobody takes over the role.
        EXPECT_EQ(mBusiness->GetHoodlum(), nullptr);
        EXPECT_FLOAT_EQ(converter->GetCombatXP() - xp,
                        c.xpPerHitPoint * static_cast<float>(hoodlum->GetHitPoints()));
    }
}

// A hoodlum hit before it has settled has no business yet, but the store's holder still has to
// take up the fight with the attacker.
TEST_F(HoodlumTest, AnUnsettledHoodlumPassesItsAttackerToTheStoresOwn)
{
    Hoodlum* holder = Settled(HOODLUM, VX::Vec2f(0.0f, 0.0f), GUNMAN);
    // Still walking in: not settled.
    Hoodlum* newcomer = Activate<Hoodlum>(HOODLUM, Inside(mShop) + VX::Vec2f(1.0f, 0.0f), BOUNCER);
    ASSERT_NE(newcomer, nullptr);
    ASSERT_EQ(newcomer->GetBusiness(), nullptr);
    Soldier* rival = AddSoldier(1, Inside(mShop) + VX::Vec2f(0.0f, 2.0f));
    // The smallest hit will do, since the passing on is what counts.
    newcomer->TakeHit(1, rival->GetID());
    EXPECT_EQ(holder->GetWillAttackCharacterID(), rival->GetID());
    // The holder gets the attacker to fight but none of the damage.
    EXPECT_EQ(holder->GetHitPoints(), holder->GetMaxHitPoints()) << "without damage";
}
} // namespace
