#include "game/map/sight/SightSeams.h"

#include <algorithm>
#include <map>

#include "engine/core/VXMath.h"
#include "engine/render/Vec3f.h"
#include "game/families/Building.h"
#include "game/core/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/objects/Vehicle.h"
#include "game/units/Mafioso.h"

namespace
{

struct Shape
{
    int mCornerType = 0;
    VX::Vec2i mFootprint = VX::Vec2i(1, 1);
    int mBackDepth = 0;
    bool mSeparateBack = false;
};

// Keyed by building id, so the order of look-ups never depends on addresses.
std::map<int, Shape>& Shapes()
{
    static std::map<int, Shape> shapes;
    return shapes;
}

const Shape* FindShape(const Building* building)
{
    if (building == nullptr)
        return nullptr;
    auto it = Shapes().find(building->GetId());
    return it != Shapes().end() ? &it->second : nullptr;
}
} // namespace

void SightSeams::SetBuildingShape(const Building* building, int cornerType, const VX::Vec2i& footprint)
{
    if (building == nullptr)
        return;
    Shape& shape = Shapes()[building->GetId()];
    shape.mCornerType = cornerType;
    shape.mFootprint = footprint;
}

void SightSeams::ClearBuildingShapes()
{
    Shapes().clear();
}

int SightSeams::GetCornerType(const Building* building)
{
    const Shape* shape = FindShape(building);
    return shape != nullptr ? shape->mCornerType : 0;
}

VX::Vec2i SightSeams::GetFootprint(const Building* building)
{
    const Shape* shape = FindShape(building);
    return shape != nullptr ? shape->mFootprint : VX::Vec2i(1, 1);
}

VX::Vec2f SightSeams::LocalToWorld(const Building* building, const VX::Vec2f& local)
{
    return building->LocalToWorld(local);
}

VX::Vec2f SightSeams::WorldToLocal(const Building* building, const VX::Vec2f& world)
{
    return world - building->LocalToWorld(VX::Vec2f(0.0f, 0.0f));
}

bool SightSeams::IsPointOutside(const Building* building, const VX::Vec3f& point)
{
    if (building == nullptr || gMap == nullptr)
        return true;
    const MapElement* element = gMap->GetElement(VX::Vec2f(point.x, point.z));
    if (element == nullptr || element->mBuilding != building)
        return true;
    int kind = GetCornerType(building);
    if (kind != 1 && kind != 2)
        return false;
    VX::Vec2i size = GetFootprint(building);
    VX::Vec2f local = WorldToLocal(building, VX::Vec2f(point.x, point.z));
    float w = static_cast<float>(size.x) * 5.0f;
    float d = static_cast<float>(size.y) * 5.0f;
    // Beyond the cut edge means past the line through its two ends, away from
    // the footprint's inside.
    if (kind == 2)
        return local.y - (d - 5.0f) > local.x;
    return local.y - (d - 5.0f) > w - local.x;
}

VX::Vec2f SightSeams::GetDoorPoint(const Building* building)
{
    return building->LocalToWorld(VX::Vec2f(2.5f, 2.5f));
}

Family* SightSeams::GetExtortioner(const Building*)
{
    return nullptr;
}

std::vector<Character*> SightSeams::GetFamilyCharacters(const Family* family)
{
    std::vector<Character*> members;
    if (family == nullptr)
        return members;
    for (int id : gActiveCharacterIDs)
    {
        if (id < 0 || static_cast<size_t>(id) >= gCharacterTable.size())
            continue;
        Character* character = gCharacterTable[static_cast<size_t>(id)];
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
}

void SightSeams::GetSizes(const Building* building, int& width, int& frontDepth, int& backDepth)
{
    const Shape* shape = FindShape(building);
    Shape fallback;
    if (shape == nullptr)
        shape = &fallback;
    width = shape->mFootprint.x;
    backDepth = shape->mBackDepth;
    frontDepth = shape->mFootprint.y - shape->mBackDepth;
}

bool SightSeams::HasSeparateBack(const Building* building)
{
    const Shape* shape = FindShape(building);
    return shape != nullptr && shape->mSeparateBack;
}

void SightSeams::UpdateFamilySight(Mafioso*, const VX::Vec2i&) {}
