// The real program plays a skirmish in a window of the OpenGL module under a
// virtual X server, and the player commands with the mouse: SDL's own mouse
// events, read by the window's input devices, select a soldier with a click,
// two with a band and send them off with a right click. The host's recording
// is then replayed by the program again, headless, and every step's
// synchronisation values and world digest come out as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Network.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"
#include "engine/ui/WidgetDraw.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/DataPacker.h"
#include "game/core/GameMain.h"
#include "game/core/GameTime.h"
#include "game/core/World.h"
#include "game/core/session/Game.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"
#include "game/objects/Dynamic.h"
#include "game/families/Family.h"
#include "engine/core/Input.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/players/LocalPlayer.h"
#include "game/players/MoveToMarker.h"
#include "game/units/Mafioso.h"
#include "platform/input/ScriptedInput.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/TempFolder.h"
#include "ui/InterfaceShell.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/FunctionBarButton.h"
#include "ui/ingame/Minimap.h"

namespace
{
using TestSupport::MenuDriver;
typedef VX::Network Net;

// What one run of the program shows of its lockstep: per step the six
// synchronisation values the host's own machine contributed, and the world's
// digest once that step's orders were sent.
struct Lockstep
{
    std::map<int, std::vector<int32_t>> sync;
    std::map<int, uint32_t> digests;
    // The last lobby data this machine heard: the game's seed and players.
    std::vector<char> lobbyHeard;
    // In a replay, the lobby data the recorded game started from.
    std::vector<char> lobbyGiven;
};
Lockstep* gLockstep = nullptr;

void NoteStep()
{
    // As the game's own note does, then the digest.
    if (gGame != nullptr)
        gGame->SetCommandSetTime();
    if (gLockstep != nullptr && g_pWorld != nullptr)
        gLockstep->digests[gGameTime.GetStep()] = g_pWorld->GetDigest();
}

int WatchingServer(Net::Message event, Net::Player* player, const char* data, unsigned int size)
{
    if (gLockstep != nullptr && event == Net::EV_GAME_DATA && data != nullptr && size >= 1 && data[0] == 0)
    {
        DataPacker in;
        in.WriteBytes(data + 1, static_cast<int>(size - 1));
        SessionProtocol::ClientStep step;
        if (SessionProtocol::ReadClientStep(in, step))
            gLockstep->sync[step.step] = std::vector<int32_t>(step.sync, step.sync + SessionProtocol::kNumSyncValues);
    }
    // The game sets its own note at the start and again when it runs.
    if (g_pWorld != nullptr)
        g_pWorld->SetStepSentCallback(NoteStep);
    return Server::ServerNetworkCallback(event, player, data, size);
}

int WatchingClient(Net::Message event, Net::Player* player, const char* data, unsigned int size)
{
    if (gLockstep != nullptr && event == Net::EV_GAME_DATA && data != nullptr && size >= 1 && data[0] == 6)
    {
        if (!gLockstep->lobbyGiven.empty())
            return Game::ClientNetworkCallback(event, player, gLockstep->lobbyGiven.data(),
                                               static_cast<unsigned int>(gLockstep->lobbyGiven.size()));
        gLockstep->lobbyHeard.assign(data, data + size);
    }
    return Game::ClientNetworkCallback(event, player, data, size);
}

void Watch()
{
    VX::gNetwork->SetServerCallback(WatchingServer);
    VX::gNetwork->SetClientCallback(WatchingClient);
}

// The driver is drawn last, after the game view's panels, so that what it
// reads back of the frame holds them.
class DrivenShell : public InterfaceShell
{
public:
    explicit DrivenShell(std::function<void(MenuDriver&)> script) : mScript(std::move(script)) {}
    bool PrePlayLoop() override
    {
        if (!mDriver)
        {
            mDriver.reset(new MenuDriver(gRootContainer, 300.0));
            gRootContainer->SetChildPosition(mDriver.get(), 0, 0, -1000000);
            mScript(*mDriver);
        }
        return InterfaceShell::PrePlayLoop();
    }
    std::function<void(MenuDriver&)> mScript;
    std::unique_ptr<MenuDriver> mDriver;
};

GameSetupScreen* Lobby()
{
    return gMainMenu != nullptr ? gMainMenu->GetGameSetupScreen() : nullptr;
}

bool LobbyShown()
{
    GameSetupScreen* screen = Lobby();
    return screen != nullptr && screen->GetRowCount() == 8 && screen->GetStartButton() != nullptr &&
           screen->GetStartButton()->IsEnabled();
}

void OpenTheLobby(MenuDriver& driver)
{
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption("SKIRMISH");
    driver.WaitFor("the lobby with its eight rows and the start on", LobbyShown);
}

void ClickStart(MenuDriver& driver)
{
    driver.Click("START", []() { return LobbyShown() ? Lobby()->GetStartButton() : nullptr; });
}

int LocalFamily()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamilyIndex() : -1;
}

bool PastThePreSimulation()
{
    return g_pWorld != nullptr && g_pWorld->IsInitialized() && gGame != nullptr && gRtsCamera != nullptr &&
           LocalFamily() >= 0 && gGameTime.GetStep() > gGame->mPreSimulationSteps + 5;
}

// The pixel whose ray from the eye passes nearest the point; false when that
// is near the screen's rim or under the panels along its bottom.
bool ScreenPointOf(const VX::Vec3f& point, int* sx, int* sy)
{
    int width = 0, height = 0;
    VX::WidgetDraw::GetScreenSize(&width, &height);
    const VX::Vec3f eye = gRtsCamera->GetPosition();
    VX::Vec3f d(point.x - eye.x, point.y - eye.y, point.z - eye.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (width <= 0 || height <= 0 || length <= 0.0f)
        return false;
    d = VX::Vec3f(d.x / length, d.y / length, d.z / length);
    auto closeness = [&d](int x, int y) {
        const VX::Vec3f r = gRtsCamera->Pick(VX::Vec2i(x, y));
        return r.x * d.x + r.y * d.y + r.z * d.z;
    };
    int bestX = 0, bestY = 0;
    float best = -2.0f;
    for (int y = 0; y < height; y += 16)
        for (int x = 0; x < width; x += 16)
            if (closeness(x, y) > best)
            {
                best = closeness(x, y);
                bestX = x;
                bestY = y;
            }
    const int cx = bestX, cy = bestY;
    for (int y = cy - 16; y <= cy + 16; ++y)
        for (int x = cx - 16; x <= cx + 16; ++x)
            if (closeness(x, y) > best)
            {
                best = closeness(x, y);
                bestX = x;
                bestY = y;
            }
    *sx = bestX;
    *sy = bestY;
    return best > 0.99999f && bestX > 60 && bestX < width - 60 && bestY > 60 && bestY < height - 160;
}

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

bool FreeGround(const VX::Vec2f& p)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(p) : nullptr;
    if (element == nullptr || element->mBuilding != nullptr || !gPathGrid.IsCellWalkable(WorldToPathCell(p)))
        return false;
    for (int id : gActiveCharacterIDs)
    {
        const Character* c = Character::FromID(id);
        if (c != nullptr && c->GetPos().Dist(p) < 2.0f)
            return false;
    }
    return true;
}

// Open walkable ground a few units from the first soldier, where no
// character stands.
bool ChooseTarget(Play& play)
{
    const VX::Vec3f at = play.first->GetRenderPos();
    for (float r = 4.0f; r <= 9.0f; r += 1.0f)
        for (int k = 0; k < 16; ++k)
        {
            const float a = 6.2831853f * static_cast<float>(k) / 16.0f;
            const VX::Vec2f p(at.x + r * std::cos(a), at.z + r * std::sin(a));
            int x = 0, y = 0;
            if (!FreeGround(p) || !ScreenPointOf(VX::Vec3f(p.x, at.y, p.y), &x, &y))
                continue;
            play.target = p;
            play.targetX = x;
            play.targetY = y;
            return true;
        }
    return false;
}

// The frame in hand: the world and every panel are drawn before the driver.
std::vector<unsigned char> ReadFrame(int* width, int* height)
{
    VX::WidgetDraw::GetScreenSize(width, height);
    std::vector<unsigned char> rgba(size_t(*width) * size_t(*height) * 4, 0);
    TestSupport::GlScreenshot::ReadCurrentFrame(*width, *height, rgba.data());
    return rgba;
}

// The pixel at a screen point (rows are read bottom first); null off the frame.
const unsigned char* PixelAt(const std::vector<unsigned char>& rgba, int width, int height, int x, int y)
{
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.size() < size_t(width) * size_t(height) * 4)
        return nullptr;
    return &rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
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

// SDL's mouse drives the program: a skirmish starts, recorded into the file,
// and plays on past its pre-simulation.
void StartARecordedSkirmish(MenuDriver& driver, const std::string& recording)
{
    MenuDriver::Pointer sdl;
    sdl.move = [](int x, int y, int dx, int dy) { TestSupport::SdlEventQueue::PushMouseMotion(x, y, dx, dy); };
    sdl.button = [](int button, bool down, int x, int y) {
        TestSupport::SdlEventQueue::PushMouseButton(button, down, x, y);
    };
    driver.SetPointer(sdl);
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    OpenTheLobby(driver);
    driver.Do("record the game", [recording]() {
        Watch();
        gServer->StartRecording(recording.c_str());
    });
    ClickStart(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
}

void PlayWithTheMouse(MenuDriver& driver, Play& play)
{
    StartARecordedSkirmish(driver, "clicks.rec");
    driver.WaitFor("two soldiers in view", [&play]() { return ChooseTwo(play); });

    driver.ClickAt("the first soldier", [&play](int* x, int* y) {
        *x = play.firstX;
        *y = play.firstY;
        return true;
    }, 0);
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
        // The bar stands in a layer that counts negative places from the
        // far edge.
        FunctionBar::GetButton(0)->GetAbsolutePosition(&x, &y);
        x = x < 0 ? x + width : x;
        y = y < 0 ? y + height : y;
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
    driver.ClickAt("the ground with the right button", [&play](int* x, int* y) {
        *x = play.targetX;
        *y = play.targetY;
        return true;
    }, 1);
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

struct Move
{
    int step, target, mode;
    float x, z;
};

// The character move orders (opcode 0) in the recorded host steps.
std::vector<Move> RecordedMoves(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Move> moves;
    size_t at = 0;
    while (at + 4 <= bytes.size())
    {
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
        at += 4;
        if (length < 1 || at + length > bytes.size())
            break;
        DataPacker packet;
        packet.WriteBytes(&bytes[at + 1], static_cast<int>(length - 1));
        at += length;
        SessionProtocol::HostStep step;
        if (!SessionProtocol::ReadHostStep(packet, step))
            continue;
        for (const SessionProtocol::MessageRecord& record : step.records)
        {
            if (record.kind != 0 || record.payload.size() < 16)
                continue;
            int32_t opcode = 0, mode = 0;
            float x = 0.0f, z = 0.0f;
            std::memcpy(&opcode, &record.payload[0], 4);
            std::memcpy(&mode, &record.payload[4], 4);
            std::memcpy(&x, &record.payload[8], 4);
            std::memcpy(&z, &record.payload[12], 4);
            if (opcode == 0)
                moves.push_back(Move{step.step, record.targetId, mode, x, z});
        }
    }
    return moves;
}

class MouseCommandsRunTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
        namespace fs = std::filesystem;
        mFolder.reset(new TestSupport::TempFolder("mouserun"));
        const std::string game = TARNWICK_GAME_DIR;
        fs::create_directory_symlink(game + "/data", "data");
        fs::copy(game + "/Renderers", "Renderers", fs::copy_options::recursive);
        fs::copy(game + "/config", "config", fs::copy_options::recursive);
        // Each lobby update draws a new seed from the clock, and one may come
        // after the start; the replay must start from the seed the game had.
        TestSupport::WriteFile("config/rk.ini", "[UI]\nDev=1\n[Server]\nRandomRandom=0\n");
        TestSupport::WriteFile("config/user.ini", "[Startup]\nSplashDelay=0\n");
        setenv("TARNWICK_PROGRAM_DIR", mFolder->Path().c_str(), 1);
        PlatformInput::ScriptedInput::Reset();
    }
    void TearDown() override
    {
        gLockstep = nullptr;
        InterfaceShell::Install(nullptr);
        PlatformInput::ScriptedInput::Reset();
        unsetenv("TARNWICK_PROGRAM_DIR");
        mFolder.reset();
    }
    static int Run(const std::string& renderer, DrivenShell& shell)
    {
        TestSupport::WriteFile("config/system.ini",
                               "[RendererFactory]\nUsedRendererDLL=Renderers\\" + renderer + "\n");
        InterfaceShell::Install(&shell);
        char program[] = "tarnwick";
        char* argv[] = {program, nullptr};
        const int code = GameMain(1, argv);
        InterfaceShell::Install(nullptr);
        return code;
    }
    static std::string StepsOf(const MenuDriver& driver)
    {
        std::string text;
        for (const std::string& step : driver.GetLog())
            text += "  " + step + "\n";
        return text;
    }
    std::unique_ptr<TestSupport::TempFolder> mFolder;
};

// The recording, replayed by the program without a window from the same
// lobby data, gives the same values at every step.
void ExpectReplayAlike(const Lockstep& played, int quitAfter, const std::string& recording)
{
    ASSERT_FALSE(played.lobbyHeard.empty());
    ASSERT_GT(played.sync.size(), 300u);
    Lockstep replayed;
    replayed.lobbyGiven = played.lobbyHeard;
    gLockstep = &replayed;
    DrivenShell replay([quitAfter, recording](MenuDriver& driver) {
        OpenTheLobby(driver);
        driver.Do("replay the recording", [quitAfter, recording]() {
            Watch();
            gServer->PlayRecording(recording.c_str());
            gGame->mQuitAfterSteps = quitAfter;
        });
        ClickStart(driver);
    });
    const int replayCode = MouseCommandsRunTest::Run("RendererNull.so", replay);
    gLockstep = nullptr;
    EXPECT_EQ(0, replayCode);
    ASSERT_TRUE(replay.mDriver->GetFailure().empty()) << replay.mDriver->GetFailure();

    size_t compared = 0;
    for (const auto& entry : played.sync)
    {
        const auto other = replayed.sync.find(entry.first);
        ASSERT_NE(other, replayed.sync.end()) << "the replay has no step " << entry.first;
        ASSERT_EQ(other->second, entry.second) << "the synchronisation values part at step " << entry.first;
        ++compared;
    }
    size_t digests = 0;
    for (const auto& entry : played.digests)
    {
        const auto other = replayed.digests.find(entry.first);
        if (other == replayed.digests.end())
            continue;
        ASSERT_EQ(other->second, entry.second) << "the worlds part at step " << entry.first;
        ++digests;
    }
    EXPECT_EQ(compared, played.sync.size());
    EXPECT_GT(digests, 100u);
}

// What the minimap's player did and saw.
struct MinimapPlay
{
    VX::Vec2f jumpTarget;
    float jumpOff = -1.0f;
    VX::Vec2f moveTarget;
    std::vector<int> soldiers;
    VX::Vec2f dragPressWorld;
    VX::Vec3f beforeDrag;
    VX::Vec3f afterDrag;
    int pressX = 0, pressY = 0;
    float mouseAfterDrag = 0.0f;
    int quitAfter = 0;
    std::string seen;
};

// The disc's centre on the screen: the minimap stands 249 pixels from the
// right edge of the HUD layer, which counts negative places from the far edge.
void DiscCentre(int* x, int* y)
{
    int width = 0, height = 0;
    VX::WidgetDraw::GetScreenSize(&width, &height);
    *x = width - 249 + 128;
    *y = 128;
}

// The world point under a pixel offset from the disc's centre.
VX::Vec2f WorldOnDisc(int dx, int dy)
{
    VX::Vec2f world;
    gMiniMap.DiscToWorld(95 + dx, 95 + dy, world);
    return world;
}

void PlayTheMinimap(MenuDriver& driver, MinimapPlay& play)
{
    StartARecordedSkirmish(driver, "minimap.rec");
    driver.WaitFor("the minimap with its pictures", []() {
        return gMiniMap.IsVisible() && gMiniMap.GetBuildingTexture() != nullptr &&
               gMiniMap.GetCharacterTexture() != nullptr && gMiniMap.GetFogTexture() != nullptr;
    });

    // A left click 40 pixels right of and 30 above the centre.
    driver.ClickAt("the disc with the left button", [&play](int* x, int* y) {
        DiscCentre(x, y);
        *x += 40;
        *y -= 30;
        play.jumpTarget = WorldOnDisc(40, -30);
        return true;
    }, 0);
    driver.WaitFor("the camera over the clicked ground", [&play]() {
        const VX::Vec3f at = gRtsCamera->GetPointAtHeight(0.0f);
        play.jumpOff = std::hypot(at.x - play.jumpTarget.x, at.z - play.jumpTarget.y);
        play.seen = "camera at " + std::to_string(at.x) + "," + std::to_string(at.z) + " for " +
                    std::to_string(play.jumpTarget.x) + "," + std::to_string(play.jumpTarget.y);
        return play.jumpOff < 5.0f;
    });

    driver.Do("select the family's soldiers", [&play]() {
        for (int id : gActiveCharacterIDs)
        {
            Character* c = Character::FromID(id);
            if (c == nullptr || !c->GetVisual().IsSelectableByLocalPlayer(false) ||
                c->GetCharacterClass() != Character::CLASS_MAFIOSO ||
                static_cast<Mafioso*>(c)->GetMafiosoType() != Mafioso::kSoldier || play.soldiers.size() >= 3)
                continue;
            c->GetVisual().SetSelected(true);
            play.soldiers.push_back(c->GetID());
        }
    });
    driver.WaitFor("soldiers selected", [&play]() { return !play.soldiers.empty() && !gSelectedCharacters.empty(); });
    driver.ClickAt("the disc with the right button", [&play](int* x, int* y) {
        DiscCentre(x, y);
        *x -= 35;
        *y += 20;
        play.moveTarget = WorldOnDisc(-35, 20);
        return true;
    }, 1);

    // A right drag of 24 pixels to the east: the cursor stays where it was
    // pressed, the camera pans, and no order follows.
    driver.WaitFor("the pointer on the drag's start", [&play]() {
        DiscCentre(&play.pressX, &play.pressY);
        play.pressX += 20;
        play.pressY += 25;
        // As the driver moves: a device step is the mouse's sensitivity.
        const float dx = float(play.pressX) - gInput->mMouseX, dy = float(play.pressY) - gInput->mMouseY;
        const float sensitivity = std::fabs(gInput->mMouseSensitivity) > 0.01f ? gInput->mMouseSensitivity : 1.0f;
        const float close = std::max(0.5f, std::fabs(sensitivity) * 0.5f + 0.01f);
        play.seen = "mouse " + std::to_string(gInput->mMouseX) + "," + std::to_string(gInput->mMouseY) + " for " +
                    std::to_string(play.pressX) + "," + std::to_string(play.pressY);
        if (std::fabs(dx) <= close && std::fabs(dy) <= close)
            return true;
        TestSupport::SdlEventQueue::PushMouseMotion(play.pressX, play.pressY, int(std::lround(dx / sensitivity)),
                                                    int(std::lround(dy / sensitivity)));
        return false;
    });
    driver.Do("press the right button", [&play]() {
        play.beforeDrag = gRtsCamera->GetPointAtHeight(0.0f);
        play.dragPressWorld = WorldOnDisc(20, 25);
        TestSupport::SdlEventQueue::PushMouseButton(1, true, play.pressX, play.pressY);
    });
    for (int i = 0; i < 3; ++i)
        driver.Do("move 8 pixels east", [&play]() {
            TestSupport::SdlEventQueue::PushMouseMotion(play.pressX + 8, play.pressY, 8, 0);
        });
    driver.Do("release the right button", [&play]() {
        TestSupport::SdlEventQueue::PushMouseButton(1, false, play.pressX, play.pressY);
    });
    driver.WaitFor("the camera panned", [&play]() {
        play.afterDrag = gRtsCamera->GetPointAtHeight(0.0f);
        play.mouseAfterDrag = gInput->mMouseX;
        play.seen = "camera from " + std::to_string(play.beforeDrag.x) + "," + std::to_string(play.beforeDrag.z) +
                    " to " + std::to_string(play.afterDrag.x) + "," + std::to_string(play.afterDrag.z) + " mouse " +
                    std::to_string(gInput->mMouseX);
        return std::hypot(play.afterDrag.x - play.beforeDrag.x, play.afterDrag.z - play.beforeDrag.z) > 2.0f;
    });
    driver.Do("play 40 steps more, then quit", [&play]() {
        play.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 40;
        gGame->mQuitAfterSteps = play.quitAfter;
    });
}

class MinimapRunTest : public MouseCommandsRunTest
{
};
} // namespace

TEST_F(MouseCommandsRunTest, ClickBandAndRightClickCommandTheSoldiersAndTheRecordingReplaysAlike)
{
    Lockstep played;
    gLockstep = &played;
    Play play;
    DrivenShell shell([&play](MenuDriver& driver) { PlayWithTheMouse(driver, play); });
    const int code = Run("RendererOGL.so", shell);
    gLockstep = nullptr;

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
    ExpectReplayAlike(played, play.quitAfter, "clicks.rec");
}

TEST_F(MinimapRunTest, ClicksOnTheDiscJumpTheCameraAndSendTheSoldiersAndADragOnlyPans)
{
    Lockstep played;
    gLockstep = &played;
    MinimapPlay play;
    DrivenShell shell([&play](MenuDriver& driver) { PlayTheMinimap(driver, play); });
    const int code = Run("RendererOGL.so", shell);
    gLockstep = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << play.seen;
    EXPECT_LT(play.jumpOff, 5.0f) << play.seen;
    ASSERT_FALSE(play.soldiers.empty());

    // Each selected soldier got one order, walking to the right click's
    // ground; the drag's release sent nothing.
    const std::vector<Move> moves = RecordedMoves("minimap.rec");
    for (int id : play.soldiers)
    {
        SCOPED_TRACE(id);
        std::vector<Move> own;
        for (const Move& move : moves)
            if (move.target == id)
                own.push_back(move);
        ASSERT_EQ(own.size(), 1u) << moves.size() << " move orders recorded";
        EXPECT_EQ(own[0].mode, 1);
        // The pointer lands within a pixel of the aimed one: 64 / 95 of a world unit.
        EXPECT_LT(std::hypot(own[0].x - play.moveTarget.x, own[0].z - play.moveTarget.y), 1.0f)
            << "(" << own[0].x << ", " << own[0].z << ") for (" << play.moveTarget.x << ", " << play.moveTarget.y << ")";
        EXPECT_GT(std::hypot(own[0].x - play.dragPressWorld.x, own[0].z - play.dragPressWorld.y), 5.0f);
    }
    EXPECT_LE(std::fabs(play.mouseAfterDrag - float(play.pressX)), 2.0f) << "the cursor left the drag's start";
    ExpectReplayAlike(played, play.quitAfter, "minimap.rec");
}
