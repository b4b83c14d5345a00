#include <gtest/gtest.h>

#include <memory>

#include "engine/render/RtsCamera.h"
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
