// A selected unit of the first family colour at half health, drawn through
// the OpenGL module with our marker models: its team ring on the ground and
// its health bar above it, read back from the frame and kept as a PNG in the
// test folder. Needs a display (xvfb-run -a); without one it skips.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/CameraMatrices.h"
#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureManager.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterMarkerModels.h"
#include "game/characters/LevelUpStar.h"
#include "tests/engine/render/SceneTestSupport.h"
#include "tests/support/FramePng.h"
#include "tests/support/GlScreenshot.h"

namespace
{
class Unit : public Character
{
public:
    Unit()
    {
        Type = GUNMAN;
        InitType();
        mLevel = 2;
    }
};

TEST(MarkerScreenshotTest, ATeamRingAndAHealthBar)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::GlScreenshot shot("markershot");
    std::filesystem::create_directories("data");
    std::filesystem::create_symlink(std::filesystem::path(TARNWICK_GAME_DIR) / "data" / "models", "data/models");
    ASSERT_TRUE(shot.Start());
    ASSERT_TRUE(VX::TextureManager::Initialize());
    ASSERT_TRUE(CharacterMarkerModels::Load());
    SceneObject* ring = CharacterMarkerModels::Ring(CharacterMarkerModels::RINGS_PLAIN, 0, true);
    ASSERT_NE(ring, nullptr) << "the team ring model is made with the game";

    int width = 0, height = 0;
    gRenderer->GetSurfaceSize(&width, &height);
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
    const VX::Matrix view =
        VX::MakeViewMatrix(VX::Vec3f(0.0f, 2.5f, 6.0f), VX::Vec3f(1.0f, 1.0f, 1.0f), 0.0f, 0.26f, 0.0f);
    VX::Matrix projection;
    {
        Unit unit;
        unit.SetDamage(unit.GetMaxHitPoints() / 2);
        unit.GetVisual().SetVisible(true);
        LevelUpStar pass;
        SceneObject ground(MakeGround(6, 0, VX::RenderColor(120, 130, 120, 255)), nullptr);
        SceneRenderer scene;
        scene.BeginFrame();
        scene.SetCamera(view, 0.4f, 0.5f, 100.0f);
        projection = scene.GetProjectionMatrix();
        const VX::RenderColor white(255, 255, 255, 255), ambient(90, 90, 90, 255);
        const VX::Vec3f sun(0.4f, -1.0f, -0.5f);
        scene.AddLight(&sun, true, &white, &ambient, 1, 0, 0, false);
        const VX::Matrix origin;
        scene.AddObject(&ground, &origin, 1, false, false);
        // Inside a building: the full colour, unlit.
        EXPECT_TRUE(scene.AddObject(ring, &origin, 3, false, false));
        pass.AddCharacter(&unit);
        EXPECT_TRUE(scene.AddObject(&pass, &origin, 3, false, false));
        ASSERT_TRUE(gRenderer->BeginFrame());
        gRenderer->Clear(Renderer::CLEAR_COLOR, VX::RenderColor(30, 30, 60, 0));
        Renderer::SetDefaultStates(gRenderer);
        scene.Render(0.0f);
        shot.ReadPixels(width, height, rgba.data());
        gRenderer->EndFrame();
        EXPECT_TRUE(pass.GetCharacters().empty());
    }
    CharacterMarkerModels::Unload();
    VX::TextureManager::Deinitialize();
    shot.Finish();

    EXPECT_TRUE(TestSupport::WriteFramePng(std::string(TARNWICK_BINARY_DIR) + "/testwork/character_markers.png", width,
                                           height, rgba, "MarkerScreenshotTest"));

    auto colour = [&](const VX::Vec3f& p) {
        int x = 0, y = 0;
        if (!Project(projection, view, p, width, height, &x, &y))
        {
            ADD_FAILURE() << "off the screen: " << p.x << ", " << p.y << ", " << p.z;
            return VX::RenderColor(0, 0, 0, 255);
        }
        const unsigned char* c = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return VX::RenderColor(c[0], c[1], c[2], 255);
    };
    auto text = [](const VX::RenderColor& c) {
        return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
    };
    // The ring in the first family's red beside the unit, the grey ground inside it.
    const VX::RenderColor band = colour({0.455f, 0.03f, 0.0f});
    EXPECT_GT(int(band.r), int(band.g) + 80) << text(band);
    const VX::RenderColor middle = colour({0.0f, 0.0f, 0.0f});
    EXPECT_LT(std::abs(int(middle.r) - int(middle.g)), 40) << text(middle);
    // Half health: the left half of the bar yellow-orange (128, 127, 0), the
    // right half the black frame.
    const VX::RenderColor fill = colour({-0.12f, 2.2f, 0.0f});
    EXPECT_GT(int(fill.r), 100) << text(fill);
    EXPECT_GT(int(fill.g), 100) << text(fill);
    EXPECT_LT(int(fill.b), 40) << text(fill);
    const VX::RenderColor empty = colour({0.12f, 2.2f, 0.0f});
    EXPECT_LT(int(empty.r) + int(empty.g) + int(empty.b), 40) << text(empty);
    gSelectedCharacters.clear();
}
} // namespace
