/*
 * Plays single frames through GameLoop::DrawFrame and checks how the in-game interface answers to
 * them. A fixture builds a running world with the overlay, statistics screen and tile picker as
 * globals, and each test changes input or pause state, draws and reads those globals back.
 * InGamePanels::Install and Uninstall switch between a game with the interface and one without, so
 * most checks come in such pairs. Global state outlives a test, so whatever a test changes has to
 * be put back by the test or by TearDown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameLoop.h"
#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/render/RtsCamera.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/MapIniFile.h"
#include "game/families/Family.h"
#include "game/map/helpers/TilePicker.h"
#include "game/play/Game.h"
#include "game/players/LocalPlayer.h"
#include "game/sim/GameTime.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "tests/game/core/RunningWorldFixture.h"
#include "tests/support/TempFolder.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/StatsScreen.h"
#include "ui/ingame/UnlockNotice.h"
#include "ui/ingame/WorldInputOverlay.h"

namespace
{
// Used both as the key bound to the statistics screen and as the index that Hold writes, so the
// two agree.
const int KEY_TAB = 15;
const int KEY_CONSOLE = 41;

// The running world and the in-game interface's per-frame parts built and
// installed as the launcher leaves them: the HUD layer, the statistics screen and the world
// input overlay.
class GameLoopFrameTest : public WorldTestSupport::RunningWorldFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the helper only leaves the helper; the macro makes SetUp return
        // too, so nothing is built on a half-started world.
        ASSERT_NO_FATAL_FAILURE(StartRunningWorld());
        gTilePicker = &mPicker;
        UILayers::Create();
        UILayers::ShowLayer(1);
        gStatsScreen.Init();
        ASSERT_NE(gHudLayer, nullptr);
        WorldInputOverlay::Init();
        ASSERT_NE(gWorldInputOverlay, nullptr);
        InGamePanels::Install();
        mGame.reset(new Game());
        mLoop.reset(new GameLoop(*mGame));
        gKeyBindingTable.GetBinding(KeyBindingTable::STATS)->mCurrentKey = KEY_TAB;
    }

    // The loop goes before the game because it was built on a reference to it. The minimap and the
    // notice are destroyed here although SetUp doesn't create them, since single tests bring them
    // up.
    void TearDown() override
    {
        mLoop.reset();
        mGame.reset();
        InGamePanels::Uninstall();
        gMiniMap.Destroy();
        gUnlockNotice.Destroy();
        WorldInputOverlay::Destroy();
        gStatsScreen.Destroy();
        UILayers::Destroy();
        // The global points at a member of this fixture and would dangle once the test object is
        // gone.
        gTilePicker = nullptr;
        StopRunningWorld();
        gKeyBindingTable.GetBinding(KeyBindingTable::STATS)->mCurrentKey = -1;
    }

    // The state stays as written until the next call, so a key held here is still held in later
    // frames.
    void Hold(int key, bool held) { gInput->mKeyState[key] = held ? 0x80 : 0; }

    // The mouse pressed at one point and moved to another, as the overlay
    // hears it between two frames.
    void PressAndMove(int x0, int y0, int x1, int y1)
    {
        gWorldInputOverlay->OnMouseMove(x0, y0);
        gWorldInputOverlay->OnMouseDown(0, x0, y0);
        gWorldInputOverlay->OnMouseMove(x1, y1);
    }

    TilePicker mPicker;
    std::unique_ptr<Game> mGame;
    std::unique_ptr<GameLoop> mLoop;
};
} // namespace

TEST_F(GameLoopFrameTest, TheOverlayFollowsTheMouseInTheFrameUnlessTheNoticeOrThePauseMenuHoldsIt)
{
    struct Case
    {
        const char* mWhat;
        bool mInterface;
        bool mNotice;
        bool mPauseMenu;
        bool mBandFollows; // the overlay's update ran
        bool mPicked;      // something picked under the mouse
    } cases[] = {
        {"the interface, nothing open", true, false, false, true, true},
        {"the unlock notice open", true, true, false, false, false},
        {"the pause menu shown", true, false, true, false, false},
        {"no interface: the world picks itself", false, false, false, false, true},
        {"no interface, the pause menu shown", false, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        if (!c.mInterface)
            InGamePanels::Uninstall();
        if (c.mNotice)
            gUnlockNotice.Show("data/pic.png", "Head", "Body", "", -1);
        g_pWorld->SetPauseMenuShown(c.mPauseMenu);
        // The polled position is set apart from the overlay's mouse events, so both have to name
        // the same point, 400,400.
        gInput->mMouseX = 400;
        gInput->mMouseY = 400;
        PressAndMove(100, 100, 400, 400);
        // Taken after the mouse events, so that only a pick made by DrawFrame itself can change
        // the stamp.
        const int stamp = mPicker.GetPickStamp();

        mLoop->DrawFrame();

        // The drag runs from 100,100 to 400,400, 300 each way, so a band that followed the mouse
        // lies well above the limit of 10.
        EXPECT_EQ(gWorldInputOverlay->GetDragArea() > 10, c.mBandFollows);
        EXPECT_EQ(mPicker.GetPickStamp() != stamp, c.mPicked);
        // Undoes the press, notice, pause and missing interface, so the next case starts from the
        // same state.
        gWorldInputOverlay->OnMouseUp(0, 400, 400);
        gUnlockNotice.Destroy();
        g_pWorld->SetPaused(false);
        g_pWorld->SetPauseMenuShown(false);
        InGamePanels::Install();
    }
}

TEST_F(GameLoopFrameTest, StatisticsShowWhileTheirKeyIsHeldOutsideTheConsole)
{
    ASSERT_FALSE(gStatsScreen.IsVisible());
    Hold(KEY_TAB, true);
    mLoop->DrawFrame();
    EXPECT_TRUE(gStatsScreen.IsVisible());

    // The same key opens and closes the console, while Tab stays held throughout; only the
    // console's state can explain the screen going and coming back.
    VX::System::KeyFunc(KEY_CONSOLE);
    ASSERT_TRUE(VX::gSystem->CIsDown());
    mLoop->DrawFrame();
    EXPECT_FALSE(gStatsScreen.IsVisible()) << "Tab typed into the console";
    VX::System::KeyFunc(KEY_CONSOLE);
    mLoop->DrawFrame();
    EXPECT_TRUE(gStatsScreen.IsVisible());

    Hold(KEY_TAB, false);
    mLoop->DrawFrame();
    EXPECT_FALSE(gStatsScreen.IsVisible());

    // A game played without the interface leaves the screen alone.
    InGamePanels::Uninstall();
    Hold(KEY_TAB, true);
    mLoop->DrawFrame();
    EXPECT_FALSE(gStatsScreen.IsVisible());
    Hold(KEY_TAB, false);
}

TEST_F(GameLoopFrameTest, TheMinimapTakesAChangeOfHandsInTheFramesPassesOnlyWithTheInterface)
{
    gMiniMap.Init(-249, 0, 256, 256, 7);
    gMiniMap.Show(true);
    // The images the build left to upload go first, one a frame.
    for (int frame = 0; frame < 8 && gMiniMap.IsBuildingsChanged(); ++frame)
        mLoop->DrawFrame();
    ASSERT_FALSE(gMiniMap.IsBuildingsChanged());

    InGamePanels::Uninstall();
    // Raised again with the interface gone; eight frames are as many as the loops with the
    // interface are allowed for clearing it.
    gMiniMap.SetBuildingsChanged();
    for (int frame = 0; frame < 8; ++frame)
        mLoop->DrawFrame();
    EXPECT_TRUE(gMiniMap.IsBuildingsChanged()) << "a game without the interface has no minimap to draw";

    InGamePanels::Install();
    for (int frame = 0; frame < 8 && gMiniMap.IsBuildingsChanged(); ++frame)
        mLoop->DrawFrame();
    EXPECT_FALSE(gMiniMap.IsBuildingsChanged());
}
