// The sample city drawn through the OpenGL module at noon and at night, read
// back from the frame and kept as PNGs in the test's folder. Needs a display
// (xvfb-run -a); without one it skips.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneLight.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureManager.h"
#include "game/core/GameConsoleCommands.h"
#include "game/core/GameTime.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/support/FramePng.h"
#include "tests/support/GlScreenshot.h"

namespace
{

struct Frame
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<unsigned char> mRgba; // bottom row first, as GL reads it
    int mLamps = 0;                   // point lights in the frame's scene

    double Luminance(size_t pixel) const
    {
        const unsigned char* p = &mRgba[pixel * 4];
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
    double MeanLuminance() const
    {
        double sum = 0.0;
        for (size_t i = 0; i < mRgba.size() / 4; ++i)
            sum += Luminance(i);
        return sum / double(mRgba.size() / 4);
    }
    double LuminanceVariance() const
    {
        const double mean = MeanLuminance();
        double sum = 0.0;
        for (size_t i = 0; i < mRgba.size() / 4; ++i)
            sum += (Luminance(i) - mean) * (Luminance(i) - mean);
        return sum / double(mRgba.size() / 4);
    }
    // Pixels at least twice as bright as the frame's mean.
    size_t BrightPixels() const
    {
        const double mean = MeanLuminance();
        size_t count = 0;
        for (size_t i = 0; i < mRgba.size() / 4; ++i)
            if (Luminance(i) > 2.0 * mean + 8.0)
                ++count;
        return count;
    }
    bool WritePng(const std::string& path) const
    {
        return TestSupport::WriteFramePng(path, mWidth, mHeight, mRgba, "SampleCityScreenshotTest");
    }
};

class SampleCityScreenshotTest : public TestSupport::SampleCityFixture
{
protected:
    SampleCityScreenshotTest() : SampleCityFixture("sample_city_shot", "RendererOGL.so") {}

    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
        SampleCityFixture::SetUp();
        if (HasFatalFailure())
            return;
        Load();
        // The streets and tops a game start makes, and the whole city
        // explored, as a player sees it late in a game.
        mEngine->CreateStreetTextures();
        mEngine->GenerateAllTops(true);
        ASSERT_NE(mEngine->mFog, nullptr);
        for (int y = 0; y < mEngine->mHeight; ++y)
            for (int x = 0; x < mEngine->mWidth; ++x)
                mEngine->mFog->SetTileState(VX::Vec2i(x, y), FogOfWarRenderObject::E_EXPLORED);
        gSceneRenderer = new SceneRenderer();
        // The game's opening view, a little closer in, over the city's middle.
        const float width = float(mEngine->mWidth) * 5.0f;
        const float height = float(mEngine->mHeight) * 5.0f;
        mCamera.Set(VX::Vec3f(0.0f, 70.0f, 0.0f), 0.6f, 0.8f, 0.0f, 0.4f);
        // The picture shows the roofs, not the cut-away round the focus.
        gTopsStayUp = true;
        mCamera.SetLimits(0.0f, 0.0f, width, height);
        mCamera.LookAt(VX::Vec3f(width * 0.5f, 0.0f, height * 0.5f));
    }

    void TearDown() override
    {
        delete gSceneRenderer;
        gSceneRenderer = nullptr;
        gGameTime.SetHourOfDay(12.0f);
        gTopsStayUp = false;
        if (!TestSupport::GlScreenshot::HaveDisplay())
            return;
        SampleCityFixture::TearDown();
    }

    // The null module takes no pictures; this one needs the textures before
    // the catalogue's models load theirs, and lets them go after the models.
    void RendererStarted() override { ASSERT_TRUE(VX::TextureManager::Initialize()); }
    void RendererStopping() override { VX::TextureManager::Deinitialize(); }

    Frame Draw(float hour)
    {
        gGameTime.SetHourOfDay(hour);
        Frame frame;
        gRenderer->GetScreenSize(&frame.mWidth, &frame.mHeight);
        frame.mRgba.resize(size_t(frame.mWidth) * size_t(frame.mHeight) * 4);
        EXPECT_TRUE(gRenderer->BeginFrame());
        gRenderer->Clear(Renderer::CLEAR_COLOR, VX::RenderColor(0, 0, 0, 0));
        Renderer::SetDefaultStates(gRenderer);
        gSceneRenderer->BeginFrame();
        gSceneRenderer->SetCamera(mCamera.GetViewMatrix(), mCamera.GetViewWidth(), 2.0f, 500.0f);
        mEngine->Render(mCamera);
        gSceneRenderer->Render(0.0f);
        for (const SceneLight& light : gSceneRenderer->GetLights())
            if (light.mType == SceneLight::POINT)
                ++frame.mLamps;
        EXPECT_TRUE(TestSupport::GlScreenshot::ReadCurrentFrame(frame.mWidth, frame.mHeight, frame.mRgba.data()));
        gRenderer->EndFrame();
        return frame;
    }

    RtsCamera mCamera;
};

TEST_F(SampleCityScreenshotTest, NoonIsBrightAndTheLampsLightTheNight)
{
    const Frame noon = Draw(12.0f);
    const Frame night = Draw(23.0f);
    const std::string folder = std::filesystem::current_path().parent_path().string();
    EXPECT_TRUE(noon.WritePng(folder + "/sample_city_noon.png"));
    EXPECT_TRUE(night.WritePng(folder + "/sample_city_night.png"));

    const double noonMean = noon.MeanLuminance();
    const double nightMean = night.MeanLuminance();
    EXPECT_GT(noonMean, 60.0);
    EXPECT_GT(noonMean, 1.5 * nightMean);
    // Streets, walls and roofs differ: not one flat colour.
    EXPECT_GT(noon.LuminanceVariance(), 100.0);
    EXPECT_GT(night.LuminanceVariance(), 20.0);
    // The lamps come on after dusk, and their pools and the lit windows
    // stand out of the dark.
    EXPECT_EQ(noon.mLamps, 0);
    EXPECT_GT(night.mLamps, 0);
    EXPECT_GT(night.BrightPixels(), size_t(night.mWidth) * size_t(night.mHeight) / 500);
}

} // namespace
