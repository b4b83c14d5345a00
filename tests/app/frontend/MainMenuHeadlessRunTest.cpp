/*
 * Runs the whole game once, from GameMain to its exit code, and checks that the quit item and its
 * question end it properly. A Lua script written into the program folder moves the mouse and
 * clicks, while a widget under the root container answers the question from inside the drawing of
 * a frame. GameMain hands the menu pass to the shell, which wraps it so that the widget lives just
 * as long as the menus run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ui/Container.h"
#include "app/GameMain.h"
#include "platform/input/ScriptedInput.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"
#include "ui/frontend/MainMenu.h"

namespace
{
// Answers the quit question with Return through the scripted keyboard, the
// first frame it is drawn.
class QuitAnswerer : public VX::Widget
{
public:
    explicit QuitAnswerer(Container* parent) : VX::Widget(parent) { SetVisible(true); }
    void Draw(int, int) override
    {
        if (mAnswered || !gMainMenu->GetQuitQuestion())
            return;
        // Set before the key goes out, so that later frames press nothing more while the question
        // is still up.
        mAnswered = true;
        PlatformInput::ScriptedInput::PressKey(28);
        PlatformInput::ScriptedInput::ReleaseKey(28);
    }
    bool HitTest(int, int) override { return false; }
    bool mAnswered = false;
};

class AnsweringShell
{
public:
    bool RunMenus(const MenuPass& menus)
    {
        QuitAnswerer answerer(gRootContainer);
        ++mRuns;
        bool result = menus();
        // Copied while the widget still exists; it is destroyed when this function returns.
        mAnswered = answerer.mAnswered;
        return result;
    }
    int mRuns = 0;
    bool mAnswered = false;
};

// The opening lasts pi/4 + pi/6 + pi/2 seconds and the panels ignore the mouse
// until it ends; the items show while the mouse is over their panel.
const char* const kScript = R"(
local t0 = vx.gettime()
while vx.gettime() - t0 < 3.2 do vx.wait() end
local w, h = vx.getscreensize()
local x = w / 2 + 132 + 64
vx.setmousepos(x, 6 + 16)
vx.wait()
vx.setmousepos(x, 6 + 5 * 32 + 16)
vx.wait()
vx.leftclick(x, 6 + 5 * 32 + 16)
vx.cprint("quit clicked")
)";
} // namespace

TEST(MainMenuHeadlessRun, ScriptClicksQuitAndTheKeyboardConfirmsIt)
{
    TestSupport::TempFolder folder("menurun");
    TestSupport::PrepareProgramFolder(folder, {"RendererNull.so", "", "[UI]\nDev=1\n"});
    TestSupport::WriteFile("menu.lua", kScript);
    TestSupport::WriteFile("startup.vxscript", "sys.luascript menu.lua\n");

    AnsweringShell shell;
    // Reset before and after the run, so that no scripted key passes from one test to another.
    PlatformInput::ScriptedInput::Reset();
    char program[] = "tarnwick";
    char* argv[] = {program, nullptr};
    int code = GameMain(1, argv, [&shell](const MenuPass& menus) { return shell.RunMenus(menus); });
    PlatformInput::ScriptedInput::Reset();
    unsetenv("TARNWICK_PROGRAM_DIR");

    EXPECT_EQ(0, code);
    EXPECT_EQ(1, shell.mRuns);
    EXPECT_TRUE(shell.mAnswered);
    std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("quit clicked"));
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}
