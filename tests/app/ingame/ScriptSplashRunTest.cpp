// What a map's world script shows the player, in a skirmish played by the
// real program, headless, started from the menus: past the pre-simulation
// (a splash in it would hold the loading), the script gives the player's family its objective and a line on the
// message list, then puts a splash picture before the world. The world
// stands behind the picture from the step the script asked for it until the
// player presses "GO ON!", and goes on afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/System.h"
#include "engine/ui/Label.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/missions/CoreScriptLibrary.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/frontend/MenuButton.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/ingame/UnlockNotice.h"

namespace
{
using namespace SkirmishRun;

const char* const kMapIni = "Custom/splash/map.ini";
const char* const kWorldScript = "Custom/splash/world.lua";
const char* const kGoal = "Hold the quay until nightfall.";
const char* const kLine = "The dockers are watching you.";
const char* const kHeadline = "Nightfall on the quay";

// Once the run says the pre-simulation is over (the tag "SPLASH DUE"): the
// player's family is the first without the computer's hand; the tag written
// after the splash says the step the script asked for it in (the step the
// world counts while it takes it).
const char* const kRequests = R"(
while not rk.iswstagdefined("SPLASH DUE") do
  vx.wait()
end
local me = playerhelpers.human()
rk.setobjective(me, "Hold the quay until nightfall.")
rk.onscreenmessage(me, "The dockers are watching you.")
rk.splashscreen("data/user_interface/splash/docks_at_night.png", "Nightfall on the quay",
                "The quay is yours for the night.")
rk.definewstag("SPLASH ASKED " .. rk.gettimestep())
while true do
  vx.wait()
end
)";

struct Seen
{
    std::string goal;
    bool lineShown = false;
    int openedAt = -1;
    bool pausedWhenOpen = false;
    std::string headline;
    int standingAt = -1;
    int goneOnAt = -1;
};

int AskedAtStep()
{
    for (const std::string& tag : gWorldScriptTags)
        if (tag.compare(0, 13, "SPLASH ASKED ") == 0)
            return std::stoi(tag.substr(13));
    return -1;
}

class ScriptSplashRunTest : public RunFixture
{
protected:
    ScriptSplashRunTest() : RunFixture("scriptsplash") {}

    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        WriteCityWithWorldScript(kMapIni, kWorldScript, kRequests);
    }
};
} // namespace

TEST_F(ScriptSplashRunTest, TheWorldScriptsSplashHoldsTheWorldUntilThePlayerGoesOn)
{
    Seen seen;
    int asked = -1;
    DrivenShell shell([&](MenuDriver& driver) {
        OpenTheLobby(driver);
        ChooseLobbyMap(driver, kMapIni);
        ClickStart(driver);
        driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
        driver.Do("let the script go on", []() { gWorldScriptTags.push_back("SPLASH DUE"); });
        // The splash is handed to the interface during the script's call, so
        // it is up by the time the script's next line has run.
        driver.WaitFor("the script past its splash", []() { return AskedAtStep() >= 0; });
        driver.Do("look at the splash", [&]() {
            if (const std::deque<OnScreenMessageList::Line>* shown = OnScreenMessageList::GetLines())
                for (const OnScreenMessageList::Line& line : *shown)
                    seen.lineShown = seen.lineShown || line.mText == kLine;
            if (!gUnlockNotice.IsOpen())
            {
                VX::gSystem->ExecuteCommand("sys.quit");
                return;
            }
            seen.openedAt = gGameTime.GetStep();
            seen.pausedWhenOpen = g_pWorld != nullptr && g_pWorld->IsPaused();
            seen.headline = gUnlockNotice.GetHeadline() != nullptr ? gUnlockNotice.GetHeadline()->GetText() : "";
        });
        driver.WaitFor("sixty frames of the splash", [frames = 0]() mutable { return ++frames > 60; });
        driver.Do("note the step and the objective", [&]() {
            seen.standingAt = gGameTime.GetStep();
            seen.goal = gInGameLobby.GetObjectiveText() != nullptr ? gInGameLobby.GetObjectiveText()->GetText() : "";
            asked = AskedAtStep();
        });
        driver.Click("GO ON!", []() -> VX::Widget* { return gUnlockNotice.GetGoOnButton(); });
        driver.WaitFor("the world going on", [&]() {
            if (gUnlockNotice.IsOpen() || gGameTime.GetStep() < seen.standingAt + 10)
                return false;
            seen.goneOnAt = gGameTime.GetStep();
            return true;
        });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
    });
    const int code = Run("RendererNull.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_GE(seen.openedAt, 0) << "no splash up once the script had asked for it";
    EXPECT_EQ(kHeadline, seen.headline);
    EXPECT_TRUE(seen.lineShown);
    EXPECT_EQ(kGoal, seen.goal);
    // The world stood from the step the script asked in: that step ran to
    // its end, and no other step followed while the picture was up.
    EXPECT_TRUE(seen.pausedWhenOpen);
    ASSERT_GE(asked, 0);
    EXPECT_EQ(asked, seen.openedAt);
    EXPECT_EQ(seen.openedAt, seen.standingAt);
    EXPECT_GT(seen.goneOnAt, seen.standingAt);
}
