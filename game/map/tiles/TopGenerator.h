#pragma once

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/Vec2i.h"

namespace VX
{
class Matrix;
class RenderObject;
class VXO;
} // namespace VX

// Builds the upper storeys, roofs, window rows and fire stairs of the city's
// buildings from the model pieces its four tables name, and shares each built
// object between all buildings that ask for the same parameters.
class TopGenerator
{
public:
    struct WallRecord
    {
        std::string mFileName;
        float mWallHeight = 3.0f;
        int mWindowsId = -1;
        int mRoofId = -1;
        int mFireStairId = -1;
    };

    struct RoofRecord
    {
        std::string mFileName;
        int mSpecialBack = 0;
    };

    // A section number above this is a typing error, not a table of that size.
    enum
    {
        MAX_RECORD = 1000,
        MAX_FLOORS = 5,
        // Fire-stair floors come from the map file unchecked.
        MAX_FIRE_STAIR_FLOORS = 64,
        WINDOW_PAIRS = 96
    };

    TopGenerator();
    ~TopGenerator();
    TopGenerator(const TopGenerator&) = delete;
    TopGenerator& operator=(const TopGenerator&) = delete;

    // A map cleared gets new tops; the window rows and stairs stay shared.
    void ForgetTops();

    const WallRecord* GetWall(int id) const;
    const RoofRecord* GetRoof(int id) const;
    const std::string* GetWindows(int id) const;

    // Catalog ids, -1 when nothing could be built.
    int BuildTop(const VX::Vec2i& size, int wallId, int roofId, int floors, int shape);
    // Draws its window pattern from the tile engine's generator: only ever
    // call it where every machine calls it alike.
    int BuildWindows(const VX::Vec2i& size, int windowsId, float wallHeight, int floors, int variant, int shape);
    int BuildFireStairs(int wallId, int floors);

    size_t GetTopCacheSize() const { return mTopCache.size(); }
    size_t GetWindowsCacheSize() const { return mWindowsCache.size(); }
    size_t GetFireStairCacheSize() const { return mFireStairCache.size(); }

private:
    typedef std::tuple<int, int, int, int, int, int, float> TopKey;
    typedef std::tuple<int, int, int, int, int, int, float> WindowsKey;
    typedef std::pair<int, int> FireStairKey;

    void ReadTables();
    void LoadModels();
    void AddWalls(VX::VXO* model, int floors, float wallHeight, const VX::Vec2i& size, VX::RenderObject* body,
                  VX::RenderObject* shadow);
    void AddCornerWalls(VX::VXO* model, int floors, float wallHeight, const VX::Vec2i& size, int shape,
                        VX::RenderObject* body, VX::RenderObject* shadow);
    // One piece per storey of one wall part, placed by 'face'.
    void AddWallPart(VX::VXO* model, int floors, float wallHeight, const std::string& bodyLayer,
                     const std::string& shadowLayer, const VX::Matrix& face, VX::RenderObject* body,
                     VX::RenderObject* shadow);

    std::vector<WallRecord> mWalls;
    std::vector<RoofRecord> mRoofs;
    std::vector<std::string> mWindows;
    std::vector<std::string> mFireStairs;
    std::vector<VX::VXO*> mWallModels;
    std::vector<VX::VXO*> mWindowsModels;
    std::vector<VX::VXO*> mRoofModels;
    std::vector<VX::VXO*> mFireStairModels;
    std::map<TopKey, int> mTopCache;
    std::map<WindowsKey, int> mWindowsCache;
    // The pair, not floors + 10 x id: from ten floors on that sum names the
    // stairs of another model.
    std::map<FireStairKey, int> mFireStairCache;
};
