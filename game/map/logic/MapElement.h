#pragma once

#include <cstdint>
#include <list>
#include <vector>

class Archive;
class Building;
class BuildingFloorPlan;
class Character;
class CostPatch;
class Tile;
class Vehicle;

// Access flags of a cell: the 16-bit flag word of the cost-map files.
enum EAccessMask : uint32_t
{
    AM_NONE = 0x0000,
    AM_BLOCK_A = 0x0001,
    AM_BLOCK_B = 0x0002,
    AM_ENTRANCE_0 = 0x0004,
    AM_ENTRANCE_4 = 0x0008,
    AM_ENTRANCE_8 = 0x0010,
    AM_ENTRANCE_12 = 0x0020,
    AM_WORKER_0 = 0x0040,
    AM_WORKER_4 = 0x0080,
    AM_WORKER_8 = 0x0100,
    AM_WORKER_12 = 0x0200,
    AM_FORTIFY_0 = 0x0400,
    AM_FORTIFY_2 = 0x0800,
    AM_FORTIFY_4 = 0x1000,
    AM_MARKED = 0x2000,
};

// Search modes; bits, combinable.
enum EAMSearch : int
{
    AMS_PAVEMENT = 0x01,
    AMS_ROAD = 0x02,
    AMS_BUILDING = 0x04,
    AMS_ANY = 0x10,
    AMS_NOT_BLOCK_A = 0x20,
    AMS_NOT_BLOCK_B = 0x40,
};

// One cell of a logical map: what it costs, what stands on it and who watches it.
class MapElement
{
public:
    static const int kNumSlots = 8;

    MapElement();

    // Appends the character; the families watching the cell learn of it.
    void AddCharacter(Character* character);
    void RemoveCharacter(Character* character);
    // The same as RemoveCharacter here and AddCharacter at the cell the
    // character steps into; a family that watches both cells keeps seeing it.
    void MoveCharacter(Character* character, MapElement& to);
    void AddVehicle(Vehicle* vehicle);
    void RemoveVehicle(Vehicle* vehicle);

    // Viewers are counted per family slot: each source of sight adds 1 to the
    // cells it covers and removes 1 when it stops covering them. The slot
    // must be 0 to 7 for these two.
    int AddViewer(int slot);
    void RemoveViewer(int slot);
    // Slots outside 0 to 7 are ignored or answered with false.
    void SetExplored(int slot);
    bool IsVisibleTo(int slot) const;
    bool IsExplored(int slot) const;
    // Reveals the cell's tile in the fog of war when the local slot explored it.
    void RefreshFog();
    // Eight bytes, one per slot: 1 explored, 0 not. A truncated record ends the
    // load (Archive::Error).
    void StoreExplored(Archive& archive) const;
    void LoadExplored(Archive& archive);

    Tile* mTile;
    int8_t mCost;
    uint32_t mAccessMask;
    BuildingFloorPlan* mFloorPlan;
    // In the order they came. Kept side by side: a shot walks the lists of every
    // cell in earshot, and a walk through scattered list nodes cost more than the
    // listeners' own reactions.
    std::vector<Character*> mCharacters;
    std::list<Vehicle*> mVehicles;
    Building* mBuilding;
    CostPatch* mCostPatch;
    int mViewers[kNumSlots];
    bool mExplored[kNumSlots];
};
