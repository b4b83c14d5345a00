// The real program plays a skirmish in a window of the OpenGL module under a
// virtual X server, worked through SDL's own events, on a copy of the sample
// city whose start parks a car of the player's family on the road with the
// capo a few steps from it. As a player would: a click selects the capo, a
// right click on the drawn car sends him into it, he walks to its door and
// gets in; the car held on the accelerator drives off down the road, the
// right button held behind it fires its gun, and the bar's leave button
// puts him out on the street again. The host's recording is then replayed
// headless, and every step's synchronisation values, world digest and the
// capo's and the car's state come out as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/render/RtsCamera.h"
#include "game/characters/Character.h"
#include "game/core/GameTime.h"
#include "game/core/World.h"
#include "game/core/session/Game.h"
#include "game/families/Family.h"
#include "game/map/helpers/TilePicker.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/players/WorldInputTarget.h"
#include "game/units/Soldier.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/FramePng.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/ingame/SkirmishRun.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/FunctionBarButton.h"
#include "ui/lobby/MapSelect.h"

namespace
{
using namespace SkirmishRun;

const char* const kMapIni = "Custom/carrun/map.ini";
const char* const kSetupScript = "Custom/carrun/setup.lua";
const char* const kRecording = "carrun.rec";
// The keyboard's W: the accelerator of the default bindings.
const int kAccelerateKey = 17;
// The cursor a soldier shows over a car he can get into.
const int kCursorVehicle = 31;
const int kBullets = 40;

// Run after the standard start: nobody fires on his own and nothing ends
// the game; a town car of the family (the one player who is no computer)
// stands on the east-west road, the capo 9 units along the road from it,
// with bullets in the family's pool for the car's gun.
std::string CarStart()
{
    return R"(
do
  local function each(list, visit)
    local k = 0
    while list ~= nil and list[k] ~= nil do
      visit(list[k])
      k = k + 1
    end
  end
  local function road(x, z)
    return map.isaccessible(x, z, map.road)
  end
  local me
  each(family.getfamilies(), function(f)
    local info = family.getplayerinfo(f)
    if me == nil and info ~= nil and not info.ai then
      me = f
    end
    family.setautoattack(f, false)
  end)
  if me ~= nil then
    world.winlose_checkotherfamilies(false)
    world.winlose_checksafehouselost(false)
    local car = world.activatevehiclesimple("TOWNCAR", 20, 47.5, me)
    if car ~= nil then
      local cx, cz = rk.getvehicleposition(car)
      local dx, dz = 9, 0
      if not (road(cx + 9, cz) and road(cx - 9, cz)) then
        dx, dz = 0, 9
      end
      if not road(cx + dx, cz + dz) then
        dx, dz = -dx, -dz
      end
      local capo = family.getcapo(me)
      charactercmd.setposition(capo, cx + dx, cz + dz)
      -- The start sent him in to wait in his office; he stays here instead.
      charactercmd.positionclick(me, capo, cx + dx, cz + dz, false)
      family.addammo(me, 0, )" + std::to_string(kBullets) + R"()
    end
  end
end
)";
}

Family* OurFamily()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr;
}

// The run's objects and what it saw of them.
struct Drive
{
    int capoId = -1;
    int carId = -1;
    std::string problem;
    bool started = false;
    std::string seen;
    // The pointer search: the screen point tried and the frames it is held.
    int x = 0, y = 0, tries = 0, held = 0;
    bool carPicked = false;
    bool carSelected = false;
    int redParked = -1;
    int redDriven = -1;
    int boardedStep = -1;
    VX::Vec2f parkedAt;
    float driven = 0.0f;
    VX::Vec2f firedAt;
    int bulletsBefore = -1;
    int bulletsAfter = -1;
    bool fireSeenOnly = false;
    VX::Vec2f outAt;
    VX::Vec2f carAtLeaving;
    int leftStep = -1;
    int quitAfter = 0;
};

Soldier* Capo(const Drive& drive)
{
    return dynamic_cast<Soldier*>(Character::FromID(drive.capoId));
}

Vehicle* Car(const Drive& drive)
{
    return drive.carId >= 0 && drive.carId < static_cast<int>(gVehicles.size())
               ? gVehicles[static_cast<size_t>(drive.carId)]
               : nullptr;
}

int Bullets()
{
    const Family* family = OurFamily();
    return family != nullptr ? family->mAmmoPools.Get(family->GetCurrentAmmoPool()) : -1;
}

std::string Stopped(Drive& drive)
{
    if (!drive.problem.empty())
        return drive.problem;
    if (!drive.started)
        return std::string();
    if (g_pWorld == nullptr || gGame == nullptr)
        return "the game is gone";
    const Family* family = OurFamily();
    if (family != nullptr && family->GetResult() != 0)
        return "the game ended for the family at step " + std::to_string(gGameTime.GetStep());
    const Character* capo = Capo(drive);
    if (capo == nullptr || capo->GetHitPoints() <= 0)
        return "the capo died at step " + std::to_string(gGameTime.GetStep());
    return std::string();
}

// The custom map chosen in the lobby with its arrows.
int OurMapIndex()
{
    if (gMapSelect == nullptr)
        return -1;
    const std::vector<MapSelect::MapRecord>& maps = gMapSelect->GetMaps();
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i].mPath == kMapIni)
            return static_cast<int>(i);
    return -1;
}

void ChooseOurMap(MenuDriver& driver)
{
    driver.WaitFor("the run's map in the lobby's list", []() { return OurMapIndex() >= 0; });
    driver.ClickUntil(
        "the arrow towards the run's map",
        []() -> VX::Widget* {
            if (gMapSelect == nullptr)
                return nullptr;
            return gMapSelect->GetCurrentMap() < OurMapIndex() ? gMapSelect->GetNextArrow()
                                                               : gMapSelect->GetPreviousArrow();
        },
        []() { return gMapSelect != nullptr && gMapSelect->GetCurrentMap() == OurMapIndex() && OurMapIndex() >= 0; });
}

// Moves the window's mouse over points round where the world point shows,
// holding each a few frames, until the game view's pick is what the check
// wants; the camera goes there while it does not show.
void HoverNear(MenuDriver& driver, const std::string& what, Drive& drive, std::function<bool(VX::Vec3f*)> where,
               std::function<bool()> picked)
{
    driver.Do("start the search for " + what, [&drive]() { drive.tries = drive.held = 0; });
    driver.WaitFor("the mouse over " + what, [where, picked, &drive]() {
        VX::Vec3f at;
        if (!where(&at))
            return false;
        if (drive.held >= 3 && picked())
            return true;
        int x = 0, y = 0;
        if (!ScreenPointOf(at, &x, &y))
        {
            gRtsCamera->LookAt(at);
            return false;
        }
        static const int kOffsets[][2] = {{0, 0}, {0, -8}, {0, 8}, {-8, 0}, {8, 0}, {0, -16}, {-12, -8}, {12, -8}};
        const int kCount = static_cast<int>(sizeof kOffsets / sizeof kOffsets[0]);
        if (drive.held >= 3 || drive.tries == 0)
        {
            const int k = drive.tries++ % kCount;
            drive.x = x + kOffsets[k][0];
            drive.y = y + kOffsets[k][1];
            drive.held = 0;
        }
        // A step of the device moves the pointer by the mouse's sensitivity.
        const float dx = float(drive.x) - gInput->mMouseX, dy = float(drive.y) - gInput->mMouseY;
        const float s = std::fabs(gInput->mMouseSensitivity) > 0.01f ? gInput->mMouseSensitivity : 1.0f;
        const float close = std::max(0.5f, std::fabs(s) * 0.5f + 0.01f);
        if (std::fabs(dx) > close || std::fabs(dy) > close)
            TestSupport::SdlEventQueue::PushMouseMotion(drive.x, drive.y, int(std::lround(dx / s)),
                                                        int(std::lround(dy / s)));
        else
            ++drive.held;
        const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
        drive.seen = "picked character " +
                     std::to_string(pick != nullptr && pick->mCharacter != nullptr ? pick->mCharacter->GetID() : -1) +
                     " vehicle " +
                     std::to_string(pick != nullptr && pick->mVehicle != nullptr ? pick->mVehicle->GetID() : -1) +
                     " mouse " + std::to_string(gInput->mMouseX) + "," + std::to_string(gInput->mMouseY) + " for " +
                     std::to_string(drive.x) + "," + std::to_string(drive.y) + " cursor " +
                     std::to_string(gWorldInputTarget.mCursorAction) + " tries " + std::to_string(drive.tries);
        return false;
    });
}

void ClickThere(MenuDriver& driver, const std::string& what, Drive& drive, int button)
{
    driver.ClickAt(what, [&drive](int* x, int* y) {
        *x = drive.x;
        *y = drive.y;
        return true;
    }, button);
}

bool CarUnderMouse(const Drive& drive)
{
    const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
    return pick != nullptr && pick->mVehicle != nullptr && pick->mVehicle->GetID() == drive.carId;
}

bool WhereTheCarIs(const Drive& drive, VX::Vec3f* at)
{
    const Vehicle* car = Car(drive);
    if (car == nullptr)
        return false;
    *at = VX::Vec3f(car->GetPosition().x, 0.8f, car->GetPosition().y);
    return true;
}

// The car's red (its paint and its owner's ring) within a box round the
// screen point where its middle shows; the frame is read once the world
// and the HUD are drawn.
int RedPixelsNear(int cx, int cy)
{
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = ReadFrame(&width, &height);
    int count = 0;
    for (int y = cy - 90; y <= cy + 90; ++y)
        for (int x = cx - 70; x <= cx + 70; ++x)
        {
            const unsigned char* p = PixelAt(frame, width, height, x, y);
            if (p != nullptr && p[0] > 25 && p[0] > 2 * p[1] && p[0] > 2 * p[2])
                ++count;
        }
    return count;
}

// Waits until the car's middle shows on the screen (the camera goes there
// while it does not) and counts its red there.
void CountTheCarsRed(MenuDriver& driver, const std::string& what, Drive& drive, int* red)
{
    driver.WaitFor("the car on the screen " + what, [&drive, red]() {
        VX::Vec3f at;
        int x = 0, y = 0;
        if (!WhereTheCarIs(drive, &at))
            return false;
        if (!ScreenPointOf(at, &x, &y))
        {
            gRtsCamera->LookAt(at);
            return false;
        }
        *red = RedPixelsNear(x, y);
        return true;
    });
}

// The frame as the player sees it, kept beside the run for a look.
void KeepFrame(MenuDriver& driver, const std::string& name)
{
    driver.Do("keep the frame " + name, [name]() {
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = ReadFrame(&width, &height);
        TestSupport::WriteFramePng(std::string(TARNWICK_BINARY_DIR) + "/testwork/carrun-" + name + ".png", width,
                                   height, rgba, "CarRunTest");
    });
}

void CarRun(MenuDriver& driver, Drive& drive)
{
    driver.StopWhen([&drive]() { return Stopped(drive); });
    StartRecordedSkirmish(driver, kRecording, ChooseOurMap);
    driver.Do("find the capo and the family's car", [&drive]() {
        drive.started = true;
        Family* family = OurFamily();
        drive.capoId = family != nullptr && family->GetCapo() != nullptr ? family->GetCapo()->GetID() : -1;
        for (Vehicle* vehicle : gVehicles)
            if (vehicle != nullptr && vehicle->GetFamily() == family && family != nullptr)
                drive.carId = vehicle->GetID();
        if (Capo(drive) == nullptr)
            drive.problem = "the family has no capo who is a soldier";
        else if (Car(drive) == nullptr)
            drive.problem = "the start made no car of the family";
        else
            drive.parkedAt = Car(drive)->GetPosition();
    });

    // The capo clicked: he alone is selected.
    driver.Do("look at the capo", [&drive]() { gRtsCamera->LookAt(Capo(drive)->GetRenderPos()); });
    HoverNear(
        driver, "the capo", drive,
        [&drive](VX::Vec3f* at) {
            const VX::Vec3f feet = Capo(drive)->GetRenderPos();
            *at = VX::Vec3f(feet.x, feet.y + 1.0f, feet.z);
            return true;
        },
        [&drive]() {
            const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
            return pick != nullptr && pick->mCharacter != nullptr && pick->mCharacter->GetID() == drive.capoId;
        });
    ClickThere(driver, "click the capo", drive, 0);
    driver.WaitFor("the capo selected", [&drive]() {
        return gSelectedCharacters.size() == 1u && gSelectedCharacters.front()->GetID() == drive.capoId;
    });

    // The drawn car under the mouse, offering to get in; a right click sends
    // him to its door and in.
    HoverNear(driver, "the family's car", drive, [&drive](VX::Vec3f* at) { return WhereTheCarIs(drive, at); },
              [&drive]() {
                  drive.carPicked = CarUnderMouse(drive);
                  return drive.carPicked && gWorldInputTarget.mCursorAction == kCursorVehicle;
              });
    CountTheCarsRed(driver, "where it is parked", drive, &drive.redParked);
    KeepFrame(driver, "car-under-mouse");
    ClickThere(driver, "right click on the car", drive, 1);
    driver.WaitFor("the capo in the car", [&drive]() {
        const Soldier* capo = Capo(drive);
        const Vehicle* car = Car(drive);
        drive.seen = "capo at " + std::to_string(capo->GetPos().x) + "," + std::to_string(capo->GetPos().y) +
                     " vehicle " + std::to_string(capo->GetVehicleID()) + " state " +
                     std::to_string(capo->GetEnterVehicleState());
        if (car == nullptr || !capo->IsDriving() || car->GetSeat(0) != drive.capoId)
            return false;
        drive.boardedStep = gGameTime.GetStep();
        return true;
    });

    // The car with its driver is the player's to drive: a click on it
    // selects it.
    HoverNear(driver, "the manned car", drive, [&drive](VX::Vec3f* at) { return WhereTheCarIs(drive, at); },
              [&drive]() { return CarUnderMouse(drive); });
    ClickThere(driver, "click the manned car", drive, 0);
    driver.WaitFor("the car selected", [&drive]() {
        drive.carSelected = gSelectedVehicle != nullptr && gSelectedVehicle->GetID() == drive.carId;
        return drive.carSelected;
    });
    KeepFrame(driver, "car-selected");

    // Held on the accelerator, it drives off.
    driver.Do("hold the accelerator", []() { TestSupport::SdlEventQueue::PushKey(kAccelerateKey, true); });
    driver.WaitFor("the car 10 units on", [&drive]() {
        drive.driven = Car(drive)->GetPosition().Dist(drive.parkedAt);
        drive.seen = "driven " + std::to_string(drive.driven);
        return drive.driven > 10.0f;
    });
    driver.Do("let the accelerator go", []() { TestSupport::SdlEventQueue::PushKey(kAccelerateKey, false); });
    driver.WaitFor("the car at rest", [&drive]() {
        const Vehicle* car = Car(drive);
        VX::Vec3f v;
        car->GetVelocity(v);
        drive.seen = "speed " + std::to_string(v.x) + "," + std::to_string(v.y);
        return std::fabs(v.x) + std::fabs(v.y) < 1e-4f;
    });
    CountTheCarsRed(driver, "where it stopped", drive, &drive.redDriven);
    KeepFrame(driver, "car-driven");

    // The right button held on the road behind it, where its gun bears.
    HoverNear(
        driver, "the road behind the car", drive,
        [&drive](VX::Vec3f* at) {
            const DrivableVehicle* car = dynamic_cast<const DrivableVehicle*>(Car(drive));
            if (car == nullptr)
                return false;
            bool bears = false;
            VX::Vec2f first;
            for (float r = 5.0f; r <= 9.0f; r += 1.0f)
                for (int k = 0; k < 16; ++k)
                {
                    const float a = 6.2831853f * static_cast<float>(k) / 16.0f;
                    const VX::Vec2f p(car->GetPosition().x + r * std::cos(a), car->GetPosition().y + r * std::sin(a));
                    if (!car->CanFireAt(p))
                        continue;
                    if (!bears)
                        first = p;
                    bears = true;
                    int x = 0, y = 0;
                    if (ScreenPointOf(VX::Vec3f(p.x, 0.0f, p.y), &x, &y))
                    {
                        drive.firedAt = p;
                        *at = VX::Vec3f(p.x, 0.0f, p.y);
                        return true;
                    }
                }
            if (!bears)
                drive.problem = "the car's gun bears nowhere round it";
            else
                gRtsCamera->LookAt(VX::Vec3f(first.x, 0.0f, first.y));
            return false;
        },
        [&drive]() {
            const DrivableVehicle* car = dynamic_cast<const DrivableVehicle*>(Car(drive));
            const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
            return pick != nullptr && pick->mCharacter == nullptr && pick->mVehicle == nullptr &&
                   car->CanFireAt(VX::Vec2f(pick->mSurfacePoint.x, pick->mSurfacePoint.z));
        });
    driver.Do("press the right button", [&drive]() {
        drive.bulletsBefore = Bullets();
        TestSupport::SdlEventQueue::PushMouseButton(1, true, drive.x, drive.y);
    });
    driver.WaitFor("the car's gun firing", [&drive]() {
        drive.seen = "bullets " + std::to_string(Bullets()) + " of " + std::to_string(drive.bulletsBefore);
        return Bullets() <= drive.bulletsBefore - 2;
    });
    KeepFrame(driver, "car-firing");
    driver.Do("let the right button go", [&drive]() {
        TestSupport::SdlEventQueue::PushMouseButton(1, false, drive.x, drive.y);
        drive.bulletsAfter = Bullets();
    });

    // The bar's first button puts everybody out.
    ClickWidget(driver, "the bar's leave button", []() {
        return FunctionBar::GetMode() == FunctionBar::MODE_VEHICLE ? FunctionBar::GetButton(0) : nullptr;
    });
    driver.WaitFor("the capo out on the street", [&drive]() {
        const Soldier* capo = Capo(drive);
        const Vehicle* car = Car(drive);
        drive.seen = std::string(capo->IsDriving() ? "driving" : "not driving") + " passengers " +
                     std::to_string(car != nullptr ? car->GetNumPassengers() : -1);
        if (capo->IsDriving() || car == nullptr || car->HasPassengers())
            return false;
        drive.outAt = capo->GetPos();
        drive.carAtLeaving = car->GetPosition();
        drive.leftStep = gGameTime.GetStep();
        return true;
    });
    KeepFrame(driver, "capo-out");
    driver.Do("play 40 steps more, then quit", [&drive]() {
        drive.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 40;
        gGame->mQuitAfterSteps = drive.quitAfter;
    });
}

// What the capo and the car are at a step.
struct Snapshot
{
    float capoX, capoZ, carX, carZ, carHeading;
    bool driving;
    int bullets;
    bool operator==(const Snapshot& o) const
    {
        return capoX == o.capoX && capoZ == o.capoZ && carX == o.carX && carZ == o.carZ &&
               carHeading == o.carHeading && driving == o.driving && bullets == o.bullets;
    }
};

void Note(std::map<int, Snapshot>& notes, int step, const Drive& drive)
{
    const Soldier* capo = Capo(drive);
    const Vehicle* car = Car(drive);
    if (capo != nullptr && car != nullptr)
        notes[step] = Snapshot{capo->GetPos().x, capo->GetPos().y,   car->GetPosition().x, car->GetPosition().y,
                               car->GetHeading(), capo->IsDriving(), Bullets()};
}

class CarRunTest : public RunFixture
{
protected:
    CarRunTest() : RunFixture("carrun") {}

    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        std::string city = TestSupport::ReadFile("data/maps/samplecity/samplecity.ini");
        const std::string setup = "\nSetup=data/lua/mapsetup/stdsetup.lua\n";
        const size_t at = city.find(setup);
        ASSERT_NE(at, std::string::npos) << "the sample city's start";
        city.replace(at, setup.size(), std::string("\nSetup=") + kSetupScript + "\n");
        city += "\n[AIPlayers]\nDisabled=1\n";
        TestSupport::WriteFile(kMapIni, city);
        const std::string standard = TestSupport::ReadFile("data/lua/mapsetup/stdsetup.lua");
        ASSERT_FALSE(standard.empty());
        TestSupport::WriteFile(kSetupScript, standard + CarStart());
    }
};
} // namespace

TEST_F(CarRunTest, TheCapoGetsIntoTheDrawnCarDrivesItFiresItsGunAndGetsOutAndTheRecordingReplaysAlike)
{
    Lockstep played;
    Drive drive;
    std::map<int, Snapshot> playedNotes;
    played.onStep = [&playedNotes, &drive](int step) { Note(playedNotes, step, drive); };
    Current() = &played;
    DrivenShell shell([&drive](MenuDriver& driver) { CarRun(driver, drive); });
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "seen: " << drive.seen;
    EXPECT_TRUE(drive.carPicked) << "the car drawn and picked under the mouse";
    EXPECT_TRUE(drive.carSelected);
    // Drawn where it stands, parked and after the drive.
    EXPECT_GT(drive.redParked, 1000) << "red " << drive.redParked << " then " << drive.redDriven;
    EXPECT_GT(drive.redDriven, 1000) << "red " << drive.redParked << " then " << drive.redDriven;
    EXPECT_GT(drive.driven, 10.0f);
    EXPECT_GE(drive.bulletsBefore - drive.bulletsAfter, 2);
    // He steps out by one of the car's doors, not where he got in.
    EXPECT_LT(drive.outAt.Dist(drive.carAtLeaving), 4.0f);
    EXPECT_GT(drive.outAt.Dist(drive.parkedAt), 8.0f);

    // The replay boards, drives, fires and leaves alike at every step.
    std::map<int, Snapshot> replayedNotes;
    ExpectReplayAlike(
        kRecording, played, drive.quitAfter,
        [&replayedNotes, &drive](int step) { Note(replayedNotes, step, drive); }, ChooseOurMap);
    ASSERT_FALSE(playedNotes.empty());
    size_t compared = 0;
    for (const auto& entry : playedNotes)
    {
        const auto other = replayedNotes.find(entry.first);
        ASSERT_NE(other, replayedNotes.end()) << "no capo or car in the replay at step " << entry.first;
        ASSERT_TRUE(other->second == entry.second) << "the capo or the car differ at step " << entry.first;
        ++compared;
    }
    EXPECT_GT(compared, 100u);
}
