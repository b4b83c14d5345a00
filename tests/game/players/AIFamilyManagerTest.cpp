#include <memory>
#include <string>
#include <vector>

#include "game/characters/CommandBase.h"
#include "game/core/CharacterMessageSender.h"
#include "game/core/GameTime.h"
#include "game/core/orders/CharacterOrders.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/players/AIFamilyManager.h"
#include "game/players/CharacterDefenceRequest.h"
#include "tests/game/players/AIOperationTestSupport.h"

namespace
{
using AITestSupport::AIOperationFixture;
using AITestSupport::Order;

// The character's state as its own update would leave it.
struct StateOf : Character
{
    static ECharacterState Character::*Field() { return &StateOf::State; }
};

class AIFamilyManagerTest : public AIOperationFixture
{
protected:
    std::string Settings() const override
    {
        return "[FamilyManager]\nMatePriority=0.9\nLawyerInSafehousePriority=0.7\nSafehousePriority=0.35\n"
               "IdleInSafehousePriority=0.15\nIdlePriority=0.1\nMateMinSeconds=0\nTakeBizScale=1000\n"
               "RecruitScale=1\nCapoXPPerSecond=2\n";
    }

    void SetUp() override
    {
        AIOperationFixture::SetUp();
        gFamilies[1].mCash = 20000;
        gFamilies[1].mSavings = 0;
    }

    AIFamilyManager& Manager() { return mAI->GetFamilyManager(); }

    // A building of the kind whose cells know it, as the city's loader marks them.
    Building* Place(EBusinessKind kind, VX::Vec2i tile, Family* owner = nullptr)
    {
        Building* building = new Building(EBuildingType::NONE, tile);
        building->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(0, 0));
        building->SetBusinessKind(kind);
        building->SetOwner(owner);
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 2; ++x)
            {
                VX::Vec2i cell;
                building->LocalTileToWorldTile(cell, VX::Vec2i(x, y));
                mMap.GetElementTilePos(cell)->mBuilding = building;
            }
        }
        return building;
    }

    static VX::Vec2f Inside(const Building& building) { return building.LocalToWorld(VX::Vec2f(5.0f, 5.0f)); }

    // A family soldier of the computer family: the capo or a lieutenant.
    Mafioso* Leader(const VX::Vec2f& at, int lieutenant = -1)
    {
        Mafioso* leader = Soldier(1, at, PELNO);
        if (lieutenant < 0)
        {
            leader->SetRank(2);
            gFamilies[1].SetCapo(leader);
        }
        else
        {
            leader->SetRank(3);
            gFamilies[1].SetCapoSotto(lieutenant, leader);
        }
        return leader;
    }

    // One update of the manager, the members recorded on the first.
    void UpdateAt(int step)
    {
        gGameTime.SetStep(step);
        Manager().Update();
    }

    int Task(const Character* member) { return Manager().FindMember(member->GetID())->mTask; }

    float Guarded(const Character* member)
    {
        const auto& requests = mAI->GetDefenceManager().GetCharacterRequests();
        auto found = requests.find(member->GetID());
        return found != requests.end() ? found->second->mPriority / mAI->GetDefenceManager().GetCharacterScale()
                                       : -1.0f;
    }

    // The business wanted next: a free factory, or one the family extorts.
    Building* WantedFactory(VX::Vec2i tile, bool extorted)
    {
        Building* factory = Place(EBusinessKind::FACTORY, tile);
        if (extorted)
            factory->SetExtortioner(&gFamilies[1]);
        mAI->GetBusinessManager().Evaluate();
        return factory;
    }
};

// Leaders are recorded once and kept; the capo gets his experience order
// every second.
TEST_F(AIFamilyManagerTest, LeadersAreRecordedAndTheCapoGainsExperience)
{
    Mafioso* capo = Leader(VX::Vec2f(50, 50));
    Mafioso* lieutenant = Leader(VX::Vec2f(60, 50), 4);
    int step = gGameTime.GetStep();
    size_t before = Queued();
    UpdateAt(step);
    ASSERT_EQ(2u, Manager().GetMembers().size());
    EXPECT_EQ(capo->GetID(), Manager().GetMembers()[0].mCharacter) << "the capo first";
    EXPECT_FLOAT_EQ(0.1f, Manager().GetMembers()[1].mPriority);
    int experience = 0;
    for (const Order& order : AITestSupport::OrdersSince(before))
    {
        if (order.mKind == Message::KIND_FAMILY && order.mOpcode == FamilyOrders::AI_ORDER)
        {
            ++experience;
            EXPECT_EQ((std::vector<int32_t>{0, 0, -1, 0, 0, 0}), order.mInts);
            EXPECT_FLOAT_EQ(2.0f, order.mFloats[0]);
        }
    }
    EXPECT_EQ(1, experience);
    lieutenant->SetDamage(lieutenant->GetMaxHitPoints());
    before = Queued();
    for (int i = 1; i <= 16; ++i)
        UpdateAt(step + i);
    EXPECT_EQ(2u, Manager().GetMembers().size()) << "a dead member's record stays";
    experience = 0;
    for (const Order& order : AITestSupport::OrdersSince(before))
        experience += order.mKind == Message::KIND_FAMILY && order.mOpcode == FamilyOrders::AI_ORDER ? 1 : 0;
    EXPECT_EQ(1, experience) << "16 steps of 64 ms: one more second";
}

// The nearest free family soldier takes a wanted business; the capo only
// when he is the last one.
TEST_F(AIFamilyManagerTest, TheCapoTakesABusinessOnlyAsTheLastSoldier)
{
    Place(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10), &gFamilies[1]);
    Building* factory = WantedFactory(VX::Vec2i(20, 10), false);
    ASSERT_EQ(1u, mAI->GetBusinessManager().GetWanted().size());
    Mafioso* capo = Leader(Inside(*factory));
    Mafioso* lieutenant = Leader(VX::Vec2f(250, 250), 0);
    UpdateAt(gGameTime.GetStep());
    EXPECT_EQ(FamilyMemberTask::IDLING, Task(capo)) << "nearer, but the lieutenant goes";
    ASSERT_EQ(FamilyMemberTask::TAKING_BIZ, Task(lieutenant));
    const FamilyMemberTask& record = *Manager().FindMember(lieutenant->GetID());
    EXPECT_EQ(factory->GetId(), record.mTarget);
    EXPECT_EQ(0, record.mPhase) << "free";
    EXPECT_EQ(-1, record.mReservation);
    EXPECT_FLOAT_EQ(mAI->GetBusinessManager().GetWanted()[0].mValue * 1000.0f, record.mPriority);

    // With the lieutenant dead the capo is the last one; the factory's entry
    // is no longer being taken by a living member.
    lieutenant->SetDamage(lieutenant->GetMaxHitPoints());
    UpdateAt(gGameTime.GetStep() + 1);
    EXPECT_EQ(FamilyMemberTask::TAKING_BIZ, Task(capo));
}

// A business someone is already taking over is not given to another member,
// however near that one stands.
TEST_F(AIFamilyManagerTest, AnEntryBeingTakenIsNotGivenTwice)
{
    Place(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10), &gFamilies[1]);
    Building* factory = WantedFactory(VX::Vec2i(20, 10), false);
    Leader(VX::Vec2f(250, 250));
    Mafioso* first = Leader(VX::Vec2f(150, 150), 0);
    Mafioso* second = Leader(VX::Vec2f(200, 200), 1);
    UpdateAt(gGameTime.GetStep());
    ASSERT_EQ(FamilyMemberTask::TAKING_BIZ, Task(first));
    second->SetPos(Inside(*factory).x, Inside(*factory).y);
    UpdateAt(gGameTime.GetStep() + 1);
    EXPECT_EQ(FamilyMemberTask::IDLING, Task(second));
    EXPECT_EQ(FamilyMemberTask::TAKING_BIZ, Task(first));
}

class AIPassiveCapoTest : public AIFamilyManagerTest
{
protected:
    void SetUp() override
    {
        AIFixture::SetUp();
        TestSupport::WriteFile("data/text/aisettings/normal.ini",
                               "[IntelligenceManager]\nExplorationScale=0\n" + Settings());
        StartHostedGame(4, 1, "[Startup]\nSimulationSteps=0\n[AIPlayers]\nCapoPassive=1\n");
        UseCity({1, 2, 3});
        mAI = Computer(1);
        ASSERT_NE(mAI, nullptr);
        mSavedSearch = AIOperation::sPathSearch;
        AIOperation::sPathSearch = &StraightPath;
        gGameTime.SetStep(101);
    }
};

TEST_F(AIPassiveCapoTest, APassiveCapoNeverTakesABusiness)
{
    ASSERT_TRUE(Manager().IsCapoPassive());
    Place(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10), &gFamilies[1]);
    Building* factory = WantedFactory(VX::Vec2i(20, 10), false);
    Mafioso* capo = Leader(Inside(*factory));
    UpdateAt(gGameTime.GetStep());
    EXPECT_EQ(FamilyMemberTask::IDLING, Task(capo)) << "alone, and still not";
}

// Idling members are guarded by who they are and where they stand: the capo
// in the safehouse at 0.2 + 0.2 - 0.12, a lieutenant outside at half 0.2.
TEST_F(AIFamilyManagerTest, IdlersAreGuardedByRankAndShelter)
{
    Building* safehouse = Place(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10), &gFamilies[1]);
    Mafioso* capo = Leader(Inside(*safehouse));
    Mafioso* lieutenant = Leader(VX::Vec2f(150, 150), 2);
    Squad({GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(60, 60));
    const size_t before = Queued();
    UpdateAt(gGameTime.GetStep());
    EXPECT_FLOAT_EQ(0.28f, Guarded(capo));
    EXPECT_FLOAT_EQ(0.1f, Guarded(lieutenant));
    EXPECT_FALSE(mAI->GetDefenceManager().GetCharacterRequests().at(capo->GetID())->mEscort) << "sheltered";
    EXPECT_TRUE(mAI->GetDefenceManager().GetCharacterRequests().at(lieutenant->GetID())->mEscort);
    EXPECT_FLOAT_EQ(0.15f + 0.1f, Manager().FindMember(capo->GetID())->mPriority) << "idles in the safehouse";
    EXPECT_FLOAT_EQ(0.1f, Manager().FindMember(lieutenant->GetID())->mPriority);
    const std::vector<Order> home = OrdersOf(before, lieutenant->GetID());
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(0, home[0].mOpcode) << "walks home";
    EXPECT_FLOAT_EQ(safehouse->LocalToWorld(VX::Vec2f(5.0f, 10.0f)).x, home[0].mFloats[0]);
}

// A take-over runs its phases one a step: prepare, talk to the store
// manager, wait, fight; a purchase from 50, a free one from 0. Without
// hoodlums to fight it starts over.
TEST_F(AIFamilyManagerTest, TakeOverPhasesRunFreeAndPaid)
{
    for (bool paid : {false, true})
    {
        SCOPED_TRACE(paid ? "paid" : "free");
        if (CharacterMessageSender::GetTakeOverOpcodeBase() < 0)
            CommandBase::HandOut();
        Building* shop = Place(EBusinessKind::GENERAL, VX::Vec2i(paid ? 30 : 20, 30));
        Mafioso* member = Leader(Inside(*shop), paid ? 1 : 0);
        Mafioso* manager = Unit(STOREMANAGER);
        VX::Vec2f spot;
        int heading = 0;
        ASSERT_TRUE(shop->GetBusiness()->AssignStoreManager(manager, spot, heading));
        shop->GetBusiness()->SetGoonArrived(manager, 1);
        // Past the next scan of the leaders.
        UpdateAt(gGameTime.GetStep() + 20);
        FamilyMemberTask& record = *Manager().FindMember(member->GetID());
        record.mTask = FamilyMemberTask::TAKING_BIZ;
        record.mTarget = shop->GetId();
        const int start = paid ? 50 : 0;
        record.mPhase = start;
        std::vector<int> phases;
        size_t before = Queued();
        for (int i = 0; i < 8; ++i)
        {
            Manager().RunMemberTask(record);
            phases.push_back(record.mPhase);
        }
        EXPECT_EQ((std::vector<int>{start + 1, start + 2, start + 3, start + 4, start + 5, start + 6, start, start + 1}),
                  phases);
        std::vector<Order> talks;
        for (const Order& order : OrdersOf(before, member->GetID()))
        {
            if (order.mOpcode >= 0 && order.mOpcode == CharacterMessageSender::GetTakeOverOpcodeBase() + CharacterOrders::kTakeOverOffset)
                talks.push_back(order);
        }
        ASSERT_EQ(1u, talks.size()) << "once a round";
        EXPECT_EQ((std::vector<int32_t>{0, manager->GetID(), paid ? 1 : 2}), talks[0].mInts)
            << "to the store manager; free packs 2";

        // Taken: the member idles again.
        shop->SetOwner(&gFamilies[1]);
        record.mPhase = start + 6;
        Manager().RunMemberTask(record);
        EXPECT_EQ(FamilyMemberTask::IDLING, record.mTask);
        EXPECT_TRUE(record.mRestart);
    }
}

// A healing member stays in the prepare phase until it has healed.
TEST_F(AIFamilyManagerTest, AHealingMemberWaitsInPrepare)
{
    Building* shop = Place(EBusinessKind::GENERAL, VX::Vec2i(20, 30));
    Mafioso* member = Leader(Inside(*shop), 0);
    UpdateAt(gGameTime.GetStep());
    FamilyMemberTask& record = *Manager().FindMember(member->GetID());
    record.mTask = FamilyMemberTask::TAKING_BIZ;
    record.mTarget = shop->GetId();
    record.mPhase = 0;
    record.mHealingHitPoints = member->GetHitPoints();
    member->*StateOf::Field() = ECharacterState::HEALING;
    for (int i = 0; i < 3; ++i)
        Manager().RunMemberTask(record);
    EXPECT_EQ(0, record.mPhase);
    member->*StateOf::Field() = ECharacterState::IDLING;
    Manager().RunMemberTask(record);
    EXPECT_EQ(-1, record.mHealingHitPoints) << "healed";
    EXPECT_EQ(1, record.mPhase);
}

// The money held for a task is let go once the task is done or replaced;
// a dead member's stays held.
TEST_F(AIFamilyManagerTest, ReservationsGoWithTheirTasks)
{
    Place(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10), &gFamilies[1]);
    // Units enough that the family may buy what it extorts, with two buildings too.
    Squad({GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(60, 60));
    AIMoneyManager& money = mAI->GetMoneyManager();
    Building* far = WantedFactory(VX::Vec2i(40, 10), true);
    ASSERT_EQ(1u, mAI->GetBusinessManager().GetWanted().size());
    ASSERT_TRUE(mAI->GetBusinessManager().GetWanted()[0].mNeedsMoney);
    Leader(VX::Vec2f(250, 250));
    Mafioso* buyer = Leader(VX::Vec2f(150, 150), 0);
    Mafioso* other = Leader(VX::Vec2f(240, 240), 1);
    UpdateAt(gGameTime.GetStep());
    FamilyMemberTask& record = *Manager().FindMember(buyer->GetID());
    ASSERT_EQ(FamilyMemberTask::TAKING_BIZ, record.mTask);
    EXPECT_EQ(50, record.mPhase) << "a purchase";
    const int first = record.mReservation;
    ASSERT_NE(-1, first);
    EXPECT_TRUE(money.HasReservation(first));

    // A nearer extorted shop is worth more: the same member goes there.
    far->SetExtortioner(nullptr);
    far->SetOwner(&gFamilies[2]);
    Building* near = WantedFactory(VX::Vec2i(14, 10), true);
    UpdateAt(gGameTime.GetStep() + 1);
    ASSERT_EQ(near->GetId(), record.mTarget);
    const int second = record.mReservation;
    EXPECT_NE(first, second);
    EXPECT_FALSE(money.HasReservation(first)) << "the old task's money is free again";
    EXPECT_TRUE(money.HasReservation(second));

    // The purchase goes through: the money was paid, nothing stays held.
    near->SetOwner(&gFamilies[1]);
    near->SetExtortioner(nullptr);
    record.mPhase = 56;
    buyer->SetPos(Inside(*near).x, Inside(*near).y);
    Manager().RunMemberTask(record);
    EXPECT_EQ(FamilyMemberTask::IDLING, record.mTask);
    EXPECT_FALSE(money.HasReservation(second));

    // A dead member keeps what he held. The buyer is busy with more.
    record.mPriority = 1.0e9f;
    FamilyMemberTask& dead = *Manager().FindMember(other->GetID());
    Building* third = WantedFactory(VX::Vec2i(10, 14), true);
    UpdateAt(gGameTime.GetStep() + 2);
    ASSERT_EQ(third->GetId(), dead.mTarget);
    const int held = dead.mReservation;
    other->SetDamage(other->GetMaxHitPoints());
    UpdateAt(gGameTime.GetStep() + 3);
    EXPECT_TRUE(money.HasReservation(held));
    EXPECT_EQ(money.GetReserved(), money.GetReservationAmount(held)) << "only the dead member's";
}

// A holder that asks for more units than there are, so that the unit
// manager turns its priority into recruit needs.
struct Wanting : AIUnitHolder
{
};

class AIRecruitTest : public AIFamilyManagerTest
{
protected:
    std::string Settings() const override
    {
        return AIFamilyManagerTest::Settings() +
               "[UnitManager]\nGunmanNeed=1\nHenchmanNeed=2\nBouncerNeed=0\nStreetGirlNeed=0\nStoreManagerNeed=0\n";
    }
};

// Two needs over two members: the first takes the largest need a prospect
// can meet, the next the need that is left.
TEST_F(AIRecruitTest, TwoNeedsGoToTwoMembers)
{
    Building* shop = Place(EBusinessKind::GENERAL, VX::Vec2i(30, 30), &gFamilies[1]);
    Character* henchman = mWorld->ActivateCharacter(PROSPECT, nullptr, false, HENCHMAN, -1);
    Character* gunman = mWorld->ActivateCharacter(PROSPECT, nullptr, false, GUNMAN, -1);
    ASSERT_NE(nullptr, henchman);
    ASSERT_NE(nullptr, gunman);
    ASSERT_EQ(HENCHMAN, henchman->GetVisualType());
    henchman->SetPos(Inside(*shop).x, Inside(*shop).y);
    gunman->SetPos(Inside(*shop).x + 1.0f, Inside(*shop).y);
    // A recruit table of four places.
    const EBusinessType type = shop->GetBusiness()->GetFrontType();
    const BusinessLevelProperties* shipped = BusinessProperties::Find(type, 0);
    const bool loaded = BusinessProperties::IsLoaded();
    BusinessLevelProperties table = shipped != nullptr ? *shipped : BusinessLevelProperties();
    const BusinessLevelProperties saved = table;
    table.mTableRecruitSize = 4;
    BusinessProperties::Add(type, 0, table);
    shop->GetBusiness()->ResetTableRecruits();
    // The registry as the other tests of the program find it.
    if (!loaded)
        BusinessProperties::Clear();
    else if (shipped != nullptr)
        BusinessProperties::Add(type, 0, saved);
    ASSERT_TRUE(shop->GetBusiness()->SitAtTable(henchman, false));
    ASSERT_TRUE(shop->GetBusiness()->SitAtTable(gunman, false));
    Leader(VX::Vec2f(250, 250));
    Mafioso* first = Leader(VX::Vec2f(100, 100), 0);
    Mafioso* second = Leader(VX::Vec2f(120, 120), 1);
    Wanting wanting;
    Units().RequestUnits(&wanting, VX::Vec2f(50, 50), 0, 5, 0.5f, 0.5f, 0.1f, "TEST");
    Record();
    ASSERT_FLOAT_EQ(1.0f, Units().GetRecruitNeed(HENCHMAN));
    ASSERT_FLOAT_EQ(0.5f, Units().GetRecruitNeed(GUNMAN));
    ASSERT_TRUE(gFamilies[1].CanAddMember());
    UpdateAt(gGameTime.GetStep());
    const FamilyMemberTask& a = *Manager().FindMember(first->GetID());
    const FamilyMemberTask& b = *Manager().FindMember(second->GetID());
    ASSERT_EQ(FamilyMemberTask::RECRUITING, a.mTask);
    ASSERT_EQ(FamilyMemberTask::RECRUITING, b.mTask);
    EXPECT_EQ(henchman->GetID(), a.mTarget) << "the largest need first";
    EXPECT_FLOAT_EQ(1.0f, a.mPriority);
    EXPECT_EQ(gunman->GetID(), b.mTarget) << "the next member, the need left";
    EXPECT_FLOAT_EQ(0.5f, b.mPriority);
    EXPECT_TRUE(mAI->GetMoneyManager().HasReservation(a.mReservation));
    EXPECT_TRUE(mAI->GetMoneyManager().HasReservation(b.mReservation));
    Units().ReleaseAll(&wanting);
}

} // namespace
