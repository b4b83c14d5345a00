#pragma once

#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"

namespace VX
{
class Vec3f;
}
class Building;
class Character;
class Family;
class Mafioso;
class Vehicle;

// What sight, fire and cover need to know of buildings, characters and
// vehicles, answered in one place. Buildings answer for themselves unless a
// shape was registered for them here.
class SightSeams
{
public:
    // Registers the footprint (tiles) and corner kind (0 none, 1 or 2 a cut
    // front corner) of a building; unregistered buildings are 1 x 1, kind 0.
    static void SetBuildingShape(const Building* building, int cornerType, const VX::Vec2i& footprint);
    static void ClearBuildingShapes();

    static int GetCornerType(const Building* building);
    static VX::Vec2i GetFootprint(const Building* building);
    static VX::Vec2f LocalToWorld(const Building* building, const VX::Vec2f& local);
    static VX::Vec2f WorldToLocal(const Building* building, const VX::Vec2f& world);
    // True unless the point stands on a cell of the building and, for a cut
    // corner, on the inner side of the cut edge.
    static bool IsPointOutside(const Building* building, const VX::Vec3f& point);

    // The first end of the building's door segment.
    static VX::Vec2f GetDoorPoint(const Building* building);
    // The family extorting the building, or null.
    static Family* GetExtortioner(const Building* building);
    // The family's own characters in activation order: its mafiosi in play.
    static std::vector<Character*> GetFamilyCharacters(const Family* family);

    // The back part of a building: its depth in rows (of the footprint's depth)
    // and whether the business there keeps it a room of its own.
    static void SetBuildingBack(const Building* building, int backDepth, bool separateBack);
    // Front width, front depth and back depth in tiles.
    static void GetSizes(const Building* building, int& width, int& frontDepth, int& backDepth);
    static bool HasSeparateBack(const Building* building);
    // A mafioso's family sight of the tiles around it; the families' sight is
    // not kept, so there is nothing to update.
    static void UpdateFamilySight(Mafioso* mafioso, const VX::Vec2i& tile);

    static constexpr float kStandingHeight = 1.8f;
};
