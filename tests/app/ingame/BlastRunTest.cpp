// A rocket's blast in a skirmish played by the real program, headless,
// started from the menus: a world script puts a bazooka man of the player's
// family and a rival's gunman on the road and sends the one at the other. The
// step throws the blast's bits and asks for the rest; the flash, its smoke
// and the soot mark must be in the world's view once the rocket has gone off.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/System.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/missions/CoreScriptLibrary.h"
#include "game/objects/GrenadeExplosion.h"
#include "game/objects/Rocket.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/Soot.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"

namespace
{
using namespace SkirmishRun;

const char* const kMapIni = "Custom/blast/map.ini";
const char* const kWorldScript = "Custom/blast/world.lua";

// Once the run says the pre-simulation is over (the tag "BLAST DUE"): nobody
// fires by himself; the player's family (the first without the computer's
// hand) gets a bazooka man with rockets, the next family a gunman ten units
// up the road, and the bazooka man is sent at him.
const char* const kBlast = R"(
local each = playerhelpers.each
while not rk.iswstagdefined("BLAST DUE") do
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
local shooter = world.activatecharacter("BAZOOKAUNIT")
family.addsoldier(me, shooter)
charactercmd.setposition(shooter, 58.75, 76)
family.addammo(me, 4, 5)
charactercmd.usesecondaryweapon(me, shooter)
local target = world.activatecharacter("BAZOOKAUNIT")
family.addsoldier(rival, target)
charactercmd.setposition(target, 58.75, 86)
charactercmd.characterclick(me, shooter, target, true)
rk.definewstag("BLAST ASKED")
while true do
  vx.wait()
end
)";

struct Shown
{
    int askedAt = -1;
    bool rocketFlew = false;
    int rocketGoneAt = -1;
    bool flash = false;
    bool smoke = false;
    bool soot = false;
};

bool Tagged(const std::string& tag)
{
    for (const std::string& defined : gWorldScriptTags)
        if (defined == tag)
            return true;
    return false;
}

bool ARocketInFlight()
{
    for (Dynamic* dynamic : g_pWorld->GetDeterministicDynamics())
        if (dynamic_cast<const Rocket*>(dynamic) != nullptr)
            return true;
    return false;
}

class BlastRunTest : public RunFixture
{
protected:
    BlastRunTest() : RunFixture("blastrun") {}

    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        WriteCityWithWorldScript(kMapIni, kWorldScript, kBlast);
    }
};
} // namespace

TEST_F(BlastRunTest, ARocketsBlastShowsItsFlashSmokeAndSootInTheView)
{
    Shown shown;
    DrivenShell shell([&](MenuDriver& driver) {
        OpenTheLobby(driver);
        ChooseLobbyMap(driver, kMapIni);
        ClickStart(driver);
        driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
        driver.Do("let the script go on", []() { gWorldScriptTags.push_back("BLAST DUE"); });
        driver.WaitFor("the bazooka man sent", [&]() {
            if (!Tagged("BLAST ASKED"))
                return false;
            shown.askedAt = gGameTime.GetStep();
            return true;
        });
        driver.StopWhen([&]() -> std::string {
            if (shown.askedAt < 0 || gGameTime.GetStep() < shown.askedAt + 150)
                return "";
            if (!shown.rocketFlew)
                return "no rocket in flight 150 steps after he was sent";
            if (shown.rocketGoneAt >= 0 && gGameTime.GetStep() >= shown.rocketGoneAt + 50 && !shown.soot)
                return "no soot 50 steps after the rocket went off";
            return "";
        });
        driver.WaitFor("the rocket in flight", [&]() {
            shown.rocketFlew = ARocketInFlight();
            return shown.rocketFlew;
        });
        driver.WaitFor("the blast in the view", [&]() {
            if (shown.rocketGoneAt < 0 && !ARocketInFlight())
                shown.rocketGoneAt = gGameTime.GetStep();
            for (Dynamic* dynamic : g_pWorld->GetVisualDynamics())
            {
                shown.flash = shown.flash || dynamic_cast<const GrenadeExplosion*>(dynamic) != nullptr;
                shown.soot = shown.soot || dynamic_cast<const Soot*>(dynamic) != nullptr;
                if (const SmokeParticleSystem* smoke = dynamic_cast<const SmokeParticleSystem*>(dynamic))
                    shown.smoke = shown.smoke || (smoke->mRemoveWhenEmpty && smoke->mParticleColor.a == 25);
            }
            return shown.soot;
        });
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
    });
    const int code = Run("RendererNull.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    EXPECT_TRUE(shown.rocketFlew);
    EXPECT_TRUE(shown.soot);
    EXPECT_TRUE(shown.flash) << "no flash in the view with the soot";
    EXPECT_TRUE(shown.smoke) << "no smoke in the view with the soot";
}
