/*
 * Follows single operations of a computer family from construction to success or failure, against
 * persons, buildings and vehicles. Constructing an operation picks a squad from the unit manager
 * and reserves supplies, or leaves it failed with nothing held; each Think then moves it through
 * planning, marching, gathering, closing in and engaging. The tests call Think directly and set
 * positions, damage, ammunition, door and character states by hand, then compare the state reached
 * with the orders queued for each unit. Operations are destroyed before their units are killed, so
 * that one case does not hold units of the next.
 */
#include <deque>
#include <memory>
#include <vector>

#include "game/characters/CharacterProperties.h"
#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/objects/DrivableVehicle.h"
#include "tests/game/players/AIOperationTestSupport.h"

namespace
{
using AITestSupport::AIOperationFixture;
using AITestSupport::Order;

// The computer family under test is slot 1 and its enemies belong to slot 0.
class AIOperationTest : public AIOperationFixture
{
protected:
    // An enemy soldier that the computer family sees and tracks.
    Mafioso* Enemy(const VX::Vec2f& at)
    {
        // Seeing and tracking are both needed: an operation against a person who was never sighted
        // fails in its constructor.
        Mafioso* enemy = Soldier(0, at);
        gFamilies[1].AddVisibleCharacter(enemy);
        mAI->GetIntelligenceManager().TrackTarget(enemy->GetID());
        return enemy;
    }

    // Builds an operation against one person with everything but the strengths and the priority
    // fixed. The caller owns it, and destroying it gives the units back.
    std::unique_ptr<AIOperation> Against(const Mafioso* enemy, float minStrength, float maxStrength,
                                         float priority = 1.0f)
    {
        return std::unique_ptr<AIOperation>(new AIOperation(mAI, AIOperation::COMBAT_PERSON, enemy->GetID(), priority,
                                                            0.5f, minStrength, maxStrength, 0.2f, 1000.0f));
    }

    // Counts the units over all squads, so 0 also stands for an operation without any squad.
    static int HeldUnits(const AIOperation& operation)
    {
        int units = 0;
        for (const auto& squad : operation.GetSquads())
            units += static_cast<int>(squad->mUnits.size());
        return units;
    }
};

// The route keeps the leader's position, then the way points from the one
// nearest the leader onwards that lie more than 20 from the one kept before,
// and always the goal.
TEST_F(AIOperationTest, RoutesThinTheWayPointsFromTheLeaderOutwards)
{
    const VX::Vec2f start(5, 5);
    struct Case
    {
        // Listed from the goal back to the leader's end, the reverse of the route that is built
        // from it.
        std::vector<VX::Vec2f> path;
        std::vector<VX::Vec2f> route;
    } cases[] = {
        {{}, {start}},
        {{{100, 0}}, {start, {100, 0}}},
        {{{100, 0}, {10, 0}}, {start, {100, 0}}},
        // (10, 0) is compared with itself first and never kept; 30 lies only
        // 20 beyond it; 60 lies 15 beyond the kept 45.
        {{{100, 0}, {60, 0}, {45, 0}, {30, 0}, {10, 0}}, {start, {45, 0}, {100, 0}}},
        {{{0, 90}, {0, 61}, {0, 40}, {0, 19}}, {start, {0, 40}, {0, 61}, {0, 90}}},
    };
    for (const Case& c : cases)
    {
        std::deque<VX::Vec2f> route;
        // The last case shows the limit from the far side: (0, 19) is the nearest point and the
        // first reference, (0, 40) lies 21 beyond it and is kept, and (0, 61) lies another 21
        // beyond that.
        AIOperation::BuildRoute(start, c.path, route);
        ASSERT_EQ(c.route.size(), route.size()) << c.path.size();
        for (size_t i = 0; i < route.size(); ++i)
        {
            EXPECT_FLOAT_EQ(c.route[i].x, route[i].x) << c.path.size() << " point " << i;
            EXPECT_FLOAT_EQ(c.route[i].y, route[i].y) << c.path.size() << " point " << i;
        }
    }
}

TEST_F(AIOperationTest, FailedConstructionsHoldNoUnitsButKeepTheirAbortStrength)
{
    Mafioso* enemy = Enemy(VX::Vec2f(100, 100));
    Mafioso* unseen = Soldier(0, VX::Vec2f(120, 100));
    // Two gunmen count 3 each, 6 together. The fourth case asks for a minimum of 6 and fails,
    // because the strength has to be above the minimum and not just equal to it.
    std::vector<Mafioso*> units = Squad({GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
    struct Case
    {
        const char* what;
        int kind;
        int target;
        float minStrength;
        float priority;
    } cases[] = {
        {"an area through the first constructor", AIOperation::COMBAT_AREA, enemy->GetID(), 3.0f, 1.0f},
        {"an unknown kind", 7, enemy->GetID(), 3.0f, 1.0f},
        {"a target never seen", AIOperation::COMBAT_PERSON, unseen->GetID(), 3.0f, 1.0f},
        {"more strength than the family has", AIOperation::COMBAT_PERSON, enemy->GetID(), 6.0f, 1.0f},
        {"no supplies to spare at a low priority", AIOperation::COMBAT_PERSON, enemy->GetID(), 3.0f, 0.05f},
    };
    // Holds for all the cases, but it is the last one that is about it: at a priority of 0.05 the
    // family grants no supplies.
    gFamilies[1].mAmmoPools.Clear();
    for (const Case& c : cases)
    {
        AIOperation operation(mAI, c.kind, c.target, c.priority, 0.5f, c.minStrength, 9.0f, 0.2f, 1000.0f);
        EXPECT_TRUE(operation.HasFailed()) << c.what;
        EXPECT_TRUE(operation.GetSquads().empty()) << c.what;
        EXPECT_EQ(-1, operation.GetReservation()) << c.what;
        // The abort strength is 0.8 times the minimum even on a failed operation, for example 2.4
        // for a minimum of 3, so it can be read without asking first whether construction worked.
        EXPECT_FLOAT_EQ(0.8f * c.minStrength, operation.GetAbortStrength()) << c.what;
        // A holder of -1 means that no squad has the unit. Units picked before a later check
        // failed would show up here as still held.
        for (Mafioso* unit : units)
            EXPECT_EQ(-1, Units().FindRecord(unit->GetID())->mHolderId) << c.what << ": the units are free";
    }
}

// The first request asks for truncate(min / 3) to truncate(max / 3 + 1)
// units; then pairs are added until the maximum is reached. Street girls
// alone make no squad unless they reach the maximum.
TEST_F(AIOperationTest, SquadsAreFormedToTheRequiredStrength)
{
    struct Case
    {
        const char* what;
        std::initializer_list<ECharacterType> units;
        // The squad must be stronger than this, not equal to it: three gunmen make exactly 9 and
        // fail against 9, while two henchmen pass against 7.9.
        float minStrength;
        // Sets how many units are asked for and when adding stops. For 9 to 12 the first request
        // is for 3 to 5 units; five gunmen make 15, which is past 12, so no pair follows although
        // three more are free.
        float maxStrength;
        int formed; // units, 0 for no squad
    } cases[] = {
        {"9 to 12 takes five at first", {GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN, GUNMAN}, 9, 12, 5},
        {"strength not above the minimum", {GUNMAN, GUNMAN, GUNMAN}, 9, 12, 0},
        {"what there is, when it reaches the minimum", {HENCHMAN, HENCHMAN}, 7.9f, 12, 2},
        {"pairs are added up to what there is", {GUNMAN, GUNMAN, GUNMAN, HENCHMAN}, 9, 30, 4},
        {"street girls alone below the maximum", {STREETGIRL, STREETGIRL, STREETGIRL, STREETGIRL}, 3, 12, 0},
        {"street girls that reach the maximum", {STREETGIRL, STREETGIRL}, 3, 4, 2},
        {"street girls with a gunman", {STREETGIRL, STREETGIRL, STREETGIRL, GUNMAN}, 3, 30, 4},
        {"a maximum below the minimum", {GUNMAN, GUNMAN, GUNMAN, GUNMAN}, 6, 1, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Mafioso*> units = Squad(c.units, VX::Vec2f(50, 50));
        Mafioso* enemy = Enemy(VX::Vec2f(150, 150));
        {
            // The inner block ends the operation, and with it its hold on the units, before they
            // are killed below.
            std::unique_ptr<AIOperation> operation = Against(enemy, c.minStrength, c.maxStrength);
            EXPECT_EQ(c.formed == 0, operation->HasFailed());
            EXPECT_EQ(c.formed, HeldUnits(*operation));
            if (c.formed != 0)
            {
                // The squad keeps its units and its fighting members in two lists, which must
                // agree in size.
                EXPECT_EQ(static_cast<size_t>(c.formed), operation->GetSquads().front()->mMembers.size());
                EXPECT_NE(-1, operation->GetReservation());
            }
        }
        // The next case starts from an empty family.
        for (Mafioso* unit : units)
            unit->SetDamage(unit->GetMaxHitPoints());
        enemy->SetDamage(enemy->GetMaxHitPoints());
        Record();
    }
}

TEST_F(AIOperationTest, APersonUnseenForMoreThanTenSecondsFailsAtTheNextPlanning)
{
    // One value on each side of the 10 s limit, far enough apart that rounding to steps cannot
    // move either across it.
    for (int unseen : {9500, 10500})
    {
        SCOPED_TRACE(unseen);
        std::vector<Mafioso*> units = Squad({GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
        Mafioso* enemy = Enemy(VX::Vec2f(150, 50));
        const int seen = gGameTime.GetTime();
        // Gathered at the first way point with nothing left to walk to, a
        // squad against a person plans again.
        std::unique_ptr<AIOperation> operation = Against(enemy, 0.0f, 6.0f);
        ASSERT_FALSE(operation->HasFailed());
        ASSERT_TRUE(ThinkUntil(*operation, AIOperation::STATE_PLAN));
        // Jumps the clock without updating the intelligence manager, so the sighting keeps its old
        // time. The added step makes up for the division: the age is never below the wanted value
        // and at most 64 ms above it, so 9500 stays under 10000.
        gGameTime.SetStep((seen + unseen) / 64 + 1);
        operation->Think();
        EXPECT_EQ(unseen > 10000, operation->HasFailed());
        operation.reset();
        for (Mafioso* unit : units)
            unit->SetDamage(unit->GetMaxHitPoints());
        enemy->SetDamage(enemy->GetMaxHitPoints());
        Record();
    }
}

TEST_F(AIOperationTest, AWeakenedSquadGivesUpBeforeItEngagesButNotAfter)
{
    for (bool engaged : {false, true})
    {
        SCOPED_TRACE(engaged);
        // Three gunmen make 9, just above the minimum of 8, so all three are needed.
        std::vector<Mafioso*> units = Squad({GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
        // Close enough to fire at once, or far away.
        Mafioso* enemy = Enemy(engaged ? VX::Vec2f(55, 50) : VX::Vec2f(150, 50));
        std::unique_ptr<AIOperation> operation = Against(enemy, 8.0f, 9.0f);
        ASSERT_FALSE(operation->HasFailed());
        ASSERT_FLOAT_EQ(0.8f * 8.0f, operation->GetAbortStrength());
        ASSERT_TRUE(ThinkUntil(*operation, engaged ? AIOperation::STATE_ENGAGE : AIOperation::STATE_GATHER));
        // Two of the three lose their weapons: 3 is below 2/3 of 6.4.
        units[0]->SetCurrentWeaponIndex(-1);
        // The remaining strength of 3 is compared with two thirds of the abort strength, 2/3 of
        // 6.4 or about 4.27. One disarmed gunman would leave 6, which is still enough.
        units[1]->SetCurrentWeaponIndex(-1);
        operation->Think();
        // Once engaged, the same loss no longer ends the operation; the check belongs to the
        // states before the fight.
        EXPECT_EQ(!engaged, operation->HasFailed());
        operation.reset();
        for (Mafioso* unit : units)
            unit->SetDamage(unit->GetMaxHitPoints());
        enemy->SetDamage(enemy->GetMaxHitPoints());
        Record();
    }
}

TEST_F(AIOperationTest, MembersOutOfAmmunitionLeaveTheSquadAtTheNextThink)
{
    std::vector<Mafioso*> units = Squad({GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
    Mafioso* enemy = Enemy(VX::Vec2f(150, 50));
    // With a minimum of 0 the abort strength is 0 too, so the failure below comes from losing the
    // members and not from weakness.
    std::unique_ptr<AIOperation> operation = Against(enemy, 0.0f, 6.0f);
    ASSERT_EQ(2, HeldUnits(*operation));
    // Empties the family's ammunition after the squad was formed. Both members then leave in the
    // same think, the empty squad is removed, and an operation without squads has failed.
    gFamilies[1].mAmmoPools.Clear();
    operation->Think();
    EXPECT_TRUE(operation->HasFailed()) << "no squad is left";
    EXPECT_TRUE(operation->GetSquads().empty());
    for (Mafioso* unit : units)
        EXPECT_EQ(-1, Units().FindRecord(unit->GetID())->mHolderId) << "back with the unit manager";
}

// The squad plans, marches to the leader, walks on, fires at a person in
// range and goes on fighting there.
TEST_F(AIOperationTest, ASquadMarchesTheRouteAndEngagesAPersonInRange)
{
    std::vector<Mafioso*> units = Squad({GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
    Mafioso* enemy = Enemy(VX::Vec2f(56, 50));
    std::unique_ptr<AIOperation> operation = Against(enemy, 3.0f, 6.0f);
    ASSERT_FALSE(operation->HasFailed());
    // Queue positions are noted before each stage, so the orders of one stage are not counted in
    // the next.
    const size_t before = Queued();
    operation->Think();
    EXPECT_EQ(AIOperation::STATE_MARCH, operation->GetState());
    // The leader's position and the goal. The enemy is only 6 away, too near for a way point more
    // than 20 from the start.
    ASSERT_EQ(2u, operation->GetRoute().size());
    operation->Think();
    EXPECT_EQ(AIOperation::STATE_GATHER, operation->GetState());
    for (Mafioso* unit : units)
    {
        const std::vector<Order> orders = OrdersOf(before, unit->GetID());
        ASSERT_EQ(1u, orders.size());
        EXPECT_EQ(0, orders[0].mOpcode) << "a move to the first way point";
        EXPECT_EQ(1, orders[0].mInts[0]) << "running";
    }
    const size_t marched = Queued();
    // The units already stand together at the first way point, so gathering is over at once and
    // the attack is ordered in the same think.
    operation->Think();
    EXPECT_EQ(AIOperation::STATE_CLOSE_IN, operation->GetState());
    for (Mafioso* unit : units)
    {
        const std::vector<Order> orders = OrdersOf(marched, unit->GetID());
        ASSERT_EQ(1u, orders.size());
        EXPECT_EQ(1, orders[0].mOpcode) << "an attack on the target";
    }
    operation->Think();
    EXPECT_EQ(AIOperation::STATE_ENGAGE, operation->GetState());
    // Damage equal to the full hit points kills. The operation notices at its next think, not at
    // the moment of death.
    enemy->SetDamage(enemy->GetMaxHitPoints());
    operation->Think();
    EXPECT_TRUE(operation->HasFailed()) << "the target has fallen";
}

// One member in the fight, its mode and the world set, one think: the mode
// it goes on in and the order it gets.
TEST_F(AIOperationTest, FightersChangeModeOnFixedInputs)
{
    std::vector<Mafioso*> units = Squad({GUNMAN}, VX::Vec2f(50, 50));
    Mafioso* unit = units[0];
    Mafioso* enemy = Enemy(VX::Vec2f(55, 50));
    std::unique_ptr<AIOperation> operation = Against(enemy, 0.0f, 3.0f);
    ASSERT_TRUE(ThinkUntil(*operation, AIOperation::STATE_ENGAGE));
    // A reference into the squad's own list, so writing to it sets the state that the next think
    // reads. It stays valid because the squad neither gains nor loses a member in this test.
    AISquadMember& member = operation->GetSquads().front()->mMembers.front();
    const int max = unit->GetMaxHitPoints();
    // Each case is one step of a cycle that the modes run through: an arrival in cover (3) sits
    // down and settles (1) with next mode 4, healing (4) leads to reloading (5), and reloading
    // leads back to fighting (0). Mode 2 is entered after a heavy hit, or when badly hurt with a
    // medkit at hand.
    struct Case
    {
        const char* what;
        int mode;
        int nextMode;
        // Set as the unit's total damage, not added to earlier damage, so the cases do not build
        // on each other. Eight tenths of the maximum is what counts as badly hurt here.
        int damage;       // taken by the unit
        int recent;       // the member's damage since the last check
        bool checkStep;   // the game time is a multiple of 20
        int medkits;
        // At 0 the fighter looks for cover once more and goes to mode 6 while still getting its
        // attack order; at 1 that search is skipped.
        int coverDone;
        int mode_after;
        int nextModeAfter;
        int opcode; // -1 no order
    } cases[] = {
        {"a heavy hit at a check sends it to cover", 0, 0, 0, max, true, 5, 1, 2, 0, -1},
        {"a heavy hit between checks does not", 0, 0, 0, max, false, 5, 1, 0, 0, 1},
        {"badly hurt with a medkit", 0, 0, max * 8 / 10, 0, false, 5, 1, 2, 0, -1},
        {"badly hurt without one", 0, 0, max * 8 / 10, 0, false, 0, 1, 0, 0, -1},
        {"no cover looked for yet", 0, 0, 0, 0, false, 5, 0, 6, 0, 1},
        {"settled, on to the next mode", 1, 4, 0, 0, false, 5, 1, 4, 4, -1},
        {"settled with next mode 1 fights", 1, 1, 0, 0, false, 5, 1, 0, 1, -1},
        {"arrived in cover sits down", 3, 0, 0, 0, false, 5, 1, 1, 4, 24},
        {"heals", 4, 0, 0, 0, false, 5, 1, 5, 0, 20},
        {"healed reloads", 5, 0, 0, 0, false, 5, 1, 0, 0, 21},
        {"after a second cover look it waits to arrive", 6, 0, 0, 0, false, 5, 1, 7, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int step = gGameTime.GetStep() + 1;
        // Searches forward for a step that does or does not fall on a check. A step lasts 64 ms,
        // so its time is a multiple of 20 just when the step is a multiple of 5: step 5 is 320 ms,
        // step 6 is 384 ms.
        while (((step * 64) % 20 == 0) != c.checkStep)
            ++step;
        gGameTime.SetStep(step);
        mAI->GetIntelligenceManager().TrackTarget(enemy->GetID());
        unit->SetDamage(c.damage);
        // Brought level with the hit points just set, so the damage given by the case is not taken
        // for a new hit. Only the recent amount below counts as one.
        member.mLastHitPoints = unit->GetHitPoints();
        member.mDamage = c.recent;
        member.mMode = c.mode;
        member.mNextMode = c.nextMode;
        member.mCoverDone = c.coverDone;
        // Adds the difference, which may be negative, so pool 3 holds exactly the number of
        // medkits the case asks for whatever was used before.
        gFamilies[1].mAmmoPools.Add(3, c.medkits - gFamilies[1].mAmmoPools.Get(3));
        const size_t before = Queued();
        operation->Think();
        ASSERT_FALSE(operation->HasFailed());
        EXPECT_EQ(c.mode_after, member.mMode);
        EXPECT_EQ(c.nextModeAfter, member.mNextMode);
        const std::vector<Order> orders = OrdersOf(before, unit->GetID());
        if (c.opcode == -1)
            EXPECT_TRUE(orders.empty()) << orders.size();
        else
        {
            ASSERT_EQ(1u, orders.size());
            EXPECT_EQ(c.opcode, orders[0].mOpcode);
        }
    }
}

// Before a closed door the squad first asks for a bomber, thief or bazooka
// unit at 1.1 times its priority; without one the operation gives up.
TEST_F(AIOperationTest, AClosedDoorNeedsASpecialistFirst)
{
    for (bool closed : {false, true})
    {
        SCOPED_TRACE(closed);
        std::vector<Mafioso*> units = Squad({GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
        // Each round puts its building on another tile, because the one from the first round stays
        // on the map with family 0.
        Building* target = new Building(EBuildingType::NONE, VX::Vec2i(closed ? 30 : 20, 20));
        target->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(0, 0));
        gFamilies[0].AddBuilding(target);
        ASSERT_NE(nullptr, target->GetBusiness());
        if (closed)
            target->GetBusiness()->CloseDoor();
        std::unique_ptr<AIOperation> operation(new AIOperation(mAI, AIOperation::COMBAT_BUILDING, target->GetId(), 1.0f,
                                                               0.5f, 0.0f, 6.0f, 0.2f, 1000.0f));
        ASSERT_FALSE(operation->HasFailed());
        VX::Vec2f a;
        VX::Vec2f b;
        target->GetDoorSegment(a, b);
        // The target lies beyond a on the line from b to a, by four times the door's length. With
        // a at (10, 10) and b at (10, 9) it would be (10, 14).
        EXPECT_FLOAT_EQ(a.x + 4.0f * (a.x - b.x), operation->GetTargetPosition().x) << "outside the door";
        EXPECT_FLOAT_EQ(a.y + 4.0f * (a.y - b.y), operation->GetTargetPosition().y);
        EXPECT_EQ(closed, operation->IsDoorClosed());
        operation->Think();
        // The squad has only gunmen and the family has nobody else, so the request for a
        // specialist finds no one and the first think already fails. With an open door the same
        // squad goes on to march.
        EXPECT_EQ(closed, operation->HasFailed()) << "no specialist to be had";
        if (!closed)
        {
            EXPECT_EQ(AIOperation::STATE_MARCH, operation->GetState());
        }
        operation.reset();
        for (Mafioso* unit : units)
            unit->SetDamage(unit->GetMaxHitPoints());
        Record();
    }
}

// The character's state as its own update would leave it.
struct StateOf : Character
{
    // Gives access to a protected member without changing Character. Naming the member through a
    // derived class is allowed there, and the resulting pointer is one to a member of Character,
    // so it can be applied to a Mafioso. No StateOf object is ever created.
    static ECharacterState Character::*Field() { return &StateOf::State; }
};

// Before a closed door a bomber is called in, sent to blow the door, and
// once its bomb is placed no more specialists are asked for.
TEST_F(AIOperationTest, ABomberIsCalledToAClosedDoorAndPlacesItsBomb)
{
    Building* target = new Building(EBuildingType::NONE, VX::Vec2i(20, 20));
    target->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(0, 0));
    gFamilies[0].AddBuilding(target);
    target->GetBusiness()->CloseDoor();
    VX::Vec2f a;
    VX::Vec2f b;
    target->GetDoorSegment(a, b);
    const VX::Vec2f outside(a.x + 4.0f * (a.x - b.x), a.y + 4.0f * (a.y - b.y));
    // The gunmen start right at the point outside the door where the operation will send them, so
    // no walking is needed before it can close in.
    std::vector<Mafioso*> units = Squad({GUNMAN, GUNMAN}, outside);
    std::unique_ptr<AIOperation> operation(new AIOperation(mAI, AIOperation::COMBAT_BUILDING, target->GetId(), 1.0f,
                                                           0.5f, 0.0f, 6.0f, 0.2f, 1000.0f));
    ASSERT_FALSE(operation->HasFailed());
    ASSERT_EQ(2, HeldUnits(*operation));
    // A bomber of the family stands by only now, so the squad formed without it.
    Mafioso* bomber = Soldier(1, VX::Vec2f(outside.x + 1.0f, outside.y), BOMBER);
    Record();
    // The first think finds the door closed and adds the bomber, but stays in planning so that the
    // route is worked out for the enlarged squad.
    operation->Think();
    ASSERT_FALSE(operation->HasFailed());
    EXPECT_EQ(AIOperation::STATE_PLAN, operation->GetState()) << "plans again with the specialist";
    ASSERT_EQ(3, HeldUnits(*operation));
    // The record carries the priority of the request that took the unit: 1.1 times the operation's
    // 1.0.
    EXPECT_FLOAT_EQ(1.1f, Units().FindRecord(bomber->GetID())->mPriority) << "asked for at 1.1 x the priority";
    ASSERT_TRUE(ThinkUntil(*operation, AIOperation::STATE_CLOSE_IN));
    const AISquadMember* opener = nullptr;
    // Picks the bomber's entry, or leaves the pointer null if there is none. It points into the
    // member list, so it is not used after the bomber has died and left the squad.
    for (const AISquadMember& member : operation->GetSquads().front()->mMembers)
        opener = member.mUnit->mCharacterId == bomber->GetID() ? &member : opener;
    ASSERT_NE(nullptr, opener);
    EXPECT_EQ(-1, opener->mMode) << "marked to open the door";

    size_t before = Queued();
    operation->Think();
    std::vector<Order> orders = OrdersOf(before, bomber->GetID());
    ASSERT_EQ(1u, orders.size());
    EXPECT_EQ(18, orders[0].mOpcode);
    EXPECT_EQ((std::vector<int32_t>{1, target->GetId(), 0}), orders[0].mInts) << "the building's door, placed";

    // The state is set by hand because no character update runs here. Seeing the bomber place its
    // bomb changes its mode from -1 to 1, but the charge does not count yet.
    bomber->*StateOf::Field() = ECharacterState::PLACING_BOMB;
    operation->Think();
    EXPECT_EQ(1, opener->mMode);
    EXPECT_FALSE(operation->IsChargePlaced()) << "still placing";
    // The charge counts as placed once the bomber has been seen placing and is no longer doing so.
    // Going back to idle must not bring a second bomb order.
    bomber->*StateOf::Field() = ECharacterState::IDLING;
    before = Queued();
    operation->Think();
    EXPECT_TRUE(operation->IsChargePlaced());
    EXPECT_TRUE(OrdersOf(before, bomber->GetID()).empty()) << "one bomb";

    // The bomber leaves; with its bomb placed the squad calls no other.
    bomber->SetDamage(bomber->GetMaxHitPoints());
    Record();
    Mafioso* second = Soldier(1, VX::Vec2f(outside.x - 1.0f, outside.y), BOMBER);
    Record();
    operation->Think();
    // The second bomber is free and near, so only the placed charge keeps it from being drafted.
    EXPECT_EQ(-1, Units().FindRecord(second->GetID())->mHolderId);
    EXPECT_EQ(2, HeldUnits(*operation)) << "no second specialist";
    EXPECT_EQ(AIOperation::STATE_CLOSE_IN, operation->GetState()) << "waits at the door";

    // The door is broken by hand in place of the explosion. That alone takes the waiting squad
    // from closing in to engaging, with one move order for each gunman.
    ASSERT_TRUE(target->GetBusiness()->DestroyDoor());
    before = Queued();
    operation->Think();
    EXPECT_EQ(AIOperation::STATE_ENGAGE, operation->GetState());
    for (Mafioso* unit : units)
    {
        orders = OrdersOf(before, unit->GetID());
        ASSERT_EQ(1u, orders.size());
        EXPECT_EQ(0, orders[0].mOpcode) << "in through the door";
    }
}

// A vehicle is a target while it is seen, drivable, another family's and
// carries someone; units in range open fire on it.
TEST_F(AIOperationTest, VehiclesAreFoughtWhileSeenHostileAndManned)
{
    // The last three cases each take away one condition of the first, so a refusal points to that
    // condition.
    struct Case
    {
        const char* what;
        bool seen;
        int owner;
        bool manned;
        bool formed;
    } cases[] = {
        {"seen, a rival's, manned", true, 0, true, true},
        {"never seen", false, 0, true, false},
        {"the family's own", true, 1, true, false},
        {"nobody inside", true, 0, false, false},
    };
    int step = gGameTime.GetStep();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Mafioso*> units = Squad({GUNMAN, GUNMAN}, VX::Vec2f(50, 50));
        Mafioso* driver = Soldier(0, VX::Vec2f(60, 50));
        const int id = static_cast<int>(gVehicles.size());
        DrivableVehicle* vehicle = new DrivableVehicle(TOWNCAR, id);
        gVehicles.push_back(vehicle);
        // About 10 from the squad, near enough that it opens fire without having to march first.
        vehicle->SetPosition(VX::Vec2f(60.0f, 52.5f));
        vehicle->SetFamily(&gFamilies[c.owner]);
        // One seat, with the driver in it or empty.
        vehicle->SetSeats({c.manned ? driver->GetID() : -1});
        if (c.seen)
        {
            gFamilies[1].AddVehicle(vehicle);
            // Moves on by 16 steps, 1024 ms, so the update below notes the vehicle at a new time.
            // The counter lives outside the loop, so the clock never goes back between cases.
            gGameTime.SetStep(step += 16);
            mAI->GetIntelligenceManager().Update();
        }
        {
            std::unique_ptr<AIOperation> operation(
                new AIOperation(mAI, AIOperation::COMBAT_VEHICLE, id, 1.0f, 0.5f, 0.0f, 6.0f, 0.2f, 1000.0f));
            EXPECT_EQ(!c.formed, operation->HasFailed());
            if (c.formed)
            {
                const size_t before = Queued();
                ASSERT_TRUE(ThinkUntil(*operation, AIOperation::STATE_CLOSE_IN));
                int fire = 0;
                // Opcode 3 is the order to fire at the vehicle; the move orders of the march are
                // queued in the same span and are left out.
                for (const Order& order : AITestSupport::OrdersSince(before))
                    fire += order.mOpcode == 3 ? 1 : 0;
                EXPECT_EQ(2, fire) << "both fire at the car in range";
            }
        }
        // Taken out of the family's sight, and then out of gVehicles, before it is deleted, so
        // neither list keeps a pointer to it. The operation has already ended with the block
        // above.
        if (c.seen)
            gFamilies[1].RemoveVehicle(vehicle);
        gVehicles[static_cast<size_t>(id)] = nullptr;
        delete vehicle;
        for (Mafioso* unit : units)
            unit->SetDamage(unit->GetMaxHitPoints());
        driver->SetDamage(driver->GetMaxHitPoints());
        Record();
    }
}

} // namespace
