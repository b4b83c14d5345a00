#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "game/sim/Archive.h"
#include "game/core/LocalSeat.h"
#include "game/core/Player.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/objects/DrivableVehicle.h"
#include "game/players/ContextActionTable.h"
#include "game/units/Soldier.h"
#include "tests/game/players/LocalPlayerFixture.h"
#include "tests/support/TempFolder.h"

using LocalPlayerTesting::LocalPlayerTest;
using LocalPlayerTesting::MoveOrder;
using LocalPlayerTesting::ReadMove;
using LocalPlayerTesting::TestSoldier;
using WorldTestSupport::Bytes;
using WorldTestSupport::PayloadOf;

namespace
{
const int KEY_LCONTROL = 29;
const int KEY_LSHIFT = 42;

float Distance(float ax, float az, float bx, float bz)
{
    return std::sqrt((ax - bx) * (ax - bx) + (az - bz) * (az - bz));
}
} // namespace

TEST_F(LocalPlayerTest, OrderClickModeBitsAndMarkers)
{
    struct Case
    {
        const char* name;
        bool doubleClick;
        bool ctrl;
        bool shift;
        int mode;
        int markers;
    };
    const Case cases[] = {
        {"plain", false, false, false, 0, 1},        {"double click runs", true, false, false, 1, 0},
        {"ctrl", false, true, false, 2, 1},          {"shift", false, false, true, 4, 1},
        {"all three", true, true, true, 7, 0},
    };
    TestSoldier* soldier = AddSoldier(0, 12.0f, 12.0f);
    Select(soldier);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mark();
        Hold(KEY_LCONTROL, c.ctrl);
        Hold(KEY_LSHIFT, c.shift);
        PointAt(22.5f, 17.5f);
        gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, c.doubleClick);
        const std::vector<Message*> queue = Queue();
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0]->mKind, 0);
        EXPECT_EQ(queue[0]->mTargetId, soldier->GetID());
        const MoveOrder move = ReadMove(queue[0]);
        EXPECT_EQ(move.mOpcode, 0);
        EXPECT_EQ(move.mMode, c.mode);
        // One soldier is not spread: it goes to the point itself.
        EXPECT_FLOAT_EQ(move.mX, 22.5f);
        EXPECT_FLOAT_EQ(move.mZ, 17.5f);
        EXPECT_EQ(Markers(), c.markers);
    }
    Hold(KEY_LCONTROL, false);
    Hold(KEY_LSHIFT, false);
}

TEST_F(LocalPlayerTest, NothingSelectedGivesNoOrderAndNoMarker)
{
    PointAt(22.5f, 17.5f);
    gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, false);
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(Markers(), 0);
}

TEST_F(LocalPlayerTest, TwoSoldiersGoToOppositeSidesAtTheSpread)
{
    TestSoldier* a = AddSoldier(0, 5.0f, 5.0f);
    TestSoldier* b = AddSoldier(0, 6.0f, 5.0f);
    Select(a);
    Select(b);
    PointAt(22.5f, 17.5f);
    gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, false);
    const std::vector<Message*> queue = Queue();
    ASSERT_EQ(queue.size(), 2u);
    const MoveOrder first = ReadMove(queue[0]);
    const MoveOrder second = ReadMove(queue[1]);
    EXPECT_EQ(queue[0]->mTargetId, a->GetID());
    EXPECT_EQ(queue[1]->mTargetId, b->GetID());
    EXPECT_NEAR(Distance(first.mX, first.mZ, 22.5f, 17.5f), 0.4f, 1e-4f);
    EXPECT_NEAR(Distance(second.mX, second.mZ, 22.5f, 17.5f), 0.4f, 1e-4f);
    EXPECT_NEAR(first.mX + second.mX, 45.0f, 1e-4f);
    EXPECT_NEAR(first.mZ + second.mZ, 35.0f, 1e-4f);
    EXPECT_EQ(Markers(), 2);
}

TEST_F(LocalPlayerTest, SkippedCharactersStillCountForTheirPlaceInTheScatter)
{
    // A worker is no soldier: it gets nothing but keeps place 0, so the
    // soldier after it takes the opposite side at the spread of two.
    Mafioso* worker = new Mafioso(GUNMAN, Mafioso::kWorker);
    worker->InitType();
    worker->SetPos(3.0f, 3.0f);
    worker->SetFamily(&gFamilies[0]);
    CharacterGridSupport::Register(worker, 40);
    mCharacters.push_back(worker);
    TestSoldier* soldier = AddSoldier(0, 6.0f, 5.0f);
    Select(worker);
    Select(soldier);
    PointAt(22.5f, 17.5f);
    gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, false);
    const std::vector<Message*> queue = Queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]->mTargetId, soldier->GetID());
    const MoveOrder move = ReadMove(queue[0]);
    EXPECT_NEAR(Distance(move.mX, move.mZ, 22.5f, 17.5f), 0.4f, 1e-4f);
}

TEST_F(LocalPlayerTest, AnUnwalkableTargetIsMovedToTheNearestWalkablePoint)
{
    TestSoldier* soldier = AddSoldier(0, 5.0f, 5.0f);
    Select(soldier);
    // Column 9 (x from 45 to 50) is a wall.
    PointAt(47.5f, 12.5f);
    gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, false);
    const std::vector<Message*> queue = Queue();
    ASSERT_EQ(queue.size(), 1u);
    const MoveOrder move = ReadMove(queue[0]);
    EXPECT_LT(move.mX, 45.0f);
    EXPECT_GT(move.mX, 40.0f);
}

TEST_F(LocalPlayerTest, AScatteredGroupStaysOnTheSideOfTheWallThePointIsOn)
{
    // Eight soldiers spread over 2.8 units: ordered into the building they
    // all land inside it; ordered to the street beside it, none does.
    std::vector<TestSoldier*> soldiers;
    for (int i = 0; i < 8; ++i)
    {
        soldiers.push_back(AddSoldier(0, 2.0f + static_cast<float>(i), 2.0f));
        Select(soldiers.back());
    }
    const struct
    {
        const char* name;
        float x, z;
        bool inside;
    } cases[] = {{"into the building", 35.0f, 35.0f, true}, {"beside it", 28.8f, 35.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mark();
        PointAt(c.x, c.z);
        gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, true);
        const std::vector<Message*> queue = Queue();
        ASSERT_EQ(queue.size(), 8u);
        for (const Message* message : queue)
        {
            const MoveOrder move = ReadMove(message);
            const MapElement* element = gMap->GetElement(VX::Vec2f(move.mX, move.mZ));
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->mBuilding == mBuilding, c.inside) << move.mX << ", " << move.mZ;
        }
    }
}

TEST_F(LocalPlayerTest, TheFirstRuleThatAppliesGivesTheOrder)
{
    struct Case
    {
        const char* name;
        int cursorAction;
        int answers;     // the soldier's action for the hovered rival, -1 none
        bool canAttack;
        bool ctrl;
        bool door;       // the door pick is set and the soldier answers Fortify
        std::vector<uint8_t> payload; // empty: a move; "none": no order
        bool none;
    };
    TestSoldier* soldier = AddSoldier(0, 12.0f, 12.0f);
    TestSoldier* rival = AddSoldier(1, 14.0f, 12.0f);
    const int rivalId = rival->GetID();
    const int talk = 2, follow = 23, outOfRange = ContextActionTable::OUT_OF_RANGE_TO_TALK,
              attack = ContextActionTable::ATTACK, fortify = 8;
    const Case cases[] = {
        {"talk accepted", talk, talk, false, false, false, Bytes().I(1).I(0).I(rivalId).Get(), false},
        {"talk with ctrl is no query", talk, talk, false, true, false, {}, true},
        {"another action than the cursor's gives nothing", talk, 7, false, false, false, {}, true},
        {"attack", attack, -1, true, false, false, Bytes().I(1).I(0).I(rivalId).Get(), false},
        {"attack refused gives nothing", attack, -1, false, false, false, {}, true},
        {"out of range walks", outOfRange, talk, false, false, false, {}, false},
        {"follow refused walks", follow, -1, false, false, false, {}, false},
        {"door", fortify, -1, false, false, true, Bytes().I(7).I(0).I(mBuilding->GetId()).I(0).Get(), false},
    };
    Select(soldier);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mark();
        soldier->mCharacterAction = c.answers;
        soldier->mCanAttack = c.canAttack;
        soldier->mBusinessKind = c.door ? 1 : -1;
        soldier->mBusinessAction = fortify;
        Hold(KEY_LCONTROL, c.ctrl);
        gWorldInputTarget.Clear();
        gWorldInputTarget.mCursorAction = c.cursorAction;
        if (c.door)
        {
            gWorldInputTarget.mDoorBuildingId = mBuilding->GetId();
            PointAt(33.0f, 31.0f);
        }
        else
        {
            gWorldInputTarget.mHoveredCharacterId = rivalId;
            PointAt(14.0f, 12.0f, rival);
        }
        gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, false);
        const std::vector<Message*> queue = Queue();
        if (c.none)
        {
            EXPECT_TRUE(queue.empty());
            continue;
        }
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0]->mTargetId, soldier->GetID());
        const int modeBits = c.ctrl ? 2 : 0;
        if (c.payload.empty())
            EXPECT_EQ(ReadMove(queue[0]).mOpcode, 0);
        else
        {
            std::vector<uint8_t> expected = c.payload;
            expected[4] = static_cast<uint8_t>(modeBits);
            EXPECT_EQ(PayloadOf(queue[0]->mCommand), expected);
        }
    }
    Hold(KEY_LCONTROL, false);
}

namespace
{
// A soldier whose walk the test starts and stops.
class WalkingSoldier : public TestSoldier
{
public:
    explicit WalkingSoldier(ECharacterType type) : TestSoldier(type) {}
    void Walk(bool on) { State = on ? ECharacterState::WALKING : ECharacterState::IDLING; }
};
} // namespace

// A right click on a man out of reach walks the soldier up to him and talks
// once he is near, however long the walk; one who stands a minute of steps
// out of reach has given up, and a new order drops the talk.
TEST_F(LocalPlayerTest, ATalkFromAfarWaitsForTheWalkAndIsDroppedByStandingOrANewOrder)
{
    const int talk = ContextActionTable::TALK, walk = ContextActionTable::OUT_OF_RANGE_TO_TALK;
    const int minute = 60 * 1000 / 64;
    WalkingSoldier* soldier = CharacterGridSupport::Make<WalkingSoldier>(GUNMAN, 12.0f, 12.0f);
    soldier->SetFamily(&gFamilies[0]);
    CharacterGridSupport::Register(soldier, static_cast<int>(mCharacters.size()));
    mCharacters.push_back(soldier);
    TestSoldier* man = AddSoldier(1, 30.0f, 12.0f);
    Select(soldier);
    struct Case
    {
        const char* name;
        bool walking;      // walks the whole wait
        int stepsBefore;   // steps served before he is in reach
        bool newOrder;     // another right click comes on the way
        bool talks;
    };
    const Case cases[] = {
        {"in reach at once", false, 0, false, true},
        {"a long walk", true, 3 * minute, false, true},
        {"standing a little on the way", false, minute - 2, false, true},
        {"standing a minute", false, minute + 1, false, false},
        {"a new order on the way", true, 10, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        soldier->mCharacterAction = walk;
        soldier->Walk(c.walking);
        gWorldInputTarget.Clear();
        gWorldInputTarget.mCursorAction = walk;
        gWorldInputTarget.mHoveredCharacterId = man->GetID();
        PointAt(30.0f, 12.0f, man);
        gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, false);
        Mark();
        for (int step = 0; step < c.stepsBefore; ++step)
            gHumanPlayer->ServePendingTalks();
        if (c.newOrder)
        {
            gWorldInputTarget.Clear();
            PointAt(20.0f, 20.0f);
            gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, false);
            Mark();
        }
        // Nothing but the walk was sent on the way.
        EXPECT_TRUE(Queue().empty());
        soldier->mCharacterAction = talk;
        gHumanPlayer->ServePendingTalks();
        const std::vector<Message*> queue = Queue();
        ASSERT_EQ(queue.size(), c.talks ? 1u : 0u);
        if (c.talks)
        {
            EXPECT_EQ(queue[0]->mTargetId, soldier->GetID());
            EXPECT_EQ(PayloadOf(queue[0]->mCommand), Bytes().I(1).I(0).I(man->GetID()).Get());
        }
        // Served once, the talk is not sent again.
        Mark();
        gHumanPlayer->ServePendingTalks();
        EXPECT_TRUE(Queue().empty());
    }
}

// A click orders by what it is handed, the pick under it and the decision
// the hover made there, whatever the picker and the overlay hold by now.
TEST_F(LocalPlayerTest, AClickOrdersByThePickAndTheDecisionItIsHanded)
{
    TestSoldier* soldier = AddSoldier(0, 12.0f, 12.0f);
    TestSoldier* rival = AddSoldier(1, 14.0f, 12.0f);
    const int talk = 2;
    soldier->mCharacterAction = talk;
    Select(soldier);
    WorldInputTarget decided;
    decided.mCursorAction = talk;
    decided.mHoveredCharacterId = rival->GetID();
    gWorldInputTarget.Clear();
    PointAt(22.5f, 17.5f);

    TilePickResult click;
    click.mSurfacePoint = VX::Vec3f(7.5f, 0.0f, 12.5f);
    Mark();
    gHumanPlayer->OnOrderClick(&click, gWorldInputTarget, false);
    std::vector<Message*> queue = Queue();
    ASSERT_EQ(queue.size(), 1u);
    const MoveOrder move = ReadMove(queue[0]);
    EXPECT_NEAR(move.mX, 7.5f, 1e-4f);
    EXPECT_NEAR(move.mZ, 12.5f, 1e-4f);

    click.mCharacter = rival;
    Mark();
    gHumanPlayer->OnOrderClick(&click, decided, false);
    queue = Queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(PayloadOf(queue[0]->mCommand), Bytes().I(1).I(0).I(rival->GetID()).Get());
}

TEST_F(LocalPlayerTest, APendingContractUsesUpTheNextClickOfEitherButton)
{
    TestSoldier* own = AddSoldier(0, 12.0f, 12.0f);
    TestSoldier* rival = AddSoldier(1, 14.0f, 12.0f);
    Select(own);
    struct Case
    {
        const char* name;
        bool right;
        Character* target;
        bool sent;
    };
    const Case cases[] = {
        {"right click on a rival", true, rival, true},
        {"left click on a rival", false, rival, true},
        {"right click on nothing", true, nullptr, false},
        {"left click on nothing", false, nullptr, false},
        {"own soldier", true, own, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mark();
        gHumanPlayer->SetPendingContract(true);
        PointAt(14.0f, 12.0f, c.target);
        if (c.right)
            gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, false);
        else
            gHumanPlayer->OnLeftClick(0, 0, false, 0);
        EXPECT_FALSE(gHumanPlayer->IsContractPending());
        const std::vector<Message*> queue = Queue();
        if (!c.sent)
        {
            EXPECT_TRUE(queue.empty());
        }
        else
        {
            ASSERT_EQ(queue.size(), 1u);
            EXPECT_EQ(queue[0]->mKind, 4);
            EXPECT_EQ(queue[0]->mTargetId, 0);
            EXPECT_EQ(PayloadOf(queue[0]->mCommand), Bytes().I(49).I(rival->GetID()).I(20000).I(60).I(3).Get());
        }
        // The click served the contract only: the selection stands.
        ASSERT_EQ(gSelectedCharacters.size(), 1u);
        EXPECT_EQ(gSelectedCharacters[0], own);
    }
}

TEST_F(LocalPlayerTest, LeftClicksSelectToggleWithShiftAndClearOnEmptyGround)
{
    TestSoldier* a = AddSoldier(0, 12.0f, 12.0f);
    TestSoldier* b = AddSoldier(0, 14.0f, 12.0f);
    TestSoldier* rival = AddSoldier(1, 16.0f, 12.0f);

    PointAt(12.0f, 12.0f, a);
    gHumanPlayer->OnLeftClick(0, 0, false, 0);
    EXPECT_EQ(gSelectedCharacters, std::vector<Character*>({a}));

    // Without Shift a click replaces the selection.
    PointAt(14.0f, 12.0f, b);
    gHumanPlayer->OnLeftClick(0, 0, false, 0);
    EXPECT_EQ(gSelectedCharacters, std::vector<Character*>({b}));

    Hold(KEY_LSHIFT, true);
    PointAt(12.0f, 12.0f, a);
    gHumanPlayer->OnLeftClick(0, 0, false, 0);
    EXPECT_EQ(gSelectedCharacters, std::vector<Character*>({b, a}));
    // Shift on a selected soldier toggles that one only.
    PointAt(14.0f, 12.0f, b);
    gHumanPlayer->OnLeftClick(0, 0, false, 0);
    EXPECT_EQ(gSelectedCharacters, std::vector<Character*>({a}));
    Hold(KEY_LSHIFT, false);

    // A rival's soldier cannot be selected: the click counts as empty ground.
    PointAt(16.0f, 12.0f, rival);
    gHumanPlayer->OnLeftClick(0, 0, false, 0);
    EXPECT_TRUE(gSelectedCharacters.empty());

    PointAt(12.0f, 12.0f, a);
    gHumanPlayer->OnLeftClick(0, 0, false, 0);
    PointAt(30.0f, 12.0f);
    gHumanPlayer->OnLeftClick(0, 0, false, 0);
    EXPECT_TRUE(gSelectedCharacters.empty());
}

TEST_F(LocalPlayerTest, AReleaseThatEndsABandAboveTenPixelsSelectsNothingMore)
{
    TestSoldier* a = AddSoldier(0, 12.0f, 12.0f);
    TestSoldier* b = AddSoldier(0, 14.0f, 12.0f);
    struct Case
    {
        long long mDragArea;
        bool mClickSelects;
    } cases[] = {{0, true}, {10, true}, {11, false}, {90000, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mDragArea);
        // The band's own selection stands; the release over b adds nothing.
        DeselectAllCharacters();
        a->GetVisual().SetSelected(true);
        PointAt(14.0f, 12.0f, b);
        gHumanPlayer->OnLeftClick(0, 0, false, c.mDragArea);
        EXPECT_EQ(gSelectedCharacters, c.mClickSelects ? std::vector<Character*>({b}) : std::vector<Character*>({a}));
    }
}

TEST_F(LocalPlayerTest, BindingToASlotTakesItsFamilyAndSendersAndAnythingElseUnbinds)
{
    LocalPlayer fresh;
    EXPECT_EQ(fresh.GetFamilyIndex(), LocalPlayer::kUnbound);
    EXPECT_EQ(LocalPlayer::kUnbound, 57005);
    EXPECT_FALSE(fresh.IsBound());
    EXPECT_TRUE(fresh.IsInterfaceVisible());

    struct Case
    {
        int index;
        bool bound;
    };
    const Case cases[] = {{1, true}, {-1, false}, {8, false}, {0, true}, {57005, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        fresh.SetFamily(c.index);
        EXPECT_EQ(fresh.IsBound(), c.bound);
        if (!c.bound)
        {
            EXPECT_EQ(fresh.GetFamilyIndex(), LocalPlayer::kUnbound);
            EXPECT_EQ(fresh.GetFamily(), nullptr);
            EXPECT_EQ(fresh.GetCharacterSender(), nullptr);
            continue;
        }
        EXPECT_EQ(fresh.GetFamilyIndex(), c.index);
        EXPECT_EQ(fresh.GetFamily(), &gFamilies[c.index]);
        EXPECT_EQ(fresh.GetCharacterSender(), &mWorld->GetPlayer(c.index)->GetCharacterSender());
        EXPECT_EQ(fresh.GetFamilySender(), &mWorld->GetPlayer(c.index)->GetFamilySender());
        EXPECT_EQ(fresh.GetBuildingSender(), &mWorld->GetPlayer(c.index)->GetBuildingSender());
        EXPECT_EQ(fresh.GetVehicleSender(), &mWorld->GetPlayer(c.index)->GetVehicleSender());
    }
}

// The objects, characters and units ask the seat, never the pointer; the two
// may not differ whichever way the pointer is set, by hand as here or by the
// game start and the world's teardown.
TEST_F(LocalPlayerTest, TheSeatAnswersForWhateverPlayerTheLocalPointerHolds)
{
    LocalPlayer* const boss = gHumanPlayer;
    LocalPlayer other;
    struct Case
    {
        const char* name;
        LocalPlayer* held;
        int slot;  // what the held player is bound to; -1 unbinds
        bool taken;
        int familyIndex;
        int boundIndex;
        int group;  // where the id added through the seat lands; -1 nowhere
    };
    const Case cases[] = {
        {"the boss", boss, 0, true, 0, 0, 2},
        {"another player, unbound", &other, -1, true, LocalPlayer::kUnbound, -1, 3},
        {"another player, bound", &other, 1, true, 1, 1, 4},
        {"nobody", nullptr, -1, false, -1, -1, -1},
        {"the boss again", boss, 0, true, 0, 0, 5},
    };
    int id = 40;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gHumanPlayer = c.held;
        if (c.held != nullptr)
            c.held->SetFamily(c.slot);
        EXPECT_EQ(LocalSeat::IsTaken(), c.taken);
        EXPECT_EQ(LocalSeat::GetFamilyIndex(), c.familyIndex);
        EXPECT_EQ(LocalSeat::GetBoundFamilyIndex(), c.boundIndex);

        ++id;
        LocalSeat::AddToControlGroup(id, 0, c.group < 0 ? 1 : c.group);
        std::vector<int> found;
        LocalSeat::GetControlGroups(id, 0, found);
        EXPECT_EQ(found, c.group < 0 ? std::vector<int>() : std::vector<int>({c.group}));
        if (c.held != nullptr)
        {
            std::vector<int> own;
            c.held->GetControlGroups(id, 0, own);
            EXPECT_EQ(own, found);
            LocalSeat::RemoveFromControlGroups(id, 0);
            own.clear();
            c.held->GetControlGroups(id, 0, own);
            EXPECT_TRUE(own.empty());
        }
    }
    // Nothing added while the seat was empty reached either player.
    std::vector<int> stray;
    boss->GetControlGroups(44, 0, stray);
    other.GetControlGroups(44, 0, stray);
    EXPECT_TRUE(stray.empty());
    gHumanPlayer = boss;
}

TEST_F(LocalPlayerTest, ControlGroupsKeepOneKindAndIgnoreNumbersOutsideTheTen)
{
    LocalPlayer& player = *gHumanPlayer;
    struct Add
    {
        int id, kind, group;
    };
    const Add adds[] = {
        {5, 0, 3}, {5, 0, 3}, {7, 0, 3},  // a set: no duplicates
        {9, 1, 3},                        // a vehicle into a group of characters: refused
        {9, 1, 4}, {5, 0, 4},             // and the other way round
        {5, 0, 10}, {5, 0, -1},           // no such groups
        {5, 0, 0}, {5, 0, 9},
    };
    for (const Add& a : adds)
        player.AddToControlGroup(a.id, a.kind, a.group);
    std::vector<int> groups;
    player.GetControlGroups(5, 0, groups);
    EXPECT_EQ(groups, std::vector<int>({0, 3, 9}));
    EXPECT_EQ(player.GetControlGroup(3).mIds, std::set<int>({5, 7}));
    EXPECT_EQ(player.GetControlGroup(4).mKind, 1);
    EXPECT_EQ(player.GetControlGroup(4).mIds, std::set<int>({9}));

    groups.clear();
    player.GetControlGroups(9, 1, groups);
    EXPECT_EQ(groups, std::vector<int>({4}));

    player.RemoveFromControlGroups(5, 1);
    groups.clear();
    player.GetControlGroups(5, 0, groups);
    EXPECT_EQ(groups.size(), 3u);
    player.RemoveFromControlGroups(5, 0);
    groups.clear();
    player.GetControlGroups(5, 0, groups);
    EXPECT_TRUE(groups.empty());
}

TEST_F(LocalPlayerTest, ACharacterThatIsDeletedLeavesItsGroups)
{
    TestSoldier* soldier = AddSoldier(0, 12.0f, 12.0f);
    const int id = soldier->GetID();
    gHumanPlayer->AddToControlGroup(id, 0, 2);
    gHumanPlayer->AddToControlGroup(id, 0, 6);
    mCharacters.pop_back();
    gCharacterTable[static_cast<size_t>(id)] = nullptr;
    delete soldier;
    std::vector<int> groups;
    gHumanPlayer->GetControlGroups(id, 0, groups);
    EXPECT_TRUE(groups.empty());
}

// Only a car of the player's own family with somebody inside becomes the
// selection; any other click on a car deselects the characters as empty
// ground does.
TEST_F(LocalPlayerTest, ALeftClickSelectsAnOwnCarOnlyWithSomebodyInside)
{
    TestSoldier* soldier = AddSoldier(0, 12.0f, 12.0f);
    struct Case
    {
        const char* what;
        int family;
        bool driver;
        bool selected;
    };
    const Case cases[] = {
        {"own car with a driver", 0, true, true},
        {"own empty car", 0, false, false},
        {"a rival's car with a driver", 1, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DrivableVehicle car(TOWNCAR, 0);
        car.SetFamily(&gFamilies[c.family]);
        car.SetSeats({c.driver ? soldier->GetID() : -1, -1});
        Select(soldier);
        PointAt(20.0f, 20.0f);
        gTilePicker->GetResult().mVehicle = &car;
        gHumanPlayer->OnLeftClick(0, 0, false, 0);
        EXPECT_EQ(gSelectedVehicle, c.selected ? &car : nullptr);
        EXPECT_TRUE(gSelectedCharacters.empty());
        gFamilies[c.family].RemoveVehicle(&car);
    }
    EXPECT_EQ(gSelectedVehicle, nullptr) << "a deleted car is no longer the selection";
}

// A saved car keeps its groups as bits; a car that is deleted leaves them.
TEST_F(LocalPlayerTest, ACarsControlGroupsAreSavedAsBitsAndLeftWhenItIsDeleted)
{
    std::vector<int> groups;
    {
        DrivableVehicle car(TOWNCAR, 4);
        gHumanPlayer->AddToControlGroup(4, ControlGroup::VEHICLE, 3);
        gHumanPlayer->AddToControlGroup(4, ControlGroup::VEHICLE, 5);
        // A character's group takes no car.
        gHumanPlayer->AddToControlGroup(8, ControlGroup::CHARACTERS, 6);
        gHumanPlayer->AddToControlGroup(4, ControlGroup::VEHICLE, 6);
        Archive out;
        car.Save(out);
        const std::vector<uint8_t>& bytes = out.GetStoredBytes();
        ASSERT_GE(bytes.size(), 16u);
        const int bits = bytes[12] | bytes[13] << 8 | bytes[14] << 16 | bytes[15] << 24;
        EXPECT_EQ(bits, (1 << 3) | (1 << 5));
    }
    gHumanPlayer->GetControlGroups(4, ControlGroup::VEHICLE, groups);
    EXPECT_TRUE(groups.empty());
}

// Held over a point, the right button fires the selected car's manned gun
// only where that gun bears: behind the car, not ahead of it nor beside its
// door.
TEST_F(LocalPlayerTest, TheRightButtonFiresFromTheSelectedCarOnlyWhereItsGunBears)
{
    TestSupport::WriteFile("car.ini", "[GameLogic]\nFiringPosition1=(PosX=1.2, PosY=1.1, PosZ=0.0, Dir=180, "
                                      "Arc=140, Damage=10, ShotDelayMs=500)\n");
    VX::IniFile* ini = VX::IniFile::Open("car.ini");
    ASSERT_NE(ini, nullptr);
    TestSoldier* soldier = AddSoldier(0, 5.0f, 5.0f);
    DrivableVehicle car(TOWNCAR, 0);
    car.LoadTypeProperties(ini);
    VX::IniFile::Close(ini);
    car.SetHeading(0.0f);
    car.SetPosition(VX::Vec2f(20.0f, 20.0f));
    car.SetFamily(&gFamilies[0]);
    car.SetSeats({soldier->GetID(), -1});
    SelectVehicle(&car);
    ASSERT_EQ(gSelectedVehicle, &car);
    gInput->mMouseButtons |= 1 << 1;
    struct Case
    {
        const char* what;
        float x, z;
        bool fires;
    };
    const Case cases[] = {
        {"behind the car", 10.0f, 20.0f, true},
        {"ahead of it", 30.0f, 20.0f, false},
        {"beside its door", 19.7f, 21.6f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PointAt(c.x, c.z);
        Mark();
        gHumanPlayer->UpdateDirectControl();
        EXPECT_EQ(Queue().size(), c.fires ? 1u : 0u);
    }
    gInput->mMouseButtons &= ~(1 << 1);
    ClearSelectedVehicle();
    gFamilies[0].RemoveVehicle(&car);
}

// A click on the store manager of a business of ours that hires selects the
// business and shows the green ring at its rally point; a right click then
// names the new point through the building's order, and the order's
// execution moves the ring there. A click on empty ground takes the ring away.
TEST_F(LocalPlayerTest, AStoreManagersBusinessShowsItsRallyPointAndARightClickMovesIt)
{
    TestSupport::WriteFile("props/shop.ini", "[FRONT]\nBusinessType=PAWN_SHOP\nRecruit1=(Type=GUNMAN, Attraction=2)\n");
    ASSERT_TRUE(BusinessProperties::LoadFolder("props/"));
    Building* shop = new Building(EBuildingType(0), VX::Vec2i(2, 2));
    Business* business = new Business(shop, EBusinessType::PAWN_SHOP);
    shop->SetBusiness(business);
    shop->SetOwner(&gFamilies[0]);
    // A keeper is of the workers' kind, as the shops' own are.
    Mafioso* manager = new Mafioso(NPCSTOREMANAGER, Mafioso::kWorker);
    manager->InitType();
    manager->SetPos(12.0f, 12.0f);
    CharacterGridSupport::Register(manager, static_cast<int>(mCharacters.size()));
    mCharacters.push_back(manager);
    ASSERT_TRUE(manager->GoToWorkPlace(business, VX::Vec2f(12.0f, 12.0f), 0));

    Mark();
    PointAt(12.0f, 12.0f, manager);
    gHumanPlayer->OnLeftClick(0, 0, false, 0);
    EXPECT_EQ(gSelectedCharacters, std::vector<Character*>({manager}));
    EXPECT_EQ(gSelectedBuilding, shop);
    ASSERT_NE(gHumanPlayer->GetRallyMarker(), nullptr);
    EXPECT_TRUE(gHumanPlayer->GetRallyMarker()->IsRally());
    EXPECT_EQ(Markers(), 1);

    PointAt(30.0f, 20.0f);
    gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, false);
    const std::vector<Message*> queue = Queue();
    ASSERT_EQ(queue.size(), 1u) << "one building order, no move";
    EXPECT_EQ(queue[0]->mTargetId, shop->GetId());
    EXPECT_EQ(PayloadOf(queue[0]->mCommand), Bytes().I(4).B(0).I(0).F(30.0f).F(20.0f).Get());
    MoveToMarker* before = gHumanPlayer->GetRallyMarker();
    ASSERT_TRUE(shop->ExecuteMessage(*queue[0]));
    VX::Vec2f point;
    business->GetRallyPoint(point, false);
    EXPECT_EQ(point.x, 30.0f);
    EXPECT_EQ(point.y, 20.0f);
    // The ring follows once the interface takes the step's events.
    gHumanPlayer->UpdateRallyPointMarker(false);
    ASSERT_NE(gHumanPlayer->GetRallyMarker(), nullptr);
    EXPECT_NE(gHumanPlayer->GetRallyMarker(), before) << "a new ring at the new point";

    PointAt(40.0f, 20.0f);
    gHumanPlayer->OnLeftClick(0, 0, false, 0);
    EXPECT_EQ(gSelectedBuilding, nullptr);
    EXPECT_EQ(gHumanPlayer->GetRallyMarker(), nullptr);

    // The shop's rules take its keeper into the owner's service: he is the
    // family's worker then, and his click still selects the shop.
    manager->SetFamily(&gFamilies[0]);
    ASSERT_EQ(manager->GetFamilyIndex(), 0);
    PointAt(12.0f, 12.0f, manager);
    gHumanPlayer->OnLeftClick(0, 0, false, 0);
    EXPECT_EQ(gSelectedCharacters, std::vector<Character*>({manager}));
    EXPECT_EQ(gSelectedBuilding, shop);
    EXPECT_NE(gHumanPlayer->GetRallyMarker(), nullptr);
    BusinessProperties::Clear();
}

namespace
{
// A soldier of the soldier class whose business can be set: busy with an
// ability or a post he is not free.
class BusySoldier : public Soldier
{
public:
    explicit BusySoldier(ECharacterType type) : Soldier(type) {}
    bool mBusy = false;
    bool IsUnoccupied() const override { return !mBusy && Soldier::IsUnoccupied(); }
};
} // namespace

// Who the player may pick: a busy soldier only when availability is waived
// (a click, or the band with the force-select key), a unit the family's
// overlord commands and another family's unit never.
TEST_F(LocalPlayerTest, BusySoldiersAndTheOverlordsUnitsAreNotTheBandsToTake)
{
    struct Case
    {
        const char* name;
        int family;
        bool busy;
        bool bossHeld;
        bool selectable;
        bool selectableIgnoringAvailability;
    };
    const Case cases[] = {
        {"a free soldier", 0, false, false, true, true},
        {"a busy soldier", 0, true, false, false, true},
        {"held by the overlord", 0, false, true, false, false},
        {"busy and held by the overlord", 0, true, true, false, false},
        {"another family's", 1, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BusySoldier* soldier = CharacterGridSupport::Make<BusySoldier>(GUNMAN, 12.0f, 12.0f);
        soldier->SetFamily(&gFamilies[c.family]);
        CharacterGridSupport::Register(soldier, static_cast<int>(mCharacters.size()));
        mCharacters.push_back(soldier);
        soldier->mBusy = c.busy;
        soldier->SetNPCBossControlled(c.bossHeld);
        EXPECT_EQ(soldier->GetVisual().IsSelectableByLocalPlayer(false), c.selectable);
        EXPECT_EQ(soldier->GetVisual().IsSelectableByLocalPlayer(true), c.selectableIgnoringAvailability);
    }
}
