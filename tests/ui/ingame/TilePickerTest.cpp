#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/players/LocalPlayer.h"
#include "tests/ui/ingame/InGameUiFixture.h"

using InGameUiTesting::InGameUiTest;

namespace
{
// A bare city of 20 x 20 tiles, seen by this machine's family everywhere.
class TilePickerTest : public InGameUiTest
{
protected:
    void SetUp() override
    {
        InGameUiTest::SetUp();
        mMap.reset(new Map(20, 20));
        gMap = mMap.get();
    }
    void TearDown() override
    {
        gMap = nullptr;
        mMap.reset();
        InGameUiTest::TearDown();
    }

    // The soldier stands on the city's element there, seen by every slot.
    Mafioso* Stand(float x, float z)
    {
        Mafioso* soldier = AddSoldier(0, x, z);
        MapElement* element = gMap->GetElement(VX::Vec2f(x, z));
        for (int& viewers : element->mViewers)
            viewers = 1;
        element->mCharacters.push_back(soldier);
        return soldier;
    }

    std::unique_ptr<Map> mMap;
};
} // namespace

// The ray through a soldier's chest meets the ground on the tile he stands
// on: he is picked, at every pitch the strategy camera takes and from every
// height and turned any way, the steep views of a camera zoomed out
// included.
TEST_F(TilePickerTest, ASoldierIsPickedWhereTheRayThroughHisChestMeetsTheGround)
{
    const VX::Vec3f feet(52.5f, 0.0f, 52.5f);
    const VX::Vec3f chest(feet.x, 1.0f, feet.z);
    Mafioso* soldier = Stand(feet.x, feet.z);
    ASSERT_GE(LocalPlayer::GetLocalSlot(), 0);
    struct Case
    {
        float pitch;
        float height;
        float yaw;
    };
    // Turned off the grid's axes, as a player turns the view.
    const Case cases[] = {{0.6f, 12.0f, 0.8f}, {0.8f, 25.0f, 2.3f}, {1.1f, 40.0f, 0.8f}, {1.1f, 40.0f, 4.0f},
                          {1.3f, 60.0f, 5.5f}, {1.45f, 30.0f, 0.8f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", height " << c.height << ", yaw " << c.yaw);
        UseCamera(feet);
        gRtsCamera->Set(VX::Vec3f(feet.x, c.height, feet.z), c.yaw, c.pitch, 0.0f, 0.4f);
        gRtsCamera->LookAt(chest);
        const VX::Vec3f o = gRtsCamera->GetPosition();
        VX::Vec3f d = VX::Vec3f(chest.x - o.x, chest.y - o.y, chest.z - o.z);
        d.Normalize();
        gTilePicker->Pick(*gRtsCamera, d);
        EXPECT_EQ(gTilePicker->GetResult().mCharacter, soldier);
    }
}

// Where the world's frame draws a soldier, by the very matrices it hands the
// renderer, the pointer picks him: the camera looking past him, so that he
// stands away from the middle of the screen, at the pitches, heights, turns
// and zooms a player gives the view.
TEST_F(TilePickerTest, TheSoldierIsPickedWhereTheFrameDrawsHim)
{
    const VX::Vec3f feet(52.5f, 0.0f, 52.5f);
    Mafioso* soldier = Stand(feet.x, feet.z);
    ASSERT_NE(gRenderer, nullptr);
    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    struct Case
    {
        float pitch;
        float height;
        float yaw;
        float zoom;
        float pastX;
        float pastZ;
    };
    const Case cases[] = {{0.8f, 22.0f, -1.571f, 0.55f, -2.7f, 0.0f}, {0.8f, 22.0f, -1.571f, 0.55f, 3.0f, 2.0f},
                          {0.6f, 12.0f, 0.8f, 0.4f, 1.5f, -2.0f},    {1.1f, 40.0f, 2.3f, 0.3f, -3.0f, 3.0f},
                          {1.3f, 60.0f, 5.5f, 0.2f, 2.0f, 2.0f},     {0.9f, 30.0f, 0.0f, 0.7f, 0.0f, 6.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", height " << c.height << ", yaw " << c.yaw
                                        << ", zoom " << c.zoom << ", looking " << c.pastX << ", " << c.pastZ);
        UseCamera(feet);
        gRtsCamera->Set(VX::Vec3f(feet.x, c.height, feet.z), c.yaw, c.pitch, 0.0f, c.zoom);
        gRtsCamera->LookAt(VX::Vec3f(feet.x + c.pastX, 0.0f, feet.z + c.pastZ));

        // The frame's camera, as the world hands it to the scene.
        SceneRenderer scene;
        scene.SetCamera(gRtsCamera->GetViewMatrix(), gRtsCamera->GetViewWidth(), 2.0f, 500.0f);
        const VX::Vec3f chest = scene.GetViewMatrix().Transform(VX::Vec3f(feet.x, 1.0f, feet.z));
        const float* m = scene.GetProjectionMatrix().m;
        const float clipX = m[0] * chest.x + m[4] * chest.y + m[8] * chest.z + m[12];
        const float clipY = m[1] * chest.x + m[5] * chest.y + m[9] * chest.z + m[13];
        const float clipW = m[3] * chest.x + m[7] * chest.y + m[11] * chest.z + m[15];
        ASSERT_GT(clipW, 0.0f);
        // The viewport is the whole screen, its rows counted from the bottom.
        const int px = static_cast<int>((clipX / clipW + 1.0f) * 0.5f * static_cast<float>(width));
        const int py = static_cast<int>((1.0f - clipY / clipW) * 0.5f * static_cast<float>(height));
        ASSERT_GE(px, 0);
        ASSERT_LT(px, width);
        ASSERT_GE(py, 0);
        ASSERT_LT(py, height);

        gTilePicker->Pick(*gRtsCamera, gRtsCamera->Pick(VX::Vec2i(px, py)));
        EXPECT_EQ(gTilePicker->GetResult().mCharacter, soldier) << "drawn at " << px << ", " << py;
    }
}
