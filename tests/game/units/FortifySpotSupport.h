#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/map/logic/PathGrid.h"
#include "tests/support/TempFolder.h"

namespace UnitGridSupport
{
// A one-tile floor plan for the business type, in the file named, whose cells
// at the points given (cell column, row; eight cells a tile) are fortify
// spots facing the street; the business's own set-up loads it as a game start
// does. The properties stay registered until BusinessProperties::Clear.
inline void FloorPlanWithFortifySpots(Business* business, const std::string& file,
                                      std::initializer_list<std::pair<int, int>> spots)
{
    const int cells = PathGrid::kCellsPerTile;
    const unsigned kFortifyFacingStreet = 0x1000;
    std::string bytes;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x)
        {
            unsigned flags = 0;
            for (const std::pair<int, int>& spot : spots)
                if (spot.first == x && spot.second == y)
                    flags = kFortifyFacingStreet;
            bytes.push_back(1);
            bytes.push_back(static_cast<char>(flags & 0xFF));
            bytes.push_back(static_cast<char>((flags >> 8) & 0xFF));
        }
    TestSupport::WriteFile(file, bytes);
    BusinessLevelProperties properties;
    properties.mBuildingMapFile = file;
    BusinessProperties::Add(business->GetFrontType(), 0, properties);
    business->Setup();
}
} // namespace UnitGridSupport
