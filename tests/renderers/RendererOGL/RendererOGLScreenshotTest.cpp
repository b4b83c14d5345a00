// The OpenGL module drawing a full city frame: the picture it gives, the GL
// buffers it holds for render objects, and a renderer switch in the middle of
// a scene. Needs a display (xvfb-run -a); without one every case skips.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PngWriter.h"
#include "engine/render/BaseImage.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShadowVolume.h"
#include "tests/engine/render/SceneTestSupport.h"
#include "tests/support/GlScreenshot.h"

namespace
{

const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kAmbient(50, 50, 50, 255);
const char* const kReference = TARNWICK_SOURCE_DIR "/tests/renderers/RendererOGL/city_frame.png";

// The scene benchmark's frame: 2,000 boxes on a grid, every fourth casting a
// stencil shadow, every tenth drawn with the transparents, a sun and seven
// lamps. Every third box has its colours and normals switched on, so both ways
// of colouring a mesh are in the picture.
struct City
{
    City()
    {
        const int count = 2000, side = int(std::ceil(std::sqrt(float(count))));
        for (int i = 0; i < count; ++i)
        {
            VX::RenderObject* mesh =
                MakeBox({-0.4f, 0.0f, -0.4f}, {0.4f, 0.8f, 0.4f}, VX::RenderColor(uint8_t(80 + i % 150), 90, 120, 255));
            mesh->SetColorsEnabled(i % 3 == 1);
            mesh->SetNormalsEnabled(i % 3 == 1);
            mObjects.emplace_back(new SceneObject(mesh, i % 4 == 0 ? new ShadowVolume(mesh) : nullptr));
            VX::Matrix world;
            world.Translate((float(i % side) - side / 2.0f) * 1.2f, 0.0f, (float(i / side) - side / 2.0f) * 1.2f);
            mWorlds.push_back(world);
        }
        mCamera.SetLimits(-1000, -1000, 1000, 1000);
        mCamera.Set({0, 40, 30}, 0.3f, 0.9f, 0.0f, 0.6f);
    }

    void Upload()
    {
        for (auto& object : mObjects)
            object->GetRenderObject()->Upload(false, true);
    }
    void UploadBackwards()
    {
        for (size_t i = mObjects.size(); i-- > 0;)
            mObjects[i]->GetRenderObject()->Upload(false, true);
    }
    void Free()
    {
        for (auto& object : mObjects)
            object->GetRenderObject()->Free();
    }

    // One frame, read back from the frame buffer before it is shown.
    std::vector<unsigned char> Draw(const TestSupport::GlScreenshot& shot, int width, int height)
    {
        std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
        EXPECT_TRUE(gRenderer->BeginFrame());
        gRenderer->Clear(Renderer::CLEAR_COLOR, VX::RenderColor(0, 0, 0, 0));
        mScene.BeginFrame();
        mScene.SetCamera(mCamera.GetViewMatrix(), mCamera.GetViewWidth(), 2.0f, 500.0f);
        const VX::Vec3f sun(0.4f, -1.0f, 0.2f);
        mScene.AddLight(&sun, true, &kWhite, &kAmbient, 1, 0, 0, true);
        for (int i = 1; i < 8; ++i)
        {
            const VX::Vec3f lamp(float((i * 37) % 160 - 80), 4.0f, float((i * 53) % 160 - 80));
            mScene.AddLight(&lamp, false, &kWhite, &kAmbient, 1.0f, 0.05f, 0.01f, false);
        }
        for (size_t i = 0; i < mObjects.size(); ++i)
            mScene.AddObject(mObjects[i].get(), &mWorlds[i], i % 10 == 0 ? 4 : 2, mObjects[i]->GetShadowVolume(),
                             false);
        mScene.Render(0.0f);
        shot.ReadPixels(width, height, pixels.data());
        gRenderer->EndFrame();
        return pixels;
    }

    std::vector<std::unique_ptr<SceneObject>> mObjects;
    std::vector<VX::Matrix> mWorlds;
    RtsCamera mCamera;
    SceneRenderer mScene;
};

// Pixels (RGB) that differ by more than the tolerance in any channel; a and b
// hold rows bottom to top, b may be given top to bottom.
int CountDifferences(const std::vector<unsigned char>& a, const unsigned char* b, int width, int height, bool bFlipped,
                     int tolerance)
{
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = &a[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const int by = bFlipped ? height - 1 - y : y;
            const unsigned char* q = &b[(size_t(by) * size_t(width) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > tolerance)
                {
                    ++differing;
                    break;
                }
        }
    return differing;
}

// Set while a frame is to be drawn the way the module drew it before it sent
// a frame's shadow volumes together.
bool gEachVolumeAlone = false;

// A caster that, while gEachVolumeAlone is set, closes the renderer's bracket
// around the shadow volumes before its own are drawn: from there on every
// volume side goes to GL the moment it is drawn, one caster after the other.
class Caster : public SceneObject
{
public:
    using SceneObject::SceneObject;
    void RenderShadowFront(SceneRenderContext& context) override
    {
        if (gEachVolumeAlone)
            gRenderer->EndShadowVolumes();
        SceneObject::RenderShadowFront(context);
    }
};

// A crowd of tall boxes under a low sun, close enough to the camera that their
// volumes cross each other's and are seen from above, where a volume without
// caps is open: there a side facing away reaches the stencil before (or
// without) one facing the eye, and with saturating counts only the order of
// the casters' fronts and backs gives the same picture. Some carry caps, some
// stand turned, one is mirrored and one is left bare of a volume; the ground
// and the shadow plane are one.
struct Crowd
{
    Crowd()
    {
        mObjects.emplace_back(new Caster(MakeGround(40, 0, VX::RenderColor(200, 200, 200, 255)), nullptr));
        mWorlds.emplace_back();
        mCaps.push_back(false);
        for (int i = 0; i < 64; ++i)
        {
            const float height = 2.0f + float((i * 7) % 5);
            VX::RenderObject* mesh = MakeBox({-0.35f, 0.0f, -0.35f}, {0.35f, height, 0.35f},
                                             VX::RenderColor(uint8_t(90 + i * 2), 120, 80, 255));
            mObjects.emplace_back(new Caster(mesh, i == 27 ? nullptr : new ShadowVolume(mesh)));
            // Those standing on the shadow plane have volume sides whose first
            // triangle has no area; the others float a little above it.
            VX::Matrix world;
            world.Translate(float(i % 8) * 0.9f - 3.5f, i % 2 == 0 ? 0.0f : 0.3f, float(i / 8) * 0.9f - 3.5f);
            if (i % 5 == 2)
                world.RotateY(0.4f + 0.1f * float(i));
            if (i == 40)
                world.Scale(-1.0f, 1.0f, 1.0f);
            mWorlds.push_back(world);
            mCaps.push_back(i % 3 == 0);
        }
        for (auto& object : mObjects)
            object->GetRenderObject()->Upload(false, true);
        mCamera.SetLimits(-100, -100, 100, 100);
        mCamera.Set({0, 12, 9}, 0.2f, 0.7f, 0.0f, 0.5f);
    }
    ~Crowd()
    {
        for (auto& object : mObjects)
            object->GetRenderObject()->Free();
    }

    std::vector<unsigned char> Draw(const TestSupport::GlScreenshot& shot, int width, int height, bool shadows)
    {
        std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
        EXPECT_TRUE(gRenderer->BeginFrame());
        gRenderer->Clear(Renderer::CLEAR_COLOR, VX::RenderColor(0, 0, 0, 0));
        mScene.BeginFrame();
        mScene.SetCamera(mCamera.GetViewMatrix(), mCamera.GetViewWidth(), 2.0f, 500.0f);
        const VX::Vec3f sun(0.9f, -0.6f, 0.5f);
        mScene.AddLight(&sun, true, &kWhite, &kAmbient, 1, 0, 0, shadows);
        for (size_t i = 0; i < mObjects.size(); ++i)
            mScene.AddObject(mObjects[i].get(), &mWorlds[i], 2, mObjects[i]->GetShadowVolume() != nullptr, mCaps[i]);
        mScene.Render(0.0f);
        shot.ReadPixels(width, height, pixels.data());
        gRenderer->EndFrame();
        return pixels;
    }

    std::vector<std::unique_ptr<SceneObject>> mObjects;
    std::vector<VX::Matrix> mWorlds;
    std::vector<bool> mCaps;
    RtsCamera mCamera;
    SceneRenderer mScene;
};

// The module's counts of live GL buffers: those that hold render objects, and all.
typedef void (*BufferCountsFunc)(int* objectBuffers, int* allBuffers);

BufferCountsFunc FindBufferCounts()
{
    return reinterpret_cast<BufferCountsFunc>(VX::RendererFactory::FindUsedRendererExport("RendererOGLBufferCounts"));
}

// A reference of our own on the module in use, so that its counts can still be
// read after the factory has let it go.
void* HoldModule(void* entry)
{
    Dl_info info = {};
    if (!entry || !dladdr(entry, &info) || !info.dli_fname)
        return nullptr;
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

// The frame must look as the module drew it before it kept meshes in GL buffers
// (the committed picture). Two frames in a row are compared, so that buffers
// reused from one frame to the next show what they should, and a third after
// the city was freed and uploaded again in the other order, so that buffers
// (and buffer names) handed out anew are drawn from where the meshes are now.
// Set TARNWICK_WRITE_REFERENCE=1 to write the picture anew.
TEST(RendererOGLScreenshotTest, CityFrameLooksAsBefore)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::GlScreenshot shot("oglcity");
    ASSERT_TRUE(shot.Start());
    int width = 0, height = 0;
    gRenderer->GetSurfaceSize(&width, &height);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    std::vector<unsigned char> first, second, third;
    {
        City city;
        city.Upload();
        first = city.Draw(shot, width, height);
        second = city.Draw(shot, width, height);
        city.Free();
        city.UploadBackwards();
        third = city.Draw(shot, width, height);
        city.Free();
    }
    shot.Finish();

    const char* write = std::getenv("TARNWICK_WRITE_REFERENCE");
    if (write && *write == '1')
    {
        std::vector<uint8_t> topDown(first.size());
        for (int y = 0; y < height; ++y)
            std::copy_n(&first[size_t(height - 1 - y) * size_t(width) * 4], size_t(width) * 4,
                        &topDown[size_t(y) * size_t(width) * 4]);
        for (size_t i = 3; i < topDown.size(); i += 4)
            topDown[i] = 255;
        ASSERT_TRUE(PngWriter::Write(kReference, width, height, topDown.data(), "RendererOGLScreenshotTest"));
        GTEST_SKIP() << "wrote " << kReference;
    }

    int refWidth = 0, refHeight = 0;
    int* reference = nullptr;
    ASSERT_TRUE(BaseImage::LoadImage(kReference, &refWidth, &refHeight, &reference));
    std::unique_ptr<int, void (*)(void*)> owned(reference, std::free);
    ASSERT_EQ(refWidth, width);
    ASSERT_EQ(refHeight, height);
    // The loader gives 0xAARRGGBB words; turn them into R, G, B, A bytes.
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
    {
        const unsigned word = unsigned(reference[i]);
        rgba[i * 4] = (unsigned char)((word >> 16) & 0xFF);
        rgba[i * 4 + 1] = (unsigned char)((word >> 8) & 0xFF);
        rgba[i * 4 + 2] = (unsigned char)(word & 0xFF);
        rgba[i * 4 + 3] = 255;
    }
    EXPECT_EQ(CountDifferences(first, rgba.data(), width, height, true, 0), 0);
    EXPECT_EQ(CountDifferences(second, rgba.data(), width, height, true, 0), 0);
    EXPECT_EQ(CountDifferences(third, rgba.data(), width, height, true, 0), 0);
}

// The shadow volumes of a frame sent together must leave the picture they
// gave drawn one after the other, pixel for pixel, whichever way is first.
TEST(RendererOGLScreenshotTest, ShadowVolumesSentTogetherDrawAsEachAlone)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::GlScreenshot shot("oglcrowd");
    ASSERT_TRUE(shot.Start());
    ASSERT_GT(gRenderer->GetStencilBits(), 7);
    int width = 0, height = 0;
    gRenderer->GetSurfaceSize(&width, &height);
    std::vector<unsigned char> together, alone, togetherAgain, unshadowed;
    {
        Crowd crowd;
        gEachVolumeAlone = false;
        together = crowd.Draw(shot, width, height, true);
        gEachVolumeAlone = true;
        alone = crowd.Draw(shot, width, height, true);
        gEachVolumeAlone = false;
        togetherAgain = crowd.Draw(shot, width, height, true);
        unshadowed = crowd.Draw(shot, width, height, false);
    }
    shot.Finish();
    const char* keep = std::getenv("TARNWICK_KEEP_PICTURES");
    if (keep && *keep == '1')
    {
        const std::string work = std::string(TARNWICK_BINARY_DIR) + "/testwork/";
        TestSupport::GlScreenshot::WriteTga(work + "crowd_together.tga", width, height, together.data());
        TestSupport::GlScreenshot::WriteTga(work + "crowd_alone.tga", width, height, alone.data());
    }

    EXPECT_GT(CountDifferences(alone, unshadowed.data(), width, height, false, 8), width * height / 20)
        << "the crowd must throw shadows enough to show a fault";
    EXPECT_EQ(CountDifferences(together, alone.data(), width, height, false, 0), 0);
    EXPECT_EQ(CountDifferences(togetherAgain, alone.data(), width, height, false, 0), 0);
}

TEST(RendererOGLScreenshotTest, BuffersAreReleasedWithTheSceneAndWithTheModule)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::GlScreenshot shot("oglbuffers");
    ASSERT_TRUE(shot.Start());
    BufferCountsFunc counts = FindBufferCounts();
    ASSERT_NE(counts, nullptr);
    void* held = HoldModule(reinterpret_cast<void*>(counts));
    ASSERT_NE(held, nullptr);
    int width = 0, height = 0;
    gRenderer->GetSurfaceSize(&width, &height);
    int objects = -1, all = -1;
    {
        City city;
        city.Upload();
        counts(&objects, &all);
        EXPECT_GT(objects, 0) << "the uploaded boxes live in GL buffers";
        city.Draw(shot, width, height);
        city.Free();
        counts(&objects, &all);
        EXPECT_EQ(objects, 0);

        // Uploaded again and left uploaded: the switch to another renderer
        // must free them with the module's context.
        city.Upload();
        city.Draw(shot, width, height);
        counts(&objects, &all);
        EXPECT_GT(objects, 0);
        ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
        counts(&objects, &all);
        EXPECT_EQ(objects, 0);
        EXPECT_EQ(all, 0);
        // The objects' handles belong to the renderer that is gone; freeing
        // them through the new one must not touch anything of it.
    }
    counts(&objects, &all);
    EXPECT_EQ(all, 0);
    shot.Finish();
    counts(&objects, &all);
    EXPECT_EQ(all, 0);
    dlclose(held);
}

// Render objects uploaded to one renderer instance and drawn through the next
// (the player switched renderers): the frame is the same picture.
TEST(RendererOGLScreenshotTest, RendererSwitchMidSceneStillDraws)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::GlScreenshot shot("oglswitch");
    ASSERT_TRUE(shot.Start());
    int width = 0, height = 0;
    gRenderer->GetSurfaceSize(&width, &height);
    {
        City city;
        city.Upload();
        const std::vector<unsigned char> before = city.Draw(shot, width, height);
        ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
        ASSERT_NE(gRenderer, nullptr);
        gRenderer->GetSurfaceSize(&width, &height);
        const std::vector<unsigned char> after = city.Draw(shot, width, height);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(CountDifferences(after, before.data(), width, height, false, 0), 0);
        int lit = 0;
        for (size_t i = 0; i < after.size(); i += 4)
            lit += after[i] + after[i + 1] + after[i + 2] > 60 ? 1 : 0;
        EXPECT_GT(lit, width * height / 10) << "the boxes are drawn, not only cleared";
        city.Free();
    }
    shot.Finish();
}

} // namespace
