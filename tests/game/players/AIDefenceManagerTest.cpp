/*
 * Drives the defence manager of computer family 1 and reads the result from its requests, its
 * counter-attacks and the orders queued for the units. DefendBusiness and DefendCharacter open a
 * request, filed under the building's or character's id, which holds the guards; Update then
 * re-evaluates requests and starts counter-attacks as the game step advances. The tests therefore
 * move the clock by hand before each update. Cases within a test share one world, so they use
 * separate buildings or kill their units before the next case begins.
 */
#include <memory>
#include <vector>

#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/players/SeekCoverMap.h"
#include "game/players/BusinessDefenceRequest.h"
#include "game/players/CharacterDefenceRequest.h"
#include "tests/game/players/AIOperationTestSupport.h"

namespace
{
using AITestSupport::AIOperationFixture;
using AITestSupport::Order;
using AITestSupport::OrdersSince;

class AIDefenceManagerTest : public AIOperationFixture
{
protected:
    // At a chance of 1, noticing an intruder does not hang on a random draw.
    std::string Settings() const override { return "SeeCharacterChance=1\n"; }

    AIDefenceManager& Defence() { return mAI->GetDefenceManager(); }

    // A building of 2 x 2 tiles at the tile; its cells are its own.
    Building* House(const VX::Vec2i& at, Family* owner)
    {
        Building* building = new Building(EBuildingType::NONE, at);
        building->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(0, 0));
        // The map cells must point back at the building, since a unit's place is tied to a
        // building through its tile.
        for (int x = 0; x < 2; ++x)
        {
            for (int y = 0; y < 2; ++y)
                mMap.GetElementTilePos(Tile(*building, x, y))->mBuilding = building;
        }
        if (owner != nullptr)
            owner->AddBuilding(building);
        return building;
    }

    static VX::Vec2i Tile(const Building& building, int x, int y)
    {
        VX::Vec2i tile;
        building.LocalTileToWorldTile(tile, VX::Vec2i(x, y));
        return tile;
    }

    // A tile is 5 world units wide, so tile (20, 20) has its centre at (102.5, 102.5).
    static VX::Vec2f Centre(const VX::Vec2i& tile) { return VX::Vec2f(tile.x * 5.0f + 2.5f, tile.y * 5.0f + 2.5f); }

    // An enemy the intelligence manager has noticed.
    Mafioso* Intruder(int family, const VX::Vec2f& at)
    {
        Mafioso* enemy = Soldier(family, at);
        // Being visible to the family comes first; the intelligence manager then needs the clock
        // moved on, here by 16 steps, before its update takes the enemy in.
        gFamilies[1].AddVisibleCharacter(enemy);
        gGameTime.SetStep(gGameTime.GetStep() + 16);
        mAI->GetIntelligenceManager().Update();
        return enemy;
    }

    // Takes an absolute step, so callers add to the current one to keep time running forward.
    void UpdateAt(int step)
    {
        gGameTime.SetStep(step);
        Defence().Update();
    }
};

TEST_F(AIDefenceManagerTest, TheSameImportanceLeavesABusinessAsItIs)
{
    std::vector<Mafioso*> guards = Squad({GUNMAN, GUNMAN}, VX::Vec2f(20, 20));
    Building* house = House(VX::Vec2i(20, 20), &gFamilies[1]);
    size_t before = Queued();
    Defence().DefendBusiness(house->GetId(), 1.0f);
    // Refers to the live request, so the checks below see what each later call did to it; the
    // holder id is copied because it is compared with a later state.
    const BusinessDefenceRequest& request = *Defence().GetBusinessRequests().at(house->GetId());
    ASSERT_EQ(2u, request.mUnits.size());
    EXPECT_EQ(2u, OrdersSince(before).size()) << "both walk to the post";
    const int holder = request.mHolderId;
    before = Queued();
    Defence().DefendBusiness(house->GetId(), 1.0f);
    EXPECT_EQ(before, Queued()) << "nothing re-evaluated";
    // A changed importance queues one new order for each of the two guards, where the same
    // importance queued none.
    Defence().DefendBusiness(house->GetId(), 2.0f);
    EXPECT_EQ(before + 2, Queued()) << "re-evaluated at once";
    EXPECT_EQ(holder, request.mHolderId) << "the units are kept, not asked for afresh";
    EXPECT_FLOAT_EQ(2.0f, request.mPriority);
}

// Who stands on the business and its street front decides whom the
// counter-attack is against; a safehouse is struck back from whatever comes.
TEST_F(AIDefenceManagerTest, IntrudersStartOneCounterAttackOnTheArea)
{
    struct Case
    {
        const char* what;
        std::vector<int> families;
        bool safehouse;
        int enemyFamily;
        bool minimumZero;
    } cases[] = {
        {"one of family 3", {3}, false, 3, false},
        {"two of family 3", {3, 3}, false, -1, false},
        {"of families 2 and 3", {2, 3}, false, -1, false},
        {"one at the safehouse", {3}, true, 3, true},
    };
    // Each case gets a building ten tiles further on, at columns 10, 20, 30 and 40, with its
    // guards at x 50, 100, 150 and 200.
    int column = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Mafioso*> guards = Squad({GUNMAN, GUNMAN, GUNMAN, GUNMAN}, VX::Vec2f(column * 5.0f, 150));
        Building* house = House(VX::Vec2i(column, 20), &gFamilies[1]);
        if (c.safehouse)
            house->SetBusinessKind(EBusinessKind::SAFEHOUSE);
        Defence().DefendBusiness(house->GetId(), 1.0f);
        std::vector<Mafioso*> intruders;
        for (int family : c.families)
            intruders.push_back(Intruder(family, Centre(Tile(*house, 0, 0))));
        // Attacks of earlier cases may still be listed, so the check is for one more than before,
        // and the newest is at the back.
        const size_t attacks = Defence().GetCounterAttacks().size();
        UpdateAt(gGameTime.GetStep() + 4);
        ASSERT_EQ(attacks + 1, Defence().GetCounterAttacks().size());
        const AIDefenceManager::CounterAttack& attack = Defence().GetCounterAttacks().back();
        EXPECT_EQ(AIDefenceManager::CounterAttackKey(house->GetId()), attack.mKey);
        // With the top bit set, the key cannot equal a building id that is zero or more.
        EXPECT_EQ(0x80000000u, attack.mKey & 0x80000000u);
        EXPECT_EQ(AIOperation::COMBAT_AREA, attack.mOperation->GetKind());
        // A single intruder names the family to fight; two give -1, even when both are of family
        // 3.
        EXPECT_EQ(c.enemyFamily, attack.mOperation->GetEnemyFamily());
        EXPECT_EQ(c.minimumZero, attack.mOperation->GetAbortStrength() == 0.0f) << attack.mOperation->GetAbortStrength();
        UpdateAt(gGameTime.GetStep() + 4);
        EXPECT_EQ(attacks + 1, Defence().GetCounterAttacks().size()) << "no second counter-attack";
        // The guards' request hands them over at its next re-evaluation.
        UpdateAt(gGameTime.GetStep() + 24);
        for (const AIUnitRecord* record : Defence().GetBusinessRequests().at(house->GetId())->mUnits)
            EXPECT_FLOAT_EQ(0.0f, record->mPriority);
        // Dead intruders and one more update keep this case's enemies out of the next one.
        for (Mafioso* intruder : intruders)
            intruder->SetDamage(intruder->GetMaxHitPoints());
        UpdateAt(gGameTime.GetStep() + 4);
        column += 10;
    }
}

// A guard past the end of the cover map's places takes none; healing
// guards use none up.
TEST_F(AIDefenceManagerTest, PatrolsSendGuardsToDistinctPlaces)
{
    for (bool firstHurt : {false, true})
    {
        SCOPED_TRACE(firstHurt);
        Building* house = House(VX::Vec2i(firstHurt ? 40 : 20, 20), &gFamilies[1]);
        std::vector<Mafioso*> guards = Squad({GUNMAN, GUNMAN}, Centre(Tile(*house, 0, 0)));
        // Guards are walked in ascending id.
        if (guards[0]->GetID() > guards[1]->GetID())
            std::swap(guards[0], guards[1]);
        if (firstHurt)
            guards[0]->SetDamage(1);
        std::vector<VX::Vec2f> places;
        // Asks for the same number of places as there are guards, before the request exists, to
        // have the expected targets in order.
        gSeekCoverMap.FindDefencePositions(places, 2, house);
        ASSERT_EQ(2u, places.size());
        const size_t before = Queued();
        Defence().DefendBusiness(house->GetId(), 1.0f);
        const std::vector<Order> first = OrdersOf(before, guards[0]->GetID());
        const std::vector<Order> second = OrdersOf(before, guards[1]->GetID());
        ASSERT_FALSE(first.empty());
        ASSERT_EQ(1u, second.size());
        // Opcode 0 is the walk, with the target's x and y as its first two floats.
        ASSERT_EQ(0, second[0].mOpcode);
        if (firstHurt)
        {
            EXPECT_EQ(24, first[0].mOpcode) << "sits down to heal";
            // The hurt guard sits down without using a place, so the second guard gets the first
            // place and not the second.
            EXPECT_FLOAT_EQ(places[0].x, second[0].mFloats[0]);
            EXPECT_FLOAT_EQ(places[0].y, second[0].mFloats[1]);
        }
        else
        {
            ASSERT_EQ(0, first[0].mOpcode);
            EXPECT_FLOAT_EQ(places[0].x, first[0].mFloats[0]);
            EXPECT_FLOAT_EQ(places[1].x, second[0].mFloats[0]);
            EXPECT_FLOAT_EQ(places[1].y, second[0].mFloats[1]);
        }
        for (Mafioso* guard : guards)
            guard->SetDamage(guard->GetMaxHitPoints());
        Record();
    }
}

// The radius is weighed squared against the path distance.
TEST_F(AIDefenceManagerTest, GuardsAreCountedWithinTheSquareOfTheRadius)
{
    Mafioso* guarded = Soldier(1, VX::Vec2f(100, 100), PELNO);
    std::vector<Mafioso*> guards = Squad({GUNMAN, GUNMAN}, VX::Vec2f(200, 200));
    Defence().DefendCharacter(guarded->GetID(), 1.0f, false);
    ASSERT_EQ(2u, Defence().GetCharacterRequests().at(guarded->GetID())->mUnits.size());
    // Moved only after the request has taken them on: they now stand 20 and 30 from the guarded
    // character.
    guards[0]->SetPos(120, 100);
    guards[1]->SetPos(130, 100);
    // 5 squared is 25, which takes in the guard at 20 but not the one at 30; 6 squared is 36 and
    // takes in both, 4 squared is 16 and takes in neither.
    EXPECT_EQ(1, Defence().CountGuardsWithin(guarded->GetID(), 5.0f));
    EXPECT_EQ(2, Defence().CountGuardsWithin(guarded->GetID(), 6.0f));
    EXPECT_EQ(0, Defence().CountGuardsWithin(guarded->GetID(), 4.0f));
    EXPECT_EQ(2, Defence().CountGuardsWithin(guarded->GetID(), 10001.0f));
    EXPECT_EQ(0, Defence().CountGuardsWithin(guards[0]->GetID(), 10001.0f)) << "no request";
    // This is the plain path distance of the farthest guard, not a radius to be squared.
    EXPECT_FLOAT_EQ(30.0f, Defence().GetMaxGuardDistance(guarded->GetID()));
}

// A guarded character that is gone, or whose id now belongs to somebody
// else, gives its guards back; one standing off the map keeps them.
TEST_F(AIDefenceManagerTest, GuardsOfAGoneCharacterReturn)
{
    struct Case
    {
        const char* what;
        int change; // 0 off the map, 1 freed, 2 of another family
        bool kept;
    } cases[] = {{"off the map", 0, true}, {"freed", 1, false}, {"gone over to another family", 2, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mafioso* guarded = Soldier(1, VX::Vec2f(100, 100), PELNO);
        // The id is kept apart because the character may be freed below, after which its pointer
        // must not be used.
        const int id = guarded->GetID();
        std::vector<Mafioso*> guards = Squad({GUNMAN, GUNMAN}, VX::Vec2f(120, 100));
        Defence().DefendCharacter(id, 1.0f, true);
        ASSERT_EQ(2u, Defence().GetCharacterRequests().at(id)->mUnits.size());
        if (c.change == 0)
            guarded->SetPos(-50, -50);
        else if (c.change == 1)
            mWorld->DeActivateCharacter(id, false);
        else
            ASSERT_TRUE(guarded->ChangeFamily(&gFamilies[0]));
        // Far enough on for the request to be re-evaluated, which is when the loss of the
        // character shows.
        UpdateAt(gGameTime.GetStep() + 24);
        EXPECT_EQ(c.kept, Defence().GetCharacterRequests().count(id) == 1);
        // A holder id of -1 means that no request holds the unit, so it is free for others.
        for (Mafioso* guard : guards)
            EXPECT_EQ(c.kept, Units().FindRecord(guard->GetID())->mHolderId != -1);
        // Also called when the update has already removed the request; stopping must then change
        // nothing.
        Defence().StopDefendingCharacter(id);
        for (Mafioso* guard : guards)
            guard->SetDamage(guard->GetMaxHitPoints());
        // Looked up afresh by id, since in the freed case there may be nobody left to kill.
        if (Character::FromID(id) != nullptr)
            Character::FromID(id)->SetDamage(Character::FromID(id)->GetMaxHitPoints());
        Record();
    }
}

} // namespace
