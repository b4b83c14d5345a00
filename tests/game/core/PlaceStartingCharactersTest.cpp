/*
 * Checks which characters a family starts with, where they stand, which buildings the family takes
 * and which orders go out, by calling PlaceStartingCharacters on a world built by the fixture. A
 * case calls StartWorld, adds the buildings it wants, makes the call, and then reads the outcome
 * from the global character, family and random generator state and from the world's message queue.
 * That state outlives a single call, so tests that loop over cases end the game after each one.
 * Characters are identified by their place in the active list, which makes the order of creation
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/sim/Message.h"
#include "game/families/PlaceStartingCharacters.h"
#include "game/core/Player.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "tests/game/core/WorldTestSupport.h"

using PopulationTestSupport::AddBusinessBuilding;
using PopulationTestSupport::DrawsSince;
using PopulationTestSupport::XY;
using WorldTestSupport::Bytes;
using WorldTestSupport::PayloadOf;
using WorldTestSupport::PlainMap;
using WorldTestSupport::WorldFixture;

namespace
{
// With five units to a tile this is the corner of tile (8, 8). The simple start puts the boss
// exactly here, and the full start looks for a free safehouse from here.
const VX::Vec2f kStart(40.0f, 40.0f);

class PlaceStartingCharactersTest : public WorldFixture
{
protected:
    // Players for the families, no characters yet: a loaded game's set-up.
    void StartWorld(int players = 1, bool computer = false)
    {
        UseMap(PlainMap());
        for (int i = 0; i < players; ++i)
            AddSetup("Player" + std::to_string(i), -1, i, computer);
        mWorld->Init(true, true);
    }

    // Two tests turn hosting on, so it is switched off before the base class takes the world down,
    // whatever point the test body reached.
    void TearDown() override
    {
        mWorld->SetHosting(false, false);
        WorldFixture::TearDown();
    }

    // The active list holds ids, not pointers, so each id is looked up in the character table. The
    // result keeps the list's order, which lets a test compare the whole cast at once.
    static std::vector<int> ActiveTypes()
    {
        std::vector<int> types;
        for (int id : gActiveCharacterIDs)
            types.push_back(gCharacterTable[static_cast<size_t>(id)]->GetType());
        return types;
    }

    // The index must be below the number of active characters: the iterator is advanced without a
    // bounds check. A test that counts on a late index, such as 9 for the first henchman of the
    // residence, needs all the earlier characters to have been created.
    static Character* ActiveAt(size_t index)
    {
        auto it = gActiveCharacterIDs.begin();
        std::advance(it, static_cast<long>(index));
        return gCharacterTable[static_cast<size_t>(*it)];
    }
};

// The safehouse decides between the two starts: it must both be free and be asked for, otherwise
// the family gets the simple cast, no buildings and no soldiers. The residence only adds to a full
// start.
TEST_F(PlaceStartingCharactersTest, EachKindOfStartBringsItsCharactersInOrder)
{
    struct Case
    {
        const char* name;
        bool safehouse;
        bool residential;
        bool useSafehouse;
        bool computer;
        std::vector<int> types;
        int capoType;
        int bossMode;
        size_t ownedBuildings;
        size_t soldiers;
        bool spouse;
    };
    // The seven who follow the leading pair in every full start. A residence adds four more of
    // type 1, so a human full start has 2 + 7 + 4 = 13 characters, and all but the boss count as
    // soldiers, giving 12. For the computer the spouse and the capo are both left out, giving 11.
    const std::vector<int> crew = {1, 1, 0, 0, 2, 3, 3};
    // Takes its first list by value and appends to that copy, so the calls can be nested and crew
    // stays unchanged for the next row.
    auto with = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"simple start", false, false, false, false, {5, 2}, 5, 0, 0, 0, false},
        {"full start asked, no free safehouse", false, true, true, false, {5, 2}, 5, 0, 0, 0, false},
        {"safehouse free but not asked for", true, true, false, false, {5, 2}, 5, 0, 0, 0, false},
        {"computer, simple start", false, false, false, true, {5, 52, 2}, 5, 0, 0, 0, true},
        {"computer, full start", true, true, true, true, with(with({52, 14}, crew), {1, 1, 1, 1}), 14, 0, 2, 11,
         true},
        {"human, full start", true, true, true, false, with(with({5, 14}, crew), {1, 1, 1, 1}), 5, 1, 2, 12, false},
        {"human, full start without residential", true, false, true, false, with({5, 14}, crew), 5, 1, 1, 8, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartWorld();
        if (c.safehouse)
            AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10));
        if (c.residential)
            AddBusinessBuilding(EBusinessKind::RESIDENTIAL, VX::Vec2i(20, 10));
        // A copy of the generator's state, taken after the set-up so that only the draws of the
        // call below are counted. DrawsSince steps it forward until it matches the present state.
        const DeterministicRandom before = gRandomGeneral;

        PlaceStartingCharacters("Anna", 0, kStart, c.useSafehouse, c.computer);

        EXPECT_EQ(ActiveTypes(), c.types);
        Family& family = gFamilies[0];
        ASSERT_NE(family.GetCapo(), nullptr);
        EXPECT_EQ(family.GetCapo()->GetType(), c.capoType);
        EXPECT_EQ(family.mBossMode, c.bossMode);
        EXPECT_EQ(family.mOwnedBuildings.size(), c.ownedBuildings);
        EXPECT_EQ(family.GetSoldiers().size(), c.soldiers);
        EXPECT_EQ(family.GetSpouse() != nullptr, c.spouse);
        if (c.spouse)
        {
            EXPECT_EQ(family.GetSpouse()->GetType(), SPOUSE);
        }
        // Only the gunmen draw, two numbers each; without a city map nothing
        // else does.
        EXPECT_EQ(DrawsSince(before, gRandomGeneral), c.useSafehouse && c.safehouse ? 4 : 0);
        EXPECT_EQ(mWorld->GetMessageQueue().size(), 0u) << "no orders away from the host";
        // The next case calls StartWorld again on the same fixture, so the characters, owners and
        // families of this one have to be gone by then.
        EndGame();
    }
}

// Ids are handed out from 2999 downwards, so the second character gets 2998. The bouncer stands
// one unit to the side of the boss, at x 39 instead of 40.
TEST_F(PlaceStartingCharactersTest, SimpleStartStandsAtTheStartWithTheBossArmed)
{
    StartWorld();
    PlaceStartingCharacters("Anna", 0, kStart, false, false);
    Character* boss = ActiveAt(0);
    Character* bouncer = ActiveAt(1);
    EXPECT_EQ(boss->GetID(), 2999);
    EXPECT_STREQ(boss->GetName(), "Anna");
    EXPECT_EQ(XY(boss->GetPos()), XY(kStart));
    EXPECT_EQ(boss->GetCurrentWeaponIndex(), 1);
    EXPECT_EQ(bouncer->GetID(), 2998);
    EXPECT_EQ(XY(bouncer->GetPos()), XY(VX::Vec2f(39.0f, 40.0f)));
    EXPECT_EQ(dynamic_cast<Mafioso*>(bouncer)->GetFamilyIndex(), 0);
}

// Tile (10, 10) has its corner at (50, 50) and tile (20, 10) at (100, 50); the expected positions
// are those corners plus a fixed offset. The boss, for example, is at (50 + 5, 50 + 23). XY
// compares floats exactly, so the expected values are written as sums in float rather than as
// rounded results.
TEST_F(PlaceStartingCharactersTest, FullStartPlacesEveryoneInTheSafehouseAndTheResidence)
{
    StartWorld();
    Building* safehouse = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10));
    Building* residence = AddBusinessBuilding(EBusinessKind::RESIDENTIAL, VX::Vec2i(20, 10));
    PlaceStartingCharacters("Anna", 0, kStart, true, false);

    Character* boss = ActiveAt(0);
    EXPECT_EQ(XY(boss->GetPos()), XY(VX::Vec2f(55.0f, 73.0f))) << "the safehouse's local point (5, 23)";
    EXPECT_FLOAT_EQ(boss->GetAngle(), -1.57079633f) << "a tile of rotation 0 faces the boss a quarter turn back";
    Character* office = ActiveAt(1);
    EXPECT_EQ(XY(office->GetPos()), XY(VX::Vec2f(52.5f, 55.0f))) << "at the safehouse's door";
    EXPECT_TRUE(office->IsHumanFamily());
    EXPECT_FALSE(boss->IsHumanFamily());
    // Crew members stand in a row 0.6 apart, from x 52 for the first to 55.6 for the seventh.
    for (int i = 0; i < 7; ++i)
    {
        Character* unit = ActiveAt(2 + static_cast<size_t>(i));
        EXPECT_EQ(XY(unit->GetPos()), XY(VX::Vec2f(50.0f + 2.0f + 0.6f * i, 60.0f))) << i;
        EXPECT_TRUE(unit->IsHumanFamily()) << i;
    }
    // The residence's four come after the boss, the office holder and the seven of the crew, hence
    // index 9. They stand 0.4 apart, starting four units in from the corner.
    for (int i = 0; i < 4; ++i)
    {
        Character* henchman = ActiveAt(9 + static_cast<size_t>(i));
        EXPECT_EQ(XY(henchman->GetPos()), XY(VX::Vec2f(100.0f + 4.0f + 0.4f * i, 65.0f))) << i;
    }
    EXPECT_EQ(safehouse->GetOwner(), &gFamilies[0]);
    EXPECT_EQ(residence->GetOwner(), &gFamilies[0]);
    EXPECT_EQ(gFamilies[0].GetSafehouse(), safehouse);
}

// The local point (5, 12) lies at (55, 62) in the world, and the spouse is one unit further along
// x. The spouse comes first in the list, but the capo is the office holder, the second.
TEST_F(PlaceStartingCharactersTest, ComputerFullStartPutsTheSpouseBesideTheOfficeHoldersPoint)
{
    StartWorld(1, true);
    AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10));
    PlaceStartingCharacters("Carlo", 0, kStart, true, true);
    Character* spouse = ActiveAt(0);
    EXPECT_EQ(XY(spouse->GetPos()), XY(VX::Vec2f(56.0f, 62.0f))) << "next to the safehouse's local point (5, 12)";
    Character* office = ActiveAt(1);
    EXPECT_EQ(gFamilies[0].GetCapo(), office);
    EXPECT_FALSE(office->IsHumanFamily());
    EXPECT_FALSE(ActiveAt(2)->IsHumanFamily());
}

// Ownership is what makes a safehouse unavailable: the first family takes the one on the start's
// own tile, so the second, starting from the same point, has to go to tile (30, 30).
TEST_F(PlaceStartingCharactersTest, TwoFullStartsNearOneSafehouseTakeTheNextFreeOne)
{
    StartWorld(2);
    Building* near = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(8, 8));
    Building* far = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(30, 30));
    PlaceStartingCharacters("Anna", 0, kStart, true, false);
    PlaceStartingCharacters("Bruno", 1, kStart, true, false);
    EXPECT_EQ(near->GetOwner(), &gFamilies[0]);
    EXPECT_EQ(far->GetOwner(), &gFamilies[1]);
    // A third finds none free and gets the simple start.
    mWorld->GetPlayerSetups().push_back(PlayerSetup("Carla", 5, false, 0, -1, 2));
    PlaceStartingCharacters("Carla", 2, kStart, true, false);
    EXPECT_EQ(gFamilies[2].mOwnedBuildings.size(), 0u);
    EXPECT_EQ(XY(gFamilies[2].GetCapo()->GetPos()), XY(kStart));
}

// The orders that walk units in go out on the host only, in the order the
// units come, as building and click orders of the family's player.
TEST_F(PlaceStartingCharactersTest, TheHostOrdersTheCrewIntoTheirBuildings)
{
    mWorld->SetHosting(true, false);
    StartWorld();
    Building* safehouse = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10));
    Building* residence = AddBusinessBuilding(EBusinessKind::RESIDENTIAL, VX::Vec2i(20, 10));
    PlaceStartingCharacters("Anna", 0, kStart, true, false);

    const int office = ActiveAt(1)->GetID();
    // The words of a building order, with the building's id third. Gunmen get a shorter order
    // instead, whose last word is the id of the office holder.
    auto enter = [](int building) { return Bytes().I(7).I(1).I(building).I(0).Get(); };
    struct Expected
    {
        int target;
        std::vector<uint8_t> payload;
    };
    std::vector<Expected> expected = {
        {office, enter(safehouse->GetId())},
        {ActiveAt(2)->GetID(), enter(safehouse->GetId())},
        {ActiveAt(3)->GetID(), enter(safehouse->GetId())},
        {ActiveAt(4)->GetID(), Bytes().I(1).I(1).I(office).Get()},
        {ActiveAt(5)->GetID(), Bytes().I(1).I(1).I(office).Get()},
    };
    // Indices 6 to 8 are skipped because those three crew members get no order. The queue
    // therefore holds five orders for the safehouse and four for the residence, nine in all.
    for (size_t i = 0; i < 4; ++i)
        expected.push_back({ActiveAt(9 + i)->GetID(), enter(residence->GetId())});

    const std::deque<Message*>& queue = mWorld->GetMessageQueue();
    // Stops the test on a wrong count, since the loop below indexes the queue by the expected
    // size.
    ASSERT_EQ(queue.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(queue[i]->mKind, 0) << i;
        EXPECT_EQ(queue[i]->mFamily, 0) << i;
        EXPECT_EQ(queue[i]->mTargetId, expected[i].target) << i;
        EXPECT_EQ(PayloadOf(queue[i]->mCommand), expected[i].payload) << i;
    }
}

// With the ids running out, a character that gets none is left out with
// everything done to it; the gunmen's draws still happen, so the machines
// stay alike.
TEST_F(PlaceStartingCharactersTest, CharactersWithoutAFreeIdAreLeftOutAndTheDrawsStay)
{
    struct Case
    {
        size_t freeIds;
        size_t orders;
        bool capo;
    };
    // Boss, office holder, two henchmen (orders), two gunmen (clicks), ...
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{2, 1, true}, Case{4, 3, true},
                          Case{5, 4, true}, Case{9, 5, true}, Case{11, 7, true}})
    {
        SCOPED_TRACE(c.freeIds);
        mWorld->SetHosting(true, false);
        StartWorld();
        AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(10, 10));
        Building* residence = AddBusinessBuilding(EBusinessKind::RESIDENTIAL, VX::Vec2i(20, 10));
        // Shrinks the pool only after StartWorld, so the count left is exactly what
        // PlaceStartingCharacters can use.
        while (gFreeCharacterIDs.size() > c.freeIds)
            gFreeCharacterIDs.pop_front();
        const DeterministicRandom before = gRandomGeneral;

        PlaceStartingCharacters("Anna", 0, kStart, true, false);

        EXPECT_EQ(gActiveCharacterIDs.size(), c.freeIds);
        EXPECT_EQ(DrawsSince(before, gRandomGeneral), 4);
        EXPECT_EQ(mWorld->GetMessageQueue().size(), c.orders);
        EXPECT_EQ(gFamilies[0].GetCapo() != nullptr, c.capo);
        EXPECT_EQ(gFamilies[0].mBossMode, 1);
        EXPECT_EQ(residence->GetOwner(), &gFamilies[0]) << "the buildings are taken whoever comes";
        mWorld->SetHosting(false, false);
        EndGame();
    }
}
} // namespace
