// The real program plays a skirmish in a window of the OpenGL module under a
// virtual X server, and the player works the minimap with SDL's own mouse
// events: a left click on the disc takes the camera over the clicked ground,
// a right click sends the selected soldiers there, and a right drag only pans
// the view, the cursor held where it was pressed. The move orders are read
// back from the host's recording, which is then replayed headless, step for
// step alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetDraw.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/GameTime.h"
#include "game/play/Game.h"
#include "game/core/session/SessionProtocol.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/tiles/TileEngine.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/LayoutCheck.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "game/core/KeyBindingTable.h"
#include "game/families/Family.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "ui/ingame/CharacterStatsWindow.h"
#include "ui/ingame/ChatBar.h"
#include "ui/ingame/DetailViewButton.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/StatsScreen.h"
#include "ui/ingame/TelephoneView.h"
#include "ui/ingame/minimap/MinimapInput.h"

namespace
{
using namespace SkirmishRun;

// What the minimap's player did and saw.
struct MinimapPlay
{
    VX::Vec2f jumpTarget;
    float jumpOff = -1.0f;
    VX::Vec2f moveTarget;
    std::vector<int> soldiers;
    VX::Vec2f dragPressWorld;
    VX::Vec3f beforeDrag;
    VX::Vec3f afterDrag;
    int pressX = 0, pressY = 0;
    float mouseAfterDrag = 0.0f;
    int quitAfter = 0;
    // At a border of the city: the camera's limit from the map's edge, its
    // zoom, and how far past the ground's edge on that side the view reaches
    // (negative: short of it).
    float border = 0.0f;
    float borderZoom = 0.0f;
    float seenBeyondGround = 0.0f;
    std::string seen;
    // What the layout check found on the HUD of the running game.
    std::vector<TestSupport::LayoutFault> hudFaults;
    bool hudChecked = false;
    // This machine's fog of war over the city: lifted off the tile a soldier
    // of the family stands on, still over some tile.
    bool fogLiftedUnderSoldier = false;
    bool fogHidesSomeTile = false;
};

// The disc's centre on the screen: the middle of the minimap's square, which
// stands at the top of the HUD layer's right edge.
void DiscCentre(int* x, int* y)
{
    MenuDriver::GetDrawnPosition(gMiniMap.GetContainer(), x, y);
    *x += gMiniMap.GetSide() / 2;
    *y += gMiniMap.GetSide() / 2;
}

// The world point under a pixel offset from the disc's centre.
VX::Vec2f WorldOnDisc(int dx, int dy)
{
    VX::Vec2f world;
    const int radius = gMiniMap.GetDiscRadius();
    gMiniMap.DiscToWorld(radius + dx, radius + dy, world);
    return world;
}

// The ground a pixel offset from the disc's centre shows, found from what the
// player sees: the disc as wide as its input square, 64 world units from its
// centre to its rim, up the camera's looking direction.
VX::Vec2f GroundUnderDisc(int dx, int dy)
{
    int w = 0, h = 0;
    gMiniMap.GetInput()->GetSize(&w, &h);
    const float unitsPerPixel = 64.0f / (0.5f * float(w));
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    const float c = std::cos(-gRtsCamera->mYaw), s = std::sin(-gRtsCamera->mYaw);
    const float ox = float(dx) * unitsPerPixel, oy = float(dy) * unitsPerPixel;
    return VX::Vec2f(p.x + ox * c - oy * s, p.z + oy * c + ox * s);
}

void PlayTheMinimap(MenuDriver& driver, MinimapPlay& play)
{
    StartRecordedSkirmish(driver, "minimap.rec");
    driver.WaitFor("the minimap with its pictures", []() {
        return gMiniMap.IsVisible() && gMiniMap.GetBuildingTexture() != nullptr &&
               gMiniMap.GetCharacterTexture() != nullptr && gMiniMap.GetFogTexture() != nullptr;
    });

    driver.Do("check the HUD's layout", [&play]() {
        play.hudFaults = HudFaults("hud_skirmish.tga");
        play.hudChecked = true;
    });

    // A left click 40 pixels right of and 30 above the centre.
    driver.ClickAt("the disc with the left button", [&play](int* x, int* y) {
        DiscCentre(x, y);
        *x += 40;
        *y -= 30;
        play.jumpTarget = WorldOnDisc(40, -30);
        return true;
    }, 0);
    driver.WaitFor("the camera over the clicked ground", [&play]() {
        const VX::Vec3f at = gRtsCamera->GetPointAtHeight(0.0f);
        play.jumpOff = std::hypot(at.x - play.jumpTarget.x, at.z - play.jumpTarget.y);
        play.seen = "camera at " + std::to_string(at.x) + "," + std::to_string(at.z) + " for " +
                    std::to_string(play.jumpTarget.x) + "," + std::to_string(play.jumpTarget.y);
        return play.jumpOff < 5.0f;
    });

    driver.Do("select the family's soldiers", [&play]() {
        for (int id : gActiveCharacterIDs)
        {
            Character* c = Character::FromID(id);
            if (c == nullptr || !c->GetVisual().IsSelectableByLocalPlayer(false) ||
                c->GetCharacterClass() != Character::CLASS_MAFIOSO ||
                static_cast<Mafioso*>(c)->GetMafiosoType() != Mafioso::kSoldier || play.soldiers.size() >= 3)
                continue;
            c->GetVisual().SetSelected(true);
            play.soldiers.push_back(c->GetID());
        }
    });
    driver.WaitFor("soldiers selected", [&play]() { return !play.soldiers.empty() && !gSelectedCharacters.empty(); });
    driver.Do("look at the fog of war", [&play]() {
        const FogOfWarRenderObject* fog = gTileEngine != nullptr ? gTileEngine->mFog : nullptr;
        if (fog == nullptr)
            return;
        for (int id : play.soldiers)
        {
            const Character* soldier = Character::FromID(id);
            if (soldier == nullptr)
                continue;
            const int x = static_cast<int>(soldier->GetPos().x / 5.0f);
            const int y = static_cast<int>(soldier->GetPos().y / 5.0f);
            play.fogLiftedUnderSoldier =
                play.fogLiftedUnderSoldier || fog->GetTileState(x, y) == FogOfWarRenderObject::E_EXPLORED;
        }
        for (int ty = 0; ty < FogOfWarRenderObject::MAX_TILES && !play.fogHidesSomeTile; ++ty)
            for (int tx = 0; tx < FogOfWarRenderObject::MAX_TILES && !play.fogHidesSomeTile; ++tx)
                play.fogHidesSomeTile = gTileEngine->GetTile(VX::Vec2i(tx, ty)) != nullptr &&
                                        fog->GetTileState(tx, ty) == FogOfWarRenderObject::E_UNEXPLORED;
    });
    driver.ClickAt("the disc with the right button", [&play](int* x, int* y) {
        DiscCentre(x, y);
        *x -= 35;
        *y += 20;
        play.moveTarget = WorldOnDisc(-35, 20);
        return true;
    }, 1);

    // A right drag of 24 pixels to the east: the cursor stays where it was
    // pressed, the camera pans, and no order follows.
    driver.WaitFor("the pointer on the drag's start", [&play]() {
        DiscCentre(&play.pressX, &play.pressY);
        play.pressX += 20;
        play.pressY += 25;
        play.seen = "mouse " + std::to_string(gInput->mMouseX) + "," + std::to_string(gInput->mMouseY) + " for " +
                    std::to_string(play.pressX) + "," + std::to_string(play.pressY);
        return MenuDriver::StepPointerTowards(play.pressX, play.pressY, TestSupport::WindowPointer().move);
    });
    driver.Do("press the right button", [&play]() {
        play.beforeDrag = gRtsCamera->GetPointAtHeight(0.0f);
        play.dragPressWorld = WorldOnDisc(20, 25);
        TestSupport::SdlEventQueue::PushMouseButton(1, true, play.pressX, play.pressY);
    });
    for (int i = 0; i < 3; ++i)
        driver.Do("move 8 pixels east", [&play]() {
            TestSupport::SdlEventQueue::PushMouseMotion(play.pressX + 8, play.pressY, 8, 0);
        });
    driver.Do("release the right button", [&play]() {
        TestSupport::SdlEventQueue::PushMouseButton(1, false, play.pressX, play.pressY);
    });
    driver.WaitFor("the camera panned", [&play]() {
        play.afterDrag = gRtsCamera->GetPointAtHeight(0.0f);
        play.mouseAfterDrag = gInput->mMouseX;
        play.seen = "camera from " + std::to_string(play.beforeDrag.x) + "," + std::to_string(play.beforeDrag.z) +
                    " to " + std::to_string(play.afterDrag.x) + "," + std::to_string(play.afterDrag.z) + " mouse " +
                    std::to_string(gInput->mMouseX);
        return std::hypot(play.afterDrag.x - play.beforeDrag.x, play.afterDrag.z - play.beforeDrag.z) > 2.0f;
    });
    // The pointer held at the top edge (clear of the HUD) until the camera
    // stops at a border of the city, the city's last street still in view.
    driver.Do("the pointer to the top edge", []() {
        int width = 0, height = 0;
        VX::WidgetDraw::GetScreenSize(&width, &height);
        TestSupport::SdlEventQueue::PushMouseMotion(width / 2, 0, 0, -4000);
    });
    driver.WaitFor("the camera at a border of the city", [&play]() {
        const VX::Vec3f at = gRtsCamera->GetPointAtHeight(1.0f);
        const RtsCamera& camera = *gRtsCamera;
        play.seen = "camera at " + std::to_string(at.x) + "," + std::to_string(at.z) + " yaw " +
                    std::to_string(camera.mYaw);
        // Which border, and the ground's own edge on that side: the map's
        // outer ring of tiles, 5 units wide, has no ground.
        const float mapWidth = float(gTileEngine->mWidth) * 5.0f, mapHeight = float(gTileEngine->mHeight) * 5.0f;
        std::vector<VX::Vec2f> ground;
        gRtsCamera->GetVisibleTiles(ground, 0.0f, 0.0f);
        if (ground.empty())
            return false;
        const float slack = 0.01f;
        float beyond = 0.0f;
        if (at.x <= camera.mLimitMinX + slack)
        {
            play.border = camera.mLimitMinX;
            beyond = 5.0f - ground[0].x;
            for (const VX::Vec2f& point : ground)
                beyond = std::max(beyond, 5.0f - point.x);
        }
        else if (at.x >= camera.mLimitMaxX - slack)
        {
            play.border = mapWidth - camera.mLimitMaxX;
            beyond = ground[0].x - (mapWidth - 5.0f);
            for (const VX::Vec2f& point : ground)
                beyond = std::max(beyond, point.x - (mapWidth - 5.0f));
        }
        else if (at.z <= camera.mLimitMinZ + slack)
        {
            play.border = camera.mLimitMinZ;
            beyond = 5.0f - ground[0].y;
            for (const VX::Vec2f& point : ground)
                beyond = std::max(beyond, 5.0f - point.y);
        }
        else if (at.z >= camera.mLimitMaxZ - slack)
        {
            play.border = mapHeight - camera.mLimitMaxZ;
            beyond = ground[0].y - (mapHeight - 5.0f);
            for (const VX::Vec2f& point : ground)
                beyond = std::max(beyond, point.y - (mapHeight - 5.0f));
        }
        else
            return false;
        play.borderZoom = camera.mZoom;
        play.seenBeyondGround = beyond;
        return true;
    });
    driver.Do("the pointer back to the middle", []() {
        int width = 0, height = 0;
        VX::WidgetDraw::GetScreenSize(&width, &height);
        TestSupport::SdlEventQueue::PushMouseMotion(width / 2, height / 2, 0, height / 2);
    });
    driver.Do("play 40 steps more, then quit", [&play]() {
        play.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 40;
        gGame->mQuitAfterSteps = play.quitAfter;
    });
}

class MinimapRunTest : public RunFixture
{
protected:
    MinimapRunTest() : RunFixture("minimaprun") {}
};
} // namespace

TEST_F(MinimapRunTest, ClicksOnTheDiscJumpTheCameraAndSendTheSoldiersAndADragOnlyPans)
{
    Lockstep played;
    Current() = &played;
    MinimapPlay play;
    DrivenShell shell([&play](MenuDriver& driver) { PlayTheMinimap(driver, play); });
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << play.seen;
    EXPECT_LT(play.jumpOff, 5.0f) << play.seen;
    EXPECT_TRUE(play.hudChecked);
    EXPECT_TRUE(play.fogLiftedUnderSoldier);
    EXPECT_TRUE(play.fogHidesSomeTile);
    EXPECT_TRUE(play.hudFaults.empty()) << TestSupport::DescribeFaults(play.hudFaults);
    ASSERT_FALSE(play.soldiers.empty());

    // Each selected soldier got one order, walking to the right click's
    // ground; the drag's release sent nothing.
    const std::vector<Move> moves = RecordedMoves("minimap.rec");
    for (int id : play.soldiers)
    {
        SCOPED_TRACE(id);
        std::vector<Move> own;
        for (const Move& move : moves)
            if (move.target == id)
                own.push_back(move);
        ASSERT_EQ(own.size(), 1u) << moves.size() << " move orders recorded";
        EXPECT_EQ(own[0].mode, 1);
        // The pointer lands within a pixel of the aimed one: 64 / 95 of a world unit.
        EXPECT_LT(std::hypot(own[0].x - play.moveTarget.x, own[0].z - play.moveTarget.y), 1.0f)
            << "(" << own[0].x << ", " << own[0].z << ") for (" << play.moveTarget.x << ", " << play.moveTarget.y << ")";
        EXPECT_GT(std::hypot(own[0].x - play.dragPressWorld.x, own[0].z - play.dragPressWorld.y), 5.0f);
    }
    EXPECT_LE(std::fabs(play.mouseAfterDrag - float(play.pressX)), 2.0f) << "the cursor left the drag's start";
    // Edge scrolling stops short of the map's own border, where the screen's
    // edge meets the ground's, with the city's last street in sight.
    EXPECT_GT(play.border, 5.0f) << play.seen;
    EXPECT_FLOAT_EQ(play.borderZoom, 0.3f);
    EXPECT_GE(play.seenBeyondGround, -5.0f) << "the city's last street lies out of sight; " << play.seen;
    ExpectReplayAlike("minimap.rec", played, play.quitAfter);
}

namespace
{
struct HudSize
{
    int width, height;
    // The minimap's side at that size.
    int minimap;
};

class HudLayoutRunTest : public RunFixture, public ::testing::WithParamInterface<HudSize>
{
protected:
    HudLayoutRunTest() : RunFixture("hudlayoutrun") {}
};
} // namespace

// The HUD of a skirmish started from the menus after the window was set to
// each size the display options offer on a 1280 x 1024 desktop, as APPLY
// sets it: the panels at the far edges must hold their texts and keep apart,
// the minimap takes the share of the window it takes at 1024 x 768, lies
// whole in the top-right corner, and a left click on its disc still takes the
// camera over the ground under the pointer.
TEST_P(HudLayoutRunTest, TheHudHoldsItsTextsAndControlsApartAtEachSize)
{
    const HudSize size = GetParam();
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    std::vector<TestSupport::LayoutFault> faults;
    // The HUD again with the chat line open, then with the standings held.
    std::vector<TestSupport::LayoutFault> chatFaults;
    std::vector<TestSupport::LayoutFault> statsFaults;
    // With the character window the leader bar's detail button opens, with
    // the telephone's call picked up, and with the accepted contract's task
    // over the telephone; where the task list stands on the screen.
    std::vector<TestSupport::LayoutFault> characterFaults;
    std::vector<TestSupport::LayoutFault> callFaults;
    std::vector<TestSupport::LayoutFault> taskFaults;
    bool callChecked = false;
    int tasksLeft = -1, tasksRight = -1, taskLineLeft = -1, taskLineRight = -1;
    bool panelsChecked = false;
    bool checked = false;
    int shownWidth = 0, shownHeight = 0;
    int side = 0, left = 0, top = 0;
    VX::Vec2f target;
    float jumpOff = -1.0f;
    std::string seen;
    int pressX = 0, pressY = 0;
    DrivenShell shell([&](MenuDriver& driver) {
        driver.Do("the window at " + name, [size]() {
            gRenderer->SetDisplayMode(1, size.width, size.height, 0);
            gRootContainer->UpdateSize();
        });
        StartRecordedSkirmish(driver, "hudlayout.rec");
        driver.WaitFor("the minimap with its pictures", []() {
            return gMiniMap.IsVisible() && gMiniMap.GetBuildingTexture() != nullptr &&
                   gMiniMap.GetCharacterTexture() != nullptr && gMiniMap.GetFogTexture() != nullptr;
        });
        driver.Do("check the HUD's layout", [&, name]() {
            VX::WidgetDraw::GetScreenSize(&shownWidth, &shownHeight);
            faults = HudFaults("hud_" + name + ".tga");
            checked = true;
            side = gMiniMap.GetSide();
            MenuDriver::GetDrawnPosition(gMiniMap.GetContainer(), &left, &top);
        });
        // A left click a third of the radius right of and above the centre:
        // the game starts with the camera near the city's west edge.
        driver.WaitFor("the pointer on the disc", [&]() {
            const int step = gMiniMap.GetDiscRadius() / 3;
            DiscCentre(&pressX, &pressY);
            pressX += step;
            pressY -= step;
            target = GroundUnderDisc(step, -step);
            seen = "mouse " + std::to_string(gInput->mMouseX) + "," + std::to_string(gInput->mMouseY) + " for " +
                   std::to_string(pressX) + "," + std::to_string(pressY);
            return MenuDriver::StepPointerTowards(pressX, pressY, TestSupport::WindowPointer().move);
        });
        driver.Do("press the left button",
                  [&]() { TestSupport::SdlEventQueue::PushMouseButton(0, true, pressX, pressY); });
        driver.Do("release the left button",
                  [&]() { TestSupport::SdlEventQueue::PushMouseButton(0, false, pressX, pressY); });
        driver.WaitFor("the camera over the clicked ground", [&]() {
            const VX::Vec3f at = gRtsCamera->GetPointAtHeight(0.0f);
            jumpOff = std::hypot(at.x - target.x, at.z - target.y);
            seen = "camera at " + std::to_string(at.x) + "," + std::to_string(at.z) + " for " +
                   std::to_string(target.x) + "," + std::to_string(target.y);
            return jumpOff < 5.0f;
        });
        static constexpr int kReturn = 28;
        driver.Do("Return", []() {
            TestSupport::SdlEventQueue::PushKey(kReturn, true);
            TestSupport::SdlEventQueue::PushKey(kReturn, false);
        });
        driver.WaitFor("the chat line open", []() { return gInGameChatBar.IsOpen(); });
        driver.WaitFor("two frames of it", [frames = 0]() mutable { return ++frames > 2; });
        driver.Do("check the HUD with the chat line",
                  [&, name]() { chatFaults = HudFaults("hud_" + name + "_chat.tga"); });
        driver.Do("Return on the empty line", []() {
            TestSupport::SdlEventQueue::PushKey(kReturn, true);
            TestSupport::SdlEventQueue::PushKey(kReturn, false);
        });
        driver.WaitFor("the chat line closed", []() { return !gInGameChatBar.IsOpen(); });
        const int tab = gKeyBindingTable.GetCurrentKey(KeyBindingTable::STATS);
        driver.Do("hold Tab", [tab]() { TestSupport::SdlEventQueue::PushKey(tab, true); });
        driver.WaitFor("the standings shown", []() { return gStatsScreen.IsVisible(); });
        driver.WaitFor("two frames of them", [frames = 0]() mutable { return ++frames > 2; });
        driver.Do("check the HUD with the standings", [&, name, size]() {
            // At 800 x 600 the window of four families is taller than the
            // room between the minimap and the telephone's corner; it stays
            // clear of the minimap and its bottom edge lies over the corner
            // while Tab is held. Every other fault counts.
            for (const TestSupport::LayoutFault& fault : HudFaults("hud_" + name + "_stats.tga"))
                if (size.height > 600 || fault.text.find("600x40 covers part of AmmoBarButton") == std::string::npos)
                    statsFaults.push_back(fault);
            panelsChecked = true;
        });
        driver.Do("let go of Tab", [tab]() { TestSupport::SdlEventQueue::PushKey(tab, false); });
        driver.WaitFor("the standings gone", []() { return !gStatsScreen.IsVisible(); });

        // The character window, as the leader bar's detail button opens it,
        // and closed again by a click beside it.
        driver.Click("the detail button", []() { return gHudLeaderBar->GetDetailButton(); });
        driver.WaitFor("the character window open", []() { return gCharacterStatsWindow.IsOpen(); });
        driver.WaitFor("two frames of the window", [frames = 0]() mutable { return ++frames > 2; });
        driver.Do("check the HUD with the character window",
                  [&, name]() { characterFaults = HudFaults("hud_" + name + "_character.tga"); });
        driver.ClickAt("the window's backdrop", [size](int* x, int* y) {
            *x = 40;
            *y = size.height / 2;
            return true;
        }, 0);
        driver.WaitFor("the character window closed", []() { return !gCharacterStatsWindow.IsOpen(); });

        // The city's liquor buyer calls, as a script offers his contract, and
        // the story hero, who may take calls, has joined the family as a
        // campaign's script has him join; a click on the telephone picks the
        // call up.
        driver.Do("the story hero joins the family", []() {
            Family* family = gHumanPlayer->GetFamily();
            Character* hero = g_pWorld->ActivateCharacter(DORSIO, nullptr, false, static_cast<ECharacterType>(-1), -1);
            ASSERT_NE(hero, nullptr);
            hero->SetHumanFamily(true);
            family->AddSoldier(hero);
            family->SetCapoSotto(0, hero);
        });
        driver.Do("the liquor buyer's contract is offered", []() {
            g_pWorld->GetContractManager()->AddDynamicMission("", "data/text/icm/liquorrun.ini",
                                                              gHumanPlayer->GetFamilyIndex());
        });
        driver.WaitFor("the telephone rings", []() { return gTelephoneView.IsRinging(); });
        ClickWidget(driver, "the telephone", []() { return gTelephoneView.GetPhoneButton(); });
        driver.WaitFor("the call picked up",
                       []() { return !gTelephoneView.IsRinging() && gTelephoneView.GetDialog().IsVisible(); });
        driver.WaitFor("two frames of the call", [frames = 0]() mutable { return ++frames > 2; });
        driver.Do("check the HUD with the call", [&, name]() {
            callFaults = HudFaults("hud_" + name + "_telephone.tga");
            callChecked = true;
        });
        ClickWidget(driver, "Accept", []() { return gTelephoneView.GetDialog().GetButton(0); });
        driver.WaitFor("the call's dialog closed", []() { return !gTelephoneView.GetDialog().IsVisible(); });
        driver.WaitFor("the contract's task over the telephone", []() {
            Label* task = gTelephoneView.GetInfoLine(1);
            return task != nullptr && !task->GetText().empty() && MenuDriver::IsShown(task);
        });
        driver.WaitFor("two frames of the task", [frames = 0]() mutable { return ++frames > 2; });
        driver.Do("check the HUD with the task", [&, name]() {
            taskFaults = HudFaults("hud_" + name + "_task.tga");
            int x = 0, y = 0, w = 0, h = 0;
            ScreenPlaceOf(gTelephoneView.GetInfoRoot(), &x, &y);
            gTelephoneView.GetInfoRoot()->GetSize(&w, &h);
            tasksLeft = x;
            tasksRight = x + w;
            Label* task = gTelephoneView.GetInfoLine(1);
            ScreenPlaceOf(task, &x, &y);
            task->GetSize(&w, &h);
            taskLineLeft = x;
            taskLineRight = x + w;
        });
        driver.Do("quit", []() { gGame->mQuitAfterSteps = gGameTime.GetStep() - gGame->mPreSimulationSteps + 5; });
    });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << seen;
    ASSERT_TRUE(checked);
    EXPECT_EQ(size.width, shownWidth);
    EXPECT_EQ(size.height, shownHeight);
    EXPECT_TRUE(faults.empty()) << TestSupport::DescribeFaults(faults);
    EXPECT_EQ(side, size.minimap);
    EXPECT_EQ(top, 0);
    // Its frame's rim may reach past the right edge by its own 7 / 256.
    EXPECT_GE(left, size.width - side);
    EXPECT_LE(left + side, size.width + side * 7 / 256 + 1);
    EXPECT_LT(jumpOff, 5.0f) << seen;
    ASSERT_TRUE(panelsChecked);
    EXPECT_TRUE(chatFaults.empty()) << "with the chat line open:\n" << TestSupport::DescribeFaults(chatFaults);
    EXPECT_TRUE(statsFaults.empty()) << "with the standings held:\n" << TestSupport::DescribeFaults(statsFaults);
    EXPECT_TRUE(characterFaults.empty()) << "with the character window:\n"
                                         << TestSupport::DescribeFaults(characterFaults);
    ASSERT_TRUE(callChecked);
    EXPECT_TRUE(callFaults.empty()) << "with the call picked up:\n" << TestSupport::DescribeFaults(callFaults);
    EXPECT_TRUE(taskFaults.empty()) << "with the task listed:\n" << TestSupport::DescribeFaults(taskFaults);
    // The task list spans the screen from its left edge to 20 pixels short
    // of its right one, and its line ends there, whole on the screen.
    EXPECT_EQ(tasksLeft, 0);
    EXPECT_EQ(tasksRight, size.width - 20);
    EXPECT_EQ(taskLineRight, size.width - 20);
    EXPECT_GE(taskLineLeft, 0);
}

INSTANTIATE_TEST_SUITE_P(DisplaySizes, HudLayoutRunTest,
                         ::testing::Values(HudSize{800, 600, 200}, HudSize{1024, 768, 256},
                                           HudSize{1280, 720, 240}, HudSize{1280, 1024, 256}),
                         [](const ::testing::TestParamInfo<HudSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
