#pragma once
// The editor started on the null renderer in a scratch game folder, with a copy
// of our map ini in "maps/" beside where the tests keep their .kvl files, and
// the small map the file tests share: a building of two cells, two streets, a
// start position, a blocked tile and a vehicle graph of two waypoints.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/EditorDocument.h"
#include "editor/EditorMapGrid.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/VehicleGraph.h"
#include "tests/editor/EditorEngineFixture.h"
#include "tests/support/TempFolder.h"

namespace EditorTest
{

inline int32_t ReadLE32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes.at(at + size_t(i)));
    return int32_t(value);
}

inline void PutLE32(std::string& bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + size_t(i)) = char(uint32_t(value) >> (8 * i));
}

class EditorMapFileFixture : public EditorEngineFixture
{
protected:
    EditorMapFileFixture() : EditorEngineFixture("editormapfile") {}

    void SetUp() override
    {
        EditorEngineFixture::SetUp();
        std::filesystem::create_directories("maps");
        std::filesystem::copy_file("data/maps/little_italy/basemap.ini", "maps/basemap.ini");
        ASSERT_TRUE(StartEditor());
        gEditorDocument->SetMapIniName("maps/basemap.ini");
    }

    static const size_t kIniNameLength = 16; // "maps/basemap.ini"
    // Where the records start in a file of the shared ini name and the size.
    static size_t RecordsAt(int width, int height)
    {
        return 4 + 4 + 4 + kIniNameLength + 4 + 4 + size_t(width * height);
    }
    static size_t RecordAt(int width, int height, int index)
    {
        return RecordsAt(width, height) + size_t(index) * EditorMapCell::RECORD_SIZE;
    }

    // The shared 2 x 2 map.
    void MakeSmallMap()
    {
        gEditorDocument->NewMap(2, 2);
        gEditorMapGrid.SetCellKind(VX::Vec2i(0, 0), EditorMapGrid::CELL_BUILDING);
        gEditorMapGrid.SetCellKind(VX::Vec2i(1, 0), EditorMapGrid::CELL_BUILDING);
        EditorMapCell* main = gEditorMapGrid.GetCell(0, 0);
        main->mBuildingObject = 0;
        // Unturned: a 2 x 2 building at (0, 0) is the only one this map holds whole.
        main->mRotation = 0;
        main->mTopWall = 4;
        main->mRoof = 1;
        main->mReservedWord = 0x11223344;
        EditorMapCell* part = gEditorMapGrid.GetCell(1, 0);
        part->mOwner = VX::Vec2i(0, 0);
        // A street whose owner x is none but whose owner y was left behind.
        EditorMapCell* street = gEditorMapGrid.GetCell(0, 1);
        street->mOwner = VX::Vec2i(-1, 7);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                gEditorMapGrid.GetCell(x, y)->Apply(true);

        HelperManager& helpers = *gHelperManager;
        HelperObject start;
        start.mPosition = VX::Vec3f(2.5f, 0.0f, 7.5f);
        start.mDefinition = helpers.GetHelperDefinitionIndex(0, 0);
        helpers.GetLayer(0)->AddObject(start);
        HelperObject blocked;
        blocked.mPosition = VX::Vec3f(7.5f, 0.0f, 7.5f);
        blocked.mDefinition = helpers.GetHelperDefinitionIndex(3, 0);
        helpers.FindLayer("TilesBlocked")->AddObject(blocked);
        VehicleGraph* graph = dynamic_cast<VehicleGraph*>(helpers.FindLayer("VehicleGraph"));
        ASSERT_NE(nullptr, graph);
        const int graphIndex = 5;
        for (float x : {2.5f, 7.5f})
        {
            HelperObject waypoint;
            waypoint.mPosition = VX::Vec3f(x, 0.0f, 7.5f);
            waypoint.mDefinition = helpers.GetHelperDefinitionIndex(graphIndex, 0);
            graph->AddObject(waypoint);
        }
        // Waypoint ids are handed out from the top.
        graph->AddConnection(VehicleGraph::NUM_SLOTS - 1, VehicleGraph::NUM_SLOTS - 2);
    }
};

} // namespace EditorTest
