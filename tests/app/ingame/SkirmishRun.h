#pragma once

// The real program playing a skirmish on the sample city inside the test
// process: a menu driver drawn after the game view's panels works the front
// end and the game through the real input layer, the host's recording is kept,
// and a second run of the program replays it headless. What both runs show of
// their lockstep (each step's six synchronisation values and the world digest)
// is gathered for the comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Network.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"
#include "engine/ui/WidgetDraw.h"
#include "engine/ui/Widget.h"
#include "game/sim/DataPacker.h"
#include "app/GameMain.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"
#include "game/characters/Character.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/players/LocalPlayer.h"
#include "platform/input/ScriptedInput.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/frontend/DrivenShell.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/LeaderBar.h"

namespace SkirmishRun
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
    // Run once a step, at the same point of the step in a game and its replay.
    std::function<void(int step)> onStep;
};

inline Lockstep*& Current()
{
    static Lockstep* lockstep = nullptr;
    return lockstep;
}

inline void NoteStep()
{
    // As the game's own note does, then the digest.
    if (gGame != nullptr)
        gGame->SetCommandSetTime();
    Lockstep* lockstep = Current();
    if (lockstep != nullptr && g_pWorld != nullptr)
    {
        lockstep->digests[gGameTime.GetStep()] = g_pWorld->GetDigest();
        if (lockstep->onStep)
            lockstep->onStep(gGameTime.GetStep());
    }
}

inline int WatchingServer(Net::Message event, Net::Player* player, const char* data, unsigned int size)
{
    Lockstep* lockstep = Current();
    if (lockstep != nullptr && event == Net::EV_GAME_DATA && data != nullptr && size >= 1 && data[0] == 0)
    {
        DataPacker in;
        in.WriteBytes(data + 1, static_cast<int>(size - 1));
        SessionProtocol::ClientStep step;
        if (SessionProtocol::ReadClientStep(in, step))
            lockstep->sync[step.step] = std::vector<int32_t>(step.sync, step.sync + SessionProtocol::kNumSyncValues);
    }
    // The game sets its own note at the start and again when it runs.
    if (g_pWorld != nullptr)
        g_pWorld->SetStepSentCallback(NoteStep);
    return Server::ServerNetworkCallback(event, player, data, size);
}

inline int WatchingClient(Net::Message event, Net::Player* player, const char* data, unsigned int size)
{
    Lockstep* lockstep = Current();
    if (lockstep != nullptr && event == Net::EV_GAME_DATA && data != nullptr && size >= 1 && data[0] == 6)
    {
        if (!lockstep->lobbyGiven.empty())
            return Game::ClientNetworkCallback(event, player, lockstep->lobbyGiven.data(),
                                               static_cast<unsigned int>(lockstep->lobbyGiven.size()));
        lockstep->lobbyHeard.assign(data, data + size);
    }
    return Game::ClientNetworkCallback(event, player, data, size);
}

inline void Watch()
{
    VX::gNetwork->SetServerCallback(WatchingServer);
    VX::gNetwork->SetClientCallback(WatchingClient);
}

// The driver is drawn last, after the game view's panels, so that what it
// reads back of the frame holds them.
class DrivenShell : public TestSupport::DrivenShell
{
public:
    explicit DrivenShell(std::function<void(MenuDriver&)> script, double deadlineSeconds = 300.0)
        : TestSupport::DrivenShell(std::move(script), deadlineSeconds)
    {
    }

private:
    void DriverJoined() override { gRootContainer->SetChildPosition(mDriver.get(), 0, 0, -1000000); }
};

inline GameSetupScreen* Lobby()
{
    return gMainMenu != nullptr ? gMainMenu->GetGameSetupScreen() : nullptr;
}

inline bool LobbyShown()
{
    GameSetupScreen* screen = Lobby();
    return screen != nullptr && screen->GetRowCount() == 8 && screen->GetStartButton() != nullptr &&
           screen->GetStartButton()->IsEnabled();
}

inline void OpenTheLobby(MenuDriver& driver)
{
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption("SKIRMISH");
    driver.WaitFor("the lobby with its eight rows and the start on", LobbyShown);
}

inline void ClickStart(MenuDriver& driver)
{
    driver.Click("START", []() { return LobbyShown() ? Lobby()->GetStartButton() : nullptr; });
}

inline int LocalFamily()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamilyIndex() : -1;
}

inline bool PastThePreSimulation()
{
    return g_pWorld != nullptr && g_pWorld->IsInitialized() && gGame != nullptr && gRtsCamera != nullptr &&
           LocalFamily() >= 0 && gGameTime.GetStep() > gGame->mPreSimulationSteps + 5;
}

// The window's own mouse, the focus, then the skirmish started from the
// lobby (after the player's own choices there, if any) with the host's
// recording kept in the file; the driver goes on once the game is past its
// pre-simulation.
inline void StartRecordedSkirmish(MenuDriver& driver, const std::string& recording,
                                  std::function<void(MenuDriver&)> lobbyChoices = nullptr)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    OpenTheLobby(driver);
    if (lobbyChoices)
        lobbyChoices(driver);
    driver.Do("record the game", [recording]() {
        Watch();
        gServer->StartRecording(recording.c_str());
    });
    ClickStart(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
}

// Walkable ground outside the buildings with nobody nearer than the clearance.
inline bool FreeGround(const VX::Vec2f& p, float clearance)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(p) : nullptr;
    if (element == nullptr || element->mBuilding != nullptr || !gPathGrid.IsCellWalkable(WorldToPathCell(p)))
        return false;
    for (int id : gActiveCharacterIDs)
    {
        const Character* c = Character::FromID(id);
        if (c != nullptr && c->GetPos().Dist(p) < clearance)
            return false;
    }
    return true;
}

// The pixel whose ray from the eye passes nearest the point; false when that
// is near the screen's rim or under the panels along its bottom.
// Whether a panel over the game view takes a click at the screen point.
inline bool OverHudPanel(int x, int y);

inline bool ScreenPointOf(const VX::Vec3f& point, int* sx, int* sy)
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
    return best > 0.99999f && bestX > 60 && bestX < width - 60 && bestY > 60 && bestY < height - 160 &&
           !OverHudPanel(bestX, bestY);
}

// The frame in hand: the world and every panel are drawn before the driver.
inline std::vector<unsigned char> ReadFrame(int* width, int* height)
{
    VX::WidgetDraw::GetScreenSize(width, height);
    std::vector<unsigned char> rgba(size_t(*width) * size_t(*height) * 4, 0);
    TestSupport::GlScreenshot::ReadCurrentFrame(*width, *height, rgba.data());
    return rgba;
}

// The HUD as the game shows it, kept as build/<picture> and checked: no text
// outgrows its widget, no two panels' controls lie over each other, every
// button shows its label or picture and every text stands out from what is
// drawn under it.
inline std::vector<TestSupport::LayoutFault> HudFaults(const std::string& picture)
{
    // The ammo bar's grade frame is a 42 x 46 picture drawn over its 32-pixel
    // row at a 33-pixel pitch, on purpose: its edge lies in the gaps beside
    // the neighbouring rows. Every other fault counts.
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = ReadFrame(&width, &height);
    TestSupport::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.rgba = rgba.data();
    std::vector<TestSupport::LayoutFault> faults;
    for (const TestSupport::LayoutFault& fault : TestSupport::CheckLayout(gRootContainer, frame))
        if (fault.text.rfind("AmmoBarButton at", 0) != 0 ||
            fault.text.find("42x46 overlaps AmmoBarButton") == std::string::npos)
            faults.push_back(fault);
    TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/" + picture, width, height, rgba.data());
    return faults;
}

// The pixel at a screen point (rows are read bottom first); null off the frame.
inline const unsigned char* PixelAt(const std::vector<unsigned char>& rgba, int width, int height, int x, int y)
{
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.size() < size_t(width) * size_t(height) * 4)
        return nullptr;
    return &rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
}

// Where a HUD widget stands on the screen: its layer counts negative places
// from the far edge.
inline void ScreenPlaceOf(VX::Widget* widget, int* x, int* y)
{
    int width = 0, height = 0;
    VX::WidgetDraw::GetScreenSize(&width, &height);
    widget->GetAbsolutePosition(x, y);
    *x = *x < 0 ? *x + width : *x;
    *y = *y < 0 ? *y + height : *y;
}

// A left click in the middle of a HUD widget once it shows.
inline void ClickWidget(MenuDriver& driver, const std::string& what, std::function<VX::Widget*()> finder)
{
    driver.ClickAt(what, [finder](int* x, int* y) {
        VX::Widget* widget = finder();
        if (widget == nullptr || !MenuDriver::IsShown(widget))
            return false;
        int width = 0, height = 0;
        ScreenPlaceOf(widget, x, y);
        widget->GetSize(&width, &height);
        *x += width / 2;
        *y += height / 2;
        return true;
    }, 0);
}

inline bool OverHudPanel(int x, int y)
{
    VX::Widget* panels[] = {gHudLeaderBar != nullptr ? gHudLeaderBar->GetRoot() : nullptr,
                            gHudLeaderBar != nullptr ? gHudLeaderBar->GetMemberGrid() : nullptr,
                            gHudLeaderBar != nullptr ? gHudLeaderBar->GetSuperUnitRow() : nullptr,
                            gCharacterInfoPanel != nullptr ? gCharacterInfoPanel->GetRoot() : nullptr,
                            FunctionBar::GetRoot()};
    for (VX::Widget* panel : panels)
    {
        if (panel == nullptr || !panel->IsVisible())
            continue;
        int px = 0, py = 0;
        ScreenPlaceOf(panel, &px, &py);
        if (panel->HitTest(x - px, y - py))
            return true;
    }
    return false;
}

// Open walkable ground 4 to 9 units from the point, nobody within 2 of it,
// and where it shows on the screen.
inline bool FindOpenGround(const VX::Vec3f& at, VX::Vec2f* target, int* sx, int* sy)
{
    for (float r = 4.0f; r <= 9.0f; r += 1.0f)
        for (int k = 0; k < 16; ++k)
        {
            const float a = 6.2831853f * static_cast<float>(k) / 16.0f;
            const VX::Vec2f p(at.x + r * std::cos(a), at.z + r * std::sin(a));
            if (FreeGround(p, 2.0f) && ScreenPointOf(VX::Vec3f(p.x, at.y, p.y), sx, sy))
            {
                *target = p;
                return true;
            }
        }
    return false;
}

// The steps the host recorded, in order.
inline std::vector<SessionProtocol::HostStep> RecordedSteps(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<SessionProtocol::HostStep> steps;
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
        if (SessionProtocol::ReadHostStep(packet, step))
            steps.push_back(step);
    }
    return steps;
}

struct Move
{
    int step, target, mode;
    float x, z;
};

// The character move orders (opcode 0) in the recorded host steps.
inline std::vector<Move> RecordedMoves(const std::string& file)
{
    std::vector<Move> moves;
    for (const SessionProtocol::HostStep& step : RecordedSteps(file))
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
    return moves;
}

// The program in a game folder of its own, started by GameMain like the
// executable, with the shell's driver working it.
class RunFixture : public ::testing::Test
{
protected:
    explicit RunFixture(const char* folder) : mFolderName(folder) {}

    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
        mFolder.reset(new TestSupport::TempFolder(mFolderName));
        // Each lobby update draws a new seed from the clock, and one may come
        // after the start; the replay must start from the seed the game had.
        // Each run chooses its renderer.
        TestSupport::PrepareProgramFolder(*mFolder, {"", "", "[UI]\nDev=1\n[Server]\nRandomRandom=0\n",
                                                     "[Startup]\nSplashDelay=0\n"});
        PlatformInput::ScriptedInput::Reset();
    }
    void TearDown() override
    {
        Current() = nullptr;
        PlatformInput::ScriptedInput::Reset();
        unsetenv("TARNWICK_PROGRAM_DIR");
        mFolder.reset();
    }
    static int Run(const std::string& renderer, DrivenShell& shell)
    {
        TestSupport::WriteFile("config/system.ini", TestSupport::RendererChoice(renderer));
        char program[] = "tarnwick";
        char* argv[] = {program, nullptr};
        return GameMain(1, argv, [&shell](const MenuPass& menus) { return shell.RunMenus(menus); });
    }
    static std::string StepsOf(const MenuDriver& driver)
    {
        std::string text;
        for (const std::string& step : driver.GetLog())
            text += "  " + step + "\n";
        return text;
    }

    // The recording replayed by the program without a window, from the lobby
    // data the game heard (after the same lobby choices as the game's, if
    // any): every step's values as they were played, and the digests
    // wherever both runs drew one.
    static void ExpectReplayAlike(const std::string& recording, const Lockstep& played, int quitAfter,
                                  std::function<void(int)> onStep = nullptr,
                                  std::function<void(MenuDriver&)> lobbyChoices = nullptr)
    {
        ASSERT_FALSE(played.lobbyHeard.empty());
        ASSERT_GT(played.sync.size(), 300u);
        Lockstep replayed;
        replayed.lobbyGiven = played.lobbyHeard;
        replayed.onStep = onStep;
        Current() = &replayed;
        DrivenShell replay([quitAfter, recording, lobbyChoices](MenuDriver& driver) {
            OpenTheLobby(driver);
            if (lobbyChoices)
                lobbyChoices(driver);
            driver.Do("replay the recording", [quitAfter, recording]() {
                Watch();
                gServer->PlayRecording(recording.c_str());
                gGame->mQuitAfterSteps = quitAfter;
            });
            ClickStart(driver);
        });
        const int replayCode = Run("RendererNull.so", replay);
        Current() = nullptr;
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

    const char* mFolderName;
    std::unique_ptr<TestSupport::TempFolder> mFolder;
};

} // namespace SkirmishRun
