// Our gunman figure walking, drawn through the OpenGL module with its
// textures and read back from the frame; kept as a PNG in the test folder.
// Needs a display (xvfb-run -a); without one it skips.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/CameraMatrices.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureManager.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterEngineObject.h"
#include "tests/engine/render/SceneTestSupport.h"
#include "tests/support/FramePng.h"
#include "tests/support/GlScreenshot.h"

namespace
{
const float kPi = 3.14159265358979f;

struct Frame
{
    int mWidth = 0, mHeight = 0;
    std::vector<unsigned char> mRgba; // bottom row first
};

TEST(CharacterScreenshotTest, OurFigureWalksWithItsTextures)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::GlScreenshot shot("figureshot");
    // The figures and their textures come from the game folder.
    std::filesystem::create_directories("data");
    std::filesystem::create_symlink(std::filesystem::path(TARNWICK_GAME_DIR) / "data" / "characters",
                                    "data/characters");
    ASSERT_TRUE(shot.Start());
    ASSERT_TRUE(VX::TextureManager::Initialize());
    CharacterAnim::InitCharacters();
    CharacterAnim* set = CharacterAnim::GetCharacterAnim(CIVILIAN_MALE);
    ASSERT_TRUE(set);
    const CharacterAnimState* walk = set->GetState(CharacterAnim::GetStateID("WALK"));
    ASSERT_TRUE(walk);

    int width = 0, height = 0;
    gRenderer->GetSurfaceSize(&width, &height);
    VX::Matrix view, projection;
    std::vector<Frame> frames;
    {
        // Variant 1 wears the first of the other looks.
        std::unique_ptr<CharacterEngineObject> figure(set->MakeCharacterEngineObject(1, false));
        ASSERT_TRUE(figure);
        figure->SetAnimState(walk);
        SceneObject ground(MakeGround(6, 0, VX::RenderColor(120, 130, 120, 255)), nullptr);
        // Six units in front, looking down on the figure's middle.
        view = VX::MakeViewMatrix(VX::Vec3f(0.0f, 2.5f, 6.0f), VX::Vec3f(1.0f, 1.0f, 1.0f), 0.0f, 0.26f, 0.0f);
        const VX::RenderColor white(255, 255, 255, 255), ambient(90, 90, 90, 255);
        const VX::Vec3f sun(0.4f, -1.0f, -0.5f);
        // Facing the camera: the model looks along -z.
        VX::Matrix world;
        world.RotateY(kPi);
        // Two moments of the stride: the legs have swapped over.
        for (int t : {0, 500})
        {
            figure->mAnimTime = t;
            SceneRenderer scene;
            scene.BeginFrame();
            scene.SetCamera(view, 0.4f, 0.5f, 100.0f);
            projection = scene.GetProjectionMatrix();
            scene.AddLight(&sun, true, &white, &ambient, 1, 0, 0, false);
            VX::Matrix origin;
            scene.AddObject(&ground, &origin, 1, false, false);
            EXPECT_TRUE(scene.AddObject(figure.get(), &world, 1, false, false));
            Frame frame;
            frame.mWidth = width;
            frame.mHeight = height;
            frame.mRgba.resize(size_t(width) * size_t(height) * 4);
            ASSERT_TRUE(gRenderer->BeginFrame());
            gRenderer->Clear(Renderer::CLEAR_COLOR, VX::RenderColor(30, 30, 60, 0));
            Renderer::SetDefaultStates(gRenderer);
            scene.Render(0.0f);
            shot.ReadPixels(width, height, frame.mRgba.data());
            gRenderer->EndFrame();
            frames.push_back(frame);
        }
    }
    CharacterAnim::DeinitCharacters();
    VX::TextureManager::Deinitialize();
    shot.Finish();

    // Kept for a look, top row first.
    const Frame& stride = frames[0];
    EXPECT_TRUE(TestSupport::WriteFramePng(std::string(TARNWICK_BINARY_DIR) + "/testwork/character_walk.png", width,
                                           height, stride.mRgba, "CharacterScreenshotTest"));

    auto colour = [&](const Frame& frame, const VX::Vec3f& p) {
        int x = 0, y = 0;
        if (!Project(projection, view, p, width, height, &x, &y))
        {
            ADD_FAILURE() << "off the screen: " << p.x << ", " << p.y << ", " << p.z;
            return VX::RenderColor(0, 0, 0, 255);
        }
        const unsigned char* c = &frame.mRgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return VX::RenderColor(c[0], c[1], c[2], 255);
    };
    // The coat of look 01 (blue-grey) covers the chest; the ground shows beside the figure.
    const VX::RenderColor chest = colour(stride, {0, 1.1f, 0.1f});
    const VX::RenderColor beside = colour(stride, {1.5f, 0.0f, 0.5f});
    EXPECT_GT(int(chest.b), int(chest.r)) << "the blue coat of the variant";
    EXPECT_NE(int(chest.g), int(beside.g));
    // The stride moves the legs: the two moments differ below the hips.
    size_t changed = 0;
    for (size_t i = 0; i < frames[0].mRgba.size(); i += 4)
        if (std::abs(int(frames[0].mRgba[i]) - int(frames[1].mRgba[i])) > 20)
            ++changed;
    EXPECT_GT(changed, size_t(200));
}

} // namespace
