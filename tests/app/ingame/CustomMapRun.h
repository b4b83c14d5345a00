#pragma once

// What the whole-program runs on a custom map share: the map written as one
// made in the editor lies (a shipped map's settings under a name of its own,
// with the run's own start), chosen in the lobby with the arrows as a player
// picks it, and the mouse searched over the screen until the game view picks
// the thing the run wants under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/render/RtsCamera.h"
#include "game/map/helpers/TilePicker.h"
#include "game/players/WorldInputTarget.h"
#include "game/sim/GameTime.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "ui/lobby/MapSelect.h"

namespace SkirmishRun
{
// The player scripts' helpers (tests/programs/PlayerHelpers.lua) copied beside
// a run's script; the line that includes them, for the script to start with.
inline std::string IncludePlayerHelpersBeside(const std::string& script)
{
    const std::filesystem::path folder = std::filesystem::path(script).parent_path();
    const std::string helpers = (folder / "PlayerHelpers.lua").string();
    TestSupport::WriteFile(helpers,
                           TestSupport::ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/tests/programs/PlayerHelpers.lua"));
    return "vx.include(\"" + helpers + "\")\n";
}

// The shipped map's ini (a path in the game folder) written to mapIni with
// its standard set-up replaced by setupScript, which runs the standard
// set-up and then the run's own lines; without computer players their
// families stand at their safehouses.
inline void WriteMapWithSetup(const std::string& shippedIni, const std::string& mapIni, const std::string& setupScript,
                              const std::string& runStart, bool computerPlayers)
{
    const std::string game = TARNWICK_GAME_DIR;
    std::string map = TestSupport::ReadFile(game + "/" + shippedIni);
    const std::string setup = "\nSetup=data/lua/mapsetup/stdsetup.lua\n";
    const size_t at = map.find(setup);
    ASSERT_NE(at, std::string::npos) << shippedIni << " names no standard set-up";
    map.replace(at, setup.size(), "\nSetup=" + setupScript + "\n");
    if (!computerPlayers)
        map += "\n[AIPlayers]\nDisabled=1\n";
    TestSupport::WriteFile(mapIni, map);
    const std::string standard = TestSupport::ReadFile(game + "/data/lua/mapsetup/stdsetup.lua");
    ASSERT_FALSE(standard.empty());
    TestSupport::WriteFile(setupScript, standard + runStart);
}

// The sample city written to mapIni with the script as its world script and
// no computer family to disturb the player's.
inline void WriteCityWithWorldScript(const std::string& mapIni, const std::string& worldScript,
                                     const std::string& script)
{
    std::string city = TestSupport::ReadFile(std::string(TARNWICK_GAME_DIR) + "/data/maps/samplecity/samplecity.ini");
    const size_t logic = city.find("[Logic]\n");
    ASSERT_NE(logic, std::string::npos) << "the sample city's logic section";
    city.insert(logic + 8, "WorldScript=" + worldScript + "\n");
    city += "\n[AIPlayers]\nDisabled=1\n";
    TestSupport::WriteFile(mapIni, city);
    TestSupport::WriteFile(worldScript, IncludePlayerHelpersBeside(worldScript) + script);
}

// Where the map stands in the lobby's list, -1 before it is listed.
inline int LobbyMapIndex(const std::string& mapIni)
{
    if (gMapSelect == nullptr)
        return -1;
    const std::vector<MapSelect::MapRecord>& maps = gMapSelect->GetMaps();
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i].mPath == mapIni)
            return static_cast<int>(i);
    return -1;
}

inline bool LobbyMapChosen(const std::string& mapIni)
{
    return gMapSelect != nullptr && LobbyMapIndex(mapIni) >= 0 && gMapSelect->GetCurrentMap() == LobbyMapIndex(mapIni);
}

// The map chosen in the open lobby, as the player picks it with the arrows.
inline void ChooseLobbyMap(MenuDriver& driver, const std::string& mapIni)
{
    driver.WaitFor("the run's map in the lobby's list", [mapIni]() { return LobbyMapIndex(mapIni) >= 0; });
    driver.ClickUntil(
        "the arrow towards the run's map",
        [mapIni]() -> VX::Widget* {
            if (gMapSelect == nullptr)
                return nullptr;
            return gMapSelect->GetCurrentMap() < LobbyMapIndex(mapIni) ? gMapSelect->GetNextArrow()
                                                                        : gMapSelect->GetPreviousArrow();
        },
        [mapIni]() { return LobbyMapChosen(mapIni); });
}

// Where a mouse search stands: the screen point tried, the frames it has
// been held there, and the view's turn.
struct PointerSearch
{
    int x = 0, y = 0;
    int tries = 0;
    int held = 0;
    float yaw = 0.0f;
};

// How a search moves: the offsets round the point's place it tries in turn,
// and whether after two rounds without the pick the player turns the view a
// quarter and looks again (as into a shop through its door).
struct SearchPattern
{
    std::vector<std::pair<int, int>> offsets;
    bool turnsTheView = false;
    // After two rounds without the pick the view centres on the point, as a
    // player brings a man out from under a panel or a roof's edge.
    bool centresTheView = false;
};

// One frame of a mouse search: moves the window's mouse over the points
// round where the world point shows, holding each a few frames, and answers
// true once the game view's pick is what the check wants where it is held;
// the camera goes there while it does not show. After each frame without
// the pick, noteSeen writes down what the frame showed.
inline bool SearchPointer(PointerSearch& search, const SearchPattern& pattern,
                          const std::function<bool(VX::Vec3f*)>& where, const std::function<bool()>& picked,
                          const std::function<void()>& noteSeen)
{
    VX::Vec3f at;
    if (!where(&at))
        return false;
    if (search.held >= 3 && picked())
        return true;
    int x = 0, y = 0;
    if (!ScreenPointOf(at, &x, &y))
    {
        gRtsCamera->LookAt(at);
        return false;
    }
    const int count = static_cast<int>(pattern.offsets.size());
    if (search.held >= 3 || search.tries == 0)
    {
        if (pattern.turnsTheView && search.tries > 0 && search.tries % (2 * count) == 0)
        {
            search.yaw += 1.5707964f;
            gRtsCamera->SetYawTarget(search.yaw);
            gRtsCamera->LookAt(at);
        }
        else if (pattern.centresTheView && search.tries > 0 && search.tries % (2 * count) == 0)
            gRtsCamera->LookAt(at);
        const int k = search.tries++ % count;
        search.x = x + pattern.offsets[size_t(k)].first;
        search.y = y + pattern.offsets[size_t(k)].second;
        search.held = 0;
    }
    if (MenuDriver::StepPointerTowards(search.x, search.y, TestSupport::WindowPointer().move))
        ++search.held;
    noteSeen();
    return false;
}

// The search above from its first point, until the pick is there.
inline void HoverNear(MenuDriver& driver, const std::string& what, PointerSearch& search, const SearchPattern& pattern,
                      std::function<bool(VX::Vec3f*)> where, std::function<bool()> picked,
                      std::function<void()> noteSeen)
{
    driver.Do("start the search for " + what, [&search]() {
        search.tries = 0;
        search.held = 0;
    });
    driver.WaitFor("the mouse over " + what, [where, picked, noteSeen, pattern, &search]() {
        return SearchPointer(search, pattern, where, picked, noteSeen);
    });
}

// A click of the button where the search last held the mouse.
inline void ClickWhereSearched(MenuDriver& driver, const std::string& what, PointerSearch& search, int button)
{
    driver.ClickAt(what, [&search](int* x, int* y) {
        *x = search.x;
        *y = search.y;
        return true;
    }, button);
}

// The points round a man's chest or a spot of ground that a search for a
// plain click tries in turn, the view kept at its turn.
inline SearchPattern CloseRound()
{
    return SearchPattern{{{0, 0}, {0, -6}, {0, 6}, {-6, 0}, {6, 0}, {0, -12}, {-6, -6}, {6, -6}}, false, true};
}

// A character's chest, where the mouse points at him.
inline std::function<bool(VX::Vec3f*)> ChestOf(std::function<int()> who)
{
    return [who](VX::Vec3f* at) {
        const Character* c = Character::FromID(who());
        if (c == nullptr)
            return false;
        const VX::Vec3f feet = c->GetRenderPos();
        *at = VX::Vec3f(feet.x, feet.y + 1.0f, feet.z);
        return true;
    };
}

// Whether the game view picks the character under the mouse.
inline std::function<bool()> PicksCharacter(std::function<int()> who)
{
    return [who]() {
        const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
        return pick != nullptr && pick->mCharacter != nullptr && pick->mCharacter->GetID() == who();
    };
}

// Whether the game view picks bare ground within a unit of the point under
// the mouse, nobody hovered.
inline std::function<bool()> PicksGround(const VX::Vec2f* ground)
{
    return [ground]() {
        const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
        return pick != nullptr && pick->mCharacter == nullptr && gWorldInputTarget.mHoveredCharacterId < 0 &&
               VX::Vec2f(pick->mSurfacePoint.x, pick->mSurfacePoint.z).Dist(*ground) < 1.0f;
    };
}

// What the game view picked under the mouse, for a failure's note.
inline std::function<void()> NotePick(const PointerSearch& search, std::string& seen)
{
    return [&search, &seen]() {
        const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
        seen = "picked " + std::to_string(pick != nullptr && pick->mCharacter != nullptr ? pick->mCharacter->GetID() : -1);
        if (pick != nullptr)
            seen += " ground " + std::to_string(pick->mSurfacePoint.x) + "," + std::to_string(pick->mSurfacePoint.z);
        seen += " hovered " + std::to_string(gWorldInputTarget.mHoveredCharacterId) + " mouse " +
                std::to_string(gInput->mMouseX) + "," + std::to_string(gInput->mMouseY) + " for " +
                std::to_string(search.x) + "," + std::to_string(search.y) + " tries " + std::to_string(search.tries);
    };
}

// A click of the button once the search holds the mouse where the game view
// picks what the check wants: a man who walks, one who steps between or a
// view still settling cannot leave the click on something else. With a
// check of what the click brings, the click comes again while that does not
// follow, once the order has had time to travel through the step packets
// and the pick is back under the held mouse.
inline void ClickWhenPicked(MenuDriver& driver, const std::string& what, PointerSearch& search,
                            const SearchPattern& pattern, std::function<bool(VX::Vec3f*)> where,
                            std::function<bool()> picked, std::function<void()> noteSeen, int button,
                            std::function<bool()> followed = nullptr)
{
    driver.Do("start the search for " + what, [&search]() {
        search.tries = 0;
        search.held = 0;
    });
    driver.ClickAt(what, [&search, pattern, where, picked, noteSeen](int* x, int* y) {
        if (!SearchPointer(search, pattern, where, picked, noteSeen))
            return false;
        *x = search.x;
        *y = search.y;
        return true;
    }, button);
    if (!followed)
        return;
    struct Again
    {
        int clickStep = -1;
        bool pressed = false;
    };
    const std::shared_ptr<Again> again = std::make_shared<Again>();
    driver.Do("note the step of the click on " + what, [again]() { again->clickStep = gGameTime.GetStep(); });
    driver.WaitFor("what the click on " + what + " brings",
                   [&search, pattern, where, picked, noteSeen, button, followed, again]() {
                       if (followed())
                           return true;
                       if (again->pressed)
                       {
                           TestSupport::SdlEventQueue::PushMouseButton(button, false, search.x, search.y);
                           again->pressed = false;
                           return false;
                       }
                       const int step = gGameTime.GetStep();
                       if (step - again->clickStep > 60 && SearchPointer(search, pattern, where, picked, noteSeen))
                       {
                           TestSupport::SdlEventQueue::PushMouseButton(button, true, search.x, search.y);
                           again->pressed = true;
                           again->clickStep = step;
                       }
                       return false;
                   });
}

} // namespace SkirmishRun
