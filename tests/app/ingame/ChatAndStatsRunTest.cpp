// The real program plays a skirmish in a window of the OpenGL module under a
// virtual X server, and the player talks and looks at the standings with
// SDL's own key events: Return opens the chat line, the typed keys land in
// it, Return sends it and the program prints it as a received line; holding
// Tab shows the statistics window and letting go hides it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/ui/EditBox.h"
#include "game/core/KeyBindingTable.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/ingame/ChatBar.h"
#include "ui/ingame/StatsScreen.h"

namespace
{
using namespace SkirmishRun;

const int kReturn = 28;
// "ok" on the keyboard: O and K.
const int kKeyO = 24;
const int kKeyK = 37;

void PressKey(int code)
{
    TestSupport::SdlEventQueue::PushKey(code, true);
    TestSupport::SdlEventQueue::PushKey(code, false);
}

std::string ConsoleLog()
{
    std::ifstream in("console.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TalkPlay
{
    std::string typed;
    std::string nick;
    bool statsTopLineBlue = false;
};

// The window's top line: the statistics frame's light blue edge.
bool StatsTopLineShows()
{
    if (!gStatsScreen.IsVisible())
        return false;
    int width = 0, height = 0, x = 0, y = 0;
    const std::vector<unsigned char> frame = ReadFrame(&width, &height);
    ScreenPlaceOf(gStatsScreen.GetRoot(), &x, &y);
    const unsigned char* p = PixelAt(frame, width, height, x + 300, y);
    return p != nullptr && p[0] < 40 && p[1] > 170 && p[2] > 215;
}

void TalkAndLook(MenuDriver& driver, TalkPlay& play)
{
    StartRecordedSkirmish(driver, "talk.rec");
    driver.Do("Return", []() { PressKey(kReturn); });
    driver.WaitFor("the chat line open", []() { return gInGameChatBar.IsOpen(); });
    driver.Do("type ok", []() {
        PressKey(kKeyO);
        PressKey(kKeyK);
    });
    driver.WaitFor("the line holds what was typed", [&play]() {
        play.typed = gInGameChatBar.GetEditBox()->GetText();
        return play.typed == "ok";
    });
    driver.Do("Return again", [&play]() {
        play.nick = VX::gNetwork != nullptr ? VX::gNetwork->GetNick() : std::string();
        PressKey(kReturn);
    });
    driver.WaitFor("the line closed", []() { return !gInGameChatBar.IsOpen(); });
    driver.WaitFor("the line printed as a received one", [&play]() {
        return ConsoleLog().find("<" + play.nick + "> ok") != std::string::npos;
    });

    const int tab = gKeyBindingTable.GetCurrentKey(KeyBindingTable::STATS);
    driver.Do("hold Tab", [tab]() { TestSupport::SdlEventQueue::PushKey(tab, true); });
    driver.WaitFor("the statistics on the screen", [&play]() {
        play.statsTopLineBlue = StatsTopLineShows();
        return play.statsTopLineBlue;
    });
    driver.Do("let go of Tab", [tab]() { TestSupport::SdlEventQueue::PushKey(tab, false); });
    driver.WaitFor("the statistics gone", []() { return !gStatsScreen.IsVisible(); });
    driver.Do("play 20 steps more, then quit", []() {
        gGame->mQuitAfterSteps = gGameTime.GetStep() - gGame->mPreSimulationSteps + 20;
    });
}

class ChatAndStatsRunTest : public RunFixture
{
protected:
    ChatAndStatsRunTest() : RunFixture("talkrun") {}
};
} // namespace

TEST_F(ChatAndStatsRunTest, ReturnTypedKeysAndReturnPrintTheLineAndHoldingTabShowsTheStandings)
{
    TalkPlay play;
    DrivenShell shell([&play](MenuDriver& driver) { TalkAndLook(driver, play); });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "typed: '" << play.typed
                                                      << "' nick: " << play.nick;
    EXPECT_EQ(play.typed, "ok");
    EXPECT_TRUE(play.statsTopLineBlue);
}
