// A family's notices of the world step, as the player sees them, in a
// skirmish played by the real program, headless, started from the menus: the
// map's world script takes the player's safehouses from the family and, a few
// seconds later, gives one back. The message list says the main safehouse is
// lost, the countdown to the family's end runs, then the list says a safehouse
// is taken and the countdown is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "game/sim/GameTime.h"
#include "game/families/FamilyRules.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/ingame/VisualTimer.h"
#include "ui/lobby/MapSelect.h"

namespace
{
using namespace SkirmishRun;

const char* const kMapIni = "Custom/safehouse/map.ini";
const char* const kWorldScript = "Custom/safehouse/world.lua";
const char* const kLost = "You've lost your main safehouse!";
const char* const kTaken = "You've taken a safehouse!";

// Past the pre-simulation the player's family sells every safehouse it owns
// (the family would end when the countdown runs out, which the script turns
// off), waits five seconds of the game and buys the first one back.
const char* const kSafehouses = R"(
local each = playerhelpers.each
while rk.gettimestep() < 340 do
  vx.wait()
end
world.winlose_checksafehouselost(false)
local me = playerhelpers.human()
local sold = {}
each(family.getownedbuildings(me), function(b)
  if building.getbusinesskind(b) == "SAFEHOUSE" then
    sold[#sold + 1] = b
  end
end)
for _, b in ipairs(sold) do
  buildingcmd.buildingsell(b)
end
local sale = rk.getgametime()
while rk.getgametime() < sale + 5000 do
  vx.wait()
end
buildingcmd.buildingbuy(sold[1], me)
while true do
  vx.wait()
end
)";

// What the player saw, frame by frame: each text on the message list in the
// order it first showed, and whether the countdown showed.
struct Watched
{
    std::vector<std::string> lines;
    bool timerShown = false;
    // Each turn of the countdown, on or off, with the step it was seen in.
    std::string turns;

    void LookAtTheCountdown()
    {
        if (VisualTimer::IsVisible() == timerShown)
            return;
        timerShown = !timerShown;
        turns += std::string(timerShown ? "on" : "off") + " at step " + std::to_string(gGameTime.GetStep()) + "\n";
    }

    void Look()
    {
        if (const std::deque<OnScreenMessageList::Line>* shown = OnScreenMessageList::GetLines())
            for (const OnScreenMessageList::Line& line : *shown)
                if (std::find(lines.begin(), lines.end(), line.mText) == lines.end())
                    lines.push_back(line.mText);
    }
    bool Saw(const std::string& text) const { return std::find(lines.begin(), lines.end(), text) != lines.end(); }
};

size_t Occurrences(const std::string& text, const std::string& part, size_t* first)
{
    size_t count = 0;
    *first = std::string::npos;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    {
        if (count == 0)
            *first = at;
        ++count;
    }
    return count;
}

class SafehouseNoticesRunTest : public RunFixture
{
protected:
    SafehouseNoticesRunTest() : RunFixture("safehousenotices") {}

    // The sample city under a custom map's name, with the script as its world
    // script and no computer family to disturb the player's.
    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        WriteCityWithWorldScript(kMapIni, kWorldScript, kSafehouses);
    }
};
} // namespace

TEST_F(SafehouseNoticesRunTest, TheLostAndRetakenSafehouseReachTheMessageListAndTheCountdownOnceAndInOrder)
{
    // The lines as the player's language has them, once the program has
    // read its texts.
    std::string lost;
    std::string taken;
    Watched watched;
    DrivenShell shell([&](MenuDriver& driver) {
        OpenTheLobby(driver);
        ChooseLobbyMap(driver, kMapIni);
        ClickStart(driver);
        driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
        driver.Do("read the notices' texts", [&]() {
            lost = FamilyRules::Text(kLost);
            taken = FamilyRules::Text(kTaken);
        });
        driver.WaitFor("the lost safehouse on the message list and the countdown running", [&]() {
            watched.Look();
            watched.LookAtTheCountdown();
            return watched.Saw(lost) && VisualTimer::IsVisible();
        });
        driver.WaitFor("the retaken safehouse on the message list and the countdown gone", [&]() {
            watched.Look();
            watched.LookAtTheCountdown();
            return watched.Saw(taken) && !VisualTimer::IsVisible();
        });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
    });
    const int code = Run("RendererNull.so", shell);
    const std::string console = TestSupport::ReadFile("console.log");
    std::string seen;
    for (const std::string& line : watched.lines)
        seen += "  " + line + "\n";

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "lines seen:\n"
                                                      << seen << "the countdown:\n" << watched.turns;
    // The countdown came on once and went off once.
    EXPECT_EQ(0u, watched.turns.find("on at step ")) << watched.turns;
    EXPECT_EQ(2, std::count(watched.turns.begin(), watched.turns.end(), '\n')) << watched.turns;
    // The list shows the loss before the retaking.
    const auto at = [&watched](const std::string& text) {
        return std::find(watched.lines.begin(), watched.lines.end(), text) - watched.lines.begin();
    };
    EXPECT_LT(at(lost), at(taken));
    // The list echoes every line it adds to the console: each notice was
    // added once, the loss first.
    size_t lostAt = 0, takenAt = 0;
    EXPECT_EQ(1u, Occurrences(console, lost, &lostAt)) << console;
    EXPECT_EQ(1u, Occurrences(console, taken, &takenAt)) << console;
    EXPECT_LT(lostAt, takenAt);
}
