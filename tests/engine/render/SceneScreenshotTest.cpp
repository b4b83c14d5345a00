/*
 * Draws one small scene with the OpenGL renderer, reads the frame back and checks a few ground
 * points for light and shadow. The scene objects are queued in a SceneRenderer, which draws them
 * between the renderer's BeginFrame() and EndFrame(), and the pixels are copied out before the
 * frame closes. The view and projection matrices are kept past the drawing block, because the
 * checks project world points through them to find the pixels to read. The same pixels also go to
 * an image file.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Matrix.h"
#include "engine/render/MirrorObject.h"
#include "engine/render/QuadObject.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShadowVolume.h"
#include "tests/engine/render/SceneTestSupport.h"
#include "tests/support/GlScreenshot.h"

namespace
{

// A box standing on the ground under a low sun, with a lit glass pane, a puff of
// smoke and a polished floor that mirrors the box, drawn by the OpenGL module
// and read back from the frame buffer. Needs a display (xvfb-run -a).
TEST(SceneScreenshotTest, BoxCastsAStencilShadowOnTheGround)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::GlScreenshot shot("sceneshot");
    ASSERT_TRUE(shot.Start());
    // The shadow is built up in the stencil buffer, so a surface with fewer than 8 bits stops the
    // test here.
    ASSERT_GT(gRenderer->GetStencilBits(), 7);

    int width = 0, height = 0;
    gRenderer->GetSurfaceSize(&width, &height);
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    VX::Matrix view, projection;
    {
        // The block destroys the scene and its objects before shot.Finish() runs.
        const VX::RenderColor white(255, 255, 255, 255), ambient(60, 60, 60, 255);
        SceneObject ground(MakeGround(30, 0, VX::RenderColor(200, 200, 200, 255)), nullptr);
        VX::RenderObject* boxMesh = MakeBox({-1, 0, -1}, {1, 4, 1}, VX::RenderColor(200, 40, 40, 255));
        SceneObject box(boxMesh, new ShadowVolume(boxMesh));
        SceneObject pane(MakeBox({-2, 0, -0.1f}, {2, 3, 0.1f}, VX::RenderColor(40, 40, 220, 128)), nullptr);
        QuadObject smoke;
        smoke.mGravity = 0.0f;
        for (int i = 0; i < 5; ++i)
            smoke.AddParticle({float(i) * 0.4f, 6.0f + float(i) * 0.3f, 0}, {0, 0, 0}, 0.6f, 10.0f, 0.0f,
                              VX::RenderColor(230, 230, 230, 160), 0, 0, 0, 1, 1);
        MirrorObject mirror(MakeGround(2.5f, 0.01f, VX::RenderColor(90, 90, 130, 255)));
        VX::Matrix identity;
        mirror.BeginItem();
        mirror.AddToItem(&box, &identity, 0);

        RtsCamera camera;
        camera.SetLimits(-100, -100, 100, 100);
        // 0.785398 is pi / 4: from (0, 20, 20) the line to the origin descends at that angle.
        camera.Set({0, 20, 20}, 0.0f, 0.785398f, 0.0f, 0.5f);
        view = camera.GetViewMatrix();
        SceneRenderer scene;
        scene.BeginFrame();
        scene.SetCamera(view, camera.GetViewWidth(), 2.0f, 500.0f);
        projection = scene.GetProjectionMatrix();
        // Slightly below the ground, so that the volume's foot does not fight it.
        const float plane[4] = {0, 1, 0, 0.05f};
        // The four numbers are a, b, c, d of ax + by + cz + d = 0, so 0.05 puts the plane at y =
        // -0.05.
        scene.SetShadowPlane(plane);
        const VX::Vec3f sun(0.6f, -1.0f, 0.3f);
        scene.AddLight(&sun, true, &white, &ambient, 1, 0, 0, true);
        VX::Matrix origin, paneAt, smokeAt, mirrorAt;
        paneAt.Translate(-5, 0, 4);
        smokeAt.Translate(-4, 0, 0);
        mirrorAt.Translate(-6, 0, -3);
        scene.AddObject(&ground, &origin, 2, false, false);
        scene.AddObject(&box, &origin, 2, true, false);
        scene.AddObject(&mirror, &mirrorAt, 1, false, false);
        scene.AddObject(&pane, &paneAt, 4, false, false);
        scene.AddObject(&smoke, &smokeAt, 3, false, false);

        ASSERT_TRUE(gRenderer->BeginFrame());
        gRenderer->Clear(Renderer::CLEAR_COLOR, VX::RenderColor(0, 0, 0, 0));
        scene.Render(0.0f);
        shot.ReadPixels(width, height, pixels.data());
        gRenderer->EndFrame();
    }
    shot.Finish();

    // Kept for a look: an uncompressed TGA, rows bottom to top as read.
    {
        std::ofstream out(std::string(TARNWICK_BINARY_DIR) + "/testwork/scene_screenshot.tga", std::ios::binary);
        // The zeroed rest matters too: descriptor byte 17 at zero puts the image origin at the
        // bottom left, matching the row order. Width and height are little-endian, so 640 is
        // stored as 0x80, 0x02.
        unsigned char header[18] = {};
        header[2] = 2;
        header[12] = (unsigned char)(width & 0xFF);
        header[13] = (unsigned char)(width >> 8);
        header[14] = (unsigned char)(height & 0xFF);
        header[15] = (unsigned char)(height >> 8);
        header[16] = 32;
        out.write(reinterpret_cast<const char*>(header), sizeof(header));
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            const char bgra[4] = {char(pixels[i + 2]), char(pixels[i + 1]), char(pixels[i]), char(pixels[i + 3])};
            out.write(bgra, 4);
        }
    }

    // Project() counts rows from the bottom as the buffer does, so y indexes without a flip.
    auto brightness = [&](const VX::Vec3f& p) {
        int x = 0, y = 0;
        EXPECT_TRUE(Project(projection, view, p, width, height, &x, &y)) << p.x << "," << p.z;
        const unsigned char* c = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return (int(c[0]) + int(c[1]) + int(c[2])) / 3;
    };
    // The sun travels towards +x and +z: the top of the box falls around (2.4, 0, 1.2).
    const int shadowed = brightness({2.4f, 0, 1.2f});
    const int lit = brightness({-3.0f, 0, 3.0f});
    // Going back towards the sun from here, x comes within the box's 1 only after a rise of (5 -
    // 1) / 0.6 = 6.7, above its top at 4, so the box casts nothing on this point.
    const int litBeyond = brightness({5.0f, 0, -1.0f});
    EXPECT_GT(lit, 120) << "the sunlit ground";
    EXPECT_GT(litBeyond, 120);
    EXPECT_LT(shadowed, 90) << "inside the shadow only the ambient part is left";
    EXPECT_GT(shadowed, 10) << "but the ambient part is there";
    const int box = brightness({0, 2, 1.0f});
    EXPECT_GT(box, 0);
}

} // namespace
