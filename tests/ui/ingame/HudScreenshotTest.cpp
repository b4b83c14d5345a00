#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Timer.h"
#include "game/core/LocaleTable.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/players/ContextActionTable.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "tests/ui/ingame/HudScreenshotFixture.h"
#include "ui/ingame/CursorManager.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/WorldInputOverlay.h"
#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/AmmoBarButton.h"
#include "ui/ingame/FunctionBarButton.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/ingame/ResourceBar.h"
#include "ui/ingame/VisualTimer.h"
#include "ui/ingame/WinLose.h"
#include "engine/ui/Label.h"
#include "game/sim/GameTime.h"

namespace
{
using HudScreenshot::Rgb;

// The game view's HUD on the OpenGL module with our own pictures: one soldier
// selected, a band being dragged, the cursor with the attack icon, the help
// line and the function bar, drawn in one frame and read back.
class HudScreenshotTest : public HudScreenshot::Fixture
{
protected:
    void SetUp() override
    {
        StartScreen("hudshot", false);
        if (!StartedScreen())
            return;
        StartOnePlayerWorld();
        ASSERT_TRUE(HelpBar::Init(5, -18));
        ASSERT_TRUE(FunctionBar::Init(5, -73));
        WorldInputOverlay::Init();
        InGamePanels::Install();
        CursorManager::Init();
    }
    void TearDown() override
    {
        if (mStarted)
        {
            DeselectAllCharacters();
            if (mSoldier != nullptr)
            {
                gCharacterTable[0] = nullptr;
                delete mSoldier;
            }
            CursorManager::Destroy();
            InGamePanels::Uninstall();
            WorldInputOverlay::Destroy();
            FunctionBar::Destroy();
            HelpBar::Destroy();
            StopWorld();
        }
        StopScreen();
    }

    // As the engine draws it, after the widget tree.
    void DrawAfterTheWidgets() override { CursorManager::DrawCursor(0.0f, 0.0f); }

    // Where a widget stands: the HUD layer counts negative places from the far edge.
    void PlaceOf(VX::Widget* widget, int* x, int* y) const
    {
        widget->GetAbsolutePosition(x, y);
        *x = *x < 0 ? *x + mWidth : *x;
        *y = *y < 0 ? *y + mHeight : *y;
    }
    // Whether some pixel of the rectangle is near the colour.
    bool AnyIn(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Near(At(x, y), colour, tolerance))
                    return true;
        return false;
    }

    Mafioso* mSoldier = nullptr;
};
} // namespace

TEST_F(HudScreenshotTest, BandCursorTargetIconHelpLineAndFunctionBarShowAtTheirPixels)
{
    mSoldier = new Mafioso(GUNMAN, Mafioso::kSoldier);
    mSoldier->SetFamily(&gFamilies[0]);
    gCharacterTable.assign(1, mSoldier);
    mSoldier->SetID(0);
    mSoldier->GetVisual().SetSelected(true);
    FunctionBar::Update();
    ASSERT_TRUE(FunctionBar::IsVisible());

    // A band from (200, 200) to (500, 400); the camera is not needed to draw it.
    gWorldInputOverlay->OnMouseMove(200, 200);
    gWorldInputOverlay->OnMouseDown(0, 200, 200);
    gWorldInputOverlay->OnMouseMove(500, 400);
    gWorldInputOverlay->Update();
    ASSERT_TRUE(gWorldInputOverlay->IsDragging());
    gInput->mMouseX = 600.0f;
    gInput->mMouseY = 300.0f;
    CursorManager::SetTargetIcon(ContextActionTable::ATTACK);
    HelpBar::SetText(ContextActionTexts(ContextActionTable::ATTACK));
    Draw();

    // The band's outline, light grey at 90 of 255 over black; its inside is clear.
    const Rgb band{84, 84, 84};
    EXPECT_TRUE(Near(At(350, 201), band, 30)) << At(350, 201).r;
    EXPECT_TRUE(Near(At(201, 300), band, 30)) << At(201, 300).r;
    EXPECT_TRUE(Near(At(350, 300), Rgb{0, 0, 0}, 10));

    // The arrow's tip is black, its inside white; the attack badge 3 pixels
    // right of and below it is our red sights, which the target icons draw at
    // 230 of 255 over the black.
    const Rgb sights{207, 36, 36};
    EXPECT_TRUE(Near(At(600, 300), Rgb{0, 0, 0}, 30));
    EXPECT_TRUE(Near(At(601, 312), Rgb{255, 255, 255}, 30));
    EXPECT_TRUE(AnyIn(603, 303, 635, 335, sights, 50)) << At(619, 319).r;
    // Without an action the icon is gone and the arrow alone remains.
    CursorManager::SetTargetIcon(-1);
    Draw();
    EXPECT_FALSE(AnyIn(603, 303, 635, 335, sights, 50)) << At(619, 319).r;

    // The help line's yellow letters on the bottom line.
    EXPECT_TRUE(AnyIn(5, mHeight - 18, 120, mHeight - 2, Rgb{255, 250, 0}, 60));

    // The function bar's first slot (the medkit) and its fifth (attack)
    // after the gap, each framed by the cream rim.
    const int slotY = mHeight - 73 + 20;
    EXPECT_TRUE(Near(At(5 + 2, slotY + 2), Rgb{230, 235, 200}, 40)) << At(5 + 2, slotY + 2).r;
    EXPECT_TRUE(Near(At(5 + 165 + 2, slotY + 2), Rgb{230, 235, 200}, 40));
    // The gap between the fourth and the fifth slot stays clear.
    EXPECT_TRUE(Near(At(5 + 140, slotY + 16), Rgb{0, 0, 0}, 10));
}

double gBannerClock = 0.0;
double BannerClock()
{
    return gBannerClock;
}

TEST_F(HudScreenshotTest, BarsMessagesTimerAndTheWinBannerShowAtTheirPixels)
{
    // The panels as the launcher places them, on a clock the test turns.
    VX::Timer::Deinitialize();
    gBannerClock = 50.0;
    VX::Timer::SetClockSource(&BannerClock);
    VX::Timer::Initialize();
    Family& family = gFamilies[0];
    family.mAmmoPools.Add(0, 50);
    family.mAmmoPools.Add(1, 500);
    family.mResources.Reset({1, 3});
    family.mResources.Add(1, 250);
    ASSERT_TRUE(AmmoBar::Init(1, 148));
    ASSERT_TRUE(ResourceBar::Init());
    ASSERT_TRUE(OnScreenMessageList::Init(0, 384, 5, 1));
    ASSERT_TRUE(VisualTimer::Init(975, 450));
    ASSERT_TRUE(WinLose::Init(mWidth * 296 / 1024, mHeight * 313 / 768));
    gGameTime.SetStepLength(64);
    gGameTime.SetStep(0);
    AmmoBar::Update();
    ResourceBar::Update();
    for (const char* line : {"First of three", "Second of three", "Third of three"})
        OnScreenMessageList::AddMessage("%s", line);
    OnScreenMessageList::Update();
    VisualTimer::Start(300000, VisualTimer::MODE_COUNTDOWN);
    VisualTimer::Update();
    ASSERT_EQ(VisualTimer::GetLabel()->GetText(), "Time Remaining:05:00");
    Draw();

    const Rgb white{255, 255, 255}, red{255, 0, 0}, yellow{255, 250, 0}, black{0, 0, 0};
    // The white frame round the first bullet grade, none round the second.
    int x = 0, y = 0;
    PlaceOf(AmmoBar::GetMarker(0), &x, &y);
    EXPECT_TRUE(Near(At(x + 1, y + 20), white, 30)) << At(x + 1, y + 20).r;
    PlaceOf(AmmoBar::GetMarker(1), &x, &y);
    EXPECT_FALSE(Near(At(x + 1, y + 20), white, 30));
    // 50 bullets of the first grade in red, 500 of the second in white.
    PlaceOf(AmmoBar::GetRowLabel(3), &x, &y);
    EXPECT_TRUE(AnyIn(x, y, x + 36, y + 22, red, 60));
    PlaceOf(AmmoBar::GetRowLabel(4), &x, &y);
    EXPECT_TRUE(AnyIn(x, y, x + 36, y + 22, white, 30));
    EXPECT_FALSE(AnyIn(x, y, x + 36, y + 22, red, 60));
    // The resource bar at the right edge: one icon a produced good, its amount / 10.
    ASSERT_EQ(ResourceBar::GetGoods()->size(), 2u);
    EXPECT_EQ(ResourceBar::GetLabel(0)->GetText(), "25");
    PlaceOf(ResourceBar::GetButton(0), &x, &y);
    EXPECT_GT(x, mWidth - 64);
    EXPECT_FALSE(Near(At(x + 16, y + 16), black, 10)) << "the good's icon";

    // Three yellow lines, centred, from y 384 of 768 upwards; nothing above them.
    const int lineHeight = OnScreenMessageList::GetLineHeight();
    for (int k = 0; k <= 3; ++k)
    {
        const int top = (384 - k * lineHeight) * mHeight / 768;
        const int bottom = (384 - (k - 1) * lineHeight) * mHeight / 768;
        EXPECT_EQ(AnyIn(0, top, mWidth, bottom, yellow, 60), k < 3) << "line " << k;
    }

    // The timer's red text ends 15 pixels from the right edge, 318 from the bottom.
    PlaceOf(VisualTimer::GetLabel(), &x, &y);
    EXPECT_EQ(x + VisualTimer::GetLabel()->GetTextWidth(), mWidth - 15);
    EXPECT_EQ(y, mHeight - 318);
    EXPECT_TRUE(AnyIn(x, y, mWidth - 15, y + 24, red, 60));

    // The win banner: after four seconds its picture, the green band of
    // our win plate, stands in the middle of the screen.
    WinLose::Show(true, "You won");
    gBannerClock += 4.1;
    WinLose::Update();
    WinLose::Update();
    ASSERT_EQ(WinLose::GetState(), WinLose::STATE_SLAMMED);
    Draw();
    PlaceOf(WinLose::GetPicture(), &x, &y);
    EXPECT_NEAR(x + 256, mWidth / 2, 40);
    EXPECT_TRUE(Near(At(x + 10, y + 30), Rgb{40, 150, 40}, 40)) << At(x + 10, y + 30).g;
    EXPECT_TRUE(AnyIn(x + 100, y + 40, x + 412, y + 90, white, 30)) << "the word";

    WinLose::Destroy();
    VisualTimer::Destroy();
    OnScreenMessageList::Destroy();
    ResourceBar::Destroy();
    AmmoBar::Destroy();
    VX::Timer::Deinitialize();
    VX::Timer::SetClockSource(nullptr);
    VX::Timer::Initialize();
}
