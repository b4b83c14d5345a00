/*
 * Answers questions about a building's shape, door and extortioner, and lists a family's units.
 * Shape questions go first to a table keyed by building id and fall back to the building's own
 * methods when the table has nothing for them. SetBuildingShape and SetBuildingBack each fill one
 * half of a table entry, and the entries last until ClearBuildingShapes. IsPointOutside and
 * GetSizes build on the same corner and footprint answers, so a registered shape changes them too.
 */
#include "game/map/sight/SightSeams.h"

#include <algorithm>
#include <map>

#include "engine/core/VXMath.h"
#include "engine/render/Vec3f.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/core/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/objects/Vehicle.h"
#include "game/units/Mafioso.h"

namespace
{

// An entry may hold only one of its halves. mRegistered covers the corner and footprint,
// mBackRegistered the back depth and separate back, so finding an entry is not enough: check the
// flag of the half you read.
struct Shape
{
    int mCornerType = 0;
    VX::Vec2i mFootprint = VX::Vec2i(1, 1);
    int mBackDepth = 0;
    bool mSeparateBack = false;
    bool mRegistered = false;
    bool mBackRegistered = false;
};

// Keyed by building id, so the order of look-ups never depends on addresses.
std::map<int, Shape>& Shapes()
{
    // Built on the first call, so registering a shape does not depend on the order in which global
    // objects are initialised.
    static std::map<int, Shape> shapes;
    return shapes;
}

const Shape* FindShape(const Building* building)
{
    if (building == nullptr)
        return nullptr;
    auto it = Shapes().find(building->GetId());
    // The pointer leads into the map's own node: adding other buildings leaves it valid,
    // ClearBuildingShapes does not.
    return it != Shapes().end() ? &it->second : nullptr;
}
} // namespace

void SightSeams::SetBuildingShape(const Building* building, int cornerType, const VX::Vec2i& footprint)
{
    if (building == nullptr)
        return;
    // Creates the entry on first use; on a later call a back registered earlier is kept.
    Shape& shape = Shapes()[building->GetId()];
    shape.mCornerType = cornerType;
    shape.mFootprint = footprint;
    shape.mRegistered = true;
}

void SightSeams::ClearBuildingShapes()
{
    Shapes().clear();
}

int SightSeams::GetCornerType(const Building* building)
{
    const Shape* shape = FindShape(building);
    if (shape != nullptr && shape->mRegistered)
        return shape->mCornerType;
    return building != nullptr ? building->GetCornerType() : 0;
}

VX::Vec2i SightSeams::GetFootprint(const Building* building)
{
    const Shape* shape = FindShape(building);
    if (shape != nullptr && shape->mRegistered)
        return shape->mFootprint;
    // Starts at one tile, which is also the answer for a null building.
    VX::Vec2i footprint(1, 1);
    if (building != nullptr)
        building->GetFootprint(footprint);
    // A building the tile engine gives no size still stands on its root tile.
    return footprint.x > 0 && footprint.y > 0 ? footprint : VX::Vec2i(1, 1);
}

// Needs a real building: there is no fallback for null here or in WorldToLocal.
VX::Vec2f SightSeams::LocalToWorld(const Building* building, const VX::Vec2f& local)
{
    return building->LocalToWorld(local);
}

VX::Vec2f SightSeams::WorldToLocal(const Building* building, const VX::Vec2f& world)
{
    return building->WorldToLocal(world);
}

// Works in three steps: the building's own test when no front shape is registered, then the map
// cell under the point, then the cut corner. A null building or no map counts as outside.
bool SightSeams::IsPointOutside(const Building* building, const VX::Vec3f& point)
{
    if (building == nullptr || gMap == nullptr)
        return true;
    const Shape* shape = FindShape(building);
    // An entry made by SetBuildingBack alone has no corner or footprint to test with, so the
    // building decides then as well.
    if (shape == nullptr || !shape->mRegistered)
        return building->IsPointOutside(VX::Vec2f(point.x, point.z));
    const MapElement* element = gMap->GetElement(VX::Vec2f(point.x, point.z));
    if (element == nullptr || element->mBuilding != building)
        return true;
    // Kinds other than 1 and 2 have no cut edge, so standing on one of the building's cells
    // settles it.
    int kind = GetCornerType(building);
    if (kind != 1 && kind != 2)
        return false;
    VX::Vec2i size = GetFootprint(building);
    VX::Vec2f local = WorldToLocal(building, VX::Vec2f(point.x, point.z));
    float w = static_cast<float>(size.x) * 5.0f;
    // A tile is 5 units wide in local coordinates. A 2 x 3 footprint gives w = 10 and d = 15, and
    // for kind 2 the edge runs from (0, 10) to (5, 15). Point (1, 12) gives 2 > 1 and is outside;
    // (4, 12) gives 2 > 4 and is inside.
    float d = static_cast<float>(size.y) * 5.0f;
    // Beyond the cut edge means past the line through its two ends, away from
    // the footprint's inside.
    if (kind == 2)
        return local.y - (d - 5.0f) > local.x;
    // Kind 1 is the mirror image, measured from the side at w: in the same footprint (9, 12) gives
    // 2 > 1, outside. A point exactly on either edge counts as inside.
    return local.y - (d - 5.0f) > w - local.x;
}

VX::Vec2f SightSeams::GetDoorPoint(const Building* building)
{
    // Without a door line (no loaded building object) the root tile's centre.
    VX::Vec2f a;
    VX::Vec2f b;
    building->GetDoorSegment(a, b);
    return a;
}

Family* SightSeams::GetExtortioner(const Building* building)
{
    return building != nullptr ? building->GetExtortioner() : nullptr;
}

std::vector<Character*> SightSeams::GetFamilyCharacters(const Family* family)
{
    std::vector<Character*> members;
    if (family == nullptr)
        return members;
    for (int id : gActiveCharacterIDs)
    {
        // Ids without a slot in the character table are passed over, as are empty slots below.
        if (id < 0 || static_cast<size_t>(id) >= gCharacterTable.size())
            continue;
        Character* character = gCharacterTable[static_cast<size_t>(id)];
        // The class test must come before the cast, since only class 2 is treated as a Mafioso.
        // Families are matched by index, not by pointer.
        if (character != nullptr && character->GetCharacterClass() == 2 &&
            static_cast<Mafioso*>(character)->GetFamilyIndex() == family->mIndex)
            members.push_back(character);
    }
    return members;
}

void SightSeams::SetBuildingBack(const Building* building, int backDepth, bool separateBack)
{
    if (building == nullptr)
        return;
    Shape& shape = Shapes()[building->GetId()];
    shape.mBackDepth = backDepth;
    shape.mSeparateBack = separateBack;
    shape.mBackRegistered = true;
}

void SightSeams::GetSizes(const Building* building, int& width, int& frontDepth, int& backDepth)
{
    const Shape* shape = FindShape(building);
    // Either registered half is enough to answer from the table.
    if (shape == nullptr || (!shape->mRegistered && !shape->mBackRegistered))
    {
        // The front size is fetched only because GetSizes fills both; the front depth is whatever
        // the back leaves of the footprint. A null building gives width 1, front 1 and back 0.
        VX::Vec2i footprint = GetFootprint(building);
        VX::Vec2i front(0, 0);
        VX::Vec2i back(0, 0);
        if (building != nullptr)
            building->GetSizes(front, back);
        width = footprint.x;
        backDepth = back.y;
        frontDepth = footprint.y - back.y;
        return;
    }
    width = shape->mFootprint.x;
    backDepth = shape->mBackDepth;
    // A 3 x 4 footprint with a back depth of 1 gives width 3, front 3 and back 1.
    frontDepth = shape->mFootprint.y - shape->mBackDepth;
}

bool SightSeams::HasSeparateBack(const Building* building)
{
    const Shape* shape = FindShape(building);
    if (shape != nullptr && shape->mBackRegistered)
        return shape->mSeparateBack;
    const Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    // A business is only found through a non-null building, so the last call needs no check of its
    // own. Once IsBackBuilt is true the answer is false, whatever the business says.
    return business != nullptr && business->HasSeparateBack() && !building->IsBackBuilt();
}

void SightSeams::UpdateFamilySight(Mafioso* mafioso, const VX::Vec2i& tile)
{
    // Uses the facing the mafioso has at the moment of the call.
    if (mafioso != nullptr)
        mafioso->UpdateFamilySight(tile, mafioso->GetDirectionIndex(), true, false);
}
