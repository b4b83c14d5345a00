/*
 * Gives vehicle effect tests a setting where whatever an explosion or crash makes can be counted.
 * SetUp writes the models, then starts timer, sound, vehicle resources and world in that order and
 * puts world and player into the globals; TearDown takes them apart in reverse. Time stands still
 * unless a test assigns to Now(), which Clock() passes on to the timer.
 */
#pragma once
// Cars on a street of five by five cells that nobody sees yet, with a world
// to take their effects, the vehicle resources loaded over the recording
// sound device, the engine timer on a clock of the test's and a local player.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Sound.h"
#include "engine/core/Timer.h"
#include "engine/render/VXOWriter.h"
#include "game/core/CameraShake.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"
#include "game/objects/Dynamic.h"
#include "game/objects/VehicleResources.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/objects/VehicleTestSupport.h"

namespace VehicleEffectsTest
{
// The static lives in an inline function, so all files that include this header share one clock,
// and the reference lets a test set it by assignment.
inline double& Now()
{
    static double now = 10.0;
    return now;
}
inline double Clock()
{
    return Now();
}

// Goes by dynamic_cast, so an object of a class derived from T counts as well; null entries are
// skipped.
template <typename T> inline int CountOf(const std::vector<Dynamic*>& list)
{
    int n = 0;
    for (Dynamic* dynamic : list)
        n += dynamic != nullptr && dynamic_cast<T*>(dynamic) != nullptr ? 1 : 0;
    return n;
}

// The test car with what is only drawn: wreck, damage overlay, flames and
// rings, each part a box of its own material.
inline void WriteDrawnCarModel(const std::string& path)
{
    VX::VXOWriter model;
    VX::VXOWriter::Material m;
    m.mName = "paint";
    model.mMaterials.push_back(m);
    VehicleTest::AddBox(model, "day", VX::Vec3f(-2.2f, 0.3f, -0.9f), VX::Vec3f(2.2f, 1.5f, 0.9f));
    VehicleTest::AddBox(model, "rearwheels", VX::Vec3f(-1.7f, 0.0f, -0.94f), VX::Vec3f(-1.1f, 0.6f, 0.94f));
    VehicleTest::AddBox(model, "frontwheelleft", VX::Vec3f(1.1f, 0.0f, -0.94f), VX::Vec3f(1.7f, 0.6f, -0.7f));
    VehicleTest::AddBox(model, "frontwheelright", VX::Vec3f(1.1f, 0.0f, 0.7f), VX::Vec3f(1.7f, 0.6f, 0.94f));
    VehicleTest::AddBox(model, "shadow", VX::Vec3f(-2.2f, 0.0f, -0.9f), VX::Vec3f(2.2f, 1.5f, 0.9f));
    VehicleTest::AddBox(model, "collisioncar", VX::Vec3f(-2.2f, 0.0f, -0.9f), VX::Vec3f(2.2f, 1.5f, 0.9f));
    VehicleTest::AddBox(model, "collisiontires", VX::Vec3f(-1.7f, 0.0f, -0.94f), VX::Vec3f(1.7f, 0.6f, 0.94f));
    VehicleTest::AddBox(model, "collisionbullets", VX::Vec3f(-2.2f, 0.3f, -0.9f), VX::Vec3f(2.2f, 1.5f, 0.9f));
    for (const char* part : {"exploded", "damage", "fire", "selectionlow", "selectionhigh", "night", "light", "lightcar"})
        VehicleTest::AddBox(model, part, VX::Vec3f(-2.0f, 0.0f, -0.8f), VX::Vec3f(2.0f, 1.0f, 0.8f));
    // The overlay's soot is a picture, even where none loads.
    VX::VXOWriter::Material soot;
    soot.mName = "soot";
    soot.mTextureName = "soot.png";
    model.mMaterials.push_back(soot);
    // Only the damage layer moves to material 1; the other layers keep what AddBox gave them.
    for (VX::VXOWriter::Layer& layer : model.mLayers)
        if (layer.mName == "damage")
            for (auto& face : layer.mFaces)
                face.mMaterial = 1;
    std::string reason;
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
    ASSERT_TRUE(model.Check(reason)) << reason;
    ASSERT_TRUE(VX::VXOWriter::SaveFile(path, model.WriteModel()));

    VX::VXOWriter gun;
    gun.mMaterials.push_back(m);
    VehicleTest::AddBox(gun, "weapon", VX::Vec3f(-0.1f, -0.1f, -0.8f), VX::Vec3f(0.1f, 0.1f, 0.1f));
    VehicleTest::AddBox(gun, "attack", VX::Vec3f(-0.15f, -0.15f, -1.3f), VX::Vec3f(0.15f, 0.15f, -0.8f));
    ASSERT_TRUE(gun.Check(reason)) << reason;
    ASSERT_TRUE(VX::VXOWriter::SaveFile("data/models/general/items/weapons/car_gun.vxo", gun.WriteModel()));
}

// mWorld owns the world and g_pWorld only points to it, so both must be dropped together.
class Fixture : public VehicleTest::VehicleFixture
{
protected:
    explicit Fixture(const char* folder) : VehicleFixture(folder) {}

    void SetUp() override
    {
        VehicleFixture::SetUp();
        WriteDrawnCarModel("data/models/testcar.vxo");
        // One gun, at the back window, firing backwards.
        VehicleTest::WriteCarType("TOWNCAR",
                                  std::string(VehicleTest::kFourSeats) +
                                      "FiringPosition1=(PosX=1.2, PosY=1.1, PosZ=0.0, Dir=180, Arc=140, Damage=10, "
                                      "ShotDelayMs=500)\n",
                                  VehicleTest::kSlowEngine);
        // The static clock keeps its value from one test to the next, so it is set back before the
        // timer starts on it.
        Now() = 10.0;
        VX::Timer::SetClockSource(Clock);
        VX::Timer::Initialize();
        // The device goes in before Sound::Initialize, so that the start already runs over it.
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
        ASSERT_TRUE(LoadVehicleResources());
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        mSavedLocal = gHumanPlayer;
        // Family 0 is also the viewer that SeeEverything adds, so after that call the local
        // player's family sees the street.
        mLocal.SetFamily(0);
        gHumanPlayer = &mLocal;
        gCameraShake.Reset();
        UseMap({"rrrrr", "rrrrr", "rrrrr", "rrrrr", "rrrrr"});
        for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
            DeterministicRandom::GetSyncGenerator(i).Reset();
    }

    void TearDown() override
    {
        // A test may have pointed this at one of its cars, which the base class takes down next.
        gSelectedVehicle = nullptr;
        // The cars hand their clouds back while the world still holds them.
        VehicleFixture::TearDown();
        // Walks the world's own lists, so it must run before mWorld is reset; g_pWorld is still
        // set while the destructors run.
        for (Dynamic* dynamic : mWorld->GetDeterministicDynamics())
            delete dynamic;
        for (Dynamic* dynamic : mWorld->GetVisualDynamics())
            delete dynamic;
        g_pWorld = nullptr;
        mWorld.reset();
        gHumanPlayer = mSavedLocal;
        FreeVehicleResources();
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
    }

    Mafioso* Unit(const VX::Vec2f& at)
    {
        Mafioso* unit = new Mafioso(GUNMAN, Mafioso::kSoldier);
        mInserted.push_back(WorldTestSupport::Insert(unit));
        unit->SetPos(at.x, at.y);
        return unit;
    }

    // Viewers are only added here and never taken away, so a test that needs both cases must do
    // the unseen one first.
    void SeeEverything()
    {
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                gMap->GetElementTilePos(VX::Vec2i(x, y))->AddViewer(0);
    }

    PlatformSound::RecordingSoundDevice mDevice;
    std::unique_ptr<World> mWorld;
    LocalPlayer mLocal;
    // Put back in TearDown, because mLocal dies with the fixture and the global would point at
    // nothing.
    LocalPlayer* mSavedLocal = nullptr;
};

} // namespace VehicleEffectsTest
