#pragma once
// Small cities and cars for the vehicle tests: a map drawn from rows of
// characters, a car type's properties file and a box model of our own,
// written into the test's scratch folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/VXOWriter.h"
#include "game/characters/Character.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VehicleModel.h"
#include "tests/support/TempFolder.h"
#include "tests/support/CharacterTableReset.h"

namespace VehicleTest
{

// '.' pavement (cost 1), 'r' road a car may stand on (cost 4), '3' another
// road (cost 3), '#' blocked. Row 0 is y = 0.
class TextMap
{
public:
    explicit TextMap(const std::vector<std::string>& rows)
        : mMap(new Map(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())))
    {
        for (size_t y = 0; y < rows.size(); ++y)
        {
            for (size_t x = 0; x < rows[y].size(); ++x)
            {
                const char c = rows[y][x];
                const int8_t cost = c == 'r' ? 4 : c == '3' ? 3 : c == '#' ? -1 : 1;
                mMap->GetElementTilePos(VX::Vec2i(static_cast<int>(x), static_cast<int>(y)))->mCost = cost;
            }
        }
        gMap = mMap.get();
    }
    ~TextMap() { gMap = nullptr; }
    Map& Get() { return *mMap; }

private:
    std::unique_ptr<Map> mMap;
};

// A closed box between two corners, its faces turned outwards, as one layer.
inline void AddBox(VX::VXOWriter& model, const std::string& layer, const VX::Vec3f& lo, const VX::Vec3f& hi)
{
    VX::VXOWriter::Layer l;
    l.mName = layer;
    for (int i = 0; i < 8; ++i)
    {
        VX::VXOWriter::Vertex v;
        v.mX = (i & 1) != 0 ? hi.x : lo.x;
        v.mY = (i & 2) != 0 ? hi.y : lo.y;
        v.mZ = (i & 4) != 0 ? hi.z : lo.z;
        l.mVertices.push_back(v);
    }
    // Each face as four corners counter-clockwise seen from outside.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads)
    {
        l.mFaces.push_back({0, uint16_t(q[0]), uint16_t(q[1]), uint16_t(q[2])});
        l.mFaces.push_back({0, uint16_t(q[0]), uint16_t(q[2]), uint16_t(q[3])});
    }
    l.mCloneGroups.assign(8, 1);
    model.mLayers.push_back(l);
}

// The test car: a body 4.4 long (x) and 1.8 wide (z), tyres 3.4 by 1.88,
// wheels 2.8 apart.
inline void WriteCarModel(const std::string& path, bool withBulletMesh = true)
{
    VX::VXOWriter model;
    VX::VXOWriter::Material m;
    m.mName = "paint";
    model.mMaterials.push_back(m);
    AddBox(model, "day", VX::Vec3f(-2.2f, 0.3f, -0.9f), VX::Vec3f(2.2f, 1.5f, 0.9f));
    AddBox(model, "rearwheels", VX::Vec3f(-1.7f, 0.0f, -0.94f), VX::Vec3f(-1.1f, 0.6f, 0.94f));
    AddBox(model, "frontwheelleft", VX::Vec3f(1.1f, 0.0f, -0.94f), VX::Vec3f(1.7f, 0.6f, -0.7f));
    AddBox(model, "frontwheelright", VX::Vec3f(1.1f, 0.0f, 0.7f), VX::Vec3f(1.7f, 0.6f, 0.94f));
    AddBox(model, "shadow", VX::Vec3f(-2.2f, 0.0f, -0.9f), VX::Vec3f(2.2f, 1.5f, 0.9f));
    AddBox(model, "collisioncar", VX::Vec3f(-2.2f, 0.0f, -0.9f), VX::Vec3f(2.2f, 1.5f, 0.9f));
    AddBox(model, "collisiontires", VX::Vec3f(-1.7f, 0.0f, -0.94f), VX::Vec3f(1.7f, 0.6f, 0.94f));
    if (withBulletMesh)
        AddBox(model, "collisionbullets", VX::Vec3f(-2.2f, 0.3f, -0.9f), VX::Vec3f(2.2f, 1.5f, 0.9f));
    std::string reason;
    ASSERT_TRUE(model.Check(reason)) << reason;
    ASSERT_TRUE(VX::VXOWriter::SaveFile(path, model.WriteModel()));
}

// The properties of a type: the test car's model and the given GameLogic
// and engine lines, everything else at its default.
inline void WriteCarType(const std::string& type, const std::string& gameLogic, const std::string& more = "")
{
    TestSupport::WriteFile("data/text/vehicleproperties/" + type + ".ini",
                           "[GameLogic]\n" + gameLogic + "\n" + more + "\n[Visual]\nObjectFile=data/models/testcar.vxo\n");
}

const char* const kFourSeats = "CharacterSpots=4\nLeftDoorPosX=-0.3\nLeftDoorPosY=-1.6\nRightDoorPosX=-0.3\n"
                               "RightDoorPosY=1.6\n";
const char* const kSlowEngine = "[Engine]\nMaxEngineSpeed=14\nMinEngineSpeed=-5\nEngineAcceleration=8\n"
                                "EngineSlowDown=3\n";

// A scratch folder with the test car, the step length of a game, and
// nothing left behind in the vehicle table or the model cache.
class VehicleFixture : public ::testing::Test
{
protected:
    explicit VehicleFixture(const char* folder) : mFolder(folder) {}

    void SetUp() override
    {
        // A character table for the passengers, as a new game has.
        TestSupport::ResetCharacterTable(64);
        WriteCarModel("data/models/testcar.vxo");
        WriteCarType("TOWNCAR", kFourSeats, kSlowEngine);
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(0);
        for (int i = 0; i < Family::kNumFamilies; ++i)
        {
            gFamilies[i].Init();
            gFamilies[i].mIndex = i;
        }
    }

    void TearDown() override
    {
        for (int id : mInserted)
        {
            // The character leaves its cell and frees its id itself.
            delete gCharacterTable[static_cast<size_t>(id)];
            gCharacterTable[static_cast<size_t>(id)] = nullptr;
        }
        mInserted.clear();
        for (Vehicle*& vehicle : gVehicles)
        {
            delete vehicle;
            vehicle = nullptr;
        }
        gVehicles.clear();
        FreeVehicleModels();
        gGameTime.SetStep(0);
        TestSupport::ResetCharacterTable();
        mMap.reset();
    }

    // The city of the test; it outlives the cars and characters on it.
    void UseMap(const std::vector<std::string>& rows) { mMap.reset(new TextMap(rows)); }

    // An activated car in the next free slot of gVehicles.
    DrivableVehicle* Car(const VX::Vec2f& position, float heading = 0.0f, EVehicleType type = TOWNCAR)
    {
        DrivableVehicle* car = new DrivableVehicle(type, static_cast<int>(gVehicles.size()));
        gVehicles.push_back(car);
        car->Activate();
        car->SetHeading(heading);
        car->SetPosition(position);
        return car;
    }

    // One world step of the vehicles at the next step's time.
    void StepVehicles()
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        Vehicle::UpdateAll();
    }

    TestSupport::TempFolder mFolder;
    std::unique_ptr<TextMap> mMap;
    // The ids of the characters the test put in the table; they go first.
    std::vector<int> mInserted;
};

} // namespace VehicleTest
