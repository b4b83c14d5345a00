// The real program plays a skirmish in a window of the OpenGL module under a
// virtual X server, and the player commands with the mouse: SDL's own mouse
// events, read by the window's input devices, select a soldier with a click,
// two with a band and send them off with a right click. The host's recording
// is then replayed by the program again, headless, and every step's
// synchronisation values and world digest come out as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/render/RtsCamera.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"
#include "game/families/Family.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/objects/Dynamic.h"
#include "game/players/LocalPlayer.h"
#include "game/objects/MoveToMarker.h"
#include "game/units/Mafioso.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/CharacterPortraitButton.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/FunctionBarButton.h"

namespace
{
using namespace SkirmishRun;

struct OnScreen
{
    Character* character;
    int x, y;
    bool soldier;
};

// The local family's characters that a band may take, where they show.
std::vector<OnScreen> SelectableOnScreen()
{
    std::vector<OnScreen> found;
    for (int id : gActiveCharacterIDs)
    {
        Character* c = Character::FromID(id);
        if (c == nullptr || !c->GetVisual().IsSelectableByLocalPlayer(false))
            continue;
        const VX::Vec3f at = c->GetRenderPos();
        OnScreen seen{c, 0, 0, false};
        seen.soldier = c->GetCharacterClass() == Character::CLASS_MAFIOSO &&
                       static_cast<Mafioso*>(c)->GetMafiosoType() == Mafioso::kSoldier;
        if (ScreenPointOf(VX::Vec3f(at.x, at.y + 1.0f, at.z), &seen.x, &seen.y))
            found.push_back(seen);
    }
    return found;
}

// What the player does and what it saw.
struct Play
{
    Character* first = nullptr;
    Character* second = nullptr;
    int firstX = 0, firstY = 0;
    int boxX0 = 0, boxY0 = 0, boxX1 = 0, boxY1 = 0;
    VX::Vec2f target;
    int targetX = 0, targetY = 0;
    int firstId = -1, secondId = -1;
    bool functionBarRim = false;
    int brightBefore = 0;
    int brightAfter = 0;
    int quitAfter = 0;
    int lookTries = 0;
    PointerSearch search;
    std::string seen;
};

// Two soldiers a band can take without anybody else, the first clear of
// everybody by enough for a click to find it alone.
bool ChooseTwo(Play& play)
{
    const std::vector<OnScreen> all = SelectableOnScreen();
    play.seen.clear();
    {
        for (int id : gActiveCharacterIDs)
        {
            Character* c = Character::FromID(id);
            if (c == nullptr || c->GetCharacterClass() != Character::CLASS_MAFIOSO ||
                static_cast<Mafioso*>(c)->GetFamilyIndex() != LocalFamily())
                continue;
            int x = -1, y = -1;
            const VX::Vec3f at = c->GetRenderPos();
            const bool shown = ScreenPointOf(VX::Vec3f(at.x, at.y + 1.0f, at.z), &x, &y);
            play.seen += std::to_string(c->GetID()) + ":" + std::to_string(c->GetCharacterClass()) + "/" +
                         std::to_string(c->GetVisual().IsSelectableByLocalPlayer(false)) + "@" + std::to_string(x) +
                         "," + std::to_string(y) + (shown ? "+" : "-") + " ";
        }
    }
    for (const OnScreen& a : all)
    {
        if (!a.soldier)
            continue;
        for (const OnScreen& b : all)
        {
            // The first is the nearer to the eye, lower on the screen: the
            // other's body cannot stand in front of it.
            if (!b.soldier || b.character == a.character || b.y >= a.y)
                continue;
            const int x0 = std::min(a.x, b.x) - 12, x1 = std::max(a.x, b.x) + 12;
            const int y0 = std::min(a.y, b.y) - 12, y1 = std::max(a.y, b.y) + 12;
            bool alone = true;
            for (const OnScreen& o : all)
            {
                if (o.character == a.character || o.character == b.character)
                    continue;
                const bool inBox = o.x >= x0 - 6 && o.x <= x1 + 6 && o.y >= y0 - 6 && o.y <= y1 + 6;
                alone = alone && !inBox;
            }
            if (!alone || std::abs(a.x - b.x) + std::abs(a.y - b.y) < 16)
                continue;
            play.first = a.character;
            play.second = b.character;
            play.firstId = a.character->GetID();
            play.secondId = b.character->GetID();
            play.firstX = a.x;
            play.firstY = a.y;
            play.boxX0 = x0;
            play.boxY0 = y0;
            play.boxX1 = x1;
            play.boxY1 = y1;
            return true;
        }
    }
    // Nobody suitable in view: the camera goes to the next of the family's
    // soldiers, one a try, so that a soldier standing alone does not hold it.
    std::vector<Character*> soldiers;
    for (int id : gActiveCharacterIDs)
    {
        Character* c = Character::FromID(id);
        if (c != nullptr && c->GetVisual().IsSelectableByLocalPlayer(false) &&
            c->GetCharacterClass() == Character::CLASS_MAFIOSO &&
            static_cast<Mafioso*>(c)->GetMafiosoType() == Mafioso::kSoldier)
            soldiers.push_back(c);
    }
    if (!soldiers.empty())
        gRtsCamera->LookAt(soldiers[static_cast<size_t>(play.lookTries++) % soldiers.size()]->GetRenderPos());
    return false;
}

// Open walkable ground a few units from the first soldier, where no
// character stands.
bool ChooseTarget(Play& play)
{
    return FindOpenGround(play.first->GetRenderPos(), &play.target, &play.targetX, &play.targetY);
}

// The chosen ground, at the height of the first soldier's feet.
std::function<bool(VX::Vec3f*)> TargetGround(Play& play)
{
    return [&play](VX::Vec3f* at) {
        const Character* first = Character::FromID(play.firstId);
        if (first == nullptr)
            return false;
        *at = VX::Vec3f(play.target.x, first->GetRenderPos().y, play.target.y);
        return true;
    };
}

// Near-white pixels around the screen point, as far as the rings of two
// soldiers sent there reach.
int BrightAround(const std::vector<unsigned char>& rgba, int width, int height, int cx, int cy)
{
    int count = 0;
    for (int y = cy - 48; y <= cy + 48; ++y)
        for (int x = cx - 48; x <= cx + 48; ++x)
        {
            const unsigned char* p = PixelAt(rgba, width, height, x, y);
            count += p != nullptr && p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
        }
    return count;
}

std::set<Character*> Selected()
{
    return std::set<Character*>(gSelectedCharacters.begin(), gSelectedCharacters.end());
}

// Sets every move marker to loop (held) or to play out; their number.
int HoldMarkers(bool hold)
{
    int count = 0;
    if (g_pWorld != nullptr)
        for (Dynamic* dynamic : g_pWorld->GetVisualDynamics())
            if (MoveToMarker* marker = dynamic_cast<MoveToMarker*>(dynamic))
            {
                marker->mLoop = hold;
                ++count;
            }
    return count;
}

void PlayWithTheMouse(MenuDriver& driver, Play& play)
{
    StartRecordedSkirmish(driver, "clicks.rec");

    // The boss waits in his office at the start, out of a band's reach: his
    // portrait selects him all the same, and a right click on the ground
    // beside the safehouse walks him out, free to be banded with his men.
    driver.WaitFor("the boss in his office in view", [&play]() {
        Character* boss = gFamilies[LocalFamily()].GetCapo();
        if (boss == nullptr || boss->GetState() != ECharacterState::INOFFICE)
            return false;
        const VX::Vec3f at = boss->GetRenderPos();
        if (!ScreenPointOf(VX::Vec3f(at.x, at.y + 1.0f, at.z), &play.firstX, &play.firstY))
        {
            gRtsCamera->LookAt(at);
            return false;
        }
        play.first = boss;
        play.firstId = boss->GetID();
        return true;
    });
    driver.Click("the boss's portrait", []() { return gHudLeaderBar->GetPanel(0).mPortrait; });
    driver.WaitFor("the boss selected", [&play]() { return Selected() == std::set<Character*>({play.first}); });
    driver.WaitFor("open ground beside the boss", [&play]() { return ChooseTarget(play); });
    ClickWhenPicked(driver, "the ground beside the boss with the right button", play.search, CloseRound(),
                    TargetGround(play), PicksGround(&play.target), NotePick(play.search, play.seen), 1,
                    [&play]() { return play.first->GetState() != ECharacterState::INOFFICE; });
    driver.WaitFor("the boss out of his office", [&play]() {
        return play.first->GetVisual().IsSelectableByLocalPlayer(false) && play.first->GetLocomotion()->IsStopped();
    });

    driver.WaitFor("two soldiers in view", [&play]() { return ChooseTwo(play); });

    const std::function<int()> first = [&play]() { return play.firstId; };
    ClickWhenPicked(driver, "the first soldier", play.search, CloseRound(), ChestOf(first), PicksCharacter(first),
                    NotePick(play.search, play.seen), 0,
                    [&play]() { return Selected() == std::set<Character*>({play.first}); });
    driver.WaitFor("the first soldier alone selected", [&play]() {
        const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
        play.seen = "pick " + std::to_string(pick != nullptr && pick->mCharacter != nullptr ? pick->mCharacter->GetID() : -1) +
                    " mouse " + std::to_string(gInput->mMouseX) + "," + std::to_string(gInput->mMouseY) + " selected " +
                    std::to_string(gSelectedCharacters.size()) + " first " + std::to_string(play.firstId);
        if (pick != nullptr)
            play.seen += " front " + std::to_string(pick->mBuildingFront.mDistance) + " back " +
                         std::to_string(pick->mBuildingBack.mDistance) + " chardist " +
                         std::to_string(pick->mCharacterDistance) + " ground " +
                         std::to_string(pick->mSurfacePoint.x) + "," + std::to_string(pick->mSurfacePoint.z);
        const MapElement* element = gMap->GetElement(play.first->GetPos());
        play.seen += " at " + std::to_string(play.first->GetPos().x) + "," + std::to_string(play.first->GetPos().y) +
                     " building " + std::to_string(element != nullptr && element->mBuilding != nullptr) + " seen " +
                     std::to_string(element != nullptr && element->IsVisibleTo(LocalFamily())) + " y " +
                     std::to_string(play.first->GetRenderPos().y);
        return Selected() == std::set<Character*>({play.first});
    });

    driver.DragBetween("a band round both", [&play](int* x0, int* y0, int* x1, int* y1) {
        // Round where the two show now: the view may have moved for the
        // click on the first.
        int ax = 0, ay = 0, bx = 0, by = 0;
        const Character* first = Character::FromID(play.firstId);
        const Character* second = Character::FromID(play.secondId);
        if (first == nullptr || second == nullptr)
            return false;
        const VX::Vec3f a = first->GetRenderPos(), b = second->GetRenderPos();
        if (!ScreenPointOf(VX::Vec3f(a.x, a.y + 1.0f, a.z), &ax, &ay) ||
            !ScreenPointOf(VX::Vec3f(b.x, b.y + 1.0f, b.z), &bx, &by))
            return false;
        play.boxX0 = std::min(ax, bx) - 12;
        play.boxX1 = std::max(ax, bx) + 12;
        play.boxY0 = std::min(ay, by) - 12;
        play.boxY1 = std::max(ay, by) + 12;
        *x0 = play.boxX0;
        *y0 = play.boxY0;
        *x1 = play.boxX1;
        *y1 = play.boxY1;
        return true;
    });
    driver.WaitFor("both selected", [&play]() {
        return Selected() == std::set<Character*>({play.first, play.second});
    });
    driver.WaitFor("the function bar for the two", []() {
        return FunctionBar::IsVisible() && FunctionBar::GetButton(0) != nullptr;
    });
    // A frame later the window shows it.
    driver.WaitFor("the function bar on the screen", [&play]() {
        if (!FunctionBar::IsVisible() || FunctionBar::GetButton(0) == nullptr)
            return false;
        int width = 0, height = 0, x = 0, y = 0;
        const std::vector<unsigned char> rgba = ReadFrame(&width, &height);
        ScreenPlaceOf(FunctionBar::GetButton(0), &x, &y);
        const unsigned char* p = PixelAt(rgba, width, height, x + 2, y + 2);
        // The cream rim of the first slot's icon.
        play.functionBarRim = p != nullptr && std::abs(p[0] - 230) + std::abs(p[1] - 235) + std::abs(p[2] - 200) <= 40;
        play.seen = "first slot at " + std::to_string(x) + "," + std::to_string(y) + " shows " +
                    (p != nullptr ? std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2])
                                  : std::string("nothing"));
        return true;
    });

    driver.WaitFor("open ground beside them", [&play]() {
        if (!ChooseTarget(play))
            return false;
        int width = 0, height = 0;
        play.brightBefore = BrightAround(ReadFrame(&width, &height), width, height, play.targetX, play.targetY);
        return true;
    });
    ClickWhenPicked(driver, "the ground with the right button", play.search, CloseRound(), TargetGround(play),
                    PicksGround(&play.target), NotePick(play.search, play.seen), 1,
                    []() { return HoldMarkers(true) > 0; });
    // The ring plays for well under a second of frames; a loaded machine
    // draws few frames in that, so the test holds it until it is read.
    driver.WaitFor("the marker where they go", [&play]() {
        const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
        play.seen = "mouse " + std::to_string(gInput->mMouseX) + "," + std::to_string(gInput->mMouseY) + " for " +
                    std::to_string(play.targetX) + "," + std::to_string(play.targetY) + " pick " +
                    std::to_string(pick != nullptr && pick->mCharacter != nullptr ? pick->mCharacter->GetID() : -1) +
                    " selected " + std::to_string(gSelectedCharacters.size());
        return HoldMarkers(true) > 0;
    });
    // Its first pictures are faint: it loops until a frame shows the ring
    // where a marker stands.
    driver.WaitFor("the marker on the screen", [&play]() {
        int width = 0, height = 0;
        const std::vector<unsigned char> frame = ReadFrame(&width, &height);
        HoldMarkers(true);
        play.seen = "target at " + std::to_string(play.targetX) + "," + std::to_string(play.targetY);
        for (Dynamic* dynamic : g_pWorld->GetVisualDynamics())
            if (MoveToMarker* marker = dynamic_cast<MoveToMarker*>(dynamic))
            {
                int x = 0, y = 0;
                if (!ScreenPointOf(marker->mPosition, &x, &y))
                    continue;
                play.brightAfter = std::max(play.brightAfter, BrightAround(frame, width, height, x, y));
                play.seen += ", marker at " + std::to_string(x) + "," + std::to_string(y);
            }
        return play.brightAfter > play.brightBefore;
    });
    driver.Do("let the markers play out", []() { HoldMarkers(false); });
    driver.Do("play 40 steps more, then quit", [&play]() {
        play.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 40;
        gGame->mQuitAfterSteps = play.quitAfter;
    });
}

class MouseCommandsRunTest : public RunFixture
{
protected:
    MouseCommandsRunTest() : RunFixture("mouserun") {}
};
} // namespace

TEST_F(MouseCommandsRunTest, ClickBandAndRightClickCommandTheSoldiersAndTheRecordingReplaysAlike)
{
    Lockstep played;
    Current() = &played;
    Play play;
    DrivenShell shell([&play](MenuDriver& driver) { PlayWithTheMouse(driver, play); });
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "the family: " << play.seen;
    EXPECT_TRUE(play.functionBarRim) << "the function bar's first slot is not where the bar stands: " << play.seen;
    EXPECT_GT(play.brightAfter, play.brightBefore) << "no marker shows at the clicked ground: " << play.seen;

    // The right click's orders travelled in the step packets: each soldier
    // goes to its side of the clicked ground, walking.
    const std::vector<Move> moves = RecordedMoves("clicks.rec");
    std::map<int, Move> byTarget;
    for (const Move& move : moves)
        if (move.target == play.firstId || move.target == play.secondId)
            byTarget[move.target] = move;
    ASSERT_EQ(byTarget.size(), 2u) << moves.size() << " move orders recorded";
    for (const auto& entry : byTarget)
    {
        SCOPED_TRACE(entry.first);
        const Move& move = entry.second;
        EXPECT_EQ(move.mode & ~1, 0) << "no Ctrl, no Shift";
        const float off = std::hypot(move.x - play.target.x, move.z - play.target.y);
        EXPECT_LT(off, 1.0f) << "(" << move.x << ", " << move.z << ") for (" << play.target.x << ", "
                             << play.target.y << ")";
    }
    ExpectReplayAlike("clicks.rec", played, play.quitAfter);
}
