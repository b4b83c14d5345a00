// The danger a player must hear of, in a skirmish played by the real program,
// headless, started from the menus: a world script puts a rival's gunman with
// bullets beside the player's boss and a gunman of the player's family, and
// sends him first at the man, then at the boss. The message list says the man
// is lost, then that the boss is under attack, once for a run of hits, with
// the alarm and a mark on the minimap where the boss stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "game/core/UnitNotices.h"
#include "game/families/Family.h"
#include "game/missions/CoreScriptLibrary.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/ingame/OnScreenMessageList.h"

namespace
{
using namespace SkirmishRun;

// A custom map's Lua script stages the fight while driver steps in the test poll the running game,
// and the two keep in step through world script tags. The test pushes one tag to release the
// script, and the script defines another once its wait for the man's death is over. On the way, a
// watcher gathers message texts and counts drops in the boss's hit points. The assertions run
// after the program has quit, on what was gathered and on the console log.
const char* const kMapIni = "Custom/danger/map.ini";
const char* const kWorldScript = "Custom/danger/world.lua";

// The first family not played by the computer becomes me, and the first other one becomes rival.
// Emptying my ammo pools keeps the boss and his man from shooting back, while 1000 in each rival
// pool keeps the shooter firing. The damage loop repeats while more than 2 points are left, so a
// man at 100 who takes the full 99 stops at 1. The wait for his death ends after 2000 rounds at
// the latest, so MAN DOWN alone does not prove that he fell.
const char* const kDanger = R"(
local each = playerhelpers.each
while not rk.iswstagdefined("DANGER DUE") do
  vx.wait()
end
local me
local rival
each(family.getfamilies(), function(f)
  family.setautoattack(f, false)
  local info = family.getplayerinfo(f)
  if me == nil and info ~= nil and not info.ai then
    me = f
  elseif rival == nil then
    rival = f
  end
end)
local capo = family.getcapo(me)
local x, z = character.getposition(capo)
for pool = 0, 5 do
  family.useammo(me, pool, family.getammopoolvalue(me, pool))
  family.addammo(rival, pool, 1000)
end
local man = world.activatecharacter("GUNMAN")
family.addsoldier(me, man)
charactercmd.setposition(man, map.getnearestwalkable(x + 1.5, z))
local shooter = world.activatecharacter("GUNMAN")
family.addsoldier(rival, shooter)
charactercmd.setposition(shooter, map.getnearestwalkable(x + 3, z + 1.5))
-- A hit point or two left: the man falls to the first shots.
for n = 1, 30 do
  if character.getlife(man) > 2 then
    charactercmd.damage(man, character.getlife(man) - 1)
  end
end
charactercmd.characterclick(rival, shooter, man, true)
local waited = 0
while character.getlife(man) > 0 and waited < 2000 do
  vx.wait()
  waited = waited + 1
end
rk.definewstag("MAN DOWN")
charactercmd.characterclick(rival, shooter, capo, true)
while true do
  vx.wait()
end
)";

bool Tagged(const std::string& tag)
{
    return std::find(gWorldScriptTags.begin(), gWorldScriptTags.end(), tag) != gWorldScriptTags.end();
}

struct Watched
{
    // Each different text once, in the order first seen; a text stays here after it has left the
    // screen.
    std::vector<std::string> lines;
    std::string boss;
    // -1 until the first reading, which only sets the baseline and is no hit.
    int bossLife = -1;
    int hits = 0;

    void Look()
    {
        if (const std::deque<OnScreenMessageList::Line>* shown = OnScreenMessageList::GetLines())
            for (const OnScreenMessageList::Line& line : *shown)
                if (std::find(lines.begin(), lines.end(), line.mText) == lines.end())
                    lines.push_back(line.mText);
    }
    bool Saw(const std::string& text) const { return std::find(lines.begin(), lines.end(), text) != lines.end(); }
    // Counts the hits the boss takes, by his hit points going down.
    void CountHits()
    {
        const Character* capo = gFamilies[g_pWorld->GetLocalPlayerNumber()].GetCapo();
        if (capo == nullptr)
            return;
        const int life = capo->GetHitPoints();
        // Readings of 100, 90, 90 and 70 make two hits. Several shots between two looks count as
        // one.
        if (bossLife >= 0 && life < bossLife)
            ++hits;
        bossLife = life;
    }
};

// Counts occurrences that do not overlap. The part must not be empty, because the search moves on
// by its length.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A prefix is enough, so the caller need not know what follows it in the notice.
bool Noticed(const std::string& prefix)
{
    for (const std::string& notice : UnitNotices::GetNotices())
        if (notice.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

class DangerNoticesRunTest : public RunFixture
{
protected:
    DangerNoticesRunTest() : RunFixture("dangernotices") {}

    void SetUp() override
    {
        RunFixture::SetUp();
        // A skip in the base set-up only returns from that function, so it has to be checked again
        // here.
        if (IsSkipped())
            return;
        WriteCityWithWorldScript(kMapIni, kWorldScript, kDanger);
    }
};
} // namespace

TEST_F(DangerNoticesRunTest, AFallenManAndTheBossUnderFireReachTheMessageListWithTheAlarmAndTheMinimap)
{
    // The driver's steps write to these locals by reference, so they must outlive the run.
    Watched watched;
    std::string underAttack;
    bool alarm = false;
    bool marker = false;
    int firstHitStep = -1;
    DrivenShell shell([&](MenuDriver& driver) {
        OpenTheLobby(driver);
        ChooseLobbyMap(driver, kMapIni);
        ClickStart(driver);
        driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
        driver.Do("let the script go on", [&]() {
            watched.boss = gFamilies[g_pWorld->GetLocalPlayerNumber()].GetCapo()->GetName();
            underAttack = watched.boss + " is under attack!";
            // Old notices go before the tag releases the script, so an alarm or marker found later
            // belongs to this fight.
            UnitNotices::Clear();
            gWorldScriptTags.push_back("DANGER DUE");
        });
        driver.WaitFor("the man down and his loss on the message list", [&]() {
            watched.Look();
            return Tagged("MAN DOWN") && watched.Saw("You've lost a Gunman!");
        });
        driver.WaitFor("the boss hit and the warning on the message list", [&]() {
            watched.Look();
            watched.CountHits();
            if (watched.hits > 0 && firstHitStep < 0)
                firstHitStep = gGameTime.GetStep();
            if (!watched.Saw(underAttack))
                return false;
            // Read in the same step that first sees the warning.
            alarm = Noticed("sample data/sound/fx/alarm.wav");
            marker = Noticed("marker ");
            return true;
        });
        // A few more hits within the next seconds tell him nothing new.
        driver.WaitFor("three more hits", [&]() {
            watched.Look();
            watched.CountHits();
            // Four hits are the first and three more. Otherwise the wait ends by game time: with a
            // first hit at step 500, at step 621.
            return watched.hits >= 4 || gGameTime.GetStep() > firstHitStep + 120;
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
                                                      << seen;
    EXPECT_TRUE(alarm);
    EXPECT_TRUE(marker);
    // At least two hits are needed, or a single warning would prove nothing about repeats.
    EXPECT_GE(watched.hits, 2) << seen;
    // Counted in the console log because the watcher keeps equal texts only once and would hide a
    // second warning.
    EXPECT_EQ(1u, Count(console, underAttack)) << seen;
}
