// A frame of the sample city at noon with stencil shadows on, drawn through
// the null renderer as a headless game draws it: the shadow volumes, rebuilt
// on the processor for every caster, are built only while a test records.

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "game/core/GameConsoleCommands.h"
#include "game/sim/GameTime.h"
#include "game/core/RenderOptions.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/tiles/TileEngine.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/game/map/SampleCityFixture.h"

namespace
{

class SampleCityShadowFrameTest : public TestSupport::SampleCityFixture
{
protected:
    SampleCityShadowFrameTest() : SampleCityFixture("sample_city_shadow_frame") {}

    void SetUp() override
    {
        SampleCityFixture::SetUp();
        if (HasFatalFailure())
            return;
        Load();
        mEngine->GenerateAllTops(true);
        ASSERT_NE(mEngine->mFog, nullptr);
        for (int y = 0; y < mEngine->mHeight; ++y)
            for (int x = 0; x < mEngine->mWidth; ++x)
                mEngine->mFog->SetTileState(VX::Vec2i(x, y), FogOfWarRenderObject::E_EXPLORED);
        mSavedOptions = gRenderOptions;
        gRenderOptions.SetShadows(true);
        gRenderOptions.SetBuildingCastShadows(true);
        gGameTime.SetHourOfDay(12.0f);
        gSceneRenderer = new SceneRenderer();
        gTopsStayUp = true;
        mCamera.Set(VX::Vec3f(0.0f, 70.0f, 0.0f), 0.6f, 0.8f, 0.0f, 0.4f);
        mCamera.SetLimits(0.0f, 0.0f, float(mEngine->mWidth) * 5.0f, float(mEngine->mHeight) * 5.0f);
        mCamera.LookAt(VX::Vec3f(float(mEngine->mWidth) * 2.5f, 0.0f, float(mEngine->mHeight) * 2.5f));
        mRecording = GetRendererNullRecording();
        ASSERT_NE(mRecording, nullptr);
    }

    void TearDown() override
    {
        if (mRecording != nullptr)
            mRecording->mEnabled = false;
        delete gSceneRenderer;
        gSceneRenderer = nullptr;
        gTopsStayUp = false;
        gRenderOptions = mSavedOptions;
        SampleCityFixture::TearDown();
    }

    // One frame as the world draws its city; the polygons it sent.
    int DrawFrame(bool recording)
    {
        mRecording->Clear();
        mRecording->mEnabled = recording;
        EXPECT_TRUE(gRenderer->BeginFrame());
        Renderer::SetDefaultStates(gRenderer);
        gSceneRenderer->BeginFrame();
        gSceneRenderer->SetCamera(mCamera.GetViewMatrix(), mCamera.GetViewWidth(), 2.0f, 500.0f);
        mEngine->Render(mCamera);
        gSceneRenderer->Render(0.0f);
        const int polygons = gRenderer->GetPolygonCount();
        gRenderer->EndFrame();
        mRecording->mEnabled = false;
        return polygons;
    }

    // The triangles of the recorded frame drawn into the stencil as volume sides.
    int RecordedVolumeTriangles() const
    {
        int triangles = 0;
        bool volumes = false;
        for (const RendererNullCall& call : mRecording->mCalls)
        {
            if (call.mOperation == "SetStencilOp")
                volumes = call.mArguments == std::vector<int>{0, 0, 3} || call.mArguments == std::vector<int>{0, 0, 4};
            else if (volumes && call.mOperation == "DrawRenderObjectSurface")
                triangles += call.mArguments[0];
        }
        return triangles;
    }

    RendererNullRecording* mRecording = nullptr;
    RenderOptions mSavedOptions;
    RtsCamera mCamera;
};

TEST_F(SampleCityShadowFrameTest, TheNullRendererBuildsNoShadowVolumesUnlessRecording)
{
    const int unrecorded = DrawFrame(false);
    const int recorded = DrawFrame(true);
    const int volumes = RecordedVolumeTriangles();
    ASSERT_GT(volumes, 0) << "the city casts shadows at noon";
    EXPECT_EQ(mRecording->Find("DrawRenderObject").empty(), false);
    // Only the volumes go: every other draw of the frame, the shadowed second
    // pass included, is sent either way.
    EXPECT_EQ(unrecorded, recorded - volumes);
    EXPECT_EQ(DrawFrame(false), unrecorded) << "frames of the same view send the same polygons";
}

} // namespace
