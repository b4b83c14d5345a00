#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathFinder.h"
#include "game/families/NearestSearch.h"
#include "game/map/sight/SpiralCharacterCursor.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/Mafioso.h"

TEST(NearestSearchTest, EstimateIsOctileWithoutARoomMap)
{
    struct Case
    {
        VX::Vec2f a, b;
        float expected;
    };
    const Case cases[] = {
        {VX::Vec2f(0, 0), VX::Vec2f(3, 4), 4.0f - 3.0f + 3.0f * 1.41421356f},
        {VX::Vec2f(3, 4), VX::Vec2f(0, 0), 4.0f - 3.0f + 3.0f * 1.41421356f},
        {VX::Vec2f(1, 1), VX::Vec2f(1, 1), 0.0f},
        {VX::Vec2f(0, 0), VX::Vec2f(-10, 0), 10.0f},
        {VX::Vec2f(0, 0), VX::Vec2f(5, 5), 5.0f * 1.41421356f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PathFinder::EstimateDistance(c.a, c.b), c.expected, 1e-4f);
}

TEST(NearestSearchTest, PathfindingDistanceIsZeroWithoutAPath)
{
    // No navigation grid is built: there is no path to measure.
    EXPECT_EQ(GetPathfindingDistance(VX::Vec2f(1, 1), VX::Vec2f(20, 20)), 0.0f);
}

TEST(NearestSearchTest, SpiralStepsWalkRingsClockwiseFromTheirCorner)
{
    struct Case
    {
        int step;
        int x, y, ring;
    };
    const VX::Vec2i centre(10, 10);
    const Case cases[] = {
        {0, 10, 10, 0}, {1, 9, 9, 1},  {2, 10, 9, 1},  {3, 11, 9, 1},  {4, 11, 10, 1}, {5, 11, 11, 1},
        {6, 10, 11, 1}, {7, 9, 11, 1}, {8, 9, 10, 1},  {9, 8, 8, 2},   {12, 11, 8, 2}, {13, 12, 8, 2},
        {17, 12, 12, 2}, {24, 8, 9, 2}, {25, 7, 7, 3},
    };
    for (const Case& c : cases)
    {
        int ring = -1;
        VX::Vec2i tile = SpiralCharacterCursor::StepTile(centre, c.step, &ring);
        EXPECT_EQ(tile.x, c.x) << c.step;
        EXPECT_EQ(tile.y, c.y) << c.step;
        EXPECT_EQ(ring, c.ring) << c.step;
    }
}

namespace
{
class BuildingSearchFixture : public ::testing::Test
{
protected:
    ~BuildingSearchFixture() override { Building::DeleteAll(); }
    Building* Make(int tileX, EBusinessKind kind, EBuildingType type, Family* owner)
    {
        Building* b = new Building(type, VX::Vec2i(tileX, 0));
        b->SetBusinessKind(kind);
        b->SetOwner(owner);
        return b;
    }
    Family mOwner;
};
} // namespace

TEST_F(BuildingSearchFixture, FiltersAndOrderPickTheBuilding)
{
    // A building without a building object stands on its root tile alone; its
    // door is at local (2.5, 7.5) facing +y, so the door line's first end is
    // at x = 12.5, 22.5, 32.5, 42.5, y = 7.0; measured from (2.5, 7.0).
    EBusinessKind k1 = static_cast<EBusinessKind>(1);
    EBusinessKind k2 = static_cast<EBusinessKind>(2);
    EBuildingType t3 = static_cast<EBuildingType>(3);
    EBuildingType t4 = static_cast<EBuildingType>(4);
    Building* a = Make(4, k1, t3, nullptr);
    Building* b = Make(2, k2, t4, &mOwner);
    Building* c = Make(6, k1, t4, nullptr);
    Building* d = Make(8, k2, t3, &mOwner);
    const VX::Vec2f pos(2.5f, 7.0f);
    struct Case
    {
        int kind, type;
        Family* owner;
        Building* nearest;
    };
    const Case cases[] = {
        {0, -1, nullptr, a}, {0, -1, &mOwner, b}, {1, -1, nullptr, a}, {2, -1, nullptr, nullptr},
        {0, 4, nullptr, c},  {2, 3, &mOwner, d},  {1, 4, &mOwner, nullptr},
    };
    for (const Case& cs : cases)
        EXPECT_EQ(FindNearestBuilding(pos, cs.kind, cs.type, cs.owner, nullptr), cs.nearest)
            << cs.kind << " " << cs.type;
    EXPECT_EQ(FindNearestOwnedBuilding(pos, 0, -1), b);
    EXPECT_EQ(FindNearestOwnedBuilding(pos, 0, 3), d);
    EXPECT_EQ(FindNearestOwnedBuilding(pos, 1, -1), nullptr);
    // No building here is extorted: asking for an extortioner finds none.
    EXPECT_EQ(FindNearestBuilding(pos, 0, -1, nullptr, &mOwner), nullptr);

    // The range includes a door exactly at its end; list order is kept.
    std::list<Building*> inRange = FindBuildingsInRange(pos, 30.0f, 0, -1, nullptr, nullptr);
    EXPECT_EQ(inRange, (std::list<Building*>{a, c}));
    inRange = FindBuildingsInRange(pos, 29.99f, 0, -1, nullptr, nullptr);
    EXPECT_EQ(inRange, (std::list<Building*>{a}));
}

TEST_F(BuildingSearchFixture, EqualDistancesKeepTheFirstBuilding)
{
    Building* first = Make(2, EBusinessKind::GENERAL, EBuildingType::NONE, nullptr);
    Make(2, EBusinessKind::GENERAL, EBuildingType::NONE, nullptr);
    EXPECT_EQ(FindNearestBuilding(VX::Vec2f(0, 0), 0, -1, nullptr, nullptr), first);
}

namespace
{
// A 6 x 6 city with characters placed on its cells.
class CharacterSearchFixture : public ::testing::Test
{
protected:
    CharacterSearchFixture() : mMap(6, 6)
    {
        mSaved = gMap;
        gMap = &mMap;
    }
    ~CharacterSearchFixture() override
    {
        gMap = mSaved;
        for (int id : mIds)
        {
            gActiveCharacterIDs.remove(id);
            gCharacterTable[static_cast<size_t>(id)] = nullptr;
        }
        for (Character* c : mOwned)
            delete c;
    }
    template <typename T>
    T* Put(T* c, float x, float z)
    {
        // The character enters the cell under it.
        c->SetPos(x, z);
        mOwned.push_back(c);
        return c;
    }
    // Enters the character into the tables in play, as activation would.
    void Activate(Character* c, int id)
    {
        if (gCharacterTable.size() <= static_cast<size_t>(id))
            gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
        gCharacterTable[static_cast<size_t>(id)] = c;
        gActiveCharacterIDs.push_back(id);
        mIds.push_back(id);
    }

    Map mMap;
    Map* mSaved;
    std::vector<Character*> mOwned;
    std::vector<int> mIds;
};
} // namespace

TEST_F(CharacterSearchFixture, NearestMafiososWithoutFamilyComeFromTheSpiral)
{
    Mafioso* near = Put(new Mafioso(GUNMAN), 6.0f, 6.0f);
    Mafioso* far = Put(new Mafioso(GUNMAN), 12.0f, 2.5f);
    Mafioso* dead = Put(new Mafioso(GUNMAN), 3.0f, 3.0f);
    dead->SetDamage(dead->GetMaxHitPoints());
    Mafioso* member = Put(new Mafioso(GUNMAN), 2.0f, 2.0f);
    member->SetFamilyIndex(1);
    Mafioso* other = Put(new Mafioso(HENCHMAN), 4.0f, 4.0f);
    Put(new Civilian(GUNMAN), 2.6f, 2.6f);
    const VX::Vec2f pos(2.5f, 2.5f);

    struct Case
    {
        int count;
        int type;
        std::list<Character*> expected;
    };
    const std::vector<Case> cases = {
        {0, -1, {}},
        {-3, -1, {}},
        {1, -1, {other}},
        {3, -1, {other, near, far}},
        {9, -1, {other, near, far}},
        {3, GUNMAN, {near, far}},
        {3, BOUNCER, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNearestMafiosos(pos, c.count, nullptr, c.type), c.expected) << c.count << " " << c.type;
    EXPECT_EQ(FindNearestMafioso(pos, nullptr, GUNMAN), near);
    EXPECT_EQ(FindNearestMafioso(pos, nullptr, BOUNCER), nullptr);
}

TEST_F(CharacterSearchFixture, SpiralStopsTwoRingsPastTheLastInsertion)
{
    // From the centre of tile (0, 0): one civilian on ring 1 far in its cell, a
    // nearer one on ring 2. A single answer stops before ring 2; two look on.
    Civilian* ringOne = Put(new Civilian(GUNMAN), 9.9f, 9.9f);
    Civilian* ringTwo = Put(new Civilian(GUNMAN), 10.1f, 2.5f);
    const VX::Vec2f pos(2.5f, 2.5f);
    EXPECT_EQ(FindNearestCivilian(pos, nullptr, -1), ringOne);
    EXPECT_EQ(FindNearestCivilians(pos, 2, nullptr, -1), (std::list<Character*>{ringTwo, ringOne}));
    // From the far corner the walk passes over the tiles off the map and ends
    // after width x height steps, before the rings reach the two.
    EXPECT_EQ(FindNearestCivilians(VX::Vec2f(29.0f, 29.0f), 5, nullptr, -1).size(), 0u);
    EXPECT_EQ(FindNearestCivilians(VX::Vec2f(12.0f, 12.0f), 5, nullptr, -1).size(), 2u);
}

// A family's search walks the characters the family knows of, not the map:
// its own members there, and the civilians it sees except the newspaper boys.
TEST_F(CharacterSearchFixture, FamilySearchesWalkTheFamilysOwnCharacters)
{
    Family family;
    family.mIndex = 2;
    Mafioso* a = Put(new Mafioso(GUNMAN), 20.0f, 20.0f);
    a->SetFamilyIndex(2);
    Mafioso* b = Put(new Mafioso(GUNMAN), 5.0f, 5.0f);
    b->SetFamilyIndex(2);
    Mafioso* unknown = Put(new Mafioso(GUNMAN), 4.0f, 4.0f);
    unknown->SetFamilyIndex(2);
    Mafioso* stranger = Put(new Mafioso(GUNMAN), 3.0f, 3.0f);
    stranger->SetFamilyIndex(4);
    Mafioso* loner = Put(new Mafioso(GUNMAN), 2.0f, 3.0f);
    Civilian* walker = Put(new Civilian(GUNMAN), 9.0f, 9.0f);
    Civilian* boy = Put(new Civilian(NEWSPAPERBOY), 2.6f, 2.6f);
    Civilian* unseen = Put(new Civilian(GUNMAN), 3.5f, 3.5f);
    int id = 2990;
    for (Character* c : std::vector<Character*>{a, b, unknown, stranger, loner, walker, boy, unseen})
    {
        c->SetID(id);
        Activate(c, id++);
    }
    for (Character* c : std::vector<Character*>{a, b, stranger, loner, walker, boy})
        family.AddVisibleCharacter(c);
    EXPECT_EQ(FindNearestMafiosos(VX::Vec2f(2.5f, 2.5f), 5, &family, -1), (std::list<Character*>{b, a}));
    EXPECT_EQ(FindNearestMafioso(VX::Vec2f(2.5f, 2.5f), nullptr, -1), loner);
    EXPECT_EQ(FindNearestCivilians(VX::Vec2f(2.5f, 2.5f), 5, &family, -1), (std::list<Character*>{walker}));
    EXPECT_EQ(FindNearestCivilian(VX::Vec2f(2.5f, 2.5f), nullptr, -1), boy);
}
