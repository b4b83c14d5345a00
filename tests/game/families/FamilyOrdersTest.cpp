// The family orders as every machine carries them out: the answers, the
// switches, the cheats and the contract, valid and refused.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/Network.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/sim/orders/OrderWriter.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/missions/ScriptManager.h"
#include "game/units/civilians/CivilianBeauty.h"
#include "tests/game/families/FamilyTestSupport.h"
#include "tests/game/units/RecordingTelephone.h"
#include "tests/game/units/police/PoliceTestSupport.h"

namespace
{
const ECharacterType kBeauty = static_cast<ECharacterType>(49);

// An order's bytes: the opcode, then int words, then float words.
Command* Order(int opcode, std::initializer_list<int> ints, std::initializer_list<float> floats = {})
{
    // The layout holds one letter per word, so {1, 0} with {0.0f} gives "iif". The writes below
    // must match it in number and order: integers first, then floats.
    std::string layout(ints.size(), 'i');
    layout.append(floats.size(), 'f');
    OrderWriter writer(opcode, layout.c_str());
    for (int value : ints)
        writer.Int(value);
    for (float value : floats)
        writer.Float(value);
    return writer.Take();
}

// Sets up a world in which family 0 has a gunman as capo at (40, 40) and 10000 in savings. The
// recorders for console, panels and telephone let a test check what an order told the player as
// well as what it changed.
class FamilyOrdersTest : public PoliceTestSupport::PoliceFixture
{
protected:
    void SetUp() override
    {
        PoliceFixture::SetUp();
        mConsole.reset(new VX::Console());
        RestartWithPlayers(false);
        gFamilies[0].mSavings = 10000;
        mCapo = mWorld->ActivateCharacter(GUNMAN, nullptr, false, kNoType, -1);
        mCapo->SetPos(40.0f, 40.0f);
        gFamilies[0].SetCapo(mCapo);
        // Setting up may have printed something; without this the first ConsoleLines() would
        // return it with the lines of the order under test.
        mConsole->mLines.clear();
    }

    void TearDown() override
    {
        // The global is cleared before the console is destroyed, so that the base class's
        // teardown, which comes last, cannot reach a deleted console through it.
        VX::gConsole = nullptr;
        mConsole.reset();
        PoliceFixture::TearDown();
    }

    // Executes the order for the family and frees it.
    static bool Run(int family, Command* order)
    {
        // The answer tells whether the order was accepted as one, not whether it changed anything:
        // several refused requests below still return true.
        const bool result = gFamilies[family].ExecuteOrder(*order);
        delete order;
        return result;
    }

    // Returns the lines printed since the last call and empties the console, so consecutive checks
    // do not see each other's output. It can be const because the constness of a unique_ptr does
    // not extend to the object it points to.
    std::vector<std::string> ConsoleLines() const
    {
        std::vector<std::string> lines;
        for (const VX::ConsoleLine& line : mConsole->mLines)
            lines.push_back(line.mText);
        mConsole->mLines.clear();
        return lines;
    }

    CivilianBeauty* Beauty(float x, float y)
    {
        CivilianBeauty* beauty =
            dynamic_cast<CivilianBeauty*>(mWorld->ActivateCharacter(kBeauty, nullptr, false, SPOUSESEDUCTIVE, -1));
        EXPECT_NE(beauty, nullptr);
        beauty->SetPos(x, y);
        beauty->SetInConversation(true);
        return beauty;
    }

    Mafioso* Soldier(int family, ECharacterType type = GUNMAN)
    {
        Mafioso* soldier = dynamic_cast<Mafioso*>(mWorld->ActivateCharacter(type, nullptr, false, kNoType, -1));
        gFamilies[family].AddSoldier(soldier);
        return soldier;
    }

    std::unique_ptr<VX::Console> mConsole;
    FamilyTestSupport::RecordingPanels mPanels;
    TestSupport::RecordingTelephone mTelephone;
    Character* mCapo = nullptr;
};

TEST_F(FamilyOrdersTest, EngagementNeedsTheLivingCapoNearAYesAndTheMoney)
{
    struct Case
    {
        const char* name;
        // 3.9 and 4.1 lie on either side of the reach. Capo and beauty share the same y, so the
        // distance is simply the difference in x.
        float distance;
        bool capoDead;
        // 0 accepts the engagement, 1 declines it.
        int answer;
        bool poor;
        bool engaged;
    } cases[] = {
        {"engaged", 3.9f, false, 0, false, true},
        {"a no only ends the talk", 3.9f, false, 1, false, false},
        {"4.1 units away", 4.1f, false, 0, false, false},
        {"dead capo", 1.0f, true, 0, false, false},
        {"too little money", 1.0f, false, 0, true, false},
    };
    // The family of this machine's player, whom the messages reach.
    ASSERT_EQ(mWorld->GetLocalPlayerNumber(), 1);
    Character* capo = mWorld->ActivateCharacter(GUNMAN, nullptr, false, kNoType, -1);
    capo->SetPos(40.0f, 40.0f);
    gFamilies[1].SetCapo(capo);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Damage equal to the maximum leaves no hit points, which is death; 0 brings him back for
        // the case after.
        capo->SetDamage(c.capoDead ? capo->GetMaxHitPoints() : 0);
        gFamilies[1].SetSpouse(nullptr);
        CivilianBeauty* beauty = Beauty(40.0f + c.distance, 40.0f);
        // Both are read now because a successful engagement takes the beauty out of play, after
        // which the pointer must not be used.
        const int id = beauty->GetID();
        const int price = beauty->GetPrice();
        // One short of the price must fail, while 100 above it leaves exactly 100 after paying.
        // Cash is set to 0 so that the savings alone decide.
        gFamilies[1].mSavings = c.poor ? price - 1 : price + 100;
        gFamilies[1].mCash = 0;
        mPanels.Clear();
        mTelephone.Forget();

        // The order returns true in every case, refused or not; the outcome shows only in the
        // world and the messages.
        EXPECT_TRUE(Run(1, Order(FamilyOrders::ENGAGEMENT, {c.answer, id})));
        if (c.engaged)
        {
            EXPECT_EQ(Character::FromID(id), nullptr) << "the beauty left play";
            ASSERT_NE(gFamilies[1].GetSpouse(), nullptr);
            EXPECT_EQ(gFamilies[1].GetSpouse()->GetType(), SPOUSE);
            EXPECT_EQ(gFamilies[1].GetSpouse()->GetPosX(), 40.0f + c.distance);
            EXPECT_EQ(gFamilies[1].mSavings, 100);
            EXPECT_EQ(mPanels.Messages(), (std::vector<std::string>{"You're engaged! Get married at the church!"}));
            // The news rings the other players' telephones, on their
            // machines: this family's own stays quiet.
            EXPECT_TRUE(mTelephone.Rings().empty());
            continue;
        }
        ASSERT_EQ(Character::FromID(id), beauty);
        EXPECT_FALSE(beauty->IsInConversation()) << "every answer ends the talk";
        EXPECT_EQ(gFamilies[1].GetSpouse(), nullptr);
        EXPECT_EQ(gFamilies[1].GetMoney(), c.poor ? price - 1 : price + 100);
        if (c.poor)
        {
            EXPECT_EQ(mPanels.Messages(), (std::vector<std::string>{"You do not have $" + std::to_string(price) + "!"}));
        }
        mWorld->DeActivateCharacter(id, false);
    }
}

// A forged id once made a rival's capo the beauty: he was taken out of play.
TEST_F(FamilyOrdersTest, EngagementTakesOnlyABeauty)
{
    // He stands 1 unit from family 0's capo, the answer is yes and the family has 10000, so his
    // not being a beauty is what must stop the order.
    Character* rival = mWorld->ActivateCharacter(GUNMAN, nullptr, false, kNoType, -1);
    rival->SetPos(41.0f, 40.0f);
    gFamilies[1].SetCapo(rival);
    EXPECT_TRUE(Run(0, Order(FamilyOrders::ENGAGEMENT, {0, rival->GetID()})));
    EXPECT_EQ(Character::FromID(rival->GetID()), rival);
    EXPECT_EQ(gFamilies[1].GetCapo(), rival);
    EXPECT_EQ(gFamilies[0].GetSpouse(), nullptr);
    EXPECT_EQ(gFamilies[0].mSavings, 10000);
}

// A forged promotion once moved another family's soldier into this family's
// lieutenant slot while it stayed in its own family's lists.
TEST_F(FamilyOrdersTest, PromotionTakesOnlyTheFamilysOwnSoldier)
{
    Mafioso* own = Soldier(0, PELNO);
    Mafioso* rival = Soldier(1, PELNO);
    // The refused cases come before the valid one, so slot 0 going to the own soldier also shows
    // that none of them used up a slot.
    struct Case
    {
        const char* name;
        int id;
        bool result;
    } cases[] = {
        {"another family's soldier", rival->GetID(), false},
        {"missing", 9999, false},
        {"negative", -1, false},
        {"own soldier", own->GetID(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(0, Order(FamilyOrders::PROMOTE, {c.id})), c.result) << c.name;
    EXPECT_EQ(gFamilies[0].GetCapoSotto(0), own);
    EXPECT_EQ(gFamilies[0].GetCapoSotto(1), nullptr);
    EXPECT_EQ(rival->GetFamily(), &gFamilies[1]);
    EXPECT_EQ(gFamilies[1].GetNumSoldiers(), 1);
}

TEST_F(FamilyOrdersTest, ContractPaysOpensTheTargetAndStartsOneCooldown)
{
    // The list names the script for the manager, and the endless loop keeps it running, so that
    // IsScriptAlive() can still find it after the order.
    TestSupport::WriteFile("data/lua/kind5scripts.txt", "data/lua/general/spawntaskforce.lua\n");
    TestSupport::WriteFile("data/lua/general/spawntaskforce.lua", "while true do vx.wait() end\n");
    gScriptManager.Init();
    Character* target = mWorld->ActivateCharacter(GUNMAN, nullptr, false, kNoType, -1);
    struct Case
    {
        const char* name;
        int id;
        int sum;
        // The order's last word. The paid case passes 2, yet a single script must start.
        int count;
        int stepsLater;
        bool open;
        int moneyAfter;
        // A missing target or a failed payment starts the cooldown too; an order given during one
        // leaves it as it was.
        bool cooldownStarts;
    } cases[] = {
        // A negative sum once paid the family; it fails the payment now.
        {"negative sum", target->GetID(), -5000, 2, 0, false, 10000, true},
        {"during the cooldown", target->GetID(), 3000, 2, 100, false, 10000, false},
        {"missing target", 9999, 3000, 2, 1000, false, 10000, true},
        {"paid", target->GetID(), 3000, 2, 1000, true, 7000, true},
        {"more than is there", target->GetID(), 30000, 0, 1000, false, 10000, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Advance(c.stepsLater);
        gFamilies[0].mSavings = 10000;
        gFamilies[0].mCash = 0;
        target->SetContractMode(0);
        target->SetContractFamily(nullptr);
        target->SetContractCost(0);
        const int before = gContractStartTime;
        mPanels.Clear();
        // Starting and killing a script reveals the id last given out. If this one got 7, the
        // order's task force must be 8, and a living 9 would mean a second one.
        const int script = gScriptManager.StartDeterministicScript("data/lua/general/spawntaskforce.lua", {});
        gScriptManager.KillScript(script);

        EXPECT_TRUE(Run(0, Order(FamilyOrders::SET_CONTRACT, {c.id, c.sum, 30, c.count})));
        EXPECT_EQ(target->GetContractMode(), c.open ? 1 : 0);
        EXPECT_EQ(target->GetContractFamily(), c.open ? &gFamilies[0] : nullptr);
        EXPECT_EQ(target->GetContractCost(), c.open ? c.sum : 0);
        EXPECT_EQ(gFamilies[0].GetMoney(), c.moneyAfter);
        // The task force is the next script: one, with the next id.
        EXPECT_EQ(gScriptManager.IsScriptAlive(script + 1), c.open && c.count >= 1);
        EXPECT_FALSE(gScriptManager.IsScriptAlive(script + 2));
        EXPECT_EQ(gContractStartTime, c.cooldownStarts ? Now() : before);
        EXPECT_EQ(mPanels.Calls(), c.cooldownStarts ? std::vector<std::string>{"timer on"} : std::vector<std::string>{});
        // The next case but the first starts with the cooldown over.
        gContractStartTime = -1;
        // The next case runs 100 steps after this moment and so falls within the cooldown; for the
        // others the -1 above means none is running.
        if (&c == &cases[0])
            gContractStartTime = Now();
    }
    // The task force script loops for ever, so the manager is torn down here rather than left with
    // it for the next test.
    gScriptManager.Destroy();
}

TEST_F(FamilyOrdersTest, CapoAbilityWaitsFifteenSecondsAndOnlyAThiefGetsAFactor)
{
    gFamilies[0].mAbilityFactor = 1.0f;
    gFamilies[0].mAbilityStartTime = Now();
    EXPECT_TRUE(Run(0, Order(FamilyOrders::CAPO_ABILITY, {})));
    EXPECT_FALSE(gFamilies[0].mAbilityActive) << "within 15000 ms of the last start";
    // The division rounds down, so one more step is needed to get past 15000 ms whatever the step
    // length.
    Advance(15000 / World::kStepLength + 1);
    EXPECT_TRUE(Run(0, Order(FamilyOrders::CAPO_ABILITY, {})));
    EXPECT_TRUE(gFamilies[0].mAbilityActive);
    EXPECT_EQ(gFamilies[0].mAbilityStartTime, Now());
    EXPECT_EQ(gFamilies[0].mAbilityFactor, 1.0f) << "a gunman is no thief";

    Character* thief = mWorld->ActivateCharacter(THIEF, nullptr, false, kNoType, -1);
    gFamilies[1].SetCapo(thief);
    // With a start time of -20000 at least 20000 ms have passed even when the clock reads 0, so no
    // waiting is needed.
    gFamilies[1].mAbilityStartTime = -20000;
    EXPECT_TRUE(Run(1, Order(FamilyOrders::CAPO_ABILITY, {})));
    // The factor grows with the thief's level: level 3 would give 3 * 2 + 2 = 8.
    EXPECT_EQ(gFamilies[1].mAbilityFactor, static_cast<float>(thief->GetLevel() * 2 + 2));
    gFamilies[2].mAbilityStartTime = -20000;
    EXPECT_TRUE(Run(2, Order(FamilyOrders::CAPO_ABILITY, {})));
    EXPECT_FALSE(gFamilies[2].mAbilityActive) << "no capo";
}

TEST_F(FamilyOrdersTest, ComputerTradeIsRefusedForAHumanAndEmptyWithoutASafehouse)
{
    // The fourth word, 500, is the money the trade would bring. Family 0 is played by a human in
    // this setup, so the order is rejected before any of it is booked.
    EXPECT_FALSE(Run(0, Order(FamilyOrders::AI_ORDER, {1, 0, -1, 500, 0, 0}, {0.0f})));
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{"rejected AI player command"}));
    EXPECT_EQ(gFamilies[0].mSavings, 10000);

    RestartWithPlayers(true);
    // Family 1 is now a computer player, so the order is accepted and returns true; taking the
    // owner from the safehouse is what leaves it without effect.
    mSafehouse->ClearOwner(false);
    const int money = gFamilies[1].GetMoney();
    EXPECT_TRUE(Run(1, Order(FamilyOrders::AI_ORDER, {1, 0, -1, 500, 0, 0}, {0.0f})));
    EXPECT_EQ(gFamilies[1].GetMoney(), money) << "no safehouse: nothing";
}

// The money of a computer player's trade goes to its savings: its cash
// stays as it was, and a price that only the savings may pay is within reach.
TEST_F(FamilyOrdersTest, AComputersTradeBanksItsMoneyInTheSavings)
{
    RestartWithPlayers(true);
    Family& family = gFamilies[1];
    ASSERT_NE(family.GetSafehouse(), nullptr);
    const int savings = family.mSavings;
    const int cash = family.mCash;
    // The same price is tried before and after: it is 500 above the savings now and exactly equal
    // to them once the trade is booked.
    EXPECT_FALSE(family.HasMoney(savings + 500, true));
    EXPECT_TRUE(Run(1, Order(FamilyOrders::AI_ORDER, {1, 0, -1, 500, 0, 0}, {0.0f})));
    EXPECT_EQ(family.mSavings, savings + 500);
    EXPECT_EQ(family.mCash, cash);
    EXPECT_TRUE(family.HasMoney(savings + 500, true));
}

TEST_F(FamilyOrdersTest, SmallOrdersAndTheirLimits)
{
    EXPECT_TRUE(Run(0, Order(FamilyOrders::SET_AMMO_POOL, {2})));
    EXPECT_EQ(gFamilies[0].GetCurrentAmmoPool(), 2);
    EXPECT_TRUE(Run(0, Order(FamilyOrders::SET_AMMO_POOL, {7})));
    EXPECT_EQ(gFamilies[0].GetCurrentAmmoPool(), 2) << "no such grade";
    EXPECT_TRUE(Run(0, Order(FamilyOrders::SET_AUTO_ATTACK, {1})));
    EXPECT_TRUE(gFamilies[0].mAutoAttack);
    EXPECT_TRUE(Run(0, Order(FamilyOrders::SET_AUTO_ATTACK, {0})));
    EXPECT_FALSE(gFamilies[0].mAutoAttack);
    // An opcode without an action still counts as carried out: the answer is true, not false.
    for (int opcode : {int(FamilyOrders::NO_EFFECT), int(FamilyOrders::NO_EFFECT_2), 45, 77})
        EXPECT_TRUE(Run(0, Order(opcode, {}))) << opcode;
    // A prospect order for someone who is no prospect reads no point and
    // changes nothing.
    EXPECT_TRUE(Run(0, Order(FamilyOrders::PROSPECT_JOINS_AND_MOVES, {mCapo->GetID()})));
    EXPECT_EQ(gFamilies[0].GetCapo(), mCapo);
    // The favour slot names nobody: any answer clears it.
    gFamilies[0].mFavorProspectId = mCapo->GetID();
    EXPECT_TRUE(Run(0, Order(FamilyOrders::FAVOR_ANSWER, {0, 0})));
    EXPECT_EQ(gFamilies[0].mFavorProspectId, -1);
    // A cut-short payload is no order.
    EXPECT_FALSE(Run(0, new Command()));
}

// The cases run in order on one family and build on each other: invincibility is switched on and
// off again, the shop must be bought before it can be sold, and the supply case counts on the ammo
// cheat before it. Moving or removing a case can break later ones.
TEST_F(FamilyOrdersTest, CheatsPrintTheirLinesAndChangeTheFamily)
{
    // Two soldiers, one under boss control and one not: cheat 15 must kill the first and spare the
    // second, who is then left for cheat 16.
    Mafioso* bossMan = Soldier(0);
    bossMan->SetNPCBossControlled(true);
    Mafioso* free = Soldier(0);
    struct Case
    {
        // The cheat's number and, for some, one argument. Cheats 11 and 16 pack two values into
        // it: (2 << 16) | 0xFFFF is pool 2 in the upper 16 bits and, read as signed, -1 in the
        // lower, which takes 1000 down to 999. For cheat 16 the lower half is the character's id.
        std::vector<int> words;
        std::vector<std::string> lines;
        std::function<bool()> done;
    } cases[] = {
        {{1, 500}, {" player 0: Add $500"}, [] { return gFamilies[0].mSavings == 10500; }},
        {{2}, {" player 0: Invincible"}, [] { return gFamilies[0].IsInvincible(); }},
        {{2}, {" player 0: Invincible"}, [] { return !gFamilies[0].IsInvincible(); }},
        {{4, 2}, {" player 0: Visibility"}, [] { return gFamilies[0].mVisibilityMode == 2; }},
        {{4, 1}, {" player 0: Visibility"}, [] { return gFamilies[0].mVisibilityMode == 0; }},
        {{9, mShop->GetId()}, {" player 0: Buy building " + std::to_string(mShop->GetId())},
         [this] { return mShop->GetOwner() == &gFamilies[0]; }},
        {{9, 999}, {}, [] { return true; }},
        {{10}, {" player 0: Ammo"}, [] { return gFamilies[0].mAmmoPools.Get(8) == 1000; }},
        {{11, (2 << 16) | 0xFFFF}, {" player 0: SupplyAmmo pool=2, amount=-1"},
         [] { return gFamilies[0].mAmmoPools.Get(2) == 999; }},
        {{11, -5}, {}, [] { return gFamilies[0].mAmmoPools.Get(2) == 999; }},
        {{11, (9 << 16) | 5}, {}, [] { return true; }},
        {{12, 40}, {" player 0: Add liquor 40"}, [] { return gFamilies[0].GetResourceAmount(3) == 40; }},
        {{13, mShop->GetId()}, {" player 0: Sell building " + std::to_string(mShop->GetId())},
         [this] { return mShop->GetOwner() == nullptr; }},
        {{13, -3}, {}, [] { return true; }},
        {{14, 3}, {}, [] { return gFamilies[0].GetBossMode() == 3; }},
        {{15}, {"player 0: kill boss characters"},
         [bossMan, free] { return bossMan->GetHitPoints() <= 0 && free->GetHitPoints() > 0; }},
        {{16, (100 << 16) | free->GetID()}, {}, [free] { return free->GetHitPoints() <= 0; }},
        {{16, 0xFFFF}, {}, [] { return true; }},
        {{3}, {}, [] { return true; }},
        {{17, 5}, {}, [] { return true; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.words[0]);
        // The number of words is known only at run time, so Order() with its initializer lists
        // does not fit, and the layout is chosen to match what is written.
        OrderWriter writer(FamilyOrders::CHEAT, c.words.size() == 2 ? "ii" : "i");
        for (int word : c.words)
            writer.Int(word);
        EXPECT_TRUE(Run(0, writer.Take()));
        EXPECT_EQ(ConsoleLines(), c.lines);
        EXPECT_TRUE(c.done());
    }
}

// The second word is the type of character to create. He must become a full member, standing
// exactly where the capo stands.
TEST_F(FamilyOrdersTest, CheatSevenJoinsTheFamilyAtTheCapo)
{
    const size_t soldiers = gFamilies[0].GetSoldiers().size();
    EXPECT_TRUE(Run(0, Order(FamilyOrders::CHEAT, {7, GUNMAN})));
    ASSERT_EQ(gFamilies[0].GetSoldiers().size(), soldiers + 1);
    Character* newcomer = gFamilies[0].GetSoldiers().back();
    EXPECT_EQ(dynamic_cast<Mafioso*>(newcomer)->GetRank(), 5);
    EXPECT_EQ(dynamic_cast<Mafioso*>(newcomer)->GetFamily(), &gFamilies[0]);
    EXPECT_EQ(newcomer->GetPosX(), mCapo->GetPosX());
    EXPECT_EQ(newcomer->GetPosY(), mCapo->GetPosY());
    // A type no character has brings nobody.
    EXPECT_TRUE(Run(0, Order(FamilyOrders::CHEAT, {7, 5000})));
    EXPECT_EQ(gFamilies[0].GetSoldiers().size(), soldiers + 1);
}

TEST_F(FamilyOrdersTest, CheatsAreRefusedInAGameOfSeveralButTheHostsKill)
{
    // The network is a global that may already exist. It is created only if absent and, at the
    // end, removed only if this test made it.
    const bool ours = VX::gNetwork == nullptr;
    if (ours)
    {
        ASSERT_TRUE(VX::Network::Initialize());
    }
    ASSERT_TRUE(VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK));
    ASSERT_TRUE(VX::gNetwork->Host("cheats", ""));
    ASSERT_TRUE(VX::gNetwork->Connect(0));
    ASSERT_EQ(VX::gNetwork->GetNumPlayers(), 2);
    Mafioso* boss = Soldier(1);
    // Throws away what starting the session may have printed, so the exact comparisons below see
    // the refusals alone.
    ConsoleLines();

    EXPECT_FALSE(Run(0, Order(FamilyOrders::CHEAT, {1, 500})));
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{"rejected cheat command"}));
    EXPECT_EQ(gFamilies[0].mSavings, 10000);
    // The hand-over in any family's name but the host's, the first, is
    // refused: it would kill any character the order names.
    EXPECT_FALSE(Run(1, Order(FamilyOrders::CHEAT, {16, 655360000 + boss->GetID()})));
    // The argument's 655360000 is 10000 << 16, so the upper half is 10000 and adding the id fills
    // the lower half, packed as in the cheat 16 cases of the table above.
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{"Family::ExecuteCheat(): hand-over in family 1's name refused"}));
    EXPECT_GT(boss->GetHitPoints(), 0);
    // The host hands a leaving player's boss over by killing him.
    EXPECT_TRUE(Run(0, Order(FamilyOrders::CHEAT, {16, 655360000 + boss->GetID()})));
    EXPECT_LE(boss->GetHitPoints(), 0);

    VX::gNetwork->TerminateSession();
    if (ours)
        VX::Network::Deinitialize();
}
} // namespace
