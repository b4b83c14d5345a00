#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/sim/TypeNames.h"
#include "game/map/logic/MapElement.h"

class Archive;
class Family;
class Tile;
namespace VX
{
class Vec3f;
}

// A logical map of cells: the city (one cell per tile, 5.0 world units) or a
// building's floor (8 cells per tile, 0.625 units). Everything that reasons about
// the city asks this grid rather than the tiles.
class Map
{
public:
    // The width of a navigation cell (8 per tile of the city map).
    static constexpr float kCellSize = 0.625f;

    Map(int width, int height);
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    float GetTileSize() const { return mTileSize; }
    void SetTileSize(float tileSize) { mTileSize = tileSize; }

    void DetermineCostMap();
    void InitBuildings();
    // False when the file cannot be opened; a file of the wrong size is reported
    // and read as far as it goes.
    bool LoadCostMap(const char* fileName, bool readFlags, bool mirror);
    // Copies the source into this map from the given row on. Only cells inside
    // both maps are copied; false (with a console line) when the source does not
    // fit.
    bool CopyMapTo(const Map* source, int rowOffset);

    // These four expect a position inside the grid.
    short GetCost(const VX::Vec2i& pos) const;
    short SetCost(const VX::Vec2i& pos, short cost);
    uint32_t GetAccessMask(const VX::Vec2i& pos) const;
    void SetAccessMask(const VX::Vec2i& pos, uint32_t mask);

    bool IsLegal(const VX::Vec2i& pos) const;
    bool IsAccesible(const VX::Vec2i& pos, int mode) const;
    bool IsBuilding(const VX::Vec2i& pos) const;
    bool IsRoad(const VX::Vec2i& pos) const;
    bool IsPavement(const VX::Vec2i& pos) const;
    static bool IsAMSearchAccesible(const MapElement* element, int mode);
    // The first cell of the mode met on the square rings round the start; (0, 0)
    // when there is none.
    VX::Vec2i GetNearestAccesible(const VX::Vec2i& start, int mode) const;
    // The buildings' footprints are read again at the next search for a
    // building. Registering buildings does this; code that writes an element's
    // building itself calls it (a step later the map notices by itself).
    void FootprintsChanged() const { mNearestBuilding.clear(); }

    MapElement* GetElement(const VX::Vec2f& worldPoint);
    const MapElement* GetElement(const VX::Vec2f& worldPoint) const;
    MapElement* GetElementTilePos(const VX::Vec2i& pos);
    const MapElement* GetElementTilePos(const VX::Vec2i& pos) const;
    VX::Vec2i GetTilePos(const VX::Vec2f& worldPoint) const;
    VX::Vec2f TilePos2DonCoords(const VX::Vec2i& pos, bool centre) const;
    static void ScreenCoords2DonCoords(VX::Vec2f& out, float a, float b);
    static void DonCoords2ScreenCoords(VX::Vec2i& out, float a, float b);

    // The building type a front business creates; NONE for the others.
    static EBuildingType BuildingTypeForBusiness(EBusinessType type);

    // Sight and fire along a segment between two world points (x, height, z);
    // defined with the sight subsystem. One query at a time: they share state.
    bool HasLineOfSight(const VX::Vec3f& from, const VX::Vec3f& to, Building* own);
    bool TestLineOfFire(const VX::Vec3f& from, const VX::Vec3f& to, Character*& hitCharacter, Vehicle*& hitVehicle,
                        VX::Vec3f& hitPoint, Family* shooterFamily, Character* shooter, Building* own);
    static bool IntersectBuildingCorner(Building* building, const VX::Vec2f& origin, const VX::Vec2f& direction,
                                        float* t);
    bool IsBuildingCornerTile(const VX::Vec2i& cell) const;
    // The next query id; wraps before the int overflows.
    static int NextLineOfSightTestID();

    static int mLineOfSightTestID;

    // Reveals every cell the local slot explored in the fog of war, then has the
    // minimap rebuild its fog layer.
    void RefreshExploration();
    // Every cell explored by one slot becomes explored by the other.
    void UpdateSpyExploration(int fromSlot, int toSlot);
    // The explored flags of every cell in element order (savegame).
    void StoreExploration(Archive& archive) const;
    void LoadExploration(Archive& archive);

private:
    MapElement& At(const VX::Vec2i& pos) { return mElements[Index(pos)]; }
    const MapElement& At(const VX::Vec2i& pos) const { return mElements[Index(pos)]; }
    size_t Index(const VX::Vec2i& pos) const
    {
        return static_cast<size_t>(pos.x) + static_cast<size_t>(pos.y) * static_cast<size_t>(mWidth);
    }
    // A tile the editor reserved for itself: no one walks or builds there.
    static bool IsEditorBlocked(const Tile* tile);
    void Block(MapElement& element);
    void RegisterBuilding(Building* building, const VX::Vec2i& tile);
    VX::Vec2i SpiralSearch(const VX::Vec2i& start, int mode) const;
    void CheckFootprints() const;

    int mWidth;
    int mHeight;
    float mTileSize;
    std::vector<MapElement> mElements;
    // Of every cell asked about, the cell a search for a building from it
    // finds (kUnknownCell until asked). Every scared civilian asks for a few
    // cells, and a spiral through open streets costs a ring per unit of
    // distance: each cell's answer is searched once while no footprint changes.
    static constexpr int32_t kUnknownCell = -1;
    static constexpr size_t kMaxOffMapAnswers = 65536;
    mutable std::vector<int32_t> mNearestBuilding;
    // The same for cells past the map's edge, where a scared civilian near it
    // aims; only looked up, never walked.
    mutable std::unordered_map<uint64_t, int32_t> mNearestBuildingOffMap;
    // The footprints the answers were found on, compared once a step.
    mutable std::vector<const Building*> mFootprints;
    mutable int mFootprintsStep = -1;
};

// Null while no city map is loaded.
extern Map* gMap;
