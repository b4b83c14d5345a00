/*
 * Checks that the null renderer module, which produces no output, still keeps the states, draws
 * and display modes a caller sets. The fixture starts the module, then fetches its recording; the
 * tests drive gRenderer and read the effect back from mRecording. The recording has two parts: the
 * call list, which grows only while mEnabled is set, and the current states, which follow in
 * either case.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/support/RendererModule.h"
#include "tests/support/TempFolder.h"

namespace
{
// The null module loaded the way the program loads it: stored as the choice.
class RendererNullTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use mRecording
        // without checking it again.
        ASSERT_TRUE(TestSupport::StartRendererModule("RendererNull.so"));
        mRecording = GetRendererNullRecording();
        ASSERT_NE(mRecording, nullptr);
    }
    void TearDown() override { VX::RendererFactory::CleanUpRenderer(); }

    TestSupport::TempFolder mFolder{"renderer_null"};
    RendererNullRecording* mRecording = nullptr;
};
} // namespace

TEST_F(RendererNullTest, HoldsTheDefaultStatesAfterCreation)
{
    // States are kept as plain ints, so the colour in the last one is compared in its packed form.
    const int states[8] = {2, 1, 1, 0, 3, 0, 0, int(VX::RenderColor(0, 0, 0, 255))};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mRecording->mRenderStates[i], states[i]) << "state " << i;
    EXPECT_EQ(mRecording->mBlendFactors[0], 2);
    EXPECT_EQ(mRecording->mBlendFactors[1], 4);
    EXPECT_EQ(mRecording->mAlphaFunc[0], 7);
    EXPECT_EQ(mRecording->mStencilFunc[0], 7);
    EXPECT_EQ(mRecording->mStencilOp[2], 0);
    for (bool channel : mRecording->mColorWriteMask)
        EXPECT_TRUE(channel);
}

TEST_F(RendererNullTest, RecordsDrawsWithTheirVerticesTextureAndState)
{
    // Null pixels are accepted: the size and format are enough to make a texture.
    VX::Texture* texture = gRenderer->CreateTexture(nullptr, VX::TDF_L8, 4, 2);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 4);
    EXPECT_EQ(texture->GetHeight(), 2);

    mRecording->mEnabled = true;
    const VX::Vec3f positions[3] = {{-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    const float uv[6] = {0, 0, 0, 1, 1, 1};
    const VX::RenderColor colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    ASSERT_TRUE(gRenderer->BeginFrame());
    gRenderer->SetTexture(texture, 0);
    gRenderer->DrawTriangles(positions, uv, colours, 1);
    // Unbinding between the draws shows that a record keeps the texture bound at its own time, not
    // the one bound last.
    gRenderer->SetTexture(nullptr, 0);
    // Missing texture coordinates and colours must be recorded as empty lists, not read through
    // the null pointers.
    gRenderer->DrawTriangles(positions, nullptr, nullptr, 1);
    VX::Matrix moved;
    // The translation lands in elements 12 to 14, so element 13 is 2 and element 14 is 3 in the
    // checks below.
    moved.Translate(1, 2, 3);
    gRenderer->SetMatrix(&moved, 1);
    // Two draws of one triangle each give 2, read before the frame ends.
    EXPECT_EQ(gRenderer->GetPolygonCount(), 2);
    gRenderer->EndFrame();

    auto draws = mRecording->Find("DrawTriangles");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->mTexture, texture);
    ASSERT_EQ(draws[0]->mPositions.size(), 3u);
    EXPECT_EQ(draws[0]->mPositions[2].x, 1.0f);
    EXPECT_EQ(draws[0]->mTexCoords.size(), 6u);
    ASSERT_EQ(draws[0]->mColours.size(), 3u);
    EXPECT_EQ(draws[0]->mColours[1].g, 255);
    EXPECT_EQ(draws[1]->mTexture, nullptr);
    EXPECT_TRUE(draws[1]->mTexCoords.empty());
    EXPECT_TRUE(draws[1]->mColours.empty());
    // The matrix is found in two places: the current one by its slot, and a copy in the recorded
    // call.
    EXPECT_EQ(mRecording->mMatrices[1][13], 2.0f);
    ASSERT_EQ(mRecording->Find("SetMatrix").size(), 1u);
    EXPECT_EQ(mRecording->Find("SetMatrix")[0]->mMatrix[14], 3.0f);

    // Recording off: nothing more is kept, the state still follows.
    mRecording->Clear();
    // The list was emptied just before, so an entry found below could only come from a call made
    // while recording is off.
    mRecording->mEnabled = false;
    gRenderer->DrawTriangles(positions, nullptr, nullptr, 1);
    gRenderer->SetRenderState(3, 1);
    EXPECT_TRUE(mRecording->mCalls.empty());
    EXPECT_EQ(mRecording->mRenderStates[3], 1);

    gRenderer->DestroyTexture(texture);
    EXPECT_EQ(mRecording->mLiveTextures, 0);
}

TEST_F(RendererNullTest, TexturesAreCheckedAndForeignPointersIgnored)
{
    struct Case
    {
        int format, width, height;
        bool accepted;
    };
    const Case cases[] = {
        {VX::TDF_ARGB, 16, 16, true}, {VX::TDF_DXT3, 8, 4, true}, {VX::TDF_L8, 1, 1, true},
        {VX::TDF_ARGB, 0, 16, false}, {VX::TDF_L8, 4, -1, false},
    };
    for (const Case& c : cases)
    {
        VX::TextureDataFormat format = VX::TextureDataFormat(c.format);
        int width = c.width, height = c.height;
        EXPECT_EQ(gRenderer->AdjustTextureFormat(&format, &width, &height), c.accepted);
        // Passes the requested size, not the adjusted one, so CreateTexture has to refuse a bad
        // size by itself.
        VX::Texture* texture = gRenderer->CreateTexture(nullptr, format, c.width, c.height);
        EXPECT_EQ(texture != nullptr, c.accepted);
        // For the rejected cases the pointer is null, which DestroyTexture must accept.
        gRenderer->DestroyTexture(texture);
    }
    int notATexture = 0;
    // An address the renderer never handed out has to be recognised by its value alone, since
    // behind it is only an int on the stack.
    gRenderer->DestroyTexture(reinterpret_cast<VX::Texture*>(&notATexture));
    EXPECT_EQ(mRecording->mLiveTextures, 0);
}

TEST_F(RendererNullTest, KeepsTheModeCallersReadBack)
{
    EXPECT_FALSE(gRenderer->IsFullscreen());
    gRenderer->SetFullscreen(!gRenderer->IsFullscreen());
    EXPECT_TRUE(gRenderer->IsFullscreen());

    int count = 0;
    // The list is flat, with a width followed by its height, so the first mode is modes[0] by
    // modes[1].
    int* modes = gRenderer->GetDisplayModes(1, &count);
    ASSERT_NE(modes, nullptr);
    ASSERT_GT(count, 0);
    int* rates = gRenderer->GetRefreshRates(1, modes[0], modes[1], &count);
    ASSERT_NE(rates, nullptr);
    EXPECT_GT(rates[0], 0);
    gRenderer->SetDisplayMode(1, modes[0], modes[1], rates[0]);
    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    EXPECT_EQ(width, modes[0]);
    EXPECT_EQ(height, modes[1]);
    // Both arrays belong to the caller and are released with free, not delete.
    std::free(modes);
    std::free(rates);

    // An impossible mode changes nothing and says why.
    gRenderer->SetDisplayMode(1, 0, -5, 60);
    gRenderer->GetSurfaceSize(&width, &height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_FALSE(gRenderer->GetLastError().empty());
    // A null list comes with a count of 0, so a caller that loops up to the count does nothing.
    EXPECT_EQ(gRenderer->GetDisplayModes(5, &count), nullptr);
    EXPECT_EQ(count, 0);

    EXPECT_EQ(gRenderer->GetWindowHandle(), nullptr);
    // Even a null object gets a handle that isn't null, and it is handed back through
    // FreeRenderObject.
    void* handle = gRenderer->UploadRenderObject(nullptr, false, false);
    EXPECT_NE(handle, nullptr);
    gRenderer->FreeRenderObject(nullptr, handle);
}
