// A single-player game of the sample city, headless through Game::Run: it
// saves at a checkpoint, loads the slot through the restart that the savegame
// entry asks for, and loads it once more; both loaded games step alike. And
// an untimed splash holds the game until START is pressed.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/RtsCamera.h"
#include "game/core/DataPacker.h"
#include "game/core/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/SaveGameStore.h"
#include "game/core/World.h"
#include "game/core/session/Game.h"
#include "game/core/session/Server.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/core/RecordingLauncherInterface.h"
#include "tests/support/TempFolder.h"

namespace
{
const int kSaveStep = 24;
const int kLoadedSteps = 40;

struct StepRecord
{
    int step;
    std::array<int32_t, 6> sync;
    uint32_t digest;
    bool operator==(const StepRecord& o) const { return step == o.step && sync == o.sync && digest == o.digest; }
};

// What a save holds that the player sees again.
struct Seen
{
    VX::Vec3f camera;
    float yaw = 0.0f;
    float zoom = 0.0f;
    float hour = 0.0f;
    std::vector<int> fog;
    std::vector<int> explored;
};

Seen Look()
{
    Seen seen;
    seen.camera = gRtsCamera->GetPosition();
    seen.yaw = gRtsCamera->mYaw;
    seen.zoom = gRtsCamera->mZoom;
    seen.hour = gGameTime.GetHourOfDay();
    for (int y = 0; y < gTileEngine->mHeight; ++y)
        for (int x = 0; x < gTileEngine->mWidth; ++x)
            seen.fog.push_back(gTileEngine->mFog->GetTileState(x, y));
    for (int y = 0; y < gMap->GetHeight(); ++y)
        for (int x = 0; x < gMap->GetWidth(); ++x)
            for (int f = 0; f < MapElement::kNumSlots; ++f)
                seen.explored.push_back(gMap->GetElementTilePos(VX::Vec2i(x, y))->mExplored[f] ? 1 : 0);
    return seen;
}

// The play, as the host's server hears the host's own step contributions.
struct Play
{
    int game = 1;
    int lastStep = -1;
    std::vector<StepRecord> steps[4];
    Seen saved;
    Seen loaded;
    bool savedOk = false;
    bool loadedSeen = false;
    std::string slot;
};
Play* gPlay = nullptr;

void OnHostStep(int step, const std::array<int32_t, 6>& sync)
{
    Play& play = *gPlay;
    if (step < play.lastStep)
        ++play.game;
    play.lastStep = step;
    if (play.game > 3)
        return;
    play.steps[play.game].push_back({step, sync, g_pWorld->GetDigest()});
    if (play.game == 1 && step == kSaveStep)
    {
        // What the player changed before the checkpoint: the view, the time
        // of day, a fog tile and an explored cell far from the families.
        gRtsCamera->Set(VX::Vec3f(61.0f, 22.0f, 43.0f), 0.7f, 1.0f, 0.0f, 0.33f);
        gGameTime.SetHourOfDay(3.0f);
        gTileEngine->mFog->SetTileState(VX::Vec2i(1, 1), 2);
        gMap->GetElementTilePos(VX::Vec2i(2, 3))->mExplored[5] = true;
        play.saved = Look();
        play.savedOk = gSaveGameStore.AutoSave(11, "Docks", "");
        play.slot = gSaveGameStore.GetSlotPath(1);
        Game::LoadGame(play.slot);
    }
    else if (play.game == 2 && !play.loadedSeen)
    {
        play.loaded = Look();
        play.loadedSeen = true;
    }
    else if (play.game == 2 && step == kLoadedSteps)
        Game::LoadGame(play.slot);
    else if (play.game == 3 && step == kLoadedSteps)
        Server::EndGame();
}

int WatchingServerCallback(VX::Network::Message event, VX::Network::Player* player, const char* data,
                           unsigned int size)
{
    // id, int32 step, int16 lag, six int32 values
    const unsigned int kHead = 1 + 4 + 2 + 6 * 4;
    if (event == VX::Network::EV_GAME_DATA && data != nullptr && size >= kHead && data[0] == 0 && player != nullptr &&
        player->id == VX::gNetwork->GetHostID() && g_pWorld != nullptr && g_pWorld->IsInitialized() &&
        gPlay != nullptr)
    {
        DataPacker in;
        in.WriteBytes(data + 1, static_cast<int>(kHead - 1));
        const int step = in.ReadInt();
        in.ReadShort();
        std::array<int32_t, 6> sync;
        for (int32_t& value : sync)
            value = in.ReadInt();
        // The server hears the step first, as it always does.
        const int result = Server::ServerNetworkCallback(event, player, data, size);
        OnHostStep(step, sync);
        return result;
    }
    return Server::ServerNetworkCallback(event, player, data, size);
}

class SaveGameEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path game(TARNWICK_GAME_DIR);
        fs::create_directory_symlink(game / "data", "data");
        fs::create_directories("Renderers");
        fs::copy_file(game / "Renderers" / "RendererNull.so", "Renderers/RendererNull.so");
        TestSupport::WriteFile("config/system.ini",
                               "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n");
        TestSupport::WriteFile("config/rk.ini",
                               TestSupport::ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/config/rk.ini") +
                                   "\n[Server]\nRandomRandom=0\n");
        TestSupport::WriteFile("city.ini", "[Maps]\nTileMap=data/maps/samplecity/samplecity.rkm\n"
                                           "[TileObjects]\nStreetAccessoriesArea=data/maps/samplecity/"
                                           "streetaccessories.ini\n[Logic]\nNumPlayers=4\nSetup=\n"
                                           "InternationalPool=?\n[AIPlayers]\nDisabled=1\n"
                                           "[Startup]\nSimulationSteps=16\nSplashDelay=0\n"
                                           "[Environment]\nStartHour=8.0\n");
        VX::Timer::Initialize();
        VX::RendererFactory::SetSearchPath("Renderers/");
        ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
        mCatalog = new TileObjectCatalog();
        gTileObjectCatalog = mCatalog;
        gMapIniFile = VX::IniFile::Open("city.ini");
        ASSERT_TRUE(VX::Network::Initialize());
        ASSERT_TRUE(VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK));
        mWorld = new World();
        g_pWorld = mWorld;
        mGame = new Game();
        mServer = new Server();
        ASSERT_TRUE(mServer->Host("Boss", true));
        VX::gNetwork->ChangeNick("Boss");
        // A campaign level's opponent: one computer family.
        mServer->ComputerSlot(1, "Computer");
        mServer->SetTeam(0, 0);
        mServer->SetTeam(1, 1);
        for (int k = 2; k < Server::kNumSlots; ++k)
            mServer->CloseSlot(k);
        VX::gNetwork->Poll();
        mServer->SendLobbyData(true);
        VX::gNetwork->Poll();
        VX::gNetwork->SetServerCallback(WatchingServerCallback);
        gSaveGameStore.Clear();
    }

    void TearDown() override
    {
        gPlay = nullptr;
        delete mGame;
        delete mServer;
        if (mWorld->IsInitialized())
            mWorld->Clear();
        delete mWorld;
        g_pWorld = nullptr;
        VX::Network::Deinitialize();
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        mCatalog->Free();
        delete mCatalog;
        gTileObjectCatalog = nullptr;
        VX::RendererFactory::CleanUpRenderer();
        VX::Timer::Deinitialize();
        gSaveGameStore.Clear();
    }

    TestSupport::TempFolder mFolder{"savegame_end_to_end"};
    TileObjectCatalog* mCatalog = nullptr;
    World* mWorld = nullptr;
    Game* mGame = nullptr;
    Server* mServer = nullptr;
};

TEST_F(SaveGameEndToEndTest, ACheckpointSaveComesBackThroughTheRestartAndLoadsAlikeTwice)
{
    Play play;
    gPlay = &play;
    // Run returns once the third game has ended through the stop handshake.
    mGame->Run();

    ASSERT_TRUE(play.savedOk);
    ASSERT_EQ(play.game, 3) << "the save restarted the game twice";
    ASSERT_TRUE(play.loadedSeen);
    EXPECT_NEAR(play.loaded.camera.x, play.saved.camera.x, 1e-3f);
    EXPECT_NEAR(play.loaded.camera.z, play.saved.camera.z, 1e-3f);
    EXPECT_NEAR(play.loaded.yaw, 0.7f, 1e-4f);
    EXPECT_NEAR(play.loaded.zoom, 0.33f, 1e-4f);
    // A few steps have run since the load; a step is 64 ms of a 12-minute day.
    EXPECT_NEAR(play.loaded.hour, 3.0f, 0.2f);
    // The loaded units see from where they stand again, which may explore
    // more and see other tiles now; nothing the save had explored may be lost.
    ASSERT_EQ(play.loaded.fog.size(), play.saved.fog.size());
    for (size_t i = 0; i < play.saved.fog.size(); ++i)
    {
        if (play.saved.fog[i] != 0)
        {
            EXPECT_NE(play.loaded.fog[i], 0) << "fog tile " << i;
        }
    }
    ASSERT_EQ(play.loaded.explored.size(), play.saved.explored.size());
    for (size_t i = 0; i < play.saved.explored.size(); ++i)
    {
        if (play.saved.explored[i] != 0)
        {
            EXPECT_EQ(play.loaded.explored[i], 1) << "explored cell " << i;
        }
    }
    EXPECT_EQ(gSaveGameStore.GetCheckpoints(), std::vector<int32_t>{11}) << "the load took the play's checkpoints";

    ASSERT_GE(play.steps[2].size(), 20u);
    ASSERT_EQ(play.steps[3].size(), play.steps[2].size());
    for (size_t i = 0; i < play.steps[2].size(); ++i)
        ASSERT_TRUE(play.steps[3][i] == play.steps[2][i]) << "step " << play.steps[2][i].step;
}

// The splash as Game::Run drives it: every status line, the frames drawn,
// and the step each time START was asked for. START is pressed at the
// thirtieth question; ten steps after the splash the game ends.
class SplashRecorder : public RecordingLauncherInterface
{
public:
    void ShowSplashScreen(const std::string& status) override
    {
        mOpen = true;
        mStatus.push_back("open " + status);
    }
    void SetSplashStatusText(const std::string& status) override
    {
        if (mStatus.empty() || mStatus.back() != status)
            mStatus.push_back(status);
    }
    void ShowSplashStartButton() override { mStartShown = true; }
    bool IsSplashStartPressed() override
    {
        mAskedAt.push_back(gGameTime.GetStep());
        return mAskedAt.size() >= 30;
    }
    bool IsSplashScreenOpen() override
    {
        if (!mOpen && !mEnded && gGameTime.GetStep() > mHiddenAt + 10)
        {
            mEnded = true;
            Server::EndGame();
        }
        return mOpen;
    }
    void DrawSplashScreen() override { ++mFrames; }
    void HideSplashScreen() override
    {
        mOpen = false;
        mHiddenAt = gGameTime.GetStep();
        mStartShownAtHide = mStartShown;
    }

    std::vector<std::string> mStatus;
    std::vector<int> mAskedAt;
    bool mOpen = false;
    bool mStartShown = false;
    bool mStartShownAtHide = false;
    bool mEnded = false;
    int mFrames = 0;
    int mHiddenAt = 1 << 30;
};

TEST_F(SaveGameEndToEndTest, AnUntimedSplashShowsTheLoadingAndHoldsTheGameUntilStartIsPressed)
{
    ASSERT_TRUE(gMapIniFile->SetValue("Startup", "SplashDelay", "-1"));
    SplashRecorder splash;
    mGame->Run();

    // Opened with the loading line, then the loading marks, "Starting up..."
    // behind the pre-simulation, and no line beside START. (No language is
    // chosen here: the texts are the table's for their keys.)
    const int session = LocaleTable::GetCategoryIndex("preplayui");
    ASSERT_GE(splash.mStatus.size(), 4u);
    EXPECT_EQ(splash.mStatus.front(), "open " + LocaleTable::Get().GetText("Loading data...", session));
    EXPECT_EQ(splash.mStatus[1], LocaleTable::Get().GetText("Loading", session) + " 10%");
    EXPECT_EQ(splash.mStatus[splash.mStatus.size() - 2], LocaleTable::Get().GetText("Starting up...", session));
    EXPECT_EQ(splash.mStatus.back(), "");
    EXPECT_TRUE(splash.mStartShownAtHide);
    EXPECT_GT(splash.mFrames, 30);
    // START was asked for only past the pre-simulation, and while it was
    // not pressed no step ran.
    ASSERT_EQ(splash.mAskedAt.size(), 30u);
    EXPECT_GT(splash.mAskedAt.front(), mGame->mPreSimulationSteps);
    EXPECT_EQ(splash.mAskedAt.back(), splash.mAskedAt.front());
    EXPECT_EQ(splash.mHiddenAt, splash.mAskedAt.back());
    // Once it was hidden the game went on and ended.
    EXPECT_TRUE(splash.mEnded);
}

} // namespace
