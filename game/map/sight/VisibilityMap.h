#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Vec2i.h"

class Building;
class Map;

// Which tiles can be seen from each tile, as offsets sorted by squared
// distance: the street lists come from the map's .vis file, the building lists
// are computed here. A cursor walks one list within a range and a facing.
class VisibilityMap
{
public:
    typedef std::vector<VX::Vec2i> OffsetList;

    VisibilityMap();
    ~VisibilityMap();
    VisibilityMap(const VisibilityMap&) = delete;
    VisibilityMap& operator=(const VisibilityMap&) = delete;

    // False, keeping the current lists, when the file is missing or damaged.
    bool Load(const char* fileName);
    void Free();
    void ComputeAllBuildings(Map* map);
    void ComputeBuildingVisibility(Map* map, Building* building, bool notify);
    bool IsVisible(const VX::Vec2i& a, const VX::Vec2i& b) const;

    void BeginQuery(int x, int y, int direction, int range, bool allDirections, bool useAlternative);
    bool HasNext() const;
    VX::Vec2i Next();

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // Null outside the grid.
    const OffsetList* GetList(const VX::Vec2i& tile) const;
    const OffsetList* GetAlternativeList(const VX::Vec2i& tile) const;

    // Sorted insertion: before the first entry farther away, unless the same
    // offset was met before that point.
    static void InsertSorted(OffsetList& list, const VX::Vec2i& offset);
    // True when an entry at that offset lies behind a viewer facing `direction`.
    static bool IsBehind(int direction, int dx, int dy);

private:
    bool Inside(const VX::Vec2i& tile) const;
    size_t Index(const VX::Vec2i& tile) const;
    void FreeAlternatives();

    int mWidth;
    int mHeight;
    std::vector<OffsetList> mLists;
    std::vector<OffsetList*> mAlternativeLists;

    const OffsetList* mCursorList;
    VX::Vec2i mCursorOrigin;
    int mCursorIndex;
    int mCursorRangeSquared;
    bool mCursorAllDirections;
    int mCursorDirection;
};

extern VisibilityMap* gVisibilityMap;
