#pragma once

// What the tests that play the real program in a window share: the lockstep
// values one run shows, the shell that drives the menus, the way into a
// skirmish, where a world point shows on the screen, and the recorded orders.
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
#include "game/characters/Character.h"
#include "game/core/DataPacker.h"
#include "game/core/GameMain.h"
#include "game/core/GameTime.h"
#include "game/core/World.h"
#include "game/core/session/Game.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/players/LocalPlayer.h"
#include "platform/input/ScriptedInput.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/TempFolder.h"
#include "ui/InterfaceShell.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"

namespace GameRunSupport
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
inline Lockstep* gLockstep = nullptr;
// Run at each step's note on every run alike, when set.
inline std::function<void()> gOnStep;

inline void NoteStep()
{
    // As the game's own note does, then the digest.
    if (gGame != nullptr)
        gGame->SetCommandSetTime();
    if (gLockstep != nullptr && g_pWorld != nullptr)
        gLockstep->digests[gGameTime.GetStep()] = g_pWorld->GetDigest();
    if (gOnStep)
        gOnStep();
}

inline int WatchingServer(Net::Message event, Net::Player* player, const char* data, unsigned int size)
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

inline int WatchingClient(Net::Message event, Net::Player* player, const char* data, unsigned int size)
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

inline void Watch()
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

// The pixel whose ray from the eye passes nearest the point; false when that
// is near the screen's rim or under the panels along its bottom.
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
    return best > 0.99999f && bestX > 60 && bestX < width - 60 && bestY > 60 && bestY < height - 160;
}

inline bool FreeGround(const VX::Vec2f& p)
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

// Open walkable ground 4 to 9 units from the point, where no character
// stands, and where it shows on the screen.
inline bool FindOpenGround(const VX::Vec3f& at, VX::Vec2f* target, int* sx, int* sy)
{
    for (float r = 4.0f; r <= 9.0f; r += 1.0f)
        for (int k = 0; k < 16; ++k)
        {
            const float a = 6.2831853f * static_cast<float>(k) / 16.0f;
            const VX::Vec2f p(at.x + r * std::cos(a), at.z + r * std::sin(a));
            int x = 0, y = 0;
            if (!FreeGround(p) || !ScreenPointOf(VX::Vec3f(p.x, at.y, p.y), &x, &y))
                continue;
            *target = p;
            *sx = x;
            *sy = y;
            return true;
        }
    return false;
}

struct Move
{
    int step, target, mode;
    float x, z;
};

// Every order of the recorded host steps with its step.
struct RecordedOrder
{
    int step;
    SessionProtocol::MessageRecord record;
};

inline std::vector<RecordedOrder> RecordedOrders(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<RecordedOrder> orders;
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
            orders.push_back(RecordedOrder{step.step, record});
    }
    return orders;
}

// The character move orders (opcode 0) in the recorded host steps.
inline std::vector<Move> RecordedMoves(const std::string& file)
{
    std::vector<Move> moves;
    for (const RecordedOrder& order : RecordedOrders(file))
    {
        const SessionProtocol::MessageRecord& record = order.record;
        if (record.kind != 0 || record.payload.size() < 16)
            continue;
        int32_t opcode = 0, mode = 0;
        float x = 0.0f, z = 0.0f;
        std::memcpy(&opcode, &record.payload[0], 4);
        std::memcpy(&mode, &record.payload[4], 4);
        std::memcpy(&x, &record.payload[8], 4);
        std::memcpy(&z, &record.payload[12], 4);
        if (opcode == 0)
            moves.push_back(Move{order.step, record.targetId, mode, x, z});
    }
    return moves;
}

class GameRunTest : public ::testing::Test
{
protected:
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
        gOnStep = nullptr;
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
    // The recording, replayed by the program without a window from the same
    // lobby data for as many steps, gives the values of every step as played
    // and more than minDigests world digests alike.
    static void ExpectReplayAlike(const std::string& file, const Lockstep& played, int quitAfter, size_t minDigests)
    {
        Lockstep replayed;
        replayed.lobbyGiven = played.lobbyHeard;
        gLockstep = &replayed;
        DrivenShell replay([file, quitAfter](MenuDriver& driver) {
            OpenTheLobby(driver);
            driver.Do("replay the recording", [file, quitAfter]() {
                Watch();
                gServer->PlayRecording(file.c_str());
                gGame->mQuitAfterSteps = quitAfter;
            });
            ClickStart(driver);
        });
        const int replayCode = Run("RendererNull.so", replay);
        gLockstep = nullptr;
        EXPECT_EQ(0, replayCode);
        ASSERT_TRUE(replay.mDriver->GetFailure().empty()) << replay.mDriver->GetFailure();
        for (const auto& entry : played.sync)
        {
            const auto other = replayed.sync.find(entry.first);
            ASSERT_NE(other, replayed.sync.end()) << "the replay has no step " << entry.first;
            ASSERT_EQ(other->second, entry.second) << "the synchronisation values part at step " << entry.first;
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
        EXPECT_GT(digests, minDigests);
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
} // namespace GameRunSupport
