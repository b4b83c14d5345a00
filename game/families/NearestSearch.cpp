/*
 * Ranks buildings and characters by PathFinder::EstimateDistance from a point; only
 * GetPathfindingDistance adds up a real path. The building searches filter the whole of gBuildings
 * and measure to the first point of the door segment. The character searches go through
 * FindNearest, which offers candidates to a NearestList, taking them from a family's own members
 * or, without a family, from the spiral cursor over gMap. The single-result searches ask it for a
 * count of one. What a null family means differs from search to search.
 */
#include "game/families/NearestSearch.h"

#include <cmath>
#include <vector>

#include "game/characters/Character.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathFinder.h"
#include "game/map/logic/PathFinderUser.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/sight/SpiralCharacterCursor.h"
#include "game/units/Mafioso.h"

namespace
{
const int kNewspaperBoy = 51;
// Also an upper bound: a building at this estimated distance or beyond is not picked.
const float kNoBuilding = 1e8f;
const float kWorstCharacter = 1000000.0f;
} // namespace

float GetPathfindingDistance(const VX::Vec2f& a, const VX::Vec2f& b)
{
    PathFinderUser user;
    std::vector<VX::Vec2f> path;
    // A failed search and a zero-length path both give 0, so a caller cannot tell unreachable from
    // near.
    if (!user.FindPath(path, a, b, true, true) || path.size() < 2)
        return 0.0f;
    float total = 0.0f;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        total += path[i].Dist(path[i + 1]);
    return total;
}

namespace
{
// The two filters have different wildcards: businessKind 0 lets any kind through, buildingType -1
// any type. Type 0 is therefore a real filter.
bool BuildingPasses(const Building* building, int businessKind, int buildingType)
{
    if (businessKind != 0 && static_cast<int>(building->GetBusinessKind()) != businessKind)
        return false;
    return buildingType == -1 || static_cast<int>(building->GetBuildingType()) == buildingType;
}

// Null is no wildcard here: a null owner matches only unowned buildings, and a null extortioner
// only those that nobody extorts.
bool FamiliesMatch(const Building* building, Family* owner, Family* extortioner)
{
    return building->GetOwner() == owner && building->GetExtortioner() == extortioner;
}

float DoorDistance(const VX::Vec2f& pos, const Building* building)
{
    VX::Vec2f door;
    VX::Vec2f doorEnd;
    building->GetDoorSegment(door, doorEnd);
    return PathFinder::EstimateDistance(pos, door);
}
} // namespace

Building* FindNearestBuilding(const VX::Vec2f& pos, int businessKind, int buildingType, Family* owner,
                              Family* extortioner)
{
    Building* nearest = nullptr;
    float best = kNoBuilding;
    for (Building* building : gBuildings)
    {
        if (building == nullptr || !BuildingPasses(building, businessKind, buildingType) ||
            !FamiliesMatch(building, owner, extortioner))
            continue;
        float d = DoorDistance(pos, building);
        // The strict comparison keeps the building that comes first in gBuildings when two are
        // equally far.
        if (d < best)
        {
            best = d;
            nearest = building;
        }
    }
    return nearest;
}

Building* FindNearestOwnedBuilding(const VX::Vec2f& pos, int businessKind, int buildingType)
{
    Building* nearest = nullptr;
    float best = kNoBuilding;
    for (Building* building : gBuildings)
    {
        // Any owner will do, and the extortioner is not looked at.
        if (building == nullptr || building->GetOwner() == nullptr ||
            !BuildingPasses(building, businessKind, buildingType))
            continue;
        float d = DoorDistance(pos, building);
        if (d < best)
        {
            best = d;
            nearest = building;
        }
    }
    return nearest;
}

std::list<Building*> FindBuildingsInRange(const VX::Vec2f& pos, float range, int businessKind, int buildingType,
                                          Family* owner, Family* extortioner)
{
    std::list<Building*> found;
    for (Building* building : gBuildings)
    {
        if (building == nullptr || !BuildingPasses(building, businessKind, buildingType) ||
            !FamiliesMatch(building, owner, extortioner))
            continue;
        // The range is inclusive, and the result keeps the order of gBuildings; it is not sorted
        // by distance.
        if (DoorDistance(pos, building) <= range)
            found.push_back(building);
    }
    return found;
}

namespace
{
struct Ranked
{
    Character* mCharacter;
    float mDistance;
};

// The list of the nearest `count` candidates, in the order they were met at
// equal distance.
class NearestList
{
public:
    explicit NearestList(int count) : mCount(count) {}

    // True when the candidate went in.
    bool Offer(const VX::Vec2f& pos, Character* character)
    {
        float d = PathFinder::EstimateDistance(pos, character->GetPos());
        // A list with room takes any distance, even one above kWorstCharacter; a full one takes
        // only what is strictly nearer than its last entry. With count 2 and distances 10 and 20,
        // an offer of 15 goes between them, 20 drops out and mWorst becomes 15; a second 15 is
        // then refused.
        if (!(d < mWorst) && static_cast<int>(mEntries.size()) >= mCount)
            return false;
        auto it = mEntries.begin();
        // Passing over equal distances puts a newcomer behind those met earlier, which keeps the
        // list ascending and its ties in order.
        while (it != mEntries.end() && !(it->mDistance > d))
            ++it;
        mEntries.insert(it, Ranked{character, d});
        if (static_cast<int>(mEntries.size()) > mCount)
            mEntries.pop_back();
        // Reading back() needs an entry to be left after the pop, so the count must be at least 1;
        // FindNearest turns smaller counts away.
        mWorst = mEntries.back().mDistance;
        return true;
    }
    bool IsFull() const { return static_cast<int>(mEntries.size()) >= mCount; }
    std::list<Character*> Result() const
    {
        std::list<Character*> out;
        for (const Ranked& r : mEntries)
            out.push_back(r.mCharacter);
        return out;
    }

private:
    int mCount;
    float mWorst = kWorstCharacter;
    std::list<Ranked> mEntries;
};

// Living characters of class 2 pass; a characterType of -1 accepts any type.
bool IsMafiosoCandidate(Character* character, int characterType)
{
    return character->GetCharacterClass() == 2 && character->GetHitPoints() > 0 &&
           (characterType == -1 || static_cast<int>(character->GetType()) == characterType);
}

bool IsCivilianCandidate(Character* character, int civilianType)
{
    return character->GetCharacterClass() == 0 && character->GetHitPoints() > 0 &&
           (civilianType == -1 || static_cast<int>(character->GetType()) == civilianType);
}

template <typename Accept>
std::list<Character*> FindNearest(const VX::Vec2f& pos, int count, Family* family, Accept accept)
{
    // A script may ask for none or fewer: there is nothing to rank.
    if (count <= 0)
        return std::list<Character*>();
    NearestList nearest(count);
    if (family != nullptr)
    {
        // Every member is offered, without the early stop of the spiral search below.
        family->BeginCharacterIteration();
        while (Character* character = family->NextCharacter())
            if (accept(character))
                nearest.Offer(pos, character);
        return nearest.Result();
    }
    SpiralCharacterCursor::Begin(gMap, pos);
    int remembered = 1;
    while (Character* character = SpiralCharacterCursor::Next())
    {
        // The spiral goes on past a full list because ring order need not be the order of
        // estimated distance. It stops once the ring value exceeds twice that of the last
        // character to enter the list: after an entry at ring 3, ring 6 is still searched and ring
        // 7 ends it. Refused candidates do not extend the search.
        if (nearest.IsFull() && SpiralCharacterCursor::GetRingValue() > 2 * remembered)
            break;
        if (accept(character) && nearest.Offer(pos, character))
            remembered = SpiralCharacterCursor::GetRingValue();
    }
    return nearest.Result();
}
} // namespace

std::list<Character*> FindNearestMafiosos(const VX::Vec2f& pos, int count, Family* family, int characterType)
{
    return FindNearest(pos, count, family, [family, characterType](Character* c) {
        if (!IsMafiosoCandidate(c, characterType))
            return false;
        // The cast relies on the class test in IsMafiosoCandidate, so that test has to come first.
        int index = static_cast<Mafioso*>(c)->GetFamilyIndex();
        // A null family asks for mafiosos with a negative family index, those of no family, and
        // not for mafiosos of any family.
        return family != nullptr ? index == family->mIndex : index < 0;
    });
}

Character* FindNearestMafioso(const VX::Vec2f& pos, Family* family, int characterType)
{
    std::list<Character*> found = FindNearestMafiosos(pos, 1, family, characterType);
    return found.empty() ? nullptr : found.front();
}

std::list<Character*> FindNearestCivilians(const VX::Vec2f& pos, int count, Family* family, int civilianType)
{
    return FindNearest(pos, count, family, [family, civilianType](Character* c) {
        if (!IsCivilianCandidate(c, civilianType))
            return false;
        // Type kNewspaperBoy is left out only when a family is given, so asking for that type
        // together with a family finds nobody. Without a family all civilian types count.
        return family == nullptr || static_cast<int>(c->GetType()) != kNewspaperBoy;
    });
}

Character* FindNearestCivilian(const VX::Vec2f& pos, Family* family, int civilianType)
{
    std::list<Character*> found = FindNearestCivilians(pos, 1, family, civilianType);
    return found.empty() ? nullptr : found.front();
}
