// The keeper of a free business: his place, his calls for hoodlums, his
// answers to a family boss, and what hits and conversions do to him.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/core/LocaleTable.h"
#include "game/sim/StepEvents.h"
#include "game/sim/UnshownMessages.h"
#include "game/sim/World.h"
#include "game/units/soldiers/Hoodlum.h"
#include "game/units/workers/NPCStoreManager.h"
#include "tests/game/units/workers/BusinessStaffSupport.h"

namespace
{
using namespace BusinessStaffSupport;

// Counts by GetType, not by the look worn: a hoodlum who looks like a security guard still counts
// as HOODLUM here, so the tests check looks apart. Empty slots of the table are null and are
// skipped.
int CountOfType(ECharacterType type)
{
    int count = 0;
    for (const Character* character : gCharacterTable)
        if (character != nullptr && character->GetType() == type)
            ++count;
    return count;
}

// Each test starts with a free shop and its manager in place. The tests that run through a table
// of cases build the shop anew for each case, and OpenShop then points the three members at the
// new objects; a pointer kept from an earlier case must not be used.
class NPCStoreManagerTest : public StaffFixture
{
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        OpenShop();
    }

    // A free shop whose manager came in as its building brings him and took
    // his place.
    void OpenShop()
    {
        mShop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
        mBusiness = mShop->GetBusiness();
        mManager = Activate<NPCStoreManager>(NPCSTOREMANAGER, Inside(mShop), kNoLooks, mBusiness);
        // ASSERT leaves only the function it stands in, so a caller in the middle of a test must
        // ask HasFatalFailure() before it uses mManager.
        ASSERT_NE(mManager, nullptr);
        // He holds the place only once he has updated: the check below would be too early straight
        // after Activate.
        mManager->Update();
        ASSERT_EQ(mBusiness->GetStoreManager(), mManager);
    }

    // A hoodlum standing inside that holds the business.
    Hoodlum* Guard()
    {
        // He stands one unit beside the point the manager came in at, so the two don't share a
        // spot.
        Hoodlum* hoodlum = Activate<Hoodlum>(HOODLUM, Inside(mShop) + VX::Vec2f(1.0f, 0.0f), GUNMAN);
        VX::Vec2f claim;
        // An EXPECT, since ASSERT needs a function that returns nothing. The claim is filled by
        // the call and not needed here.
        EXPECT_TRUE(mBusiness->SetHoodlum(hoodlum, claim));
        return hoodlum;
    }

    // The manager's own think, at the time.
    void ThinkAt(int ms)
    {
        // Think takes no time of its own, so the clock is set first. The jump runs no steps in
        // between: only this one think sees the new time.
        SetTime(ms);
        mManager->Think();
    }

    Building* mShop = nullptr;
    Business* mBusiness = nullptr;
    NPCStoreManager* mManager = nullptr;
};

TEST_F(NPCStoreManagerTest, HeTakesTheStoreManagersPlaceAndWalksToIt)
{
    EXPECT_EQ(mManager->GetVisualType(), NPCSTOREMANAGER) << "without looks of his own he wears his type's";
    EXPECT_EQ(mManager->GetWorkPlaceBusiness(), mBusiness);
    EXPECT_EQ(mManager->GetWorkPlaceType(), WORKPLACE_GOON);
    // The path must not be empty before front() is read; its first point has to be the work point
    // itself.
    ASSERT_FALSE(mManager->GetPath().empty());
    EXPECT_EQ(mManager->GetPath().front().x, mManager->GetWorkPoint().x);
    EXPECT_EQ(mManager->GetPath().front().y, mManager->GetWorkPoint().y);
    EXPECT_EQ(mManager->GetStatus(), NPCStoreManager::kStatusWorking);
    // The payload holds two ints and two floats and is rewound to its start, so the refusal can't
    // be put down to an empty payload or to a read position left at the end.
    Command move;
    move.mPayload.WriteInt(0);
    move.mPayload.WriteInt(0);
    move.mPayload.WriteFloat(1.0f);
    move.mPayload.WriteFloat(1.0f);
    move.mPayload.SetReadPos(0);
    EXPECT_FALSE(mManager->DispatchCommand(move)) << "he takes no orders";
}

TEST_F(NPCStoreManagerTest, AManagerWithNoPlaceToTakeLeavesAndTheTakingsBelowAreDropped)
{
    // A point on the street whose point 5 lower lies in the shop.
    VX::Vec2f street(-1.0f, -1.0f);
    // Tries the map in half units from 0 to 119.5 both ways. The negative x of the start value
    // means "not found yet"; both loops test it, so the first fitting point ends the search. A
    // point (10, 12) would fit if it lies outside any building and (10, 7) lies in the shop.
    for (float y = 0.0f; y < 120.0f && street.x < 0.0f; y += 0.5f)
        for (float x = 0.0f; x < 120.0f && street.x < 0.0f; x += 0.5f)
        {
            const MapElement* here = gMap->GetElement(VX::Vec2f(x, y));
            // In the first rows y - 5 is negative, so the element below may be missing and is
            // tested for null as the one here is.
            const MapElement* below = gMap->GetElement(VX::Vec2f(x, y - 5.0f));
            if (here != nullptr && here->mBuilding == nullptr && below != nullptr && below->mBuilding == mShop)
                street = VX::Vec2f(x, y);
        }
    ASSERT_GE(street.x, 0.0f);
    // There must be takings to lose, or the zero expected further down would prove nothing.
    mBusiness->SetRevenue(700);
    // Made as the building makes him, but standing on the street.
    NPCStoreManager* second = new NPCStoreManager(NPCSTOREMANAGER);
    // Unlike the manager of OpenShop he is given no business, only his type and then a position.
    WorldTestSupport::Insert(second);
    second->SetPos(street.x, street.y);
    // The id is kept because the end of the test asks for him by id, when the table is expected to
    // hold him no longer.
    const int id = second->GetID();
    second->Update();
    EXPECT_TRUE(second->IsDisappearing());
    EXPECT_EQ(mBusiness->GetRevenue(), 0);
    EXPECT_EQ(mBusiness->GetStoreManager(), mManager) << "the place stays with the first";
    // The first update only sets him disappearing; it takes a later one, after some time has
    // passed, to put him out of play.
    Advance(100);
    second->Update();
    EXPECT_EQ(Character::FromID(id), nullptr) << "an idle leaver is out of play";
    mWorld->DeActivateCharacter(id, false);
}

TEST_F(NPCStoreManagerTest, HoodlumCallsComeAMinuteApartUpToTheLimitAndNeverWithAFamilyInside)
{
    // The limit counts the leader too: two means one leader and one plain hoodlum.
    mBusiness->SetGangSize(2);
    const int start = Now();
    ThinkAt(start);
    EXPECT_EQ(mManager->GetLastHoodlumTime(), start) << "without a hoodlum the minute starts";
    // The minute must be exceeded, not just reached: at start + 60000 nothing happens, one step
    // later the call goes out.
    ThinkAt(start + 60000);
    EXPECT_EQ(CountOfType(HOODLUMLEADER), 0) << "a minute is not yet over";
    ThinkAt(start + 60000 + gGameTime.GetStepLength());
    EXPECT_EQ(CountOfType(HOODLUMLEADER), 1) << "the first one called leads";
    EXPECT_EQ(CountOfType(HOODLUM), 0);

    // The leader came in at the door and holds the business now: the next
    // call brings a plain hoodlum of look 0 or 2, by one draw.
    Character* leader = mBusiness->GetHoodlum();
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->GetType(), HOODLUMLEADER);
    // The next minute runs from the time of the last call, not from the start of the test.
    const int second = mManager->GetLastHoodlumTime() + 60000 + gGameTime.GetStepLength();
    // A copy of the generator is drawn from, so the real one stays where it was and gives the
    // manager the same number. Nothing may draw from gRandomGeneral between this copy and the
    // think.
    DeterministicRandom peek = gRandomGeneral;
    // The lowest bit of the draw, doubled: a draw of 7 gives 1 * 2 = look 2, a draw of 8 gives
    // look 0.
    const ECharacterType look = static_cast<ECharacterType>((peek.NextInt() & 1u) * 2u);
    ThinkAt(second);
    ASSERT_EQ(CountOfType(HOODLUM), 1);
    for (const Character* character : gCharacterTable)
        if (character != nullptr && character->GetType() == HOODLUM)
        {
            EXPECT_EQ(character->GetVisualType(), look);
        }

    // Two inside and a limit of two: no third.
    ThinkAt(mManager->GetLastHoodlumTime() + 60000 + gGameTime.GetStepLength());
    EXPECT_EQ(CountOfType(HOODLUM), 1);

    // A higher limit, but one family gunman inside stops every call.
    mBusiness->SetGangSize(5);
    // With a limit of five and two hoodlums called, the limit can't be what stops the next call;
    // only the gunman can.
    Soldier* gunman = AddSoldier(1, Inside(mShop) + VX::Vec2f(0.0f, 1.0f));
    ASSERT_NE(gunman, nullptr);
    // The time is worked out anew from the last call's, so the think comes more than a minute
    // after it whether or not a stopped call sets that time.
    ThinkAt(mManager->GetLastHoodlumTime() + 60000 + gGameTime.GetStepLength());
    EXPECT_EQ(CountOfType(HOODLUM), 1);
    // The gunman is moved, not removed: the same living soldier no longer counts once he stands
    // outside.
    gunman->SetPos(100.0f, 100.0f);
    ThinkAt(mManager->GetLastHoodlumTime() + 60000 + gGameTime.GetStepLength());
    EXPECT_EQ(CountOfType(HOODLUM), 2) << "gone again, the calls go on";
}

TEST_F(NPCStoreManagerTest, TheBusinessesHoodlumLookIsCalledWhenItNamesOne)
{
    // The entry is copied, changed in one field and added again under the same front type and
    // level, so the other properties stay as they were.
    BusinessLevelProperties properties = *BusinessProperties::Find(mBusiness->GetFrontType(), 0);
    properties.mHoodlumType = SECURITYGUARD;
    BusinessProperties::Add(mBusiness->GetFrontType(), 0, properties);
    mBusiness->SetGangSize(1);
    const int start = Now();
    ThinkAt(start);
    ThinkAt(start + 60000 + gGameTime.GetStepLength());
    // With a look named, even the first one called is a plain hoodlum, not a leader.
    EXPECT_EQ(CountOfType(HOODLUMLEADER), 0);
    int guards = 0;
    for (const Character* character : gCharacterTable)
        if (character != nullptr && character->GetType() == HOODLUM && character->GetVisualType() == SECURITYGUARD)
            ++guards;
    EXPECT_EQ(guards, 1);
}

TEST_F(NPCStoreManagerTest, ABossBuysOrExtortsByTheDrawsAndARefusalSetsTheHoodlumOnHim)
{
    struct TalkCase
    {
        const char* name;
        bool purchase;
        // In percent: 40 is expected as 0.4 on the building. Zero means that no share is asked
        // for.
        int share;
        bool hoodlum;
        int money;
        int respect;
        float draw; // the civilians' generator's next float
        bool agreed;
    };
    // The cases close in on the limits from both sides. Under a hoodlum a sale fails at a draw of
    // 0.75 and succeeds at 0.85; a share of 30 fails at 0.7 and succeeds at 0.8. With a respect of
    // 400 the same share is granted at 0.3 already.
    const TalkCase cases[] = {
        {"a sale without hoodlum", true, 0, false, 5000, 0, 0.01f, true},
        {"a sale the family cannot pay", true, 0, false, 100, 0, 0.9f, false},
        {"a sale under a hoodlum, high draw", true, 0, true, 5000, 0, 0.85f, true},
        {"a sale under a hoodlum, low draw", true, 0, true, 5000, 0, 0.75f, false},
        {"no share at all", false, 0, true, 0, 0, 0.99f, false},
        {"protection without hoodlum", false, 40, false, 0, 0, 0.0f, true},
        {"protection under a hoodlum, refused", false, 30, true, 0, 0, 0.7f, false},
        {"protection under a hoodlum, agreed", false, 30, true, 0, 0, 0.8f, true},
        {"respect wins protection", false, 30, true, 0, 400, 0.3f, true},
    };
    for (const TalkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        OpenShop();
        ASSERT_FALSE(HasFatalFailure());
        Hoodlum* hoodlum = c.hoodlum ? Guard() : nullptr;
        Soldier* boss = AddSoldier(1, Inside(mShop) + VX::Vec2f(0.0f, 1.0f));
        ASSERT_NE(boss, nullptr);
        // The family's money is emptied first, so that it ends up with the case's sum and not with
        // that sum on top of what it started with.
        gFamilies[1].UseMoney(gFamilies[1].GetMoney(), false);
        gFamilies[1].AddMoney(c.money, false, true);
        gFamilies[1].mRespect = c.respect;
        const int money = gFamilies[1].GetMoney();
        const int respect = gFamilies[1].GetRespect();
        mManager->StartDialog(boss->GetID());
        EXPECT_TRUE(mManager->IsTalking());
        // Seeds the generator so that its next float falls within a hundredth above the case's
        // draw: 0.85 takes anything from 0.85 to just below 0.86. This comes after StartDialog, so
        // nothing done before the answer can use up the number.
        SeedFor(gRandomCivilians, [&](float r) { return r >= c.draw && r < c.draw + 0.01f; });
        const DeterministicRandom before = gRandomCivilians;
        if (c.purchase)
            mManager->AnswerPurchase(boss);
        else
            mManager->AnswerExtortion(boss, c.share);
        EXPECT_FALSE(mManager->IsTalking());
        // A sale costs one draw even where no hoodlum stands by or the money is short. Protection
        // draws only if a share is asked for and a hoodlum is there.
        const bool drawn = c.purchase || (c.share != 0 && c.hoodlum);
        EXPECT_EQ(PopulationTestSupport::DrawsSince(before, gRandomCivilians), drawn ? 1 : 0);
        if (c.purchase)
        {
            EXPECT_EQ(mShop->GetOwner() == &gFamilies[1], c.agreed);
            // Only a sale that went through takes the price; a refused one must leave the money
            // untouched.
            EXPECT_EQ(gFamilies[1].GetMoney(), c.agreed ? money - mBusiness->GetCost() : money);
        }
        else
        {
            EXPECT_EQ(mShop->GetExtortioner() == &gFamilies[1], c.agreed) << "respect " << respect;
            if (c.agreed)
            {
                EXPECT_FLOAT_EQ(mShop->GetExtortionShare(), static_cast<float>(c.share) * 0.01f);
            }
        }
        if (hoodlum != nullptr)
        {
            // A share of nothing is no offer: nothing to refuse.
            const bool refused = !c.agreed && (c.purchase || c.share != 0);
            EXPECT_EQ(hoodlum->GetWillAttackCharacterID() == boss->GetID(), refused);
        }
    }
}

// The bargain's outcome reaches the message list of the machine whose family
// bargained, naming the shop, and no other machine's; what the shop does is
// the same on both.
TEST_F(NPCStoreManagerTest, TheBargainsOutcomeIsToldToTheFamilyThatPlaysOnThisMachineOnly)
{
    // The link lets the relative path data/locale lead to the game's own texts. The call throws if
    // something of that name is there already.
    std::filesystem::create_directory_symlink(std::filesystem::path(TARNWICK_GAME_DIR) / "data" / "locale",
                                              "data/locale");
    const std::string language = LocaleTable::Get().GetLanguage();
    LocaleTable::Get().SetLanguage("english");
    struct TellCase
    {
        const char* name;
        bool purchase;
        int share;
        bool hoodlum;
        int money;
        float draw;
        // What the bargaining family's own machine shows; the other machine is expected to show
        // nothing in every case.
        std::vector<std::string> told;
        // Shot dead before he answers: nothing is agreed, nothing told.
        bool dead = false;
    };
    // The two dead managers get the terms of the agreed cases, so that only his death can explain
    // why nothing comes of them.
    const TellCase cases[] = {
        {"a sale", true, 0, false, 5000, 0.01f, {"Pawn Shop is yours now!"}},
        {"a sale the family cannot pay", true, 0, false, 100, 0.9f, {"We're low on cash!"}},
        {"a sale the hoodlum's shop refuses", true, 0, true, 5000, 0.75f, {"Pawn Shop refuses to sell to you!"}},
        {"protection agreed", false, 40, false, 0, 0.0f, {"Pawn Shop pays you protection now!"}},
        {"protection refused", false, 30, true, 0, 0.7f, {"Pawn Shop refuses to pay you protection!"}},
        {"the boss leaves", false, 0, true, 0, 0.99f, {}},
        {"protection from a dead manager", false, 40, false, 0, 0.0f, {}, true},
        {"a sale from a dead manager", true, 0, false, 5000, 0.01f, {}, true},
    };
    for (const TellCase& c : cases)
    {
        for (const bool local : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (local ? ", this machine's family" : ", another machine's family"));
            // Two players; family 1 plays here or elsewhere.
            mWorld->Clear();
            Building::DeleteAll();
            gBusinessVisitors.Clear();
            EndGame();
            mWorld->GetPlayerSetups().clear();
            AddSetup("Anna", 0, 0);
            AddSetup("Bert", 1, 1);
            // Family 1 belongs to the second set-up, so slot 1 makes it this machine's own and
            // slot 0 another's. The slot is set before Init, and the check after it confirms the
            // outcome.
            mWorld->SetLocalSlot(local ? 1 : 0);
            testing::internal::CaptureStdout();
            mWorld->Init(true, true);
            testing::internal::GetCapturedStdout();
            ASSERT_EQ(gFamilies[1].IsLocalFamily(), local);
            // The expected lines name the shop, so its name is fixed here before the shop is
            // opened.
            BusinessLevelProperties named = *BusinessProperties::Find(EBusinessType::PAWN_SHOP, 0);
            named.mName = "Pawn Shop";
            BusinessProperties::Add(EBusinessType::PAWN_SHOP, 0, named);
            OpenShop();
            ASSERT_FALSE(HasFatalFailure());
            if (c.hoodlum)
                Guard();
            Soldier* boss = AddSoldier(1, Inside(mShop) + VX::Vec2f(0.0f, 1.0f));
            ASSERT_NE(boss, nullptr);
            gFamilies[1].UseMoney(gFamilies[1].GetMoney(), false);
            gFamilies[1].AddMoney(c.money, false, true);
            gFamilies[1].mRespect = 0;
            // Both places a line can end up in are emptied right before the talk, so lines from
            // the set-up don't count.
            UnshownMessages::Clear();
            mWorld->GetStepEvents().Clear();
            mManager->StartDialog(boss->GetID());
            // He dies after the talk has begun, so the answer itself has to notice it.
            if (c.dead)
                mManager->AddDamage(mManager->GetMaxHitPoints());
            SeedFor(gRandomCivilians, [&](float r) { return r >= c.draw && r < c.draw + 0.01f; });
            if (c.purchase)
                mManager->AnswerPurchase(boss);
            else
                mManager->AnswerExtortion(boss, c.share);
            // No interface takes the lines here: they wait among the unshown,
            // or among the step's events, whichever road they took.
            std::vector<std::string> told = UnshownMessages::Get();
            for (const StepEvent& event : mWorld->GetStepEvents().Get())
                if (event.mKind == StepEvent::MESSAGE)
                    told.push_back(event.mText);
            EXPECT_EQ(told, local ? c.told : std::vector<std::string>());
            // Read from the expected lines, not from those shown: both successes end in " now!",
            // the refusals and the lack of cash do not. So the shop is held to the same outcome on
            // the machine that is told nothing.
            const bool agreed = c.told.size() == 1 && c.told[0].find(" now!") != std::string::npos;
            EXPECT_EQ(mShop->GetOwner() == &gFamilies[1], c.purchase && agreed);
            EXPECT_EQ(mShop->GetExtortioner() == &gFamilies[1], !c.purchase && agreed);
        }
    }
    mWorld->SetLocalSlot(0);
    UnshownMessages::Clear();
    LocaleTable::Get().SetLanguage(language);
}

TEST_F(NPCStoreManagerTest, AHitAnswersWhetherHeWasKilledAndTurnsTheHoodlumOnTheAttacker)
{
    struct HitCase
    {
        const char* name;
        bool attacker;
        bool deadly;
        bool disappearing;
        bool killed;
    };
    const HitCase cases[] = {
        {"no attacker, survived", false, false, false, false},
        {"an attacker, survived", true, false, false, false},
        {"an attacker, killed", true, true, false, true},
        {"no attacker, killed", false, true, false, true},
        {"leaving already", true, true, true, false},
    };
    for (const HitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        OpenShop();
        ASSERT_FALSE(HasFatalFailure());
        Hoodlum* hoodlum = Guard();
        Soldier* shooter = AddSoldier(1, Inside(mShop) + VX::Vec2f(0.0f, 1.0f));
        if (c.disappearing)
        {
            // A fixed seed and a huge strength make the conversion certain, which leaves him
            // disappearing before the hit.
            gRandomCharacters.Seed(1);
            ASSERT_TRUE(mManager->TryConvert(100000, shooter->GetID()));
        }
        const int hp = mManager->GetHitPoints();
        // Five more than he has left, so the zero expected below also shows that his hit points
        // don't drop under it.
        const int damage = c.deadly ? hp + 5 : 1;
        EXPECT_EQ(mManager->TakeHit(damage, c.attacker ? shooter->GetID() : -1), c.killed);
        // A hit on a leaver changes nothing. Otherwise one point is lost, or all of them by the
        // deadly hit.
        EXPECT_EQ(mManager->GetHitPoints(), c.disappearing ? hp : (c.deadly ? 0 : hp - 1));
        // The hoodlum turns on the shooter even when the manager dies of the hit, but not when no
        // attacker is named or the manager is leaving already.
        EXPECT_EQ(hoodlum->GetWillAttackCharacterID() == shooter->GetID(), c.attacker && !c.disappearing);
    }
}

TEST_F(NPCStoreManagerTest, AConvertedManagerGivesUpThePlaceAndTheTakings)
{
    Soldier* converter = AddSoldier(1, Inside(mShop) + VX::Vec2f(0.0f, 1.0f));
    mBusiness->SetRevenue(900);
    // Loyalty 0 at level one: any strength beats every draw.
    gRandomCharacters.Seed(5);
    EXPECT_FALSE(mManager->TryConvert(0, converter->GetID())) << "no strength, no conversion";
    // The failed try before this one must leave him convertible, as it is the same manager.
    EXPECT_TRUE(mManager->TryConvert(50, converter->GetID()));
    EXPECT_TRUE(mManager->IsDisappearing());
    // The place is free at once, without another update of his.
    EXPECT_EQ(mBusiness->GetStoreManager(), nullptr);
    EXPECT_EQ(mBusiness->GetRevenue(), 0);
}

TEST_F(NPCStoreManagerTest, AnOwnedBusinessIsManagedEveryMinuteUntilTheDoorCloses)
{
    mShop->SetOwner(&gFamilies[1]);
    // Without a separate back part there would be nothing to build, and the check after the first
    // minute couldn't hold.
    ASSERT_TRUE(mBusiness->HasSeparateBack());
    const int step = gGameTime.GetStepLength();
    // The first think under an owner only starts the minute, as with the hoodlum calls.
    ThinkAt(Now());
    const int start = Now();
    EXPECT_EQ(mManager->GetLastManageTime(), start);
    ThinkAt(start + 60000);
    EXPECT_EQ(mManager->GetLastManageTime(), start) << "not yet a minute";
    EXPECT_FALSE(mShop->IsBackConstructionPending());
    ThinkAt(start + 60000 + step);
    EXPECT_TRUE(mShop->IsBackConstructionPending()) << "the first minute starts the back part";
    // The back part is finished at once, so that no building work is pending when the door closes.
    mShop->BuildBackNow();
    mBusiness->CloseDoor();
    const int later = mManager->GetLastManageTime();
    ThinkAt(later + 60000 + step);
    EXPECT_EQ(mManager->GetLastManageTime(), -1) << "a closed door ends the management";
    // One step after the -1 the time is set again, although the door was not opened in between:
    // the shop still has its owner.
    ThinkAt(later + 60000 + 2 * step);
    EXPECT_EQ(mManager->GetLastManageTime(), Now()) << "and the owner starts it again";
}
} // namespace
