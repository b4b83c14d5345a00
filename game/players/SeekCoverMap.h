#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Vec2f.h"

class Building;
class Character;
class Map;
namespace VX
{
class Vec3f;
}

// How well walls shield each navigation cell of the city from four sides:
// per cell four 4-bit levels, for walls towards -x (bits 12-15), +y (8-11),
// +x (4-7) and -y (0-3). 64 cells per tile, row by row within a tile.
class SeekCoverMap
{
public:
    SeekCoverMap();

    // A zeroed array for the tile engine's city (none without one).
    void Allocate();
    // A zeroed array for a city of width x height tiles.
    void Allocate(int width, int height);
    // Reads the values stored for the loaded tile map, or generates them over
    // gMap and stores them; false when the file cannot be written (all zero).
    // Without store the values generated are kept only in memory.
    bool LoadOrGenerate(const char* fileName, bool store = true);
    void Free();
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // 0 outside the array.
    uint16_t GetValue(int tileX, int tileY, int column, int row) const;
    // Ignored outside the array.
    void SetValue(int tileX, int tileY, int column, int row, uint16_t value);

    // Fills the 64 values of a tile from short shots over the map; cells that
    // cannot be walked keep 0.
    void GenerateTile(Map& map, int tileX, int tileY);
    // The value of one cell at its corner point p (x, ground height, z).
    static uint16_t ComputeCellValue(Map& map, const VX::Vec3f& p);
    // The cover level 0..15 from a wall in direction code 0, 4, 8 or 12.
    static int ComputeCoverLevel(Map& map, const VX::Vec3f& p, int direction);
    // The level of direction 0, 4, 8 or 12 packed in a value.
    static int GetLevel(uint16_t value, int direction);
    // The cover of a cell towards a point, between the levels of the two
    // directions beside it.
    static int CoverTowards(uint16_t value, const VX::Vec2f& cell, const VX::Vec2f& threat);
    // The same blend, always worked out from the angle to the threat.
    static int CoverTowardsByAngle(uint16_t value, const VX::Vec2f& cell, const VX::Vec2f& threat);
    // The mean cover against the threats; a threat within 6 units counts as
    // three samples of no cover.
    static int CellScore(uint16_t value, const VX::Vec2f& cell, const std::vector<VX::Vec2f>& threats,
                         bool avoidFullCover);

    // A place near the seeker that hides it best from the characters that
    // threaten it; false when no threat is near or no place exists.
    bool FindCover(Character* seeker, VX::Vec2f& out, float radius, bool avoidFullCover);
    bool FindOpenCover(const std::vector<VX::Vec2f>& threats, const VX::Vec2f& pos, float radius, bool avoidFullCover,
                       VX::Vec2f& found);
    bool FindBuildingCover(const std::vector<VX::Vec2f>& threats, Building* building, const VX::Vec2f& pos,
                           float distance, bool avoidFullCover, VX::Vec2f& found);
    // The `count` cells of the building best covered from its door, best first.
    void FindDefencePositions(std::vector<VX::Vec2f>& out, int count, Building* building);

    static const uint32_t kMagic = 0x0FEDEABE;

private:
    bool Load(const char* fileName, uint32_t timestamp);
    bool GenerateAndStore(const char* fileName, uint32_t timestamp);
    void GenerateAll();

    void AddTileCandidates(int tileX, int tileY, const std::vector<VX::Vec2f>& threats, bool avoidFullCover);
    bool PickBest(VX::Vec2f& found) const;

    int mWidth;
    int mHeight;
    std::vector<uint16_t> mValues;
    std::vector<VX::Vec2f> mCandidates;
    std::vector<uint8_t> mScores;
};

extern SeekCoverMap gSeekCoverMap;
