/*
 * Exercises the display options page against a renderer whose modes are tables and a clock that
 * moves only when a test moves it. The fixture tests open the page through the main menu, change
 * rows and click APPLY, then check the recorded SetDisplayMode calls, the live gamma and
 * brightness or the stored ini values. Dialogs are answered by writing mResult, which takes effect
 * in the next Frame. The fixture replaces gRenderer, the timer's clock source and the renderer
 * search path, and undoes this in TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Timer.h"
#include "engine/render/RendererFactory.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/core/RenderOptions.h"
#include "tests/ui/options/DisplayModeRenderer.h"
#include "tests/ui/options/OptionsFixture.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/options/DisplayOptionsScreen.h"

namespace
{
// Counted in seconds. It is a global because the clock source is a plain function with no object
// to read it from.
double gNow = 100.0;
double TestClock() { return gNow; }

class DisplayOptionsScreenTest : public OptionsTest::OptionsFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, so that the table renderer wraps the gRenderer in place after it.
        // The clock source is set before Timer::Initialize, so that the timer starts on the test
        // clock.
        OptionsTest::OptionsFixture::SetUp();
        gNow = 100.0;
        VX::Timer::SetClockSource(TestClock);
        VX::Timer::Initialize();
        mRenderer.reset(new OptionsTest::DisplayModeRenderer());
        // Only depth index 1 gets modes. 1024 x 768, the renderer's current mode, sits in the
        // middle, so a test can step either way from it.
        mRenderer->mModes[1] = {{800, 600}, {1024, 768}, {1280, 1024}};
        mRenderer->mRates[{800, 600}] = {60, 75};
        mRenderer->mRates[{1024, 768}] = {60, 75};
        mRenderer->mRates[{1280, 1024}] = {60};
        // The renderer folder holds the game's two modules, as it is laid out.
        mSearchPath = VX::RendererFactory::GetSearchPath();
        std::filesystem::create_directories(mModules.Path());
        // The files hold no real module, only a name to be found. RendererD3D.so is not among
        // them, which is why choosing it is refused in a test below.
        for (const char* module : {"RendererNull.so", "RendererOGL.so"})
            std::ofstream(mModules.Path() + "/" + module) << "module";
        VX::RendererFactory::SetSearchPath(mModules.Path() + "/");
    }
    void TearDown() override
    {
        // Leaves the options page first, while the table renderer is still there for it. Then
        // gRenderer goes back, and the timer is closed before it loses its test clock.
        MainMenu::PrePlayButtonCallback(MainMenu::BTN_PROFILE, 2);
        mRenderer.reset();
        VX::RendererFactory::SetSearchPath(mSearchPath);
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
        OptionsTest::OptionsFixture::TearDown();
    }
    DisplayOptionsScreen* Open()
    {
        MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 0);
        return gMainMenu->GetDisplayOptions();
    }
    // Held by pointer so that TearDown can end it before the base fixture's TearDown; as a plain
    // member it would live until the fixture is destroyed.
    std::unique_ptr<OptionsTest::DisplayModeRenderer> mRenderer;
    std::string mSearchPath;
    // A folder of its own outside the working folder, gone with the test.
    struct ModuleFolder
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        std::string mPath = (std::filesystem::temp_directory_path() /
                             ("tarnwick_modules_" + std::to_string(::getpid())))
                                .string();
        const std::string& Path() const { return mPath; }
        ~ModuleFolder()
        {
            // The overload with an error code reports a failed removal instead of throwing, which
            // in a destructor would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(mPath, ignored);
        }
    } mModules;
};
} // namespace

TEST(DisplayOptionsSteps, GammaAndBrightnessStepsAndBack)
{
    struct
    {
        int step;
        // Gamma is 0.55 + 0.075 per step and brightness -0.09 + 0.015 per step, so step 6 gives
        // the 1.0 and 0.0 the page starts with: 0.55 + 6 * 0.075 = 1.0.
        float gamma, brightness;
    } const cases[] = {{0, 0.55f, -0.09f}, {6, 1.0f, 0.0f}, {10, 1.3f, 0.06f}, {20, 2.05f, 0.21f}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(c.gamma, DisplayOptionsScreen::GammaForStep(c.step), 1e-5f) << c.step;
        EXPECT_NEAR(c.brightness, DisplayOptionsScreen::BrightnessForStep(c.step), 1e-5f) << c.step;
        EXPECT_EQ(c.step, DisplayOptionsScreen::StepForGamma(DisplayOptionsScreen::GammaForStep(c.step)));
        EXPECT_EQ(c.step, DisplayOptionsScreen::StepForBrightness(DisplayOptionsScreen::BrightnessForStep(c.step)));
    }
    // Each of the 21 steps must survive the way to a float and back, where a conversion that cut
    // instead of rounding could lose one.
    for (int step = 0; step <= 20; ++step)
    {
        EXPECT_EQ(step, DisplayOptionsScreen::StepForGamma(DisplayOptionsScreen::GammaForStep(step)));
        EXPECT_EQ(step, DisplayOptionsScreen::StepForBrightness(DisplayOptionsScreen::BrightnessForStep(step)));
    }
    // Stored values outside the rows are held to their ends.
    EXPECT_EQ(20, DisplayOptionsScreen::StepForGamma(9.0f));
    EXPECT_EQ(0, DisplayOptionsScreen::StepForGamma(-3.0f));
    EXPECT_EQ(20, DisplayOptionsScreen::StepForBrightness(0.9f));
    EXPECT_EQ(0, DisplayOptionsScreen::StepForBrightness(-0.5f));
}

TEST_F(DisplayOptionsScreenTest, RowsShowTheRenderersModesAndTheStoredModuleIsKeptByAGammaChange)
{
    // Has to be written before Open, since the renderer row is set from the stored module.
    TestSupport::WriteFile("config/system.ini", "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n");
    // 75 is among the rates of the current 1024 x 768, so the row can show it.
    mRenderer->mRefresh = 75;
    DisplayOptionsScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    // No 16-bit modes: only "32 BIT", at step 0.
    ASSERT_EQ(1u, screen->GetDepthRow().GetValues().size());
    EXPECT_EQ("32 BIT", screen->GetDepthRow().GetValues()[0]);
    EXPECT_EQ(1, screen->GetResolutionRow().GetValue());
    EXPECT_EQ("1024 X 768", screen->GetResolutionRow().GetValueText()->GetText());
    EXPECT_EQ("75 Hz", screen->GetRefreshRow().GetValueText()->GetText());
    // Step 0 stands for RendererD3D.so and step 1 for RendererOGL.so; the stored RendererNull.so
    // also shows at step 1.
    EXPECT_EQ(1, screen->GetRendererRow().GetValue());
    EXPECT_EQ("1.00", screen->GetGammaRow().GetValueText()->GetText());
    EXPECT_EQ("0.000", screen->GetBrightnessRow().GetValueText()->GetText());
    // The game has no Direct3D module: the choice is refused with a notice
    // and the row goes back to the renderer in use, with nothing to restart
    // for and nothing stored.
    Click(screen->GetRendererRow().GetFirstButton());
    Frame();
    EXPECT_EQ(1, screen->GetRendererRow().GetValue());
    ASSERT_NE(nullptr, screen->GetRefusedNotice());
    EXPECT_EQ(nullptr, screen->GetRestartNotice());
    EXPECT_FALSE(screen->IsPending());
    screen->GetRefusedNotice()->mResult = 0;
    Frame();
    EXPECT_EQ(nullptr, screen->GetRefusedNotice());
    EXPECT_EQ("Renderers\\RendererNull.so", ReadIni("config/system.ini", "RendererFactory", "UsedRendererDLL"));

    // Gamma is live while its slider moves, and APPLY asks nothing for it.
    StepRow(screen->GetGammaRow(), true);
    // One step up from 6: 0.55 + 7 * 0.075 = 1.075.
    EXPECT_NEAR(1.075f, gRenderOptions.GetGamma(), 1e-5f);
    EXPECT_TRUE(screen->GetApplyButton()->IsEnabled());
    Frame();
    EXPECT_EQ(nullptr, screen->GetRestartNotice());
    Click(screen->GetApplyButton());
    // Gamma alone needs no mode switch, so there is no new mode to ask about.
    EXPECT_EQ(nullptr, screen->GetKeepDialog());
    EXPECT_TRUE(mRenderer->mSetModes.empty());
    EXPECT_FALSE(screen->IsPending());
    // The row shows step 1, but as long as it is untouched APPLY must not turn the stored
    // RendererNull.so into RendererOGL.so.
    EXPECT_EQ("Renderers\\RendererNull.so", ReadIni("config/system.ini", "RendererFactory", "UsedRendererDLL"));
    // Only the first five characters are compared, as the stored text may carry more digits of the
    // float.
    EXPECT_EQ("1.075", ReadIni("config/renderoptions.ini", "Display", "Gamma").substr(0, 5));
}

TEST_F(DisplayOptionsScreenTest, ANewModeUnansweredForSevenSecondsReturnsToTheOldOne)
{
    DisplayOptionsScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    StepRow(screen->GetResolutionRow(), true);
    EXPECT_EQ("1280 X 1024", (Frame(), screen->GetResolutionRow().GetValueText()->GetText()));
    Click(screen->GetApplyButton());
    ASSERT_EQ(1u, mRenderer->mSetModes.size());
    EXPECT_EQ((std::vector<int>{1, 1280, 1024, 60}), mRenderer->mSetModes[0]);
    ASSERT_NE(nullptr, screen->GetKeepDialog());
    EXPECT_EQ(MessageDialog::KIND_YES_NO, screen->GetKeepDialog()->GetDialogKind());

    // 6.9 seconds is just inside the limit; the further 0.1 brings the wait to 7.0, and the frame
    // after it has to go back without an answer.
    gNow += 6.9;
    Frame();
    ASSERT_NE(nullptr, screen->GetKeepDialog());
    EXPECT_EQ(1u, mRenderer->mSetModes.size());
    gNow += 0.1;
    Frame();
    EXPECT_EQ(nullptr, screen->GetKeepDialog());
    // The return is a second SetDisplayMode with the mode from before, so the count goes to 2.
    ASSERT_EQ(2u, mRenderer->mSetModes.size());
    EXPECT_EQ((std::vector<int>{1, 1024, 768, 60}), mRenderer->mSetModes[1]);
    EXPECT_EQ("1024 X 768", screen->GetResolutionRow().GetValueText()->GetText());
}

TEST_F(DisplayOptionsScreenTest, AKeptModeStaysAndNoKeepsTheOld)
{
    DisplayOptionsScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    StepRow(screen->GetResolutionRow(), false);
    Click(screen->GetApplyButton());
    ASSERT_NE(nullptr, screen->GetKeepDialog());
    // In this dialog 2 keeps the new mode and 3, further down, refuses it.
    screen->GetKeepDialog()->mResult = 2;
    Frame();
    // Far past the seven seconds: once the question is answered, the clock must not bring the old
    // mode back.
    gNow += 30.0;
    Frame();
    EXPECT_EQ(1u, mRenderer->mSetModes.size());
    EXPECT_EQ(800, mRenderer->mWidth);

    // Up from 800 x 600, which is now the mode to go back to.
    StepRow(screen->GetResolutionRow(), true);
    Click(screen->GetApplyButton());
    ASSERT_NE(nullptr, screen->GetKeepDialog());
    screen->GetKeepDialog()->mResult = 3;
    Frame();
    EXPECT_EQ(800, mRenderer->mWidth);
    // 800 x 600 kept, 1024 x 768 tried, 800 x 600 again: three calls in all.
    EXPECT_EQ(3u, mRenderer->mSetModes.size());
}

TEST_F(DisplayOptionsScreenTest, EmptyListsAndRateZeroShowNotAvailableAndSetNoMode)
{
    // A single rate of 0 is not an empty list: the renderer reports a count of 1, yet the row has
    // no rate to show.
    mRenderer->mRates[{1024, 768}] = {0};
    mRenderer->mRefresh = 0;
    DisplayOptionsScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ("N/A", screen->GetRefreshRow().GetValueText()->GetText());
    EXPECT_FALSE(DisplayOptionsScreen::HasRefreshRates());
    // Leaves the page so that the next Open reads the changed table.
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_PROFILE, 2);

    // Depth 0 was empty from the start, so now no depth has a mode.
    mRenderer->mModes[1].clear();
    screen = Open();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ("N/A", screen->GetResolutionRow().GetValueText()->GetText());
    EXPECT_EQ("N/A", screen->GetRefreshRow().GetValueText()->GetText());
    // Gives APPLY something to do, which must not lead to a SetDisplayMode when there is no mode
    // to choose.
    StepRow(screen->GetGammaRow(), true);
    Click(screen->GetApplyButton());
    EXPECT_TRUE(mRenderer->mSetModes.empty());
    EXPECT_EQ(nullptr, screen->GetKeepDialog());
}

TEST_F(DisplayOptionsScreenTest, LeavingWithAPendingChangeRestoresGammaAndBrightness)
{
    DisplayOptionsScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    StepRow(screen->GetBrightnessRow(), true);
    StepRow(screen->GetGammaRow(), false);
    Frame();
    // Step 7 of the row, -0.09 + 7 * 0.015 = 0.015, is live before APPLY.
    EXPECT_NEAR(0.015f, gRenderOptions.GetBrightness(), 1e-5f);
    // With a change pending the menu asks before it switches; the move to index 2, the sound
    // options, is checked once the question is answered.
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 2);
    ASSERT_NE(nullptr, gMainMenu->GetConfirmation());
    EXPECT_EQ("Discard changes?", gMainMenu->GetConfirmation()->GetTextLabel()->GetText());
    // 0 agrees to discard in this dialog, unlike the 2 and 3 of the question about a mode.
    gMainMenu->GetConfirmation()->mResult = 0;
    Frame();
    EXPECT_EQ(nullptr, gMainMenu->GetDisplayOptions());
    EXPECT_NE(nullptr, gMainMenu->GetSoundOptions());
    EXPECT_FLOAT_EQ(0.0f, gRenderOptions.GetBrightness());
    EXPECT_FLOAT_EQ(1.0f, gRenderOptions.GetGamma());
}

TEST_F(DisplayOptionsScreenTest, ChoosingTheStoredRendererAgainAfterARestartNoticeWritesTheModule)
{
    TestSupport::WriteFile("config/system.ini", "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererD3D.so\n");
    DisplayOptionsScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    // The row follows the stored name, although the module folder has no such file.
    EXPECT_EQ(0, screen->GetRendererRow().GetValue());
    Click(screen->GetRendererRow().GetSecondButton());
    Frame();
    // RendererOGL.so is in the folder, so this choice brings the restart notice instead of a
    // refusal.
    ASSERT_NE(nullptr, screen->GetRestartNotice());
    EXPECT_TRUE(screen->IsPending());
    screen->GetRestartNotice()->mResult = 0;
    Frame();
    EXPECT_EQ(nullptr, screen->GetRestartNotice());
    Click(screen->GetApplyButton());
    EXPECT_EQ("Renderers\\RendererOGL.so", ReadIni("config/system.ini", "RendererFactory", "UsedRendererDLL"));
}

TEST_F(DisplayOptionsScreenTest, AModeTheRendererCannotGiveIsRefusedAndTheOldOneStays)
{
    // The size stays in mModes, so the row still offers it; only the switch fails.
    mRenderer->mRefused = {{1280, 1024}};
    DisplayOptionsScreen* screen = Open();
    ASSERT_NE(nullptr, screen);
    StepRow(screen->GetResolutionRow(), true);
    Click(screen->GetApplyButton());
    // Tried, then the old mode again at once; no question to keep a mode
    // that is not there, a notice instead.
    ASSERT_EQ(2u, mRenderer->mSetModes.size());
    // Entry 0 is the refused attempt, which the renderer records as well; entry 1 is the return.
    EXPECT_EQ((std::vector<int>{1, 1024, 768, 60}), mRenderer->mSetModes[1]);
    EXPECT_EQ(1024, mRenderer->mWidth);
    EXPECT_EQ(nullptr, screen->GetKeepDialog());
    ASSERT_NE(nullptr, screen->GetRefusedNotice());
    // The notice has to name the mode that failed, written as the row writes it.
    EXPECT_NE(std::string::npos, screen->GetRefusedNotice()->GetTextLabel()->GetText().find("1280 X 1024"));
    EXPECT_EQ("1024 X 768", screen->GetResolutionRow().GetValueText()->GetText());
    EXPECT_FALSE(screen->IsPending());
}
