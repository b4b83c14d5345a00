// The sample city drawn through the OpenGL module at noon and at night, read
// back from the frame and kept as PNGs in the test's folder. Needs a display
// (xvfb-run -a); without one it skips.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SceneLight.h"
#include "engine/render/SceneRenderer.h"
#include "game/sim/GameTime.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/map/SampleCityShotFixture.h"
#include "tests/support/FramePng.h"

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

class SampleCityScreenshotTest : public TestSupport::SampleCityShotFixture
{
protected:
    SampleCityScreenshotTest() : SampleCityShotFixture("sample_city_shot") {}

    void SetUp() override
    {
        SampleCityShotFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The game's opening view, a little closer in, over the city's middle.
        LookAt(70.0f, VX::Vec3f(float(mEngine->mWidth) * 2.5f, 0.0f, float(mEngine->mHeight) * 2.5f));
    }

    Frame Draw(float hour)
    {
        gGameTime.SetHourOfDay(hour);
        Frame frame;
        BeginCityFrame(&frame.mWidth, &frame.mHeight, frame.mRgba);
        EndCityFrame(frame.mWidth, frame.mHeight, frame.mRgba);
        for (const SceneLight& light : gSceneRenderer->GetLights())
            if (light.mType == SceneLight::POINT)
                ++frame.mLamps;
        return frame;
    }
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
