#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/RtsCamera.h"
#include "game/core/MapIniFile.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"
#include "game/sim/GameTime.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "tests/engine/core/EngineFolder.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/support/TempFolder.h"

namespace WorldTestSupport
{

// The running engine on the null renderer with a one-player world of a plain
// map, the local family 0 and a strategy camera: what the world's frame is
// drawn in. A fixture starts it first in its SetUp (through
// ASSERT_NO_FATAL_FAILURE) and stops it after its own parts are gone.
class RunningWorldFixture : public ::testing::Test
{
protected:
    void StartRunningWorld()
    {
        mFolder.reset(new EngineFolder());
        ASSERT_TRUE(VX::System::Initialize("Renderers/"));
        TestSupport::WriteFile("data/maps/test/map.ini", PlainMap());
        gMapIniFile = VX::IniFile::Open("data/maps/test/map.ini", false);
        gHumanPlayer = new LocalPlayer();
        g_pWorld = new World();
        g_pWorld->GetPlayerSetups().push_back(PlayerSetup("boss", 5, false, 0, -1, 0));
        g_pWorld->Init(true, false);
        mCamera.reset(new RtsCamera());
        gRtsCamera = mCamera.get();
    }

    void StopRunningWorld()
    {
        g_pWorld->Clear();
        delete g_pWorld;
        g_pWorld = nullptr;
        gRtsCamera = nullptr;
        mCamera.reset();
        if (gMapIniFile != nullptr)
            VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        for (Family& family : gFamilies)
            family.Init();
        gGameTime.SetStep(0);
        VX::System::Destroy();
        mFolder.reset();
    }

    std::unique_ptr<EngineFolder> mFolder;
    std::unique_ptr<RtsCamera> mCamera;
};

} // namespace WorldTestSupport
