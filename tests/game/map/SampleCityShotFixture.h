#pragma once
// The sample city as a player sees it late in a game (streets and tops made,
// every cell explored), loaded through the OpenGL module with its textures,
// a scene renderer and a camera over it, for the screenshot tests. Without a
// display the tests skip.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureManager.h"
#include "game/core/GameConsoleCommands.h"
#include "game/sim/GameTime.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/support/GlScreenshot.h"

namespace TestSupport
{
class SampleCityShotFixture : public SampleCityFixture
{
protected:
    explicit SampleCityShotFixture(const char* folder) : SampleCityFixture(folder, "RendererOGL.so") {}

    void SetUp() override
    {
        if (!GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
        SampleCityFixture::SetUp();
        if (HasFatalFailure())
            return;
        Load();
        mEngine->CreateStreetTextures();
        mEngine->GenerateAllTops(true);
        ASSERT_NE(mEngine->mFog, nullptr);
        for (int y = 0; y < mEngine->mHeight; ++y)
            for (int x = 0; x < mEngine->mWidth; ++x)
                mEngine->mFog->SetTileState(VX::Vec2i(x, y), FogOfWarRenderObject::E_EXPLORED);
        gSceneRenderer = new SceneRenderer();
        // The pictures show the roofs, not the cut-away round the focus.
        gTopsStayUp = true;
    }

    void TearDown() override
    {
        delete gSceneRenderer;
        gSceneRenderer = nullptr;
        gGameTime.SetHourOfDay(12.0f);
        gTopsStayUp = false;
        if (!GlScreenshot::HaveDisplay())
            return;
        SampleCityFixture::TearDown();
    }

    // The null module takes no pictures; this one needs the textures before
    // the catalogue's models load theirs, and lets them go after the models.
    void RendererStarted() override { ASSERT_TRUE(VX::TextureManager::Initialize()); }
    void RendererStopping() override { VX::TextureManager::Deinitialize(); }

    // The game's angles from the given height, looking at the point.
    void LookAt(float height, const VX::Vec3f& point)
    {
        mCamera.Set(VX::Vec3f(0.0f, height, 0.0f), 0.6f, 0.8f, 0.0f, 0.4f);
        mCamera.SetLimits(0.0f, 0.0f, float(mEngine->mWidth) * 5.0f, float(mEngine->mHeight) * 5.0f);
        mCamera.LookAt(point);
    }

    // Starts a frame of the screen's size with the city queued; the caller
    // queues its own, then calls EndCityFrame.
    void BeginCityFrame(int* width, int* height, std::vector<unsigned char>& rgba)
    {
        gRenderer->GetScreenSize(width, height);
        rgba.resize(size_t(*width) * size_t(*height) * 4);
        EXPECT_TRUE(gRenderer->BeginFrame());
        gRenderer->Clear(Renderer::CLEAR_COLOR, VX::RenderColor(0, 0, 0, 0));
        Renderer::SetDefaultStates(gRenderer);
        gSceneRenderer->BeginFrame();
        gSceneRenderer->SetCamera(mCamera.GetViewMatrix(), mCamera.GetViewWidth(), 2.0f, 500.0f);
        mEngine->Render(mCamera);
    }
    // Draws the scene and reads the frame back, bottom row first.
    void EndCityFrame(int width, int height, std::vector<unsigned char>& rgba)
    {
        gSceneRenderer->Render(0.0f);
        EXPECT_TRUE(GlScreenshot::ReadCurrentFrame(width, height, rgba.data()));
        gRenderer->EndFrame();
    }

    RtsCamera mCamera;
};
} // namespace TestSupport
