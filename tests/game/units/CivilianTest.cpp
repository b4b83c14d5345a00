// Civilians in a city of test buildings: what they pay, how long they stay,
// when they leave, how many draws their decisions take, the beauties' prices,
// the prospects' looks and favours and the newspaper boys' headlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/VXMath.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/characters/CharacterFactory.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/sim/orders/OrderWriter.h"
#include "game/core/UnitNotices.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/civilians/CivilianBeauty.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "game/units/civilians/Prospect.h"
#include "tests/game/families/BuildingTestSupport.h"
#include "tests/game/units/ProspectStateSupport.h"
#include "tests/game/objects/MoneyShownSupport.h"

using BuildingTestSupport::BuildingFixture;
using MoneyShownSupport::MoneyShown;
using PopulationTestSupport::DrawsSince;

namespace
{
// A civilian whose think steps a test may take one at a time.
class TestCivilian : public Civilian
{
public:
    TestCivilian() : Civilian(CIVILIAN_MALE) {}
    using Civilian::ChooseVisit;
    using Civilian::mLastRevenueTime;
    using Civilian::Path;
    using Civilian::mReservedBuildingID;
    using Civilian::State;
    using Civilian::ThinkStayProbability;
    using Civilian::ThinkTalkStart;
};

// A seed whose first draw passes the test.
template <class Test> uint32_t SeedWhere(Test test)
{
    for (uint32_t seed = 1; seed < 1000000; ++seed)
    {
        DeterministicRandom probe;
        probe.Seed(seed);
        if (test(probe))
            return seed;
    }
    ADD_FAILURE() << "no seed";
    return 0;
}

class CivilianTest : public BuildingFixture
{
protected:
    void SetUp() override
    {
        // The shipped properties this fixture loads stay behind when it ends:
        // the suite's other tests expect the records as they found them.
        mSavedProperties.assign(std::begin(gCharacterProperties), std::end(gCharacterProperties));
        BuildingFixture::SetUp();
        NewspaperBoy::ClearHeadlines();
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(1000);
    }
    void TearDown() override
    {
        NewspaperBoy::ClearHeadlines();
        BuildingFixture::TearDown();
        std::copy(mSavedProperties.begin(), mSavedProperties.end(), std::begin(gCharacterProperties));
    }
    std::vector<CharacterProperties> mSavedProperties;

    TestCivilian* AddCivilian(const VX::Vec2f& at)
    {
        TestCivilian* civilian = new TestCivilian();
        WorldTestSupport::Insert(civilian);
        civilian->SetPos(at.x, at.y);
        civilian->SetNextRespectAddTime(1 << 30);
        return civilian;
    }

    // The shop's front properties with the civilian keys of the case.
    static void ShopKeys(int enter, int stay, int revenue)
    {
        BusinessLevelProperties front = *BusinessProperties::Find(EBusinessType::PAWN_SHOP, 0);
        front.mCivilianEnterProbability = enter;
        front.mCivilianStayProbability = stay;
        front.mCivilianBaseRevenue = revenue;
        BusinessProperties::Add(EBusinessType::PAWN_SHOP, 0, front);
    }
};
} // namespace

// The payment is floor(base x ((draw & 127) + 73) / 200): 36.5 % of the base
// at the low end of the draw, all of it at the high end; less than a dollar
// pays nothing, but the visit's clock still starts again.
TEST_F(CivilianTest, RevenueAtBothEndsOfTheDraw)
{
    struct Case
    {
        int base;
        uint32_t low7;
        int paid;
    };
    const Case cases[] = {{25, 0, 9}, {25, 127, 25}, {1, 0, 0}, {1, 127, 1}, {200, 64, 137}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.base * 1000 + static_cast<int>(c.low7));
        Restart();
        ShopKeys(30, 20, c.base);
        Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
        shop->SetOwner(&gFamilies[1]);
        TestCivilian* civilian = AddCivilian(Inside(shop));
        civilian->State = ECharacterState::IDLING;
        civilian->SetIdleProbability(0.98f);
        civilian->mReservedBuildingID = shop->GetId();
        const int now = gGameTime.GetTime();
        civilian->mLastRevenueTime = now - 5001;
        const int before = shop->GetBusiness()->GetRevenue();
        gRandomCivilians.Seed(SeedWhere([&](DeterministicRandom& r) { return (r.NextInt() & 127u) == c.low7; }));
        civilian->Think();
        EXPECT_EQ(shop->GetBusiness()->GetRevenue() - before, c.paid);
        EXPECT_EQ(civilian->GetLastRevenueTime(), now);
    }
}

// Nobody pays a building no family owns or extorts, and a visit pays once in
// five seconds.
TEST_F(CivilianTest, RevenueNeedsAFamilyAndFiveSeconds)
{
    ShopKeys(30, 20, 25);
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    TestCivilian* civilian = AddCivilian(Inside(shop));
    civilian->State = ECharacterState::IDLING;
    civilian->SetIdleProbability(0.98f);
    civilian->mReservedBuildingID = shop->GetId();
    civilian->mLastRevenueTime = gGameTime.GetTime() - 6000;
    civilian->Think();
    EXPECT_EQ(shop->GetBusiness()->GetRevenue(), 0) << "no owner";
    shop->SetOwner(&gFamilies[1]);
    civilian->mLastRevenueTime = gGameTime.GetTime() - 5000;
    civilian->State = ECharacterState::IDLING;
    civilian->SetIdleProbability(0.98f);
    civilian->Think();
    EXPECT_EQ(shop->GetBusiness()->GetRevenue(), 0) << "exactly five seconds";
}

// What a visit pays this machine's family rises over the civilian where he
// is drawn, made by the world's presentation after the step; a civilian gone
// before it leaves the money where he stood.
TEST_F(CivilianTest, ThePaymentToThisMachinesFamilyShowsOverTheCivilianAfterTheStep)
{
    AddSetup("me", 3, 0);
    testing::internal::CaptureStdout();
    mWorld->AddPlayer("me", false, true, false);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(mWorld->GetLocalPlayerNumber(), 0);
    ShopKeys(30, 20, 200);
    struct Case
    {
        const char* name;
        bool gone;
    };
    for (const Case& c : {Case{"still there", false}, Case{"gone before the presentation", true}})
    {
        SCOPED_TRACE(c.name);
        Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(c.gone ? 12 : 4, 4));
        shop->SetOwner(&gFamilies[0]);
        TestCivilian* civilian = AddCivilian(Inside(shop));
        civilian->State = ECharacterState::IDLING;
        civilian->SetIdleProbability(0.98f);
        civilian->mReservedBuildingID = shop->GetId();
        civilian->mLastRevenueTime = gGameTime.GetTime() - 5001;
        const VX::Vec2f at = civilian->GetPos();
        const int shownBefore = static_cast<int>(MoneyShown(*mWorld).size());
        civilian->Think();
        const int paid = shop->GetBusiness()->GetRevenue();
        ASSERT_GT(paid, 0);
        EXPECT_EQ(static_cast<int>(MoneyShown(*mWorld).size()), shownBefore) << "the step shows nothing";
        // He walks on before the frame; or he is gone.
        civilian->SetPos(at.x + 1.0f, at.y);
        const VX::Vec3f drawn = civilian->GetRenderPos();
        ASSERT_NE(drawn.x, at.x);
        if (c.gone)
            mWorld->DeActivateCharacter(civilian->GetID(), false);
        mWorld->UpdateView();
        const std::vector<const MoneyNotification*> shown = MoneyShown(*mWorld);
        ASSERT_EQ(static_cast<int>(shown.size()), shownBefore + 1);
        const MoneyNotification& money = *shown.back();
        EXPECT_EQ(money.mLines, std::vector<std::string>{MoneyNotification::AmountText(paid, 0.0f)});
        const VX::Vec3f expected = c.gone ? VX::Vec3f(at.x, 0.0f, at.y) : drawn;
        EXPECT_FLOAT_EQ(money.mPosition.x, expected.x);
        EXPECT_FLOAT_EQ(money.mPosition.y, expected.y + NotificationBase::kHeight);
        EXPECT_FLOAT_EQ(money.mPosition.z, expected.z);
    }
}

// The chance to stay one more think: 0.5 to the power of the step length x
// factor x 0.01 / stay, the factor 0.3 with a store manager (the shop's own
// keeper or a family's goon standing as one); a stay of 0 and a back part
// that cannot be entered send the civilian on at once.
TEST_F(CivilianTest, StayProbabilityByManagerPartAndStay)
{
    struct Case
    {
        int stay;
        int manager; // 0 none, 1 the shop's keeper, 2 a family's goon
        bool back;
        float factor; // -1: no stay at all
    };
    const Case cases[] = {
        {20, 0, false, 1.0f},
        {20, 1, false, 0.3f},
        {20, 2, false, 0.3f},
        {0, 0, false, -1.0f},
        {20, 0, true, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stay * 100 + c.manager * 10 + c.back);
        Restart();
        ShopKeys(30, c.stay, 25);
        Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
        if (c.manager != 0)
        {
            Mafioso* manager = c.manager == 1 ? AddMafioso(-1, Inside(shop), NPCSTOREMANAGER)
                                              : AddMafioso(1, Inside(shop), GUNMAN);
            VX::Vec2f place;
            int heading = 0;
            ASSERT_TRUE(shop->GetBusiness()->AssignStoreManager(manager, place, heading));
        }
        const VX::Vec2f at = shop->LocalToWorld(VX::Vec2f(5.0f, c.back ? 3.0f : 15.0f));
        ASSERT_EQ(Civilian::IsInBackPart(shop, at), c.back);
        TestCivilian* civilian = AddCivilian(at);
        civilian->SetIdleProbability(0.98f);
        civilian->ThinkStayProbability(shop);
        const float expected =
            c.factor < 0.0f ? 0.0f
                            : std::pow(0.5f, gGameTime.GetStepLength() * c.factor * 0.01f / static_cast<float>(c.stay));
        EXPECT_NEAR(civilian->GetIdleProbability(), expected, 1e-6f);
    }
}

// The draws of a visit choice: an index per try, then w, t and m for a
// building in reach whether or not its part is full, stopping at four
// candidates or 35 tries; y and x of the walk last. Without buildings no
// index is drawn at all.
TEST_F(CivilianTest, VisitChoiceDrawsPinnedByWhatTheCityOffers)
{
    struct Case
    {
        const char* what;
        VX::Vec2i shopTile; // (-1, -1): no building
        bool full;
        int draws;
        bool reserves;
    };
    const Case cases[] = {
        {"no buildings", VX::Vec2i(-1, -1), false, 2, false},
        {"one shop in reach", VX::Vec2i(4, 4), false, 4 * 4 + 2, true},
        {"its part full", VX::Vec2i(4, 4), true, 35 * 4 + 2, false},
        {"out of reach", VX::Vec2i(20, 20), false, 35 + 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        ShopKeys(30, 20, 25);
        Building* shop = c.shopTile.x >= 0 ? MakeBuilding(EBuildingType::PAWN_SHOP, c.shopTile) : nullptr;
        TestCivilian* civilian = AddCivilian(VX::Vec2f(12.0f, 12.0f));
        if (c.full)
        {
            for (int id = 100; id < 108; ++id)
                gBusinessVisitors.AddVisitor(shop->GetId(), false, id);
            for (int id = 100; id < 108; ++id)
                gBusinessVisitors.AddVisitor(shop->GetId(), true, id);
        }
        const DeterministicRandom before = gRandomCivilians;
        civilian->ChooseVisit();
        EXPECT_EQ(DrawsSince(before, gRandomCivilians), c.draws);
        EXPECT_EQ(civilian->GetReservedBuildingID() >= 0, c.reserves);
        EXPECT_FLOAT_EQ(civilian->GetIdleProbability(), 0.98f);
    }
}

// A frightened civilian: the coin first; an even one sits it down once, an
// odd one flees over five spreads of two draws each while no refuge is met.
// A noise at its own point still gives a point to run to.
TEST_F(CivilianTest, NoiseDrawsTheCoinFirstAndFleesOrCowers)
{
    TestCivilian* civilian = AddCivilian(VX::Vec2f(60.0f, 60.0f));
    gRandomCivilians.Seed(SeedWhere([](DeterministicRandom& r) { return (r.NextInt() & 1u) == 0; }));
    DeterministicRandom before = gRandomCivilians;
    civilian->HearNoise(0, 50.0f, 60.0f, -1);
    EXPECT_EQ(DrawsSince(before, gRandomCivilians), 1);
    EXPECT_EQ(civilian->GetPaniccing(), 1);
    EXPECT_EQ(civilian->GetNextState(), ECharacterState::SITTING_DOWN);

    for (float noiseX : {50.0f, 60.0f})
    {
        SCOPED_TRACE(noiseX);
        gRandomCivilians.Seed(SeedWhere([](DeterministicRandom& r) { return (r.NextInt() & 1u) == 1; }));
        before = gRandomCivilians;
        civilian->HearNoise(0, noiseX, 60.0f, -1);
        EXPECT_EQ(DrawsSince(before, gRandomCivilians), 11) << "no building: no refuge";
        ASSERT_FALSE(civilian->GetPath().empty());
        EXPECT_TRUE(std::isfinite(civilian->GetPath().front().x));
        EXPECT_TRUE(std::isfinite(civilian->GetPath().front().y));
    }
}

// Orders held back while shots are heard leave the plan that sending the
// civilian at once, order after order, would leave: the last order with a
// route wins, a failed one leaves the plan before it, a state set between two
// orders stays unless a later order finds a route, and a wall put up before
// anyone reads the plan is put up after its routes were searched.
TEST_F(CivilianTest, HeldBackOrdersLeaveThePlanOfOrdersGivenAtOnce)
{
    const auto centre = [](int x, int y) { return gMap->TilePos2DonCoords(VX::Vec2i(x, y), true); };
    // A walled-in tile: no route reaches it.
    const VX::Vec2i shut(20, 4);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                gPathGrid.UpdateTile(VX::Vec2i(shut.x + dx, shut.y + dy), 0);
    enum Kind
    {
        MOVE,
        SIT,
        WALL,
    };
    struct Step
    {
        Kind mKind;
        VX::Vec2i mTile;
    };
    struct Case
    {
        const char* mName;
        std::vector<Step> mSteps;
        bool mFound;
    };
    const VX::Vec2i wall(18, 18);
    const std::vector<Case> cases = {
        {"three orders", {{MOVE, {4, 18}}, {MOVE, {18, 4}}, {MOVE, {18, 18}}}, true},
        {"the last order fails", {{MOVE, {4, 18}}, {MOVE, {18, 18}}, {MOVE, shut}}, true},
        {"only a failed order", {{MOVE, shut}, {MOVE, shut}}, false},
        {"sat down between two orders", {{MOVE, {4, 18}}, {SIT, {}}, {MOVE, shut}}, true},
        {"sat down, then sent again", {{MOVE, {4, 18}}, {SIT, {}}, {MOVE, {18, 4}}}, true},
        {"a wall after the order", {{MOVE, {18, 18}}, {WALL, wall}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        struct Outcome
        {
            std::vector<VX::Vec2f> mPath;
            ECharacterState mNext;
            bool mStopped;
        };
        Outcome outcomes[2];
        for (int held = 0; held < 2; ++held)
        {
            TestCivilian* civilian = AddCivilian(centre(6, 6));
            for (const Step& step : c.mSteps)
            {
                if (step.mKind == SIT)
                {
                    civilian->SetNextState(ECharacterState::SITTING_DOWN);
                }
                else if (step.mKind == WALL)
                {
                    gPathGrid.UpdateTile(step.mTile, 0);
                }
                else
                {
                    const VX::Vec2f to = centre(step.mTile.x, step.mTile.y);
                    if (held == 1)
                        civilian->PlanMoveTo(to.x, to.y, true, false, AMS_ANY, 5.0f, false);
                    else
                        civilian->MoveTo(to.x, to.y, true, false, AMS_ANY, 5.0f, false);
                }
            }
            if (held == 1 && c.mSteps.back().mKind == MOVE)
            {
                EXPECT_TRUE(civilian->HasPlannedMoves()) << "searched before anyone looked";
            }
            outcomes[held] = {civilian->GetPath(), civilian->GetNextState(), civilian->GetLocomotion()->IsStopped()};
            EXPECT_FALSE(civilian->HasPlannedMoves());
            gPathGrid.UpdateTile(wall, 1);
            delete civilian;
        }
        EXPECT_EQ(outcomes[0].mPath.empty(), !c.mFound);
        ASSERT_EQ(outcomes[1].mPath.size(), outcomes[0].mPath.size());
        for (size_t i = 0; i < outcomes[0].mPath.size(); ++i)
        {
            EXPECT_EQ(outcomes[1].mPath[i].x, outcomes[0].mPath[i].x) << i;
            EXPECT_EQ(outcomes[1].mPath[i].y, outcomes[0].mPath[i].y) << i;
        }
        EXPECT_EQ(outcomes[1].mNext, outcomes[0].mNext);
        EXPECT_EQ(outcomes[1].mStopped, outcomes[0].mStopped);
    }
}

// Two walkers on a cell open for talks: r, the end of the talk only with a
// partner, then the next check; the talk lasts 5 to 10 s for both.
TEST_F(CivilianTest, TalkStartDrawsRTheEndWithAPartnerAndTheNextCheck)
{
    for (bool partnered : {false, true})
    {
        SCOPED_TRACE(partnered);
        // Each case on a cell of its own.
        const int tile = partnered ? 14 : 12;
        gMap->GetElementTilePos(VX::Vec2i(tile, tile))->mAccessMask |= AM_BLOCK_A;
        const float corner = tile * 5.0f;
        TestCivilian* first = AddCivilian(VX::Vec2f(corner + 1.0f, corner + 1.0f));
        TestCivilian* second = AddCivilian(VX::Vec2f(corner + 2.0f, corner + 2.0f));
        for (TestCivilian* c : {first, second})
        {
            c->State = ECharacterState::WALKING;
            c->Path().assign(1, VX::Vec2f(100.0f, 61.0f));
        }
        gRandomCivilians.Seed(SeedWhere([&](DeterministicRandom& r) { return (r.NextFloat() > 0.98f) == partnered; }));
        const DeterministicRandom before = gRandomCivilians;
        first->ThinkTalkStart();
        EXPECT_EQ(DrawsSince(before, gRandomCivilians), partnered ? 3 : 2);
        EXPECT_EQ(first->GetTalkTarget(), partnered ? second->GetID() : -1);
        EXPECT_EQ(second->GetTalkTarget(), partnered ? first->GetID() : -1);
        if (partnered)
        {
            EXPECT_EQ(first->GetTalkEnd(), second->GetTalkEnd());
            EXPECT_GE(first->GetTalkEnd() - gGameTime.GetTime(), 5000);
            EXPECT_LT(first->GetTalkEnd() - gGameTime.GetTime(), 10000);
        }
        EXPECT_GE(first->GetNextTalkCheck(), gGameTime.GetStep() + 30);
        EXPECT_LE(first->GetNextTalkCheck(), gGameTime.GetStep() + 45);
    }
}

// The share of deactivation tests that send a free prospect home is the
// surplus over the civilians wanted: none at or below it, about half at twice.
TEST_F(CivilianTest, DeactivationFollowsTheSurplusOfCivilians)
{
    PopulationTestSupport::AddBusinessBuilding(EBusinessKind::RESIDENTIAL, VX::Vec2i(20, 20));
    mWorld->SetMaxCivilians(100);
    gGameTime.SetHourOfDay(12.0f);
    const int wanted = mWorld->GetNumWantedCivilians();
    ASSERT_GT(wanted, 20);
    struct Case
    {
        int present;
        float low;
        float high;
    };
    for (const Case& c : {Case{wanted, 0.0f, 0.0f}, Case{wanted / 2, 0.0f, 0.0f}, Case{2 * wanted, 0.4f, 0.6f}})
    {
        SCOPED_TRACE(c.present);
        std::vector<std::unique_ptr<Civilian>> crowd;
        int walked = 0;
        const int trials = 400;
        for (int i = 0; i < trials; ++i)
        {
            Character* prospect = AddProspect(GUNMAN, VX::Vec2f(30.0f, 30.0f));
            while (gNumCivilians < c.present)
                crowd.emplace_back(new Civilian(CIVILIAN_MALE));
            while (gNumCivilians > c.present && !crowd.empty())
                crowd.pop_back();
            prospect->Think();
            walked += static_cast<Civilian*>(prospect)->IsDeactivating() ? 1 : 0;
            mWorld->DeActivateCharacter(prospect->GetID(), false);
        }
        EXPECT_GE(walked, static_cast<int>(c.low * trials));
        EXPECT_LE(walked, static_cast<int>(c.high * trials));
    }
}

// A beauty's price: her look's base plus a multiple of 100 up to 8000, drawn
// once; any other look asks 6300 and draws nothing.
TEST_F(CivilianTest, BeautyPricesByLook)
{
    struct Case
    {
        ECharacterType look;
        int base;
    };
    for (const Case& c : {Case{SPOUSESPORTY, 3000}, Case{SPOUSEINTELLECTUAL, 5000}, Case{SPOUSESEDUCTIVE, 8000},
                          Case{GUNMAN, 0}})
    {
        SCOPED_TRACE(static_cast<int>(c.look));
        for (uint32_t seed = 1; seed <= 40; ++seed)
        {
            gRandomCivilians.Seed(seed);
            DeterministicRandom copy = gRandomCivilians;
            const DeterministicRandom before = gRandomCivilians;
            CivilianBeauty beauty(c.look);
            if (c.base == 0)
            {
                EXPECT_EQ(beauty.GetPrice(), 6300);
                EXPECT_EQ(DrawsSince(before, gRandomCivilians), 0);
                continue;
            }
            const float r = copy.NextFloat();
            EXPECT_EQ(beauty.GetPrice(), c.base + static_cast<int>(VX::Ceil(r * 8000.0f * 0.01f)) * 100);
            EXPECT_EQ(beauty.GetPrice() % 100, 0);
            EXPECT_GE(beauty.GetPrice(), c.base);
            EXPECT_LE(beauty.GetPrice(), c.base + 8000);
            EXPECT_GE(beauty.GetQuality(), 0.0f);
            EXPECT_LE(beauty.GetQuality(), 1.0f);
            EXPECT_EQ(beauty.GetType(), static_cast<ECharacterType>(49));
            EXPECT_EQ(beauty.GetVisualType(), c.look);
        }
    }
}

// The proposal's text is the language file's, formatted with her price
// through the checked formatter.
TEST_F(CivilianTest, ProposalNamesThePrice)
{
    TestSupport::WriteFile("data/locale/english.lcl",
                           TestSupport::ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/data/locale/english.lcl"));
    const std::string language = LocaleTable::Get().GetLanguage();
    ASSERT_TRUE(LocaleTable::Get().SetLanguage("english"));
    UnitNotices::Clear();
    gRandomCivilians.Seed(7);
    CivilianBeauty beauty(SPOUSESPORTY);
    beauty.ShowProposal();
    ASSERT_FALSE(UnitNotices::GetNotices().empty());
    const std::string& shown = UnitNotices::GetNotices().back();
    EXPECT_NE(shown.find("It only COSTS $" + std::to_string(beauty.GetPrice()) + ","), std::string::npos) << shown;
    UnitNotices::Clear();
    LocaleTable::Get().SetLanguage(language);
    LocaleTable::Get().SetChanged(false);
}

// The headline queue: the smallest priority on top, stale tops dropped by a
// shout (the top itself stays queued), an empty queue shouts nothing, and
// among equal priorities the heap's own sift order decides, alike on every
// machine.
TEST_F(CivilianTest, HeadlineQueueCases)
{
    struct Entry
    {
        int headline;
        int priority;
        int duration;
    };
    struct Look
    {
        int later; // ms after posting
        int top;
        size_t left;
    };
    struct Case
    {
        const char* what;
        std::vector<Entry> entries;
        std::vector<Look> looks;
    };
    const Case cases[] = {
        {"empty", {}, {{0, -1, 0}}},
        {"priority 10 loses to 0 and 1", {{73, 10, 10000}, {74, 1, 10000}, {101, 0, 10000}}, {{0, 101, 3}}},
        {"priority 10 loses to 1", {{73, 10, 10000}, {74, 1, 10000}}, {{0, 74, 2}}},
        {"stale tops dropped", {{74, 1, 100}, {76, 1, 100}, {73, 10, 10000}}, {{512, 73, 1}}},
        {"a fresh entry under a stale one", {{74, 1, 100}, {75, 1, 10000}}, {{512, 75, 1}}},
        {"everything stale", {{74, 1, 100}}, {{512, -1, 0}}},
        {"ties", {{71, 1, 100}, {72, 1, 200}, {74, 1, 300}, {75, 1, 400}, {76, 1, 500}},
         {{128, 74, 4}, {384, 76, 3}}},
    };
    const int start = gGameTime.GetStep();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gGameTime.SetStep(start);
        NewspaperBoy::ClearHeadlines();
        for (const Entry& e : c.entries)
            NewspaperBoy::AddHeadline(e.headline, e.priority, e.duration);
        for (const Look& look : c.looks)
        {
            gGameTime.SetStep(start + look.later / gGameTime.GetStepLength());
            EXPECT_EQ(NewspaperBoy::TakeTopHeadline(), look.top) << look.later;
            EXPECT_EQ(NewspaperBoy::GetHeadlines().size(), look.left) << look.later;
        }
    }
    gGameTime.SetStep(start);
}

// From asking to joining: the family's yes sends the prospect waiting, the
// nearest civilians become his targets under the family's contract, and when
// they are dead a unit of his look joins at level (kills - 1). A no, or the
// time running out, ends the favour with the targets released.
TEST_F(CivilianTest, FavourFromAskingToJoiningAndBackToInactive)
{
    enum Ending
    {
        JOINS,
        REFUSED,
        TIMED_OUT
    };
    for (Ending ending : {JOINS, REFUSED, TIMED_OUT})
    {
        SCOPED_TRACE(static_cast<int>(ending));
        Restart();
        Family& family = gFamilies[1];
        Building* house = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
        house->SetOwner(&family);
        Prospect* prospect = static_cast<Prospect*>(AddProspect(GUNMAN, Inside(house)));
        // Asking family 1 for two killings, 30 s left.
        ProspectState::Set(*prospect, -1, Prospect::FS_ASKINGFORFAVOR, 1, gGameTime.GetTime() + 30000, 2);
        family.mFavorProspectId = prospect->GetID();
        Character* near1 = AddCivilian(Inside(house) + VX::Vec2f(3.0f, 0.0f));
        Character* near2 = AddCivilian(Inside(house) + VX::Vec2f(0.0f, 4.0f));
        Character* far = AddCivilian(VX::Vec2f(110.0f, 110.0f));

        Command* answer = OrderWriter(FamilyOrders::Table(), FamilyOrders::FAVOR_ANSWER).Int(ending == REFUSED).Take();
        ASSERT_TRUE(family.ExecuteOrder(*answer));
        delete answer;
        if (ending == REFUSED)
        {
            EXPECT_EQ(prospect->GetFavorCycle(), Prospect::FS_INACTIVE);
            EXPECT_EQ(family.mFavorProspectId, -1);
            continue;
        }
        ASSERT_EQ(prospect->GetFavorCycle(), Prospect::FS_WAITINGFORFAVOR);
        EXPECT_EQ(prospect->GetFavorTimeOut(), gGameTime.GetTime() + 160000);
        prospect->Update();
        ASSERT_EQ(prospect->GetFavorMissingKills().size(), 2u);
        EXPECT_EQ(near1->GetContractMode(), 2);
        EXPECT_EQ(near2->GetContractFamily(), &family);
        EXPECT_EQ(far->GetContractMode(), 0);
        if (ending == TIMED_OUT)
        {
            gGameTime.SetStep(gGameTime.GetStep() + 170000 / gGameTime.GetStepLength());
            prospect->Update();
            EXPECT_EQ(prospect->GetFavorCycle(), Prospect::FS_INACTIVE);
            EXPECT_EQ(near1->GetContractMode(), 0);
            EXPECT_EQ(near2->GetContractFamily(), nullptr);
            EXPECT_EQ(family.mFavorProspectId, -1);
            continue;
        }
        const int prospectId = prospect->GetID();
        near1->SetDamage(near1->GetMaxHitPoints());
        near2->SetDamage(near2->GetMaxHitPoints());
        prospect->Update();
        EXPECT_EQ(Character::FromID(prospectId), nullptr) << "he left play";
        Character* unit = Character::FromID(family.mFavorProspectId);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetType(), GUNMAN);
        EXPECT_EQ(unit->GetLevel(), 1);
        EXPECT_FLOAT_EQ(unit->GetCombatXP(), static_cast<float>(unit->GetLevelUpXP(1)));
    }
}

// Only the types near the point weigh besides the five always there; a
// negative coordinate weighs every building.
TEST_F(CivilianTest, ChooseVisualTypeWeighsTheBuildingsAround)
{
    ShopKeys(30, 20, 25);
    MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    std::map<int, int> near;
    std::map<int, int> everywhere;
    for (uint32_t seed = 1; seed <= 600; ++seed)
    {
        gRandomCivilians.Seed(seed);
        ++near[Prospect::ChooseVisualType(VX::Vec2f(110.0f, 110.0f))];
        gRandomCivilians.Seed(seed);
        ++everywhere[Prospect::ChooseVisualType(VX::Vec2f(-1.0f, 5.0f))];
    }
    for (const auto& look : near)
        EXPECT_TRUE(look.first == BOUNCER || look.first == GUNMAN || look.first == HENCHMAN ||
                    look.first == STREETGIRL || look.first == COLLECTER)
            << look.first;
    // The shop's revenue adds a collector's weight when it counts: 12 of 56.
    EXPECT_GT(everywhere[COLLECTER], near[COLLECTER]);
}

// A game played alone on this machine offers, besides the five looks always
// there, only the looks its profile has unlocked (none without a profile); a
// game of several players, and a machine that only joins, offers every look
// the businesses recruit.
TEST_F(CivilianTest, APlayerAloneMeetsOnlyTheLooksHisProfileUnlocked)
{
    ASSERT_EQ(gProfile, nullptr);
    // The fixture's shop records, with the recruits a file gives them.
    const BusinessLevelProperties front = *BusinessProperties::Find(EBusinessType::PAWN_SHOP, 0);
    const BusinessLevelProperties back = *BusinessProperties::Find(EBusinessType::LOAN_SHARK, 0);
    TestSupport::WriteFile("recruits/pawn_shop.ini", "[FRONT]\nBusinessType=PAWN_SHOP\nRecruit1=(Type=THIEF, Attraction=2)\n");
    ASSERT_TRUE(BusinessProperties::LoadFolder("recruits/"));
    BusinessProperties::Add(EBusinessType::PAWN_SHOP, 0, front);
    BusinessProperties::Add(EBusinessType::LOAN_SHARK, 0, back);
    ASSERT_NE(BusinessProperties::GetRecruitList(EBusinessType::PAWN_SHOP), nullptr);
    ASSERT_EQ(BusinessProperties::GetRecruitList(EBusinessType::PAWN_SHOP)->size(), 1u);
    MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    struct Case
    {
        bool hosting;
        bool singlePlayer;
        bool thievesOffered;
    };
    const Case cases[] = {{true, true, false}, {true, false, true}, {false, false, true}, {false, true, true}};
    for (const Case& c : cases)
    {
        mWorld->SetHosting(c.hosting, c.singlePlayer);
        int thieves = 0;
        for (uint32_t seed = 1; seed <= 600; ++seed)
        {
            gRandomCivilians.Seed(seed);
            thieves += Prospect::ChooseVisualType(VX::Vec2f(-1.0f, 5.0f)) == THIEF ? 1 : 0;
        }
        EXPECT_EQ(thieves > 0, c.thievesOffered) << "hosting " << c.hosting << ", alone " << c.singlePlayer;
    }
    mWorld->SetHosting(false, false);
}

// The factory's civilian rows make their classes, and every one of them
// counts as a civilian while it lives.
TEST_F(CivilianTest, TheFactoryMakesEveryCivilianClassAndEachIsCounted)
{
    struct Case
    {
        ECharacterType type;
        ECharacterType look;
        bool beauty;
        bool prospect;
        bool boy;
    };
    const Case cases[] = {
        {CONSTRUCTIONWORKER, static_cast<ECharacterType>(-1), false, false, false},
        {CIVILIAN_FEMALE, static_cast<ECharacterType>(-1), false, false, false},
        {CIVILIAN_MALE, static_cast<ECharacterType>(-1), false, false, false},
        {static_cast<ECharacterType>(49), SPOUSESEDUCTIVE, true, false, false},
        {PROSPECT, THIEF, false, true, false},
        {NEWSPAPERBOY, static_cast<ECharacterType>(-1), false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        const int civilians = gNumCivilians;
        const int boys = gNumNewspaperBoys;
        Character* character = CreateCharacter(c.type, 0, c.look);
        ASSERT_NE(dynamic_cast<Civilian*>(character), nullptr);
        EXPECT_EQ(character->GetCharacterClass(), Character::CLASS_CIVILIAN);
        EXPECT_EQ(character->GetType(), c.type);
        EXPECT_EQ(dynamic_cast<CivilianBeauty*>(character) != nullptr, c.beauty);
        EXPECT_EQ(dynamic_cast<Prospect*>(character) != nullptr, c.prospect);
        EXPECT_EQ(dynamic_cast<NewspaperBoy*>(character) != nullptr, c.boy);
        const ECharacterType look = c.look != static_cast<ECharacterType>(-1) ? c.look : c.type;
        if (c.type != CIVILIAN_FEMALE && c.type != CIVILIAN_MALE)
        {
            EXPECT_EQ(character->GetVisualType(), look);
        }
        EXPECT_EQ(gNumCivilians, civilians + 1);
        EXPECT_EQ(gNumNewspaperBoys, boys + (c.boy ? 1 : 0));
        delete character;
        EXPECT_EQ(gNumCivilians, civilians);
        EXPECT_EQ(gNumNewspaperBoys, boys);
    }
}

namespace
{
class TestBoy : public NewspaperBoy
{
public:
    using NewspaperBoy::State;
};
} // namespace

// The boy at his stand: his own headline about the nearest owned safehouse's
// family first, then the 0.01 draw to go home, and only when it fails the
// 0.004 draw to shout the top of the queue.
TEST_F(CivilianTest, NewspaperBoyMakesHisHeadlineThenDrawsHomeThenShout)
{
    gGameTime.SetHourOfDay(12.0f);
    Building* safehouse = PopulationTestSupport::AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(3, 3));
    safehouse->SetOwner(&gFamilies[2]);
    gFamilies[2].SetWantedLevel(700);
    struct Case
    {
        const char* what;
        bool home;
        bool shout;
        int draws;
    };
    const Case cases[] = {
        {"goes home", true, false, 1},
        {"shouts", false, true, 2},
        {"stays quiet", false, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewspaperBoy::ClearHeadlines();
        TestBoy* boy = new TestBoy();
        WorldTestSupport::Insert(boy);
        const VX::Vec2f stand(60.0f, 60.0f);
        boy->SetPos(stand.x, stand.y);
        boy->SetStand(1.0f, stand);
        boy->State = ECharacterState::IDLING;
        gRandomCivilians.Seed(SeedWhere([&](DeterministicRandom& r) {
            const float first = r.NextFloat();
            if (c.home)
                return first < 0.01f;
            const float second = r.NextFloat();
            return first >= 0.01f && (second < 0.004f) == c.shout;
        }));
        const DeterministicRandom before = gRandomCivilians;
        boy->Think();
        EXPECT_EQ(DrawsSince(before, gRandomCivilians), c.draws);
        EXPECT_EQ(boy->IsDeactivating(), c.home);
        EXPECT_EQ(boy->GetLastShoutTime(), c.shout ? gGameTime.GetTime() : 0);
        ASSERT_EQ(NewspaperBoy::GetHeadlines().size(), 1u) << "his own headline, kept after the shout";
        EXPECT_EQ(NewspaperBoy::GetHeadlines()[0].mHeadline, 82) << "wanted level 600 or more";
        EXPECT_FLOAT_EQ(boy->GetStandAngle(), 4.712389f - 1.0f);
        mWorld->DeActivateCharacter(boy->GetID(), false);
    }
    // Without an owned safehouse he makes nothing up.
    safehouse->SetOwner(nullptr);
    NewspaperBoy::ClearHeadlines();
    TestBoy* boy = new TestBoy();
    WorldTestSupport::Insert(boy);
    boy->SetPos(60.0f, 60.0f);
    boy->Think();
    EXPECT_TRUE(NewspaperBoy::GetHeadlines().empty());
    mWorld->DeActivateCharacter(boy->GetID(), false);
}

// A prospect who joins pays only once his unit is there: with no character
// id left nothing is taken; with one he leaves play for a unit of his look.
TEST_F(CivilianTest, JoiningPaysOnlyOnceTheUnitIsThere)
{
    Family& family = gFamilies[1];
    family.AddMoney(50000, false, true);
    const int money = family.GetMoney();
    Prospect* prospect = static_cast<Prospect*>(AddProspect(BOUNCER, VX::Vec2f(40.0f, 40.0f)));
    const std::list<int> free = gFreeCharacterIDs;
    gFreeCharacterIDs.clear();
    EXPECT_EQ(prospect->JoinFamily(&family, true), nullptr);
    EXPECT_EQ(family.GetMoney(), money);
    gFreeCharacterIDs = free;
    const int id = prospect->GetID();
    Character* unit = prospect->JoinFamily(&family, true);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetType(), BOUNCER);
    EXPECT_EQ(family.GetMoney(), money - GetCharacterProperties(BOUNCER)->mRecruitCost);
    EXPECT_EQ(Character::FromID(id), nullptr);
}
