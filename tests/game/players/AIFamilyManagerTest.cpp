#include <memory>
#include <string>
#include <vector>

#include "game/characters/CommandBase.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/GameTime.h"
#include "game/sim/orders/CharacterOrders.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/players/AIFamilyManager.h"
#include "game/players/CharacterDefenceRequest.h"
#include "game/units/family/Spouse.h"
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
    Building* Place(EBusinessKind kind, VX::Vec2i tile, Family* owner = nullptr,
                    EBuildingType type = EBuildingType::NONE)
    {
        Building* building = new Building(type, tile);
        building->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(0, 0));
        if (type == EBuildingType::NONE)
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
    Mafioso* Leader(const VX::Vec2f& at, int lieutenant = -1, ECharacterType type = PELNO)
    {
        Mafioso* leader = Soldier(1, at, type);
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
    FamilyMemberTask& RecordOf(const Character* member) { return *Manager().FindMember(member->GetID()); }

    using AIOperationFixture::OrdersOf;
    // The orders of one unit since the count with the opcode.
    std::vector<Order> OrdersOf(size_t from, const Character* unit, int opcode) const
    {
        std::vector<Order> out;
        for (const Order& order : AIOperationFixture::OrdersOf(from, unit->GetID()))
        {
            if (order.mOpcode == opcode)
                out.push_back(order);
        }
        return out;
    }

    // Past the next scan of the leaders: new ones get their records.
    void NextScan() { UpdateAt(gGameTime.GetStep() + 20); }

    // A prospect of the look at the point.
    Character* Prospect(ECharacterType look, const VX::Vec2f& at)
    {
        Character* prospect = mWorld->ActivateCharacter(PROSPECT, nullptr, false, look, -1);
        EXPECT_NE(nullptr, prospect);
        if (prospect != nullptr)
            prospect->SetPos(at.x, at.y);
        return prospect;
    }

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

// The safehouse's office goes to a lawyer: its keeper walks out unless what
// he does matters as much as the lawyer's office; a keeper who is a lawyer
// himself is never replaced.
TEST_F(AIFamilyManagerTest, ALawyerTakesTheOfficeFromAKeeperWithLessToDo)
{
    struct Case
    {
        const char* name;
        ECharacterType keeperType;
        float keeperPriority;
        bool swapped;
    };
    const Case cases[] = {
        {"a keeper idling", PELNO, 0.5f, true},
        {"a keeper as busy as the office", PELNO, 0.7f, false},
        {"a lawyer keeping it", LAWYER, 0.0f, false},
    };
    Building* safehouse = Place(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10), &gFamilies[1]);
    const VX::Vec2f inside = Inside(*safehouse);
    const VX::Vec2f point = safehouse->LocalToWorld(VX::Vec2f(5.0f, 10.0f));
    Leader(VX::Vec2f(250, 250));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mafioso* keeper = Leader(inside, 0, c.keeperType);
        Mafioso* lawyer = Leader(VX::Vec2f(200, 200), 1, LAWYER);
        VX::Vec2f spot;
        int heading = 0;
        ASSERT_TRUE(safehouse->GetBusiness()->AssignStoreManager(keeper, spot, heading));
        NextScan();
        FamilyMemberTask& kept = RecordOf(keeper);
        FamilyMemberTask& record = RecordOf(lawyer);
        kept.mPriority = c.keeperPriority;
        kept.mTask = FamilyMemberTask::RECRUITING;
        lawyer->SetPos(inside.x + 1.0f, inside.y);
        record.mRestart = true;
        const size_t before = Queued();
        Manager().RunMemberTask(record);

        const std::vector<Order> office = OrdersOf(before, lawyer, 7);
        const std::vector<Order> out = OrdersOf(before, keeper, CharacterOrders::MOVE_TO);
        if (c.swapped)
        {
            ASSERT_EQ(1u, office.size());
            EXPECT_EQ((std::vector<int32_t>{1, safehouse->GetId(), 0}), office[0].mInts);
            EXPECT_FLOAT_EQ(0.7f, record.mPriority);
            EXPECT_EQ(lawyer->GetID(), Manager().GetOfficeCandidate());
            ASSERT_EQ(1u, out.size()) << "the keeper walks out";
            EXPECT_FLOAT_EQ(point.x, out[0].mFloats[0]);
            EXPECT_FLOAT_EQ(point.y, out[0].mFloats[1]);
            EXPECT_EQ(FamilyMemberTask::IDLING, kept.mTask);
            EXPECT_FLOAT_EQ(0.15f, kept.mPriority) << "idles in the safehouse";
        }
        else
        {
            EXPECT_TRUE(office.empty());
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(-1, Manager().GetOfficeCandidate());
            EXPECT_EQ(FamilyMemberTask::RECRUITING, kept.mTask);
        }
        EXPECT_FALSE(record.mRestart);

        // The next case starts with an empty office and new leaders.
        safehouse->GetBusiness()->RemoveStoreManager(keeper);
        for (Mafioso* leader : {keeper, lawyer})
            leader->SetDamage(leader->GetMaxHitPoints());
        gFamilies[1].SetCapoSotto(0, nullptr);
        gFamilies[1].SetCapoSotto(1, nullptr);
        UpdateAt(gGameTime.GetStep() + 1);
    }
}

// On the way to a business, a member whose guards trail behind stops for
// them; 7 guards with 5 near count as mostly near (2 x 7 / 3 = 4 is below 5).
TEST_F(AIFamilyManagerTest, AMemberWaitsForGuardsUnlessMostAreNear)
{
    struct Case
    {
        const char* name;
        int near;
        bool waits;
    };
    const Case cases[] = {
        {"5 of 7 near", 5, false},
        {"4 of 7 near", 4, true},
    };
    Building* shop = Place(EBusinessKind::GENERAL, VX::Vec2i(40, 40));
    const VX::Vec2f at(100, 100);
    Leader(VX::Vec2f(250, 250));
    Mafioso* member = Leader(at, 0);
    std::vector<Mafioso*> guards =
        Squad({GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(at.x + 1.0f, at.y));
    NextScan();
    // The defence manager adds a few guards at each new importance.
    auto guardAll = [&]() {
        for (int i = 0; i < 20 && mAI->GetDefenceManager().CountGuardsWithin(member->GetID(), 10000000.0f) < 7; ++i)
            mAI->GetDefenceManager().DefendCharacter(member->GetID(), 10.0f + static_cast<float>(i), true);
    };
    guardAll();
    ASSERT_EQ(7, mAI->GetDefenceManager().CountGuardsWithin(member->GetID(), 10000000.0f));
    // On his way.
    member->*StateOf::Field() = ECharacterState::WALKING;
    ASSERT_TRUE(member->IsMoving());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        guardAll();
        ASSERT_EQ(7, mAI->GetDefenceManager().CountGuardsWithin(member->GetID(), 10000000.0f));
        // The near ones within 6 (a path distance below 36), the rest 40 off.
        for (size_t i = 0; i < guards.size(); ++i)
        {
            const float dx = static_cast<int>(i) < c.near ? 2.0f : 40.0f;
            guards[i]->SetPos(at.x + dx, at.y);
        }
        ASSERT_EQ(c.near, mAI->GetDefenceManager().CountGuardsWithin(member->GetID(), 6.0f));
        FamilyMemberTask& record = RecordOf(member);
        record.mTask = FamilyMemberTask::TAKING_BIZ;
        record.mTarget = shop->GetId();
        record.mPhase = 0;
        record.mRestart = false;
        const size_t before = Queued();
        Manager().RunMemberTask(record);
        EXPECT_EQ(c.waits ? 1u : 0u, OrdersOf(before, member, 24).size()) << "sits down for the guards";
    }
}

// A member with no guard at all does not face the hoodlums holding a business:
// he neither walks to its door nor, inside, talks to its keeper. With guards
// the usual weighing holds: the talk comes when the farthest guard is within
// 5.0, even against hoodlums stronger than the guards, and not when he stands
// farther off (in the street he then neither walks nor waits sitting down).
TEST_F(AIFamilyManagerTest, AMemberDoesNotFaceHoodlumsAlone)
{
    struct Case
    {
        const char* name;
        bool held;
        ECharacterType hoodlum;
        int guards;
        float off; // the guards' distance from the member
        bool walks;
        bool talks;
    };
    const Case cases[] = {
        {"no hoodlum holds it, no guard", false, HOODLUM, 0, 0.0f, true, true},
        {"a leader, no guard", true, HOODLUMLEADER, 0, 0.0f, false, false},
        {"a hoodlum, no guard", true, HOODLUM, 0, 0.0f, false, false},
        {"a hoodlum (strength 3), one guard at his side", true, HOODLUM, 1, 1.0f, true, true},
        {"a hoodlum (strength 3), one guard 6 off (3 x 1)", true, HOODLUM, 1, 6.0f, false, false},
        {"a hoodlum (strength 3), two guards 6 off (3 x 2)", true, HOODLUM, 2, 6.0f, false, true},
    };
    Leader(VX::Vec2f(250, 250));
    int column = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        column += 6;
        Building* shop = Place(EBusinessKind::GENERAL, VX::Vec2i(column, 40));
        if (c.held)
        {
            Mafioso* hoodlum = Unit(c.hoodlum);
            ASSERT_NE(nullptr, hoodlum);
            hoodlum->SetPos(Inside(*shop).x + 1.0f, Inside(*shop).y);
            VX::Vec2f spot;
            ASSERT_TRUE(shop->GetBusiness()->SetHoodlum(hoodlum, spot));
        }
        const VX::Vec2f street(shop->LocalToWorld(VX::Vec2f(5.0f, 5.0f)).x, 150.0f);
        Mafioso* member = Leader(street, 0);
        std::vector<Mafioso*> guards;
        for (int i = 0; i < c.guards; ++i)
            guards.push_back(Soldier(1, VX::Vec2f(street.x, street.y + c.off), GUNMAN));
        Record();
        NextScan();
        mAI->GetDefenceManager().DefendCharacter(member->GetID(), 100.0f, true);
        ASSERT_EQ(c.guards, mAI->GetDefenceManager().CountGuardsWithin(member->GetID(), 10000000.0f));
        FamilyMemberTask& record = RecordOf(member);
        record.mTask = FamilyMemberTask::TAKING_BIZ;
        record.mTarget = shop->GetId();
        record.mPhase = 0;
        record.mRestart = true;
        record.mPriority = 100.0f;

        // In the street: off to the door, or not.
        size_t before = Queued();
        Manager().RunMemberTask(record);
        EXPECT_EQ(c.walks ? 1u : 0u, OrdersOf(before, member, 0).size()) << "walks to the door";
        EXPECT_EQ(0u, OrdersOf(before, member, 24).size()) << "a resting member has nothing to wait sitting for";
        EXPECT_EQ(FamilyMemberTask::TAKING_BIZ, record.mTask) << "waits, the task kept";

        // Inside, the guards as far from him: the talk comes next, or he waits.
        const VX::Vec2f in = Inside(*shop);
        member->SetPos(in.x, in.y);
        for (Mafioso* guard : guards)
            guard->SetPos(in.x, in.y + c.off);
        Manager().RunMemberTask(record);
        EXPECT_EQ(c.talks ? 1 : 0, record.mPhase);
        EXPECT_EQ(FamilyMemberTask::TAKING_BIZ, record.mTask);

        // Done with: the guards and the member leave the next case alone.
        mAI->GetDefenceManager().StopDefendingCharacter(member->GetID());
        member->SetDamage(member->GetMaxHitPoints());
        for (Mafioso* guard : guards)
            guard->SetDamage(guard->GetMaxHitPoints());
        gFamilies[1].SetCapoSotto(0, nullptr);
    }
}

// Without hoodlums left and no fight going on, the fight phase starts its
// round again: at 0 for a free take-over, at 50 for a purchase.
TEST_F(AIFamilyManagerTest, AFightWithoutHoodlumsStartsTheRoundAgain)
{
    if (CharacterMessageSender::GetTakeOverOpcodeBase() < 0)
        CommandBase::HandOut();
    for (bool paid : {false, true})
    {
        SCOPED_TRACE(paid ? "paid" : "free");
        Building* shop = Place(EBusinessKind::GENERAL, VX::Vec2i(paid ? 30 : 20, 40));
        Mafioso* member = Leader(Inside(*shop), paid ? 1 : 0);
        Mafioso* hoodlum = Unit(HOODLUM);
        ASSERT_NE(nullptr, hoodlum);
        hoodlum->SetPos(Inside(*shop).x + 2.0f, Inside(*shop).y);
        // The family's fighters for the shop.
        Squad({GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(Inside(*shop).x - 20.0f, Inside(*shop).y));
        NextScan();
        FamilyMemberTask& record = RecordOf(member);
        const int start = paid ? 50 : 0;
        record.mTask = FamilyMemberTask::TAKING_BIZ;
        record.mTarget = shop->GetId();
        record.mPhase = start + 6;
        record.mPriority = 1.0f;
        Manager().RunMemberTask(record);
        ASSERT_EQ(FamilyMemberTask::TAKING_BIZ, record.mTask);
        EXPECT_EQ(start + 6, record.mPhase) << "a hoodlum holds the shop";
        ASSERT_NE(nullptr, record.mOperation) << "the fight for it";
        EXPECT_EQ(AIOperation::COMBAT_BUILDING, record.mOperation->GetKind());
        EXPECT_FLOAT_EQ(1.4f, record.mOperation->GetPriority());
        Manager().RunMemberTask(record);
        EXPECT_EQ(start + 6, record.mPhase) << "fighting";

        // The hoodlum falls: whether the fight has ended yet or not, the
        // round starts over and the member stays on the task.
        hoodlum->SetDamage(hoodlum->GetMaxHitPoints());
        Manager().RunMemberTask(record);
        EXPECT_EQ(start, record.mPhase) << "the round starts over";
        EXPECT_EQ(FamilyMemberTask::TAKING_BIZ, record.mTask);
        record.mOperation.reset();
        record.mPhase = start + 6;
        Manager().RunMemberTask(record);
        EXPECT_EQ(start, record.mPhase) << "no hoodlum and no fight";
        EXPECT_EQ(nullptr, record.mOperation) << "none begun for nobody";
    }
}

// A member standing in a building of his own, busy with more than any
// recruit need, takes a waiting prospect there on the spot, when it is of a
// needed look and its cost can be paid; his task stays as it was.
TEST_F(AIRecruitTest, AProspectInTheMembersOwnBuildingIsTakenOnTheSpot)
{
    struct Case
    {
        const char* name;
        bool ownBuilding;
        ECharacterType look;
        int money;
        bool taken;
    };
    const Case cases[] = {
        {"a needed look in his own shop", true, HENCHMAN, 20000, true},
        {"a shop of nobody's", false, HENCHMAN, 20000, false},
        {"a look nobody needs", true, BOUNCER, 20000, false},
        {"no money for it", true, HENCHMAN, 0, false},
    };
    Leader(VX::Vec2f(250, 250));
    Wanting wanting;
    Units().RequestUnits(&wanting, VX::Vec2f(50, 50), 0, 5, 0.5f, 0.5f, 0.1f, "TEST");
    const int savedCost = gCharacterProperties[HENCHMAN].mRecruitCost;
    gCharacterProperties[HENCHMAN].mRecruitCost = 500;
    int column = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Building* shop = Place(EBusinessKind::GENERAL, VX::Vec2i(10 + 4 * column++, 30),
                               c.ownBuilding ? &gFamilies[1] : nullptr);
        // A lawyer may take any prospect he stands beside.
        Mafioso* member = Leader(Inside(*shop), 0, LAWYER);
        Character* prospect = Prospect(c.look, VX::Vec2f(Inside(*shop).x + 1.0f, Inside(*shop).y));
        ASSERT_NE(nullptr, prospect);
        gFamilies[1].mCash = c.money;
        Record();
        ASSERT_GT(Units().GetRecruitNeed(HENCHMAN), 0.0f);
        ASSERT_LT(Units().GetRecruitNeed(HENCHMAN), 5.0f);
        ASSERT_FLOAT_EQ(0.0f, Units().GetRecruitNeed(BOUNCER));
        NextScan();
        FamilyMemberTask& record = RecordOf(member);
        record.mTask = FamilyMemberTask::TAKING_BIZ;
        record.mTarget = shop->GetId();
        record.mPriority = 5.0f;
        record.mRestart = false;
        const size_t before = Queued();
        UpdateAt(gGameTime.GetStep() + 1);
        const std::vector<Order> clicks = OrdersOf(before, member, CharacterOrders::CHARACTER_CLICK);
        if (c.taken)
        {
            ASSERT_EQ(1u, clicks.size());
            EXPECT_EQ((std::vector<int32_t>{0, prospect->GetID()}), clicks[0].mInts);
        }
        else
            EXPECT_TRUE(clicks.empty());
        EXPECT_FLOAT_EQ(5.0f, record.mPriority) << "still busy with more";
        member->SetDamage(member->GetMaxHitPoints());
        prospect->SetDamage(prospect->GetMaxHitPoints());
        gFamilies[1].SetCapoSotto(0, nullptr);
    }
    gCharacterProperties[HENCHMAN].mRecruitCost = savedCost;
    Units().ReleaseAll(&wanting);
}

// A recruiting member walks to the prospect, clicks him once they stand in
// the same building, and idles again with the money let go; he gives up at
// once when the prospect can no longer be had.
TEST_F(AIRecruitTest, RecruitingWalksToTheProspectAndTakesHim)
{
    struct Case
    {
        const char* name;
        // What becomes of the prospect before the member's step, if anything.
        int change;
        bool gives_up;
    };
    enum
    {
        NOTHING,
        KILLED,
        ON_THE_STREET,
        FAMILY_FULL,
    };
    const Case cases[] = {
        {"a prospect waiting", NOTHING, false},
        {"a dead prospect", KILLED, true},
        {"a prospect out on the street", ON_THE_STREET, true},
        {"no room in the family", FAMILY_FULL, true},
    };
    Leader(VX::Vec2f(250, 250));
    AIMoneyManager& money = mAI->GetMoneyManager();
    int column = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Building* shop = Place(EBusinessKind::GENERAL, VX::Vec2i(10 + 4 * column++, 30), &gFamilies[1]);
        Character* prospect = Prospect(GUNMAN, Inside(*shop));
        ASSERT_NE(nullptr, prospect);
        Mafioso* member = Leader(VX::Vec2f(150, 150), 0);
        NextScan();
        FamilyMemberTask& record = RecordOf(member);
        const int reservation = money.Reserve(100, 1.0f);
        ASSERT_NE(-1, reservation);
        record.mTask = FamilyMemberTask::RECRUITING;
        record.mTarget = prospect->GetID();
        record.mPriority = 1.0f;
        record.mRestart = true;
        record.mReservation = reservation;
        const size_t before = Queued();
        int capacity = gFamilies[1].GetMemberCapacity();
        if (c.change == KILLED)
            prospect->SetDamage(prospect->GetMaxHitPoints());
        if (c.change == ON_THE_STREET)
            prospect->SetPos(200.0f, 20.0f);
        std::vector<Mafioso*> crowd;
        if (c.change == FAMILY_FULL)
        {
            while (gFamilies[1].CanAddMember() && static_cast<int>(crowd.size()) < capacity + 64)
            {
                crowd.push_back(Unit(GUNMAN));
                gFamilies[1].AddMember(crowd.back());
            }
            ASSERT_FALSE(gFamilies[1].CanAddMember());
        }
        Manager().RunMemberTask(record);
        if (c.gives_up)
        {
            EXPECT_EQ(FamilyMemberTask::IDLING, record.mTask);
            EXPECT_TRUE(record.mRestart);
            EXPECT_FALSE(money.HasReservation(reservation));
            EXPECT_TRUE(OrdersOf(before, member, CharacterOrders::MOVE_TO).empty());
        }
        else
        {
            const std::vector<Order> walk = OrdersOf(before, member, CharacterOrders::MOVE_TO);
            ASSERT_EQ(1u, walk.size());
            EXPECT_FLOAT_EQ(prospect->GetPos().x, walk[0].mFloats[0]);
            EXPECT_FLOAT_EQ(Guarded(member), 0.2f);
            EXPECT_EQ(FamilyMemberTask::RECRUITING, record.mTask) << "on the way";
            EXPECT_TRUE(money.HasReservation(reservation));
            // Arrived in the prospect's building.
            member->SetPos(Inside(*shop).x + 1.0f, Inside(*shop).y);
            const size_t arrived = Queued();
            Manager().RunMemberTask(record);
            const std::vector<Order> clicks = OrdersOf(arrived, member, CharacterOrders::CHARACTER_CLICK);
            ASSERT_EQ(1u, clicks.size());
            EXPECT_EQ((std::vector<int32_t>{0, prospect->GetID()}), clicks[0].mInts);
            EXPECT_EQ(FamilyMemberTask::IDLING, record.mTask);
            EXPECT_FALSE(money.HasReservation(reservation)) << "the recruit is paid on the click";
        }
        for (Mafioso* unit : crowd)
            gFamilies[1].RemoveMember(unit, true);
        member->SetDamage(member->GetMaxHitPoints());
        gFamilies[1].SetCapoSotto(0, nullptr);
        EXPECT_EQ(0, money.GetReserved()) << "nothing held for the cases gone by";
    }
}

// The capo mates with the family's wife once he may: one click on her, and
// the task ends while her child is on the way; the money an earlier task
// held is let go.
TEST_F(AIFamilyManagerTest, TheCapoMatesWithTheWifeOnce)
{
    Building* safehouse = Place(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10), &gFamilies[1]);
    Mafioso* capo = Leader(VX::Vec2f(150, 150));
    Character* wife = mWorld->ActivateCharacter(SPOUSE, nullptr, false, SPOUSESPORTY, -1);
    Spouse* spouse = Spouse::AsSpouse(wife);
    ASSERT_NE(nullptr, spouse);
    wife->SetPos(Inside(*safehouse).x, Inside(*safehouse).y);
    spouse->SetFamily(&gFamilies[1]);
    spouse->SetMarried(true);
    ASSERT_TRUE(Spouse::CanHaveChild(&gFamilies[1])) << "no wife yet";
    NextScan();
    FamilyMemberTask& record = RecordOf(capo);
    ASSERT_EQ(FamilyMemberTask::IDLING, record.mTask);
    // A recruit the capo was on holds money.
    AIMoneyManager& money = mAI->GetMoneyManager();
    const int held = money.Reserve(100, 0.5f);
    record.mTask = FamilyMemberTask::RECRUITING;
    record.mTarget = -1;
    record.mPriority = 0.5f;
    record.mReservation = held;

    gFamilies[1].SetSpouse(wife);
    size_t before = Queued();
    Manager().RunMemberTask(record);
    ASSERT_EQ(FamilyMemberTask::MATING, record.mTask);
    EXPECT_FLOAT_EQ(0.9f, record.mPriority);
    EXPECT_FALSE(money.HasReservation(held)) << "the recruit's money is let go";
    std::vector<Order> clicks = OrdersOf(before, capo, CharacterOrders::CHARACTER_CLICK);
    ASSERT_EQ(1u, clicks.size());
    EXPECT_EQ((std::vector<int32_t>{1, wife->GetID()}), clicks[0].mInts);
    EXPECT_FLOAT_EQ(0.15f, Guarded(capo)) << "out in the street";

    before = Queued();
    Manager().RunMemberTask(record);
    EXPECT_TRUE(OrdersOf(before, capo, CharacterOrders::CHARACTER_CLICK).empty()) << "one click";

    // She walks to the door: a child is on the way, the task ends and is not
    // given again while it is.
    spouse->StartMating(true);
    ASSERT_FALSE(Spouse::CanHaveChild(&gFamilies[1]));
    Manager().RunMemberTask(record);
    EXPECT_EQ(FamilyMemberTask::IDLING, record.mTask);
    record.mPriority = 0.1f;
    Manager().RunMemberTask(record);
    EXPECT_EQ(FamilyMemberTask::IDLING, record.mTask);
    EXPECT_EQ(0, money.GetReserved());
}

// A family that has lost its safehouse goes for the nearest one; a free
// safehouse has no store manager to talk to, so the member walks into its
// office instead, which is how a family soldier takes one, and the task is
// done once the safehouse is the family's.
TEST_F(AIFamilyManagerTest, AFreeSafehouseIsTakenThroughItsOffice)
{
    // A safehouse of the city's own kind: the nearest ones are looked up by it.
    Building* safehouse = Place(EBusinessKind::SAFEHOUSE, VX::Vec2i(20, 20), nullptr, EBuildingType::SAFEHOUSE_1);
    ASSERT_EQ(EBusinessKind::SAFEHOUSE, safehouse->GetBusinessKind());
    Mafioso* capo = Leader(Inside(*safehouse));
    mAI->GetBusinessManager().Evaluate();
    ASSERT_EQ(1u, mAI->GetBusinessManager().GetWanted().size());
    ASSERT_EQ(safehouse->GetId(), mAI->GetBusinessManager().GetWanted()[0].mBuilding);
    size_t before = Queued();
    UpdateAt(gGameTime.GetStep());
    FamilyMemberTask& record = RecordOf(capo);
    ASSERT_EQ(FamilyMemberTask::TAKING_BIZ, record.mTask) << "the capo alone goes himself";
    EXPECT_EQ(safehouse->GetId(), record.mTarget);
    std::vector<int> phases = {record.mPhase};
    for (int i = 0; i < 6; ++i)
    {
        Manager().RunMemberTask(record);
        phases.push_back(record.mPhase);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 0}), phases) << "the office order, then back to the start";
    const std::vector<Order> office = OrdersOf(before, capo, 7);
    ASSERT_EQ(1u, office.size());
    EXPECT_EQ((std::vector<int32_t>{1, safehouse->GetId(), 0}), office[0].mInts);

    // In the office the safehouse is his family's: the task is done.
    safehouse->SetOwner(&gFamilies[1]);
    record.mPhase = 6;
    Manager().RunMemberTask(record);
    EXPECT_EQ(FamilyMemberTask::IDLING, record.mTask);
}

// A capo who gives up his task idles at the priority of idling, so that the
// family, which has no safehouse to lower it, can send him for one at the
// next update.
TEST_F(AIFamilyManagerTest, AMemberWhoGaveUpIsSentAgainWithoutASafehouse)
{
    Building* safehouse = Place(EBusinessKind::SAFEHOUSE, VX::Vec2i(20, 20), nullptr, EBuildingType::SAFEHOUSE_1);
    Mafioso* capo = Leader(VX::Vec2f(150, 150));
    NextScan();
    mAI->GetBusinessManager().Evaluate();
    ASSERT_EQ(1u, mAI->GetBusinessManager().GetWanted().size());
    FamilyMemberTask& record = RecordOf(capo);
    // Recruiting somebody who is gone, at the safehouse's own worth.
    record.mTask = FamilyMemberTask::RECRUITING;
    record.mTarget = -1;
    record.mPriority = mAI->GetBusinessManager().GetWanted()[0].mValue * 1000.0f;
    UpdateAt(gGameTime.GetStep() + 1);
    ASSERT_EQ(FamilyMemberTask::IDLING, record.mTask) << "given up";
    EXPECT_FLOAT_EQ(0.2f * 0.5f + 0.1f, record.mPriority);
    UpdateAt(gGameTime.GetStep() + 1);
    EXPECT_EQ(FamilyMemberTask::TAKING_BIZ, record.mTask);
    EXPECT_EQ(safehouse->GetId(), record.mTarget);
}

} // namespace
