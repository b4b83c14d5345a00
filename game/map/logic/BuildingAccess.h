#pragma once

#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/sim/TypeNames.h"

class Building;
class Business;
class Character;
class Family;
class Map;

// What code below the families asks of a building that a cell or a record
// names (its kind, where it stands, its door) and the few things a blast does
// to it. The families, which make every building, install the calls when the
// program starts; each is the building's own member of the same name.
class BuildingAccess
{
public:
    virtual ~BuildingAccess() = default;

    // The building with the id, null when there is none.
    virtual Building* GetBuilding(int id) const = 0;
    virtual int GetId(const Building* building) const = 0;
    virtual EBuildingType GetBuildingType(const Building* building) const = 0;
    virtual EBusinessKind GetBusinessKind(const Building* building) const = 0;
    virtual VX::Vec2i GetRootTile(const Building* building) const = 0;
    virtual int GetRotation(const Building* building) const = 0;
    virtual int GetCornerType(const Building* building) const = 0;
    virtual void GetSizes(const Building* building, VX::Vec2i& front, VX::Vec2i& back) const = 0;
    virtual void GetFootprint(const Building* building, VX::Vec2i& out) const = 0;
    virtual VX::Vec2f LocalToWorld(const Building* building, const VX::Vec2f& local) const = 0;
    virtual void LocalTileToWorldTile(const Building* building, VX::Vec2i& out, const VX::Vec2i& local) const = 0;
    virtual void GetDoorSegment(const Building* building, VX::Vec2f& a, VX::Vec2f& b) const = 0;
    virtual bool IsPointOutside(const Building* building, const VX::Vec2f& point) const = 0;
    virtual void Demolish(Building* building) const = 0;
    // Blows the door of the building's business in, if it has a business.
    virtual void DestroyBusinessDoor(Building* building) const = 0;
    // Nothing is selected any more when the building was.
    virtual void Deselect(const Building* building) const = 0;
    // What a character asks of the building it stands in or works at: who
    // owns and who extorts it, and the building of a business.
    virtual Family* GetOwner(const Building* building) const = 0;
    virtual Family* GetExtortioner(const Building* building) const = 0;
    virtual Building* GetBusinessBuilding(const Business* business) const = 0;

    // What a walk and a line of sight ask of a building in a cell: which side
    // of its door line a point lies on, whether its business keeps its door
    // locked (no business, no door), and where a point lies in the building's
    // own frame.
    virtual bool IsOutsideDoor(const Building* building, const VX::Vec2f& point) const = 0;
    virtual bool IsBusinessDoorClosed(const Building* building) const = 0;
    virtual VX::Vec2f WorldToLocal(const Building* building, const VX::Vec2f& world) const = 0;

    // What the map asks as it makes the city's buildings from its tiles and
    // works out the sight lists inside them: the business a building tile
    // stands for (the business table's FindByTileID), a new building, and
    // whether a business keeps its back apart. While a building's lists
    // change, the family units in play lose their family sight (the ones told
    // are kept in `told`) and get it back over the new lists.
    virtual bool FindByTileID(int tileObjectId, int& level, EBusinessType& type) const = 0;
    virtual Building* MakeBuilding(EBuildingType type, const VX::Vec2i& tile) const = 0;
    virtual bool HasSeparateBack(const Building* building) const = 0;
    virtual void WithdrawFamilySight(std::vector<Character*>& told) const = 0;
    virtual void RestoreFamilySight(Map* map, const std::vector<Character*>& told) const = 0;
    // What the game view's picker asks of the building part it hit, and the
    // tile engine of a building whose top it may take off.
    virtual Business* GetBusiness(const Building* building) const = 0;
    virtual bool IsInteriorHidden(const Building* building) const = 0;
    // The kind the business itself keeps.
    virtual EBusinessKind GetBusinessKind(const Business* business) const = 0;

    // The installed calls; before any are installed no building exists, and
    // the calls say so.
    static const BuildingAccess& Get();
    static void Install(const BuildingAccess* queries);
};
