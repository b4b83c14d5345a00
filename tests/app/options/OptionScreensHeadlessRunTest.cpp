/*
 * Runs the whole program through GameMain with a null renderer and scripted input, and checks what
 * the option screens do to the display mode and the ini files. Each test stores a set-up function
 * in the shell, then calls Run, which starts the program; when the menus run, the shell builds a
 * driver and lets that function queue steps. A step pairs a condition on the live menu objects
 * with an action such as a mouse move, press or key, so the order of the queue is the order of
 * play. The last step quits the program, and only then are the shell's copied results and the
 * files examined.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/Slider.h"
#include "app/GameMain.h"
#include "platform/input/ScriptedInput.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScriptedRunDriver.h"
#include "tests/support/TempFolder.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/lobby/JoinGameScreen.h"
#include "ui/options/DetailOptionsScreen.h"
#include "ui/options/DisplayOptionsScreen.h"
#include "ui/options/SoundOptions.h"

namespace
{
using Driver = TestSupport::ScriptedRunDriver;

// The real program with a person at the menus: the steps go into the driver
// at each pass of the menus.
class DrivenShell
{
public:
    // The driver lives on this stack frame, so its results are copied out before it goes and the
    // pointer is cleared. The set-up function runs before the menus do, which means the steps it
    // queues are called after it has returned.
    bool RunMenus(const MenuPass& menus)
    {
        Driver driver(gRootContainer);
        mDriver = &driver;
        mSetUp(driver);
        bool result = menus();
        mDone = driver.mDone;
        mGaveUpAt = driver.mGaveUpAt;
        mSteps = driver.mSteps.size();
        mDriver = nullptr;
        return result;
    }
    // Must be assigned before Run, since calling an empty std::function throws. What its steps
    // capture by reference has to outlive the run, so results belong in the test body and not in
    // the set-up function.
    std::function<void(Driver&)> mSetUp;
    Driver* mDriver = nullptr;
    std::vector<std::string> mDone;
    std::string mGaveUpAt;
    size_t mSteps = 0;
};

// Gives the middle in screen pixels, halves rounded down: a widget at x 100 that is 25 wide yields
// 112.
void Centre(VX::Widget* widget, int& x, int& y)
{
    int w = 0, h = 0;
    widget->GetAbsolutePosition(&x, &y);
    widget->GetSize(&w, &h);
    x += w / 2;
    y += h / 2;
}

// Scripted input takes relative moves, so the target is turned into a difference from the present
// position: from 100 to 596 is a move of 496. This lands exactly only at unit sensitivity, which
// OpeningDone sets, so a step using it must come after that condition has held.
void MoveMouseTo(int x, int y)
{
    PlatformInput::ScriptedInput::MoveMouse(x - int(gInput->mMouseX), y - int(gInput->mMouseY));
}

// Lets a step wait until a queued move has reached the input state, so that a press isn't made at
// the old position.
bool MouseAt(int x, int y) { return int(gInput->mMouseX) == x && int(gInput->mMouseY) == y; }

// An item of a column of the menu bar (0 PROFILE .. 3 OPTIONS): the mouse
// goes over the column so that its items show, then clicks the item.
void AddMenuItem(Driver& driver, const std::string& name, int column, int item, std::function<bool()> ready)
{
    // The caller's condition guards this first step only; the click queued after it needs no
    // condition of its own because the steps run in order.
    driver.Add(name + ": over the column", ready, [column]() {
        int w = 0, h = 0;
        gRenderer->GetScreenSize(&w, &h);
        // Columns are 132 apart and start 264 left of the middle; 64 more is about the middle of
        // one. On a screen 800 wide column 3 gives 400 - 264 + 396 + 64 = 596, and y 22 lies in
        // the bar itself.
        MoveMouseTo(w / 2 - 264 + column * 132 + 64, 6 + 16);
    });
    driver.AddClick(name, []() { return true; }, [column, item](int& x, int& y) {
        int w = 0, h = 0;
        gRenderer->GetScreenSize(&w, &h);
        x = w / 2 - 264 + column * 132 + 64;
        // Rows are 32 high and the bar takes the first, hence item + 1: item 2 is clicked at 6 +
        // 96 + 16 = 118.
        y = 6 + (item + 1) * 32 + 16;
    });
}

void AddOptionsItem(Driver& driver, const std::string& name, int item, std::function<bool()> ready)
{
    AddMenuItem(driver, name, 3, item, ready);
}

// Press and release go in together in one step, so no key is left held for the steps that follow.
void AddKey(Driver& driver, const std::string& name, int key, std::function<bool()> ready)
{
    driver.Add(name, ready, [key]() {
        PlatformInput::ScriptedInput::PressKey(key);
        PlatformInput::ScriptedInput::ReleaseKey(key);
    });
}

class OptionScreensHeadlessRun : public ::testing::Test
{
protected:
    // The volumes written here are the ones the sound test expects to read back after its
    // discarded change, so the two must be altered together.
    void SetUp() override
    {
        // The developer switch leaves the logos out.
        TestSupport::PrepareProgramFolder(mFolder, {"RendererNull.so", "[Sound]\nVolume=255\n", "[UI]\nDev=1\n",
                                                    "[Settings]\nMusicVolume=76\nSFXVolume=127\nSpeakVolume=255\n"});
        TestSupport::WriteFile("startup.vxscript", "\n");
    }
    void TearDown() override { unsetenv("TARNWICK_PROGRAM_DIR"); }

    // Input is reset on both sides of the run, so a button or key left down cannot leak into the
    // next one. A test may call this twice: the folder belongs to the fixture and keeps its files
    // between the calls.
    int Run()
    {
        PlatformInput::ScriptedInput::Reset();
        char program[] = "tarnwick";
        char* argv[] = {program, nullptr};
        int code = GameMain(1, argv, [this](const MenuPass& menus) { return mShell.RunMenus(menus); });
        PlatformInput::ScriptedInput::Reset();
        return code;
    }
    // The two fallback texts keep a missing key apart from a missing file in a failed comparison.
    static std::string ReadIni(const std::string& file, const std::string& section, const std::string& key)
    {
        VX::IniFile* ini = VX::IniFile::Open(file);
        std::string value = ini ? ini->GetValue(section, key, "<none>") : "<no file>";
        VX::IniFile::Close(ini);
        return value;
    }

    TestSupport::TempFolder mFolder{"optionsrun"};
    DrivenShell mShell;
};

// The opening animation is skipped once the menu runs: the screens are what
// is tried here. The profile scales mouse moves by its sensitivity; the
// scripted person moves at unit speed so that pixel targets are reached
// exactly.
bool OpeningDone()
{
    // This condition is asked repeatedly from the first pass on, when the menu or its root may not
    // exist yet, so both are checked before use. It also acts: each call on a visible menu skips
    // an unfinished opening and sets the sensitivity again.
    if (!gMainMenu || !gMainMenu->GetRoot() || !gMainMenu->GetRoot()->IsVisible())
        return false;
    if (MainMenu::GetOpeningState() != 4)
        MainMenu::SkipOpening();
    gInput->mMouseSensitivity = 1.0f;
    return MainMenu::GetOpeningState() == 4;
}
} // namespace

TEST_F(OptionScreensHeadlessRun, SoundSliderDiscardedByLeavingForGraphicsRestoresBothFiles)
{
    std::string masterDuringDrag;
    mShell.mSetUp = [&](Driver& driver) {
        AddOptionsItem(driver, "SOUND", 2, OpeningDone);
        // Press on the master thumb, drag it to the left end, let go.
        auto thumb = std::make_shared<std::pair<int, int>>();
        // The thumb's centre is found only when the step runs, as the slider doesn't exist
        // earlier. The shared pair carries it to the later steps, since a local of the set-up
        // function would be gone by then.
        driver.Add("to the master thumb", []() { return gMainMenu->GetSoundOptions() != nullptr; }, [thumb]() {
            Slider* slider = gMainMenu->GetSoundOptions()->GetMasterRow().GetSlider();
            Centre(reinterpret_cast<VX::Widget*>(slider->GetThumb()), thumb->first, thumb->second);
            MoveMouseTo(thumb->first, thumb->second);
        });
        driver.Add("press the thumb", [thumb]() { return MouseAt(thumb->first, thumb->second); },
                   []() { PlatformInput::ScriptedInput::PressMouseButton(0); });
        // The move goes 300 pixels left, meant to overshoot the track; the step after the release
        // waits for the value 0.
        driver.Add("drag left", []() { return true; }, [thumb]() { MoveMouseTo(thumb->first - 300, thumb->second); });
        driver.Add("let go", []() { return true; }, []() { PlatformInput::ScriptedInput::ReleaseMouseButton(0); });
        // The value must reach 0 before anything is confirmed. The string is only a mark that this
        // step ran, not a reading of the volume.
        driver.Add("heard at once", []() { return gMainMenu->GetSoundOptions()->GetMasterRow().GetValue() == 0; },
                   [&masterDuringDrag]() { masterDuringDrag = "pending"; });
        // Leaving with a change pending brings up the confirmation that the next step answers with
        // Return.
        AddOptionsItem(driver, "GRAPHICS", 1, []() { return gMainMenu->GetSoundOptions()->IsPending(); });
        AddKey(driver, "OK with Return", 28, []() { return gMainMenu->GetConfirmation() != nullptr; });
        driver.Add("graphics open", []() { return gMainMenu->GetDetailOptions() != nullptr; },
                   []() { VX::gSystem->Quit(); });
    };
    EXPECT_EQ(0, Run());
    EXPECT_EQ("", mShell.mGaveUpAt);
    // Catches a run that ended early without the driver giving up: every queued step has to be
    // done.
    EXPECT_EQ(mShell.mSteps, mShell.mDone.size());
    EXPECT_EQ("pending", masterDuringDrag);
    EXPECT_EQ("255", ReadIni("config/system.ini", "Sound", "Volume"));
    EXPECT_EQ("76", ReadIni("config/user.ini", "Settings", "MusicVolume"));
    EXPECT_EQ("127", ReadIni("config/user.ini", "Settings", "SFXVolume"));
    EXPECT_EQ("255", ReadIni("config/user.ini", "Settings", "SpeakVolume"));
}

TEST_F(OptionScreensHeadlessRun, DisplayResolutionAppliedAndAnsweredNoReturnsToTheOldMode)
{
    std::vector<int> before(4), changed(4), after(4);
    mShell.mSetUp = [&](Driver& driver) {
        AddOptionsItem(driver, "DISPLAY", 0, OpeningDone);
        driver.AddClick("resolution one step", [&before]() {
            if (!gMainMenu->GetDisplayOptions())
                return false;
            // The mode is read inside the condition because that is asked before the click, so the
            // old mode is caught before anything can change it.
            gRenderer->GetDisplayMode(&before[0], &before[1], &before[2], &before[3]);
            return true;
        }, [](int& x, int& y) {
            DisplayOptionsScreen* screen = gMainMenu->GetDisplayOptions();
            Slider* slider = screen->GetResolutionRow().GetSlider();
            int tx = 0, ty = 0;
            Centre(reinterpret_cast<VX::Widget*>(slider->GetThumb()), tx, ty);
            // Steps left only from the last value, where there is nothing to the right. With five
            // values, index 4 gives 5 >= 5 and goes left, while index 3 gives 4 >= 5 and goes
            // right.
            const bool last = screen->GetResolutionRow().GetValue() + 1 >= int(screen->GetResolutionRow().GetValues().size());
            x = last ? tx - 25 : tx + 25;
            y = ty;
        });
        driver.AddClick("APPLY", []() { return gMainMenu->GetDisplayOptions()->IsPending(); }, [](int& x, int& y) {
            Centre(gMainMenu->GetDisplayOptions()->GetApplyButton(), x, y);
        });
        // The tried mode is noted while the question still stands, before Escape is sent to answer
        // it.
        AddKey(driver, "NO with Escape", 1, [&changed]() {
            if (!gMainMenu->GetDisplayOptions()->GetKeepDialog())
                return false;
            gRenderer->GetDisplayMode(&changed[0], &changed[1], &changed[2], &changed[3]);
            return true;
        });
        driver.Add("back to the old mode", []() { return gMainMenu->GetDisplayOptions()->GetKeepDialog() == nullptr; },
                   [&after]() {
                       gRenderer->GetDisplayMode(&after[0], &after[1], &after[2], &after[3]);
                       VX::gSystem->Quit();
                   });
    };
    EXPECT_EQ(0, Run());
    EXPECT_EQ("", mShell.mGaveUpAt);
    EXPECT_EQ(mShell.mSteps, mShell.mDone.size());
    // Without this the next check would also pass if the resolution had never changed.
    EXPECT_NE(before, changed);
    EXPECT_EQ(before, after);
    // The null module stays the stored renderer.
    EXPECT_EQ("Renderers\\RendererNull.so", ReadIni("config/system.ini", "RendererFactory", "UsedRendererDLL"));
}

// A mode kept with YES is the next start's: the program is started again in
// the same folder and its window has the kept size, while the mode a NO
// answered stays only in the run that tried it.
TEST_F(OptionScreensHeadlessRun, AResolutionKeptWithYesIsTheOneTheNextStartOpensWith)
{
    std::vector<int> kept(4), nextStart(4);
    mShell.mSetUp = [&](Driver& driver) {
        AddOptionsItem(driver, "DISPLAY", 0, OpeningDone);
        driver.AddClick("resolution one step down", []() { return gMainMenu->GetDisplayOptions() != nullptr; },
                        [](int& x, int& y) {
                            Slider* slider = gMainMenu->GetDisplayOptions()->GetResolutionRow().GetSlider();
                            Centre(reinterpret_cast<VX::Widget*>(slider->GetThumb()), x, y);
                            // Always goes down, so the starting mode needs a smaller neighbour;
                            // the checks below expect that to be 800 by 600, held at indexes 1 and
                            // 2.
                            x -= 25;
                        });
        driver.AddClick("APPLY", []() { return gMainMenu->GetDisplayOptions()->IsPending(); }, [](int& x, int& y) {
            Centre(gMainMenu->GetDisplayOptions()->GetApplyButton(), x, y);
        });
        driver.AddClick("YES", []() { return gMainMenu->GetDisplayOptions()->GetKeepDialog() != nullptr; },
                        [](int& x, int& y) {
                            Centre(gMainMenu->GetDisplayOptions()->GetKeepDialog()->GetButtons()[0], x, y);
                        });
        driver.Add("kept", []() { return gMainMenu->GetDisplayOptions()->GetKeepDialog() == nullptr; }, [&kept]() {
            gRenderer->GetDisplayMode(&kept[0], &kept[1], &kept[2], &kept[3]);
            VX::gSystem->Quit();
        });
    };
    EXPECT_EQ(0, Run());
    EXPECT_EQ("", mShell.mGaveUpAt);
    EXPECT_EQ(mShell.mSteps, mShell.mDone.size());
    EXPECT_EQ(800, kept[1]);
    EXPECT_EQ(600, kept[2]);

    // Replaces the first run's steps. If this one never ran, the sizes would stay 0 and the checks
    // at the end would fail.
    mShell.mSetUp = [&](Driver& driver) {
        driver.Add("the menus of the next start", OpeningDone, [&nextStart]() {
            gRenderer->GetDisplayMode(&nextStart[0], &nextStart[1], &nextStart[2], &nextStart[3]);
            VX::gSystem->Quit();
        });
    };
    EXPECT_EQ(0, Run());
    EXPECT_EQ("", mShell.mGaveUpAt);
    EXPECT_EQ(800, nextStart[1]);
    EXPECT_EQ(600, nextStart[2]);
}

// The server browser lies over the menu's backdrop, its list reaching up under
// the menu bar; the OPTIONS column opened over it must still be seen and
// pressed whole: SOUND, over the list, opens the sound options.
TEST_F(OptionScreensHeadlessRun, TheOptionsColumnOpensOverTheServerBrowser)
{
    setenv("TARNWICK_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    bool listUnderSound = false;
    mShell.mSetUp = [&](Driver& driver) {
        AddMenuItem(driver, "JOIN GAME", 2, 0, OpeningDone);
        driver.Add("the search over", []() {
            return gJoinGameScreen != nullptr && gJoinGameScreen->GetList() != nullptr && !gJoinGameScreen->IsUpdating();
        }, [&listUnderSound]() {
            // The item's centre lies on the browser's own widgets (the
            // list's frame, its column heads): the case this is about.
            int w = 0, h = 0;
            gRenderer->GetScreenSize(&w, &h);
            // The same point AddMenuItem works out for column 3, item 2: -264 + 396 + 64 is 196
            // right of the middle. Both must change together if the menu's layout does.
            const int sx = w / 2 + 196, sy = 6 + 3 * 32 + 16;
            for (const Container::ChildNode& node : gJoinGameScreen->GetScreen()->GetChildren())
            {
                int x = 0, y = 0, cw = 0, ch = 0;
                node.child->GetAbsolutePosition(&x, &y);
                node.child->GetSize(&cw, &ch);
                // The right and bottom edges are excluded: a child at x 500 and 96 wide ends at
                // 595 and misses 596. One visible child under the point is enough.
                listUnderSound = listUnderSound || (node.child->IsVisible() && sx >= x && sx < x + cw && sy >= y &&
                                                    sy < y + ch);
            }
        });
        AddOptionsItem(driver, "SOUND", 2, []() { return true; });
        // The sound options appear only if the click went to the menu item and not to the browser
        // beneath it.
        driver.Add("sound options open", []() { return gMainMenu->GetSoundOptions() != nullptr; },
                   []() { VX::gSystem->Quit(); });
    };
    EXPECT_EQ(0, Run());
    unsetenv("TARNWICK_DISCOVERY_ADDRESS");
    EXPECT_EQ("", mShell.mGaveUpAt);
    EXPECT_EQ(mShell.mSteps, mShell.mDone.size());
    EXPECT_TRUE(listUnderSound) << "the server browser no longer lies under the SOUND item";
}
