// The real program plays a skirmish in a window of the OpenGL module under a
// virtual X server, and the player fires at the ground: a bazooka man of the
// player's family, put on the north-south road by a world script that the
// city's own set-up starts, is clicked, and a right click on open ground with
// Control held (SDL's own key and mouse events) sends him the ground attack.
// His rocket must fly from him and go off where the player clicked, leaving
// its soot there. The host's recording is then replayed headless, step for
// step alike.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/render/RtsCamera.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/objects/Rocket.h"
#include "game/objects/Soot.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/FramePng.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"

namespace
{
using namespace SkirmishRun;

const int kLeftControl = 29;
const int kRocketPool = 4;

// Early in the pre-simulation: a bazooka man of the first family with his
// second weapon and a few rockets, on the road away from the safehouses.
// Nobody's automatic attack is on, so he fires only when the player says so
// and no computer gunman takes him on meanwhile.
const char* const kWatch = R"(
local function step()
  return math.floor(rk.getgametime() / 64)
end
while step() < 30 do
  vx.wait()
end
local families = family.getfamilies()
local mine = families[0]
for _, other in pairs(families) do
  if type(other) ~= "number" then
    family.setautoattack(other, false)
  end
end
local shooter = world.activatecharacter("BAZOOKAUNIT")
family.addsoldier(mine, shooter)
charactercmd.setposition(shooter, 58.75, 76)
family.addammo(mine, 4, 5)
charactercmd.usesecondaryweapon(mine, shooter)
)";

struct GroundPlay
{
    Character* shooter = nullptr;
    int shooterId = -1;
    int shooterX = 0, shooterY = 0;
    VX::Vec2f ground;
    int groundX = 0, groundY = 0;
    int rocketsBefore = -1;
    int rocketsAfter = -1;
    bool rocketFlew = false;
    float sootOff = -1.0f;
    int clickStep = -1;
    int quitAfter = 0;
    PointerSearch search;
    std::string seen;
};

Character* LocalBazookaMan()
{
    for (int id : gActiveCharacterIDs)
    {
        Character* c = Character::FromID(id);
        if (c != nullptr && c->GetType() == BAZOOKAUNIT && c->GetCharacterClass() == Character::CLASS_MAFIOSO &&
            static_cast<Mafioso*>(c)->GetFamilyIndex() == LocalFamily() && c->GetHitPoints() > 0)
            return c;
    }
    return nullptr;
}

bool InView(GroundPlay& play)
{
    play.shooter = LocalBazookaMan();
    if (play.shooter == nullptr)
    {
        play.seen = "no bazooka man of the family";
        return false;
    }
    play.shooterId = play.shooter->GetID();
    const VX::Vec3f at = play.shooter->GetRenderPos();
    if (!play.shooter->GetVisual().IsSelectableByLocalPlayer(false) ||
        !ScreenPointOf(VX::Vec3f(at.x, at.y + 1.0f, at.z), &play.shooterX, &play.shooterY))
    {
        gRtsCamera->LookAt(at);
        play.seen = "the bazooka man not in view at " + std::to_string(at.x) + "," + std::to_string(at.z);
        return false;
    }
    return true;
}

bool RocketOf(int owner)
{
    for (Dynamic* dynamic : g_pWorld->GetDeterministicDynamics())
        if (const Rocket* rocket = dynamic_cast<const Rocket*>(dynamic))
            if (rocket->mOwnerID == owner)
                return true;
    return false;
}

// The soot mark nearest the clicked ground, how far from it; -1 for none.
float SootOff(const VX::Vec2f& ground)
{
    float best = -1.0f;
    for (Dynamic* dynamic : g_pWorld->GetVisualDynamics())
        if (const Soot* soot = dynamic_cast<const Soot*>(dynamic))
        {
            const float off = std::hypot(soot->mPosition.x - ground.x, soot->mPosition.z - ground.y);
            if (best < 0.0f || off < best)
                best = off;
        }
    return best;
}

// Open ground 9 to 13 units from him, out of the blast's reach, where it
// shows on the screen.
bool FarGround(GroundPlay& play)
{
    const VX::Vec3f at = play.shooter->GetRenderPos();
    for (float r = 9.0f; r <= 13.0f; r += 1.0f)
        for (int k = 0; k < 16; ++k)
        {
            const float a = 6.2831853f * static_cast<float>(k) / 16.0f;
            const VX::Vec2f p(at.x + r * std::cos(a), at.z + r * std::sin(a));
            if (FreeGround(p, 2.0f) && ScreenPointOf(VX::Vec3f(p.x, at.y, p.y), &play.groundX, &play.groundY))
            {
                play.ground = p;
                return true;
            }
        }
    return false;
}

void FireAtTheGround(MenuDriver& driver, GroundPlay& play)
{
    StartRecordedSkirmish(driver, "ground.rec");
    driver.WaitFor("the bazooka man in view", [&play]() { return InView(play); });
    const auto selected = [&play]() {
        return std::set<Character*>(gSelectedCharacters.begin(), gSelectedCharacters.end()) ==
               std::set<Character*>({play.shooter});
    };
    const std::function<int()> shooter = [&play]() { return play.shooterId; };
    ClickWhenPicked(driver, "the bazooka man", play.search, CloseRound(), ChestOf(shooter), PicksCharacter(shooter),
                    NotePick(play.search, play.seen), 0, selected);
    driver.WaitFor("the bazooka man selected", selected);
    driver.WaitFor("open ground before him", [&play]() {
        play.rocketsBefore = gFamilies[LocalFamily()].mAmmoPools.Get(kRocketPool);
        return FarGround(play);
    });
    driver.Do("Control down", []() { TestSupport::SdlEventQueue::PushKey(kLeftControl, true); });
    // Given once: the run's own answer to a click that sends nothing is the
    // missing rocket below.
    ClickWhenPicked(
        driver, "the ground with the right button", play.search, CloseRound(),
        [&play](VX::Vec3f* at) {
            const Character* shooter = Character::FromID(play.shooterId);
            if (shooter == nullptr)
                return false;
            *at = VX::Vec3f(play.ground.x, shooter->GetRenderPos().y, play.ground.y);
            return true;
        },
        PicksGround(&play.ground), NotePick(play.search, play.seen), 1);
    driver.Do("Control up", [&play]() {
        TestSupport::SdlEventQueue::PushKey(kLeftControl, false);
        play.clickStep = gGameTime.GetStep();
    });
    // Three seconds of play without the rocket is an answer already.
    driver.StopWhen([&play]() -> std::string {
        if (play.clickStep < 0 || play.rocketFlew || gGameTime.GetStep() < play.clickStep + 50)
            return "";
        return "no rocket of his in flight 50 steps after the click";
    });
    driver.WaitFor("his rocket in flight", [&play]() {
        play.rocketFlew = RocketOf(play.shooterId);
        return play.rocketFlew;
    });
    driver.WaitFor("the rocket gone off on the ground", [&play]() {
        play.sootOff = SootOff(play.ground);
        play.seen = "him at " + std::to_string(play.shooter->GetPos().x) + "," + std::to_string(play.shooter->GetPos().y) +
                    " hp " + std::to_string(play.shooter->GetHitPoints()) + " ground " + std::to_string(play.ground.x) +
                    "," + std::to_string(play.ground.y) + " soot:";
        for (Dynamic* dynamic : g_pWorld->GetVisualDynamics())
            if (const Soot* soot = dynamic_cast<const Soot*>(dynamic))
                play.seen += " " + std::to_string(soot->mPosition.x) + "," + std::to_string(soot->mPosition.z);
        play.rocketsAfter = gFamilies[LocalFamily()].mAmmoPools.Get(kRocketPool);
        return !RocketOf(play.shooterId) && play.sootOff >= 0.0f;
    });
    // The blast as the player sees it a moment after, kept beside the run for
    // a look.
    driver.Do("look at the blast", [&play]() { gRtsCamera->LookAt(VX::Vec3f(play.ground.x, 0.0f, play.ground.y)); });
    driver.WaitFor("a frame drawn there", [frames = 0]() mutable { return ++frames > 1; });
    driver.Do("keep the blast's frame", []() {
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = ReadFrame(&width, &height);
        TestSupport::WriteFramePng(std::string(TARNWICK_BINARY_DIR) + "/testwork/groundrun-blast.png", width, height,
                                   rgba, "GroundAttackRunTest");
    });
    driver.Do("play 40 steps more, then quit", [&play]() {
        play.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 40;
        gGame->mQuitAfterSteps = play.quitAfter;
    });
}

class GroundAttackRunTest : public RunFixture
{
protected:
    GroundAttackRunTest() : RunFixture("groundrun") {}

    // The game folder's data is the test's own copy, so that the city's
    // set-up can start the world script in the game and in its replay.
    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        namespace fs = std::filesystem;
        fs::remove("data");
        fs::copy(std::string(TARNWICK_GAME_DIR) + "/data", "data", fs::copy_options::recursive);
        TestSupport::WriteFile("data/lua/groundwatch.lua", kWatch);
        std::ofstream setup("data/lua/mapsetup/stdsetup.lua", std::ios::app);
        setup << "\nrk.startdeterministicscript(\"data/lua/groundwatch.lua\")\n";
    }
};
} // namespace

TEST_F(GroundAttackRunTest, ControlAndTheRightButtonSendARocketToTheClickedGroundAndTheRecordingReplaysAlike)
{
    Lockstep played;
    Current() = &played;
    GroundPlay play;
    DrivenShell shell([&play](MenuDriver& driver) { FireAtTheGround(driver, play); }, 240.0);
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "seen: " << play.seen;
    EXPECT_TRUE(play.rocketFlew);
    // The weapon's damage spreads a rocket's aim by a few units, and one
    // that passes close to somebody goes off there.
    EXPECT_LT(play.sootOff, 6.0f) << "the blast went off away from the clicked ground: " << play.seen;
    // He goes on firing at the point until told otherwise, as long as the
    // family pays for his rockets.
    EXPECT_LT(play.rocketsAfter, play.rocketsBefore) << "no rocket paid for";

    // The click's order travelled in the step packets: a move order to the
    // clicked ground with the Control bit, which the soldier takes as the
    // ground attack.
    std::vector<Move> his;
    for (const Move& move : RecordedMoves("ground.rec"))
        if (move.target == play.shooterId)
            his.push_back(move);
    ASSERT_EQ(his.size(), 1u);
    EXPECT_NE(his[0].mode & 2, 0) << "no Control in the order";
    EXPECT_LT(std::hypot(his[0].x - play.ground.x, his[0].z - play.ground.y), 1.0f);
    ExpectReplayAlike("ground.rec", played, play.quitAfter);
}
