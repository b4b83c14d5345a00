#pragma once

// A hosted session inside one test: the transport on its loop-back carrier,
// the engine timer on a clock the test moves, a World prepared from a small
// map ini, the host's Server and this machine's Game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "game/core/DataPacker.h"
#include "game/core/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/core/World.h"
#include "game/core/session/Game.h"
#include "game/core/session/Server.h"
#include "tests/support/TempFolder.h"

namespace SessionTest
{
inline double& ClockSeconds()
{
    static double seconds = 0.0;
    return seconds;
}

inline double TestClock()
{
    return ClockSeconds();
}

// Every game message the host's own client hears, id byte first.
inline std::vector<std::vector<char>>& ClientHeard()
{
    static std::vector<std::vector<char>> heard;
    return heard;
}

// The map of the tests: no set-up script, no contract pool, no computer
// players' brains, so a World runs with nothing but its own rules.
inline const char* MapIni()
{
    return "[Logic]\nSetup=\nInternationalPool=?\nNumPlayers=2\n"
           "[AIPlayers]\nDisabled=1\n"
           "[Startup]\nSplashDelay=0\nSimulationSteps=16\n"
           "[Maps]\nTileMap=test.rkm\n";
}

class SessionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClockSeconds() = 100.0;
        VX::Timer::SetClockSource(TestClock);
        VX::Timer::Initialize();
        ASSERT_TRUE(VX::Network::Initialize());
        ASSERT_TRUE(VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK));
        mFolder = new TestSupport::TempFolder("session");
        TestSupport::WriteFile("map.ini", MapIni());
        gMapIniFile = VX::IniFile::Open("map.ini");
        mWorld = new World();
        g_pWorld = mWorld;
        mSavedDelay = Server::GetCommandDelay();
        mSavedCounter = Server::GetDelayDecreaseCounter();
    }

    void TearDown() override
    {
        delete mGame;
        mGame = nullptr;
        delete mServer;
        mServer = nullptr;
        if (mWorld->IsInitialized())
            mWorld->Clear();
        delete mWorld;
        g_pWorld = nullptr;
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        delete mFolder;
        VX::Network::Deinitialize();
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
        Server::SetCommandDelay(mSavedDelay);
        Server::SetDelayDecreaseCounter(mSavedCounter);
    }

    // The host's machine: a Server hosting "Boss" and its Game, with the
    // given computer slots after the host's own.
    void HostWithComputers(int computers, bool singlePlayer = false)
    {
        mServer = new Server();
        mGame = new Game();
        ASSERT_TRUE(mServer->Host("Boss", singlePlayer));
        VX::gNetwork->ChangeNick("Boss");
        for (int k = 1; k <= computers; ++k)
        {
            mServer->ComputerSlot(k, "Computer " + std::to_string(k));
            mServer->SetTeam(k, k);
        }
        for (int k = computers + 1; k < Server::kNumSlots; ++k)
            mServer->CloseSlot(k);
        mServer->SetTeam(0, 0);
        VX::gNetwork->Poll();
        mServer->SendLobbyData(true);
        VX::gNetwork->Poll();
    }

    // Starts the game as Game::Run does before its loops, with the
    // pre-simulation long enough that every step runs at once.
    void StartGame(int steps)
    {
        mGame->mPreSimulationSteps = steps + 100;
        mGame->StartGame();
    }

    // Runs Game::Update until the clock has reached the step or the bound ran out.
    void RunToStep(int step)
    {
        for (int i = 0; i < step * 4 + 100 && gGameTime.GetStep() < step; ++i)
            mGame->Update();
    }

    TestSupport::TempFolder* mFolder = nullptr;
    World* mWorld = nullptr;
    Server* mServer = nullptr;
    Game* mGame = nullptr;
    int mSavedDelay = 2;
    int mSavedCounter = 0;
};

// A client step contribution's bytes, id included.
inline std::vector<char> ClientStepBytes(int step, int lag, const int32_t sync[6], const std::vector<char>& records,
                                         int count)
{
    DataPacker packet;
    packet.WriteByte(0);
    packet.WriteInt(step);
    packet.WriteShort(static_cast<uint16_t>(lag));
    for (int i = 0; i < 6; ++i)
        packet.WriteInt(sync[i]);
    int figure = 0;
    if (count > 0)
    {
        figure = static_cast<int>(records.size()) + 8 * count + 2;
        packet.WriteShort(static_cast<uint16_t>(figure));
        packet.WriteShort(static_cast<uint16_t>(count));
        packet.WriteBytes(records.data(), static_cast<int>(records.size()));
    }
    else
        packet.WriteShort(0);
    const char* data = reinterpret_cast<const char*>(packet.GetData());
    return std::vector<char>(data, data + packet.GetSize());
}
} // namespace SessionTest
