// The real program plays a skirmish in a window of the OpenGL module under a
// virtual X server, worked through SDL's own events, on a copy of the sample
// city whose start parks a car of the player's family on the road with the
// capo a few steps from it. As a player would: a click selects the capo, a
// right click on the drawn car sends him into it, he walks to its door and
// gets in; the car held on the accelerator drives off down the road with its
// engine heard, the right button held behind it fires its gun, and the bar's
// leave button puts him out on the street again. The host's recording is then
// replayed headless, and every step's synchronisation values, world digest
// and the capo's and the car's state come out as they were.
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
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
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
#include "tests/ui/frontend/WindowPointer.h"
#include "tests/support/TempFolder.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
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
const char* const kRocketScript = "Custom/carrun/rocket.lua";
const char* const kRocketRecording = "carrocket.rec";

// A gunman of the family stands between the car and the capo. Once he sits
// in the car, a bazooka man of a rival family comes onto
// the road 10 to 14 units from the car, facing it, with his rockets and his
// family's automatic attack, and nobody orders him to fire; the capo has
// walked off the line of fire first.
const char* const kRocketWatch = R"(
local each = playerhelpers.each
local me = playerhelpers.human()
local cars = me ~= nil and family.getvehicles(me) or {}
-- The family's vehicle list counts from 1.
local car = cars[1]
if car == nil then
  print("CARROCKET no car of the family")
  return
end
local cx, cz = rk.getvehicleposition(car)
local px, pz = character.getposition(family.getcapo(me))
local gunman = world.activatecharacter("GUNMAN")
family.addsoldier(me, gunman)
local gx, gz = map.getnearestwalkable((cx + px) / 2, (cz + pz) / 2)
charactercmd.setposition(gunman, gx, gz)
charactercmd.positionclick(me, gunman, gx, gz, false)

while true do
  vx.wait()
  local x = character.getposition(gunman)
  if x < 0 then
    break
  end
end

local rival
each(family.getfamilies(), function(f)
  if rival == nil and f ~= me then
    rival = f
  end
end)
cx, cz = rk.getvehicleposition(car)
local ux, uz = (px - cx) / 9, (pz - cz) / 9
-- The city parks cars along the road, and a parked car in his line of fire
-- keeps a man from firing at all: he takes the first spot along the road,
-- on either side of the car, from which nothing stands between.
local bx, bz
for _, d in ipairs({ -12, 12, -10, 10, -14, 14 }) do
  local sx, sz = map.getnearestwalkable(cx + d * ux, cz + d * uz)
  local s = d < 0 and 1 or -1
  if bx == nil and map.haslineofsight(sx, sz, cx - s * 2.5 * ux, cz - s * 2.5 * uz) then
    bx, bz = sx, sz
  end
end
if bx == nil then
  print("CARROCKET no spot with a free line of fire")
  return
end
-- The capo walks off the line of fire, and the bazooka man comes once he is
-- clear of the blast.
local capo = family.getcapo(me)
local ax, az = map.getnearestwalkable(cx + 6 * ux - 14 * uz, cz + 6 * uz + 14 * ux)
charactercmd.positionclick(me, capo, ax, az, false)
local waited = 0
while waited < 400 do
  local kx, kz = character.getposition(capo)
  if (kx - cx) * (kx - cx) + (kz - cz) * (kz - cz) > 144 then
    break
  end
  vx.wait()
  waited = waited + 1
end
local shooter = world.activatecharacter("BAZOOKAUNIT")
family.addsoldier(rival, shooter)
charactercmd.setposition(shooter, bx, bz)
family.addammo(rival, 4, 20)
family.setautoattack(rival, true)
charactercmd.usesecondaryweapon(rival, shooter)
-- Towards the car: north is towards the smaller z.
local fx, fz = cx - bx, cz - bz
local facing = "WEST"
if math.abs(fx) >= math.abs(fz) and fx > 0 then
  facing = "EAST"
elseif math.abs(fz) > math.abs(fx) and fz > 0 then
  facing = "SOUTH"
elseif math.abs(fz) > math.abs(fx) then
  facing = "NORTH"
end
charactercmd.setdirection(rival, shooter, facing)
print(string.format("CARROCKET the capo %d steps away, the bazooka man at %.1f %.1f facing %s, the car at %.1f %.1f",
                    waited, bx, bz, facing, cx, cz))
local t = 0
while true do
  vx.wait()
  t = t + 1
  if t % 50 == 0 then
    local kx, kz = character.getposition(capo)
    print(string.format("CARROCKET %d: rockets %d, bazooka man %s, capo at %.1f %.1f life %d", t,
                        family.getammopoolvalue(rival, 4), tostring(character.getstate(shooter)), kx, kz,
                        character.getlife(capo)))
  end
end
)";

// Run after the standard start: nobody fires on his own and nothing ends
// the game; a town car of the family (the one player who is no computer)
// stands on the east-west road, the capo 9 units along the road from it,
// with bullets in the family's pool for the car's gun.
std::string CarStart()
{
    return R"(
do
  local each = playerhelpers.each
  local function road(x, z)
    return map.isaccessible(x, z, map.road)
  end
  local me = playerhelpers.human()
  each(family.getfamilies(), function(f)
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
// The pointer search (the screen point tried and the frames it is held) is
// the drive's own.
struct Drive : PointerSearch
{
    int capoId = -1;
    // The man who gets into the car.
    int riderId = -1;
    int carId = -1;
    std::string problem;
    bool started = false;
    std::string seen;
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
    int riderHitPoints = 1;
    bool carOwned = true;
    int leftStep = -1;
    int quitAfter = 0;
};

Soldier* Capo(const Drive& drive)
{
    return dynamic_cast<Soldier*>(Character::FromID(drive.capoId));
}

Soldier* Rider(const Drive& drive)
{
    return dynamic_cast<Soldier*>(Character::FromID(drive.riderId));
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
void ChooseOurMap(MenuDriver& driver)
{
    ChooseLobbyMap(driver, kMapIni);
}

// The points round where the world point shows, tried in turn until the
// game view's pick is what the check wants.
void HoverNear(MenuDriver& driver, const std::string& what, Drive& drive, std::function<bool(VX::Vec3f*)> where,
               std::function<bool()> picked)
{
    static const SearchPattern kPattern{{{0, 0}, {0, -8}, {0, 8}, {-8, 0}, {8, 0}, {0, -16}, {-12, -8}, {12, -8}},
                                        false};
    SkirmishRun::HoverNear(driver, what, drive, kPattern, where, picked, [&drive]() {
        const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
        drive.seen = "picked character " +
                     std::to_string(pick != nullptr && pick->mCharacter != nullptr ? pick->mCharacter->GetID() : -1) +
                     " vehicle " +
                     std::to_string(pick != nullptr && pick->mVehicle != nullptr ? pick->mVehicle->GetID() : -1) +
                     " mouse " + std::to_string(gInput->mMouseX) + "," + std::to_string(gInput->mMouseY) + " for " +
                     std::to_string(drive.x) + "," + std::to_string(drive.y) + " cursor " +
                     std::to_string(gWorldInputTarget.mCursorAction) + " tries " + std::to_string(drive.tries);
    });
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

// The game started from the lobby; the capo, the family's car and the man
// who is to get in found; he is clicked, the car under the mouse offers to
// take him, and a right click on it sends him to its door and in.
void BoardTheCar(MenuDriver& driver, Drive& drive, const char* recording, const std::string& who,
                 std::function<int(const Drive&)> findRider)
{
    driver.StopWhen([&drive]() { return Stopped(drive); });
    StartRecordedSkirmish(driver, recording, ChooseOurMap);
    driver.Do("find the capo, the family's car and " + who, [&drive, findRider]() {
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
        drive.riderId = drive.problem.empty() ? findRider(drive) : -1;
        if (drive.problem.empty() && Rider(drive) == nullptr)
            drive.problem = "nobody of the family by the car to get in";
    });

    driver.Do("look at " + who, [&drive]() { gRtsCamera->LookAt(Rider(drive)->GetRenderPos()); });
    HoverNear(
        driver, who, drive,
        [&drive](VX::Vec3f* at) {
            const VX::Vec3f feet = Rider(drive)->GetRenderPos();
            *at = VX::Vec3f(feet.x, feet.y + 1.0f, feet.z);
            return true;
        },
        [&drive]() {
            const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
            return pick != nullptr && pick->mCharacter != nullptr && pick->mCharacter->GetID() == drive.riderId;
        });
    ClickWhereSearched(driver, "click " + who, drive, 0);
    driver.WaitFor(who + " selected", [&drive]() {
        return gSelectedCharacters.size() == 1u && gSelectedCharacters.front()->GetID() == drive.riderId;
    });

    HoverNear(driver, "the family's car", drive, [&drive](VX::Vec3f* at) { return WhereTheCarIs(drive, at); },
              [&drive]() {
                  drive.carPicked = CarUnderMouse(drive);
                  return drive.carPicked && gWorldInputTarget.mCursorAction == kCursorVehicle;
              });
    CountTheCarsRed(driver, "where it is parked", drive, &drive.redParked);
    KeepFrame(driver, "car-under-mouse");
    ClickWhereSearched(driver, "right click on the car", drive, 1);
    driver.WaitFor(who + " in the car", [&drive]() {
        const Soldier* rider = Rider(drive);
        const Vehicle* car = Car(drive);
        drive.seen = "rider at " + std::to_string(rider->GetPos().x) + "," + std::to_string(rider->GetPos().y) +
                     " vehicle " + std::to_string(rider->GetVehicleID()) + " state " +
                     std::to_string(rider->GetEnterVehicleState());
        if (car == nullptr || !rider->IsDriving() || car->GetSeat(0) != drive.riderId)
            return false;
        drive.boardedStep = gGameTime.GetStep();
        return true;
    });
}

void CarRun(MenuDriver& driver, Drive& drive)
{
    BoardTheCar(driver, drive, kRecording, "the capo", [](const Drive& d) { return d.capoId; });

    // The car with its driver is the player's to drive: a click on it
    // selects it.
    HoverNear(driver, "the manned car", drive, [&drive](VX::Vec3f* at) { return WhereTheCarIs(drive, at); },
              [&drive]() { return CarUnderMouse(drive); });
    ClickWhereSearched(driver, "click the manned car", drive, 0);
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
    // Its engine is heard from the step it drove: the loop this machine
    // plays after the step.
    driver.WaitFor("the engine heard", [&drive]() { return Car(drive)->GetVisuals().GetEngineChannel() >= 0; });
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
    // The step that emptied the car leaves this machine's selection to its
    // presentation: it lets go of the car and takes the capo who got out.
    driver.WaitFor("the selection on the capo, not on the car", [&drive]() {
        const Soldier* capo = Capo(drive);
        drive.seen = std::string(gSelectedVehicle != nullptr ? "a car" : "no car") + " and " +
                     std::to_string(gSelectedCharacters.size()) + " characters selected";
        return gSelectedVehicle == nullptr && gSelectedCharacters.size() == 1u && gSelectedCharacters.front() == capo;
    });
    KeepFrame(driver, "capo-out");
    driver.Do("play 40 steps more, then quit", [&drive]() {
        drive.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 40;
        gGame->mQuitAfterSteps = drive.quitAfter;
    });
}

// A gunman gets in; the rival's rockets set the car on fire and blow it up,
// and the gunman is thrown out beside the wreck, dead.
void RocketRun(MenuDriver& driver, Drive& drive)
{
    BoardTheCar(driver, drive, kRocketRecording, "the gunman", [](const Drive& d) {
        const Vehicle* car = Car(d);
        int nearest = -1;
        float best = 1e9f;
        for (int id : gActiveCharacterIDs)
        {
            const Soldier* s = dynamic_cast<const Soldier*>(Character::FromID(id));
            if (s == nullptr || id == d.capoId || s->GetType() != GUNMAN || s->GetFamily() != OurFamily())
                continue;
            const float distance = s->GetPos().Dist(car->GetPosition());
            if (distance < best)
            {
                best = distance;
                nearest = id;
            }
        }
        return best < 8.0f ? nearest : -1;
    });
    driver.WaitFor("the car on fire", [&drive]() {
        const Vehicle* car = Car(drive);
        drive.seen = "car state " + std::to_string(car != nullptr ? car->GetDestructionState() : -1) + " damage " +
                     std::to_string(car != nullptr ? car->GetDamage() : -1);
        return car != nullptr && car->IsBurning();
    });
    driver.Do("look at the burning car", [&drive]() {
        gRtsCamera->LookAt(VX::Vec3f(Car(drive)->GetPosition().x, 0.0f, Car(drive)->GetPosition().y));
    });
    KeepFrame(driver, "car-burning");
    driver.WaitFor("the car blown up and the gunman out of it", [&drive]() {
        const Vehicle* car = Car(drive);
        const Soldier* rider = Rider(drive);
        drive.seen = "car state " + std::to_string(car != nullptr ? car->GetDestructionState() : -1) + " rider " +
                     (rider->IsDriving() ? "driving" : "out") + " at " + std::to_string(rider->GetPos().x) + "," +
                     std::to_string(rider->GetPos().y) + " hit points " + std::to_string(rider->GetHitPoints());
        if (car == nullptr || car->GetDestructionState() < 3 || rider->IsDriving())
            return false;
        drive.outAt = rider->GetPos();
        drive.carAtLeaving = car->GetPosition();
        drive.riderHitPoints = rider->GetHitPoints();
        drive.carOwned = car->GetFamily() != nullptr;
        drive.leftStep = gGameTime.GetStep();
        return true;
    });
    KeepFrame(driver, "car-blown-up");
    driver.Do("play 40 steps more, then quit", [&drive]() {
        drive.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 40;
        gGame->mQuitAfterSteps = drive.quitAfter;
    });
}

// What the man who got in and the car are at a step.
struct Snapshot
{
    float riderX, riderZ, carX, carZ, carHeading;
    bool driving;
    int hitPoints, carState, bullets;
    bool operator==(const Snapshot& o) const
    {
        return riderX == o.riderX && riderZ == o.riderZ && carX == o.carX && carZ == o.carZ &&
               carHeading == o.carHeading && driving == o.driving && hitPoints == o.hitPoints &&
               carState == o.carState && bullets == o.bullets;
    }
};

void Note(std::map<int, Snapshot>& notes, int step, const Drive& drive)
{
    const Soldier* rider = Rider(drive);
    const Vehicle* car = Car(drive);
    if (rider == nullptr)
        return;
    Snapshot now{rider->GetPos().x, rider->GetPos().y, 0.0f, 0.0f, 0.0f, rider->IsDriving(), rider->GetHitPoints(),
                 -1, Bullets()};
    if (car != nullptr)
    {
        now.carX = car->GetPosition().x;
        now.carZ = car->GetPosition().y;
        now.carHeading = car->GetHeading();
        now.carState = car->GetDestructionState();
    }
    notes[step] = now;
}

// Every step the played game noted comes out alike in its replay.
void ExpectNotesAlike(const std::map<int, Snapshot>& played, const std::map<int, Snapshot>& replayed)
{
    ASSERT_FALSE(played.empty());
    size_t compared = 0;
    for (const auto& entry : played)
    {
        const auto other = replayed.find(entry.first);
        ASSERT_NE(other, replayed.end()) << "nobody in the replay at step " << entry.first;
        ASSERT_TRUE(other->second == entry.second) << "the man or the car differ at step " << entry.first;
        ++compared;
    }
    EXPECT_GT(compared, 100u);
}

class CarRunTest : public RunFixture
{
protected:
    CarRunTest() : RunFixture("carrun") {}
    // Lines the start runs after the car's.
    virtual std::string MoreStart() { return std::string(); }

    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        WriteMapWithSetup("data/maps/samplecity/samplecity.ini", kMapIni, kSetupScript,
                          IncludePlayerHelpersBeside(kSetupScript) + CarStart() + MoreStart(), false);
    }
};

class CarRocketRunTest : public CarRunTest
{
protected:
    std::string MoreStart() override
    {
        TestSupport::WriteFile(kRocketScript, IncludePlayerHelpersBeside(kRocketScript) + kRocketWatch);
        return std::string("\nrk.startdeterministicscript(\"") + kRocketScript + "\")\n";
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
    ExpectNotesAlike(playedNotes, replayedNotes);
}

// The rival's bazooka man fires on the manned car by his own scan, nobody
// ordering him; what becomes of the man inside is the point of the run.
TEST_F(CarRocketRunTest, RocketsOnTheCarWithAGunmanInsideBlowItUpAndThrowHimOutDeadAndTheRecordingReplaysAlike)
{
    Lockstep played;
    Drive drive;
    std::map<int, Snapshot> playedNotes;
    played.onStep = [&playedNotes, &drive](int step) { Note(playedNotes, step, drive); };
    Current() = &played;
    DrivenShell shell([&drive](MenuDriver& driver) { RocketRun(driver, drive); });
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "seen: " << drive.seen;
    EXPECT_LE(drive.riderHitPoints, 0);
    EXPECT_FALSE(drive.carOwned) << "the wreck belongs to nobody";
    // Put down at a door of the car, not left where the car was taken away.
    EXPECT_LT(drive.outAt.Dist(drive.carAtLeaving), 5.0f);
    EXPECT_GT(drive.outAt.x, 0.0f);

    std::map<int, Snapshot> replayedNotes;
    ExpectReplayAlike(
        kRocketRecording, played, drive.quitAfter,
        [&replayedNotes, &drive](int step) { Note(replayedNotes, step, drive); }, ChooseOurMap);
    ExpectNotesAlike(playedNotes, replayedNotes);
}
