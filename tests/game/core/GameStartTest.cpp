// The start of a game over a small city of our own: the camera's first view
// and the mouse speeds, the map's start positions, the turn to the local boss,
// the loading marks, what the stop frees, the skirmish without menus and a
// stop that arrives while the start is still loading.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/Network.h"
#include "engine/core/Sound.h"
#include "engine/core/SoundSample.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/core/GameConsoleCommands.h"
#include "game/core/GameStatistics.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/sim/PlayerSetup.h"
#include "game/core/SpeechEventManager.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "game/families/Family.h"
#include "game/sim/UnshownMessages.h"
#include "game/core/SaveGameStore.h"
#include "game/core/SoundCuePlayer.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/RoomMap.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/TileEngine.h"
#include "game/players/LocalPlayer.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/RendererModule.h"
#include "tests/support/TempFolder.h"

namespace
{
const int kWidth = 40;
const int kHeight = 30;

// A city of bare street tiles, W x H, with the given start helpers, stored as
// the map maker stores a tile map: tiles, helpers, timestamp.
void WriteCity(const std::string& file, int width, int height, const std::vector<VX::Vec3f>& starts)
{
    TileEngine engine;
    engine.AllocateGrid(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            engine.CreateStreetTile(VX::Vec2i(x, y));
    HelperManager helpers;
    for (const VX::Vec3f& at : starts)
    {
        HelperObject start;
        start.mPosition = at;
        helpers.FindLayer("StartingPosition")->AddObject(start);
    }
    Archive ar;
    ASSERT_TRUE(engine.Save(ar));
    helpers.Store(ar);
    ar << 4321u;
    const std::vector<uint8_t>& bytes = ar.GetStoredBytes();
    TestSupport::WriteFile(file, std::string(bytes.begin(), bytes.end()));
}

class GameStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::WriteFile(HelperManager::kHelperLayersFile, "[StartingPosition]\nHelperID=0\n");
        TestSupport::WriteFile(HelperManager::kHelperObjectsFile, "[a]\nFilename=models/none.vxo\n");
        TestSupport::WriteFile("config/rk.ini", "[Startup]\nMaxOutdoorRooms=0\n[Server]\nRandomRandom=0\n");
        WriteCity("city.rkm", kWidth, kHeight, {});
        for (int i = 0; i < World::kNumStartPositions; ++i)
            mSavedStarts[i] = gDefaultStartPositions[i];
        mSavedLanguage = LocaleTable::Get().GetLanguage();
        LocaleTable::Get().SetLanguage("gamestarttest");
        LocaleTable::Get().SetChanged(false);
        LocaleTable::Get().Load("gamestarttest");
        mCatalog = new TileObjectCatalog();
        gTileObjectCatalog = mCatalog;
        mWorld = new World();
        g_pWorld = mWorld;
    }

    void TearDown() override
    {
        gProfile = nullptr;
        mProfile.reset();
        delete mGame;
        mGame = nullptr;
        delete gServer;
        if (VX::gNetwork != nullptr)
            VX::Network::Deinitialize();
        if (mWorld->IsInitialized())
            mWorld->Clear();
        delete mWorld;
        g_pWorld = nullptr;
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        mCatalog->Free();
        delete mCatalog;
        gTileObjectCatalog = nullptr;
        for (int i = 0; i < World::kNumStartPositions; ++i)
            gDefaultStartPositions[i] = mSavedStarts[i];
        LocaleTable::Get().SetLanguage(mSavedLanguage);
        LocaleTable::Get().SetChanged(false);
    }

    // The settings as the player keeps them: the mouse section in a new
    // profile of the player's own, everything else in "config/user.ini".
    void WriteSettings(const std::string& text)
    {
        std::istringstream in(text);
        std::string user, section;
        std::vector<std::pair<std::string, std::string>> mouse;
        for (std::string line; std::getline(in, line);)
        {
            if (!line.empty() && line[0] == '[')
                section = line;
            const size_t eq = line.find('=');
            if (section == "[Mouse]" && eq != std::string::npos)
                mouse.emplace_back(line.substr(0, eq), line.substr(eq + 1));
            else if (section != "[Mouse]")
                user += line + "\n";
        }
        TestSupport::WriteFile("config/user.ini", user);
        gProfile = nullptr;
        mProfile.reset(new PROFILE());
        mProfile->Init();
        gProfile = mProfile.get();
        for (const auto& key : mouse)
            gProfile->GetIniFile()->SetValue("Mouse", key.first, key.second);
    }

    void UseMap(const std::string& extra)
    {
        TestSupport::WriteFile("map.ini", "[Maps]\nTileMap=city.rkm\n[Logic]\nSetup=\nInternationalPool=?\n"
                                          "NumPlayers=4\n[AIPlayers]\nDisabled=1\n" +
                                              extra);
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = VX::IniFile::Open("map.ini");
    }

    void NewGame()
    {
        delete mGame;
        mGame = new Game();
    }
    // A new game of one boss on the empty city, this machine his, started
    // quietly; his capo, or nullptr if none came.
    const Character* StartGameOfOneBoss()
    {
        UseMap("");
        NewGame();
        mWorld->GetPlayerSetups() = {PlayerSetup("Boss", 5, false, 0, 0, 0)};
        mGame->mLocalSlot = 0;
        testing::internal::CaptureStdout();
        mGame->StartGame();
        testing::internal::GetCapturedStdout();
        return gFamilies[0].GetCapo();
    }

    TestSupport::TempFolder mFolder{"game_start"};
    std::unique_ptr<PROFILE> mProfile;
    TileObjectCatalog* mCatalog = nullptr;
    World* mWorld = nullptr;
    Game* mGame = nullptr;
    VX::Vec2f mSavedStarts[World::kNumStartPositions];
    std::string mSavedLanguage;
};

void ExpectPoint(const VX::Vec3f& actual, float x, float y, float z, const std::string& what)
{
    EXPECT_NEAR(actual.x, x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, z, 1e-3f) << what;
}
} // namespace

// With no player (so no boss to turn to), the camera stays as the start set it.
TEST_F(GameStartTest, TheCameraLooksAtTheCityCentreWithinTheBorderAndTakesTheMouseSettings)
{
    struct Case
    {
        const char* name;
        const char* map;
        const char* user;
        float minX, minZ, maxX, maxZ;
        float scroll, drag, rotateX, rotateY;
        float pitchMin, pitchMax, zoomMin, zoomMax;
    };
    const float d = 0.825f; // (10 + 1) x 0.05 x 1.5
    // A new profile's border scroll step is lower: (3 + 1) x 0.05 x 1.5.
    const float ds = 0.3f;
    const Case cases[] = {
        {"defaults", "", "", 5, 5, 195, 145, ds, d, d, d, 0.5f, 1.5f, 0.16f, 0.5f},
        {"border 10", "[Misc]\nCameraBorderSize=10\n", "", 10, 10, 190, 140, ds, d, d, d, 0.5f, 1.5f, 0.16f, 0.5f},
        {"scroll 9", "", "[Mouse]\nScroll=9\n", 5, 5, 195, 145, 0.75f, d, d, d, 0.5f, 1.5f, 0.16f, 0.5f},
        {"inverted x rotation", "", "[Mouse]\nRotInvertX=1\n", 5, 5, 195, 145, ds, d, -d, d, 0.5f, 1.5f, 0.16f,
         0.5f},
        {"inverted drag and y rotation, speeds 0", "", "[Mouse]\nDrag=0\nRotation=0\nDragInvert=2\nRotInvertY=1\n", 5,
         5, 195, 145, ds, -0.075f, 0.075f, -0.075f, 0.5f, 1.5f, 0.16f, 0.5f},
        {"ranges", "", "[Camera]\nPitchMin=0.6\nPitchMax=1.2\nZoomMin=0.2\nZoomMax=0.4\n", 5, 5, 195, 145, ds, d, d,
         d, 0.6f, 1.2f, 0.2f, 0.4f},
    };
    for (const Case& c : cases)
    {
        UseMap(c.map);
        WriteSettings(c.user);
        NewGame();
        mGame->StartGame();
        ASSERT_NE(gRtsCamera, nullptr) << c.name;
        const RtsCamera& camera = *gRtsCamera;
        EXPECT_FLOAT_EQ(camera.mLimitMinX, c.minX) << c.name;
        EXPECT_FLOAT_EQ(camera.mLimitMinZ, c.minZ) << c.name;
        EXPECT_FLOAT_EQ(camera.mLimitMaxX, c.maxX) << c.name;
        EXPECT_FLOAT_EQ(camera.mLimitMaxZ, c.maxZ) << c.name;
        ExpectPoint(camera.GetPointAtHeight(0.0f), 100.0f, 0.0f, 75.0f, c.name);
        EXPECT_NEAR(camera.mPosition.y, 22.0f, 1e-4f) << c.name << ": the first view keeps the height";
        EXPECT_FLOAT_EQ(camera.mYaw, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(camera.mPitch, 0.8f) << c.name;
        EXPECT_FLOAT_EQ(camera.mZoom, 0.3f) << c.name;
        EXPECT_FLOAT_EQ(camera.mScrollSpeed, c.scroll) << c.name;
        EXPECT_FLOAT_EQ(camera.mDragSpeed, c.drag) << c.name;
        EXPECT_FLOAT_EQ(camera.mRotateSpeedX, c.rotateX) << c.name;
        EXPECT_FLOAT_EQ(camera.mRotateSpeedY, c.rotateY) << c.name;
        EXPECT_FLOAT_EQ(camera.mPitchMin, c.pitchMin) << c.name;
        EXPECT_FLOAT_EQ(camera.mPitchMax, c.pitchMax) << c.name;
        EXPECT_FLOAT_EQ(camera.mZoomMin, c.zoomMin) << c.name;
        EXPECT_FLOAT_EQ(camera.mZoomMax, c.zoomMax) << c.name;
        mGame->StopGame();
    }
}

namespace
{
double gCameraClock = 0.0;
double CameraClock()
{
    return gCameraClock;
}

// What one move of the player's mouse does to the camera the game start set up.
struct CameraMove
{
    float x = 0.0f, z = 0.0f, yaw = 0.0f, pitch = 0.0f;
};

enum EMouseMove
{
    MOVE_EDGE_SCROLL, // the pointer at the screen's right edge for 0.1 s
    MOVE_DRAG,        // Space held, the mouse 40 pixels right for 0.05 s
    MOVE_ROTATE,      // Alt held, the mouse 40 right and 20 up for 0.05 s
};

CameraMove Move(int move)
{
    // The same times for every move: the smoothing's sub-steps are counted
    // in them.
    gCameraClock = 0.0;
    RtsCamera& camera = *gRtsCamera;
    gInput->mMouseX = 512;
    gInput->mMouseY = 384;
    gInput->mMouseDX = gInput->mMouseDY = 0;
    camera.Update();
    const VX::Vec3f start = camera.GetPointAtHeight(0.0f);
    const float yaw = camera.mYaw, pitch = camera.mPitch;
    const int key = move == MOVE_DRAG ? 57 : move == MOVE_ROTATE ? 56 : -1;
    if (key >= 0)
    {
        // The drag's first frame only takes the anchor.
        gInput->mKeyState[key] = 0x80;
        gCameraClock += 0.02;
        camera.Update();
        gInput->mMouseDX = 40;
        gInput->mMouseDY = move == MOVE_ROTATE ? -20 : 0;
        gCameraClock += 0.05;
        camera.Update();
        gInput->mKeyState[key] = 0;
    }
    else
    {
        int width = 0, height = 0;
        gRenderer->GetScreenSize(&width, &height);
        gInput->mMouseX = static_cast<float>(width - 1);
        gCameraClock += 0.1;
        camera.Update();
    }
    gInput->mMouseDX = gInput->mMouseDY = 0;
    const VX::Vec3f end = camera.GetPointAtHeight(0.0f);
    return CameraMove{end.x - start.x, end.z - start.z, camera.mYaw - yaw, camera.mPitch - pitch};
}
} // namespace

// The player's mouse settings, kept in the profile, move the camera of the
// next game: each setting against the same move with the defaults. The user
// settings' own mouse section is no longer the player's.
TEST_F(GameStartTest, TheProfilesMouseSettingsMoveTheCameraOfTheNextGame)
{
    // A screen with edges, a clock the test moves and the input layer.
    struct Devices
    {
        Devices()
        {
            gCameraClock = 0.0;
            VX::Timer::SetClockSource(&CameraClock);
            VX::Timer::Initialize();
        }
        ~Devices()
        {
            Input::Deinitialize();
            VX::Timer::Deinitialize();
            VX::Timer::SetClockSource(nullptr);
            VX::RendererFactory::CleanUpRenderer();
        }
    } devices;
    ASSERT_TRUE(TestSupport::StartRendererModule("RendererNull.so"));
    ASSERT_TRUE(Input::Initalize());
    struct Case
    {
        const char* name;
        const char* settings;
        int move;
        // The move as a multiple of the default settings' move: along the
        // ground for a scroll or a drag, the yaw and the pitch for a rotation.
        float along, yaw, pitch;
    };
    const Case cases[] = {
        {"scroll 9", "[Mouse]\nScroll=9\n", MOVE_EDGE_SCROLL, 10.0f / 4.0f, 0, 0},
        {"scroll 19", "[Mouse]\nScroll=19\n", MOVE_EDGE_SCROLL, 20.0f / 4.0f, 0, 0},
        {"scroll 9 beside other user settings", "[Settings]\nMusicVolume=5\n[Mouse]\nScroll=9\n",
         MOVE_EDGE_SCROLL, 10.0f / 4.0f, 0, 0},
        {"drag 4", "[Mouse]\nDrag=4\n", MOVE_DRAG, 5.0f / 11.0f, 0, 0},
        {"drag inverted", "[Mouse]\nDragInvert=1\n", MOVE_DRAG, -1.0f, 0, 0},
        {"rotation 19", "[Mouse]\nRotation=19\n", MOVE_ROTATE, 0, 20.0f / 11.0f, 20.0f / 11.0f},
        {"rotation inverted in x", "[Mouse]\nRotInvertX=1\n", MOVE_ROTATE, 0, -1.0f, 1.0f},
        {"rotation inverted in y", "[Mouse]\nRotInvertY=1\n", MOVE_ROTATE, 0, 1.0f, -1.0f},
        {"everything inverted, slow", "[Mouse]\nDrag=0\nDragInvert=1\nRotInvertX=1\nRotInvertY=1\n", MOVE_DRAG,
         -1.0f / 11.0f, 0, 0},
    };
    UseMap("");
    CameraMove defaults[3];
    for (int move = MOVE_EDGE_SCROLL; move <= MOVE_ROTATE; ++move)
    {
        WriteSettings("");
        NewGame();
        mGame->StartGame();
        ASSERT_NE(gRtsCamera, nullptr);
        defaults[move] = Move(move);
        mGame->StopGame();
    }
    ASSERT_GT(defaults[MOVE_EDGE_SCROLL].x, 0.1f) << "the edge scrolls to the right";
    ASSERT_GT(defaults[MOVE_DRAG].x, 0.1f) << "a drag to the right pans to the right";
    ASSERT_GT(defaults[MOVE_ROTATE].yaw, 0.01f);
    ASSERT_GT(defaults[MOVE_ROTATE].pitch, 0.01f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The user settings' mouse section says otherwise: it counts for nothing.
        WriteSettings(c.settings);
        TestSupport::WriteFile("config/user.ini", TestSupport::ReadFile("config/user.ini") +
                                                      "[Mouse]\nScroll=0\nDrag=19\nRotation=0\nDragInvert=1\n");
        NewGame();
        mGame->StartGame();
        ASSERT_NE(gRtsCamera, nullptr);
        const CameraMove moved = Move(c.move);
        const CameraMove& base = defaults[c.move];
        if (c.move == MOVE_ROTATE)
        {
            EXPECT_NEAR(moved.yaw, base.yaw * c.yaw, 1e-4f);
            EXPECT_NEAR(moved.pitch, base.pitch * c.pitch, 1e-4f);
        }
        else
        {
            EXPECT_NEAR(moved.x, base.x * c.along, 1e-3f);
            EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
        }
        mGame->StopGame();
    }
}

TEST_F(GameStartTest, TheCameraTurnsBehindTheLocalBossAndCentresOnHim)
{
    const Character* capo = StartGameOfOneBoss();
    ASSERT_NE(capo, nullptr);
    ASSERT_NE(gRtsCamera, nullptr);
    // Characters have no facing and stand at angle 0: the camera looks along it.
    EXPECT_FLOAT_EQ(gRtsCamera->mYaw, -1.5707964f);
    EXPECT_FLOAT_EQ(gRtsCamera->mYawTarget, -1.5707964f);
    ExpectPoint(gRtsCamera->GetPointAtHeight(0.0f), capo->GetPos().x, 0.0f, capo->GetPos().y, "the boss");
    mGame->StopGame();
}

// The cue player's distance limit counts from where the game's own camera
// looks: a positional 3D cue by the boss it centres on starts, one 40 units
// off does not, and once the game stops no camera limits them any more.
TEST_F(GameStartTest, PositionalSoundsFarFromTheGamesCameraDoNotStart)
{
    PlatformSound::RecordingSoundDevice device;
    Sound::UseDevice(&device);
    ASSERT_TRUE(Sound::Initialize());
    const Character* capo = StartGameOfOneBoss();
    ASSERT_NE(capo, nullptr);
    const VX::Vec3f boss(capo->GetPos().x, 0.0f, capo->GetPos().y);
    struct Case
    {
        const char* name;
        bool running;
        float offset;
        bool starts;
    };
    const Case cases[] = {
        {"by the boss", true, 0.0f, true},
        {"40 units off", true, 40.0f, false},
        {"40 units the other way", true, -40.0f, false},
        {"40 units off after the game", false, 40.0f, true},
    };
    std::vector<SoundSample*> sounds;
    bool running = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.running && running)
        {
            mGame->StopGame();
            running = false;
        }
        // A sound of its own each time: a sound repeated at once is held back.
        sounds.push_back(Sound::LoadSound(("data/sound/fx/" + std::string(c.name) + ".wav").c_str(), true));
        ASSERT_NE(sounds.back(), nullptr);
        const SoundCue cue =
            gSoundCuePlayer.Play(sounds.back(), CUE_COMBAT, VX::Vec3f(boss.x + c.offset, 0.0f, boss.z), false, true);
        EXPECT_EQ(cue.mStarted, c.starts);
    }
    if (running)
        mGame->StopGame();
    for (SoundSample* sound : sounds)
        Sound::FreeSound(sound);
    Sound::Deinitialize();
    Sound::UseDevice(nullptr);
}

TEST_F(GameStartTest, TheFirstEightStartHelpersBecomeTheStartPositions)
{
    std::vector<VX::Vec3f> starts;
    for (int i = 0; i < 9; ++i)
        starts.push_back(VX::Vec3f(10.0f + 10.0f * i, 3.0f, 20.0f + i));
    WriteCity("city.rkm", kWidth, kHeight, starts);
    UseMap("");
    NewGame();
    mGame->StartGame();
    for (int i = 0; i < World::kNumStartPositions; ++i)
    {
        EXPECT_FLOAT_EQ(gDefaultStartPositions[i].x, 10.0f + 10.0f * i) << i;
        EXPECT_FLOAT_EQ(gDefaultStartPositions[i].y, 20.0f + i) << i << ": the ground position takes z";
    }
    mGame->StopGame();

    // A city without start helpers keeps the positions it found.
    WriteCity("city.rkm", kWidth, kHeight, {});
    NewGame();
    mGame->StartGame();
    EXPECT_FLOAT_EQ(gDefaultStartPositions[7].x, 80.0f);
    mGame->StopGame();
}

// The localised word is printed as it stands, even when it holds what a
// format would read; the marks come in the start's order.
TEST_F(GameStartTest, LoadingMarksShowTheLocalisedWordWithThePercentage)
{
    UseMap("");
    // A language table of its own: a text asked for before stays as it was.
    LocaleTable::Get().SetChanged(false);
    LocaleTable::Get().Load("gamestartmarks");
    LocaleTable::Get().AddText("Loading", "Lade %s%n%d", 7);
    NewGame();
    testing::internal::CaptureStdout();
    mGame->StartGame();
    const std::string lines = testing::internal::GetCapturedStdout();
    std::vector<int> marks;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line))
    {
        const std::string head = "Lade %s%n%d ";
        if (line.compare(0, head.size(), head) == 0 && line.back() == '%')
            marks.push_back(std::atoi(line.c_str() + head.size()));
    }
    EXPECT_EQ(marks, std::vector<int>({10, 20, 40, 50, 60, 70, 80, 90})) << lines;
    EXPECT_EQ(mGame->mLoadingStatus, "Lade %s%n%d 90%");
    mGame->StopGame();
}

// The pools are shared by every speaker: counts left by the last game (a
// line never given back) would let this machine's units speak less, and so
// draw otherwise, than a machine that starts fresh.
TEST_F(GameStartTest, TheSpeechPoolsStartEmptyWhateverTheLastGameLeft)
{
    for (int pool = 0; pool < SpeechEventManager::kPoolCount; ++pool)
        gSpeechEventManager.AcquirePool(pool);
    UseMap("");
    NewGame();
    mGame->StartGame();
    for (int pool = 0; pool < SpeechEventManager::kPoolCount; ++pool)
        EXPECT_EQ(gSpeechEventManager.GetPoolCount(pool), 0) << "pool " << pool;
    gSpeechEventManager.ResetPools();
}

// The statistics of a game know its map from the start and are gone after the stop.
TEST_F(GameStartTest, TheStatisticsTakeTheMapAtTheStartAndForgetTheGameAtTheStop)
{
    UseMap("");
    NewGame();
    gGameStatistics.Reset();
    mGame->StartGame();
    EXPECT_EQ(gGameStatistics.GetGameSection(), "map.ini");
    gGameStatistics.AddMoneyEarned(0, 500);
    gGameStatistics.SetCharacterScore(3, 1, 4);
    mGame->StopGame();
    EXPECT_EQ(gGameStatistics.GetGameSection(), "");
    EXPECT_EQ(gGameStatistics.GetStat(0, 24), 0);
}

// The stop frees what the start built; the navigation grid stays until the
// next start builds it again, and the catalogue keeps the map's objects.
TEST_F(GameStartTest, TheStopFreesThePerGameObjectsButKeepsTheNavigationGrid)
{
    UseMap("");
    NewGame();
    mGame->StartGame();
    EXPECT_NE(gTileEngine, nullptr);
    EXPECT_NE(gHelperManager, nullptr);
    EXPECT_NE(gVisibilityMap, nullptr);
    EXPECT_NE(gSceneRenderer, nullptr);
    ASSERT_NE(gMap, nullptr);
    EXPECT_EQ(gMap->GetWidth(), kWidth);
    EXPECT_EQ(gMap->GetHeight(), kHeight);
    EXPECT_NE(gRoomMap, nullptr);
    EXPECT_NE(gHumanPlayer, nullptr);
    EXPECT_TRUE(mWorld->IsInitialized());
    EXPECT_FALSE(mGame->mStopped);

    mGame->StopGame();
    EXPECT_TRUE(mGame->mStopped);
    EXPECT_FALSE(mWorld->IsInitialized());
    EXPECT_EQ(gTileEngine, nullptr);
    EXPECT_EQ(gHelperManager, nullptr);
    EXPECT_EQ(gVisibilityMap, nullptr);
    EXPECT_EQ(gSceneRenderer, nullptr);
    EXPECT_EQ(gRtsCamera, nullptr);
    EXPECT_EQ(gMap, nullptr);
    EXPECT_EQ(gRoomMap, nullptr);
    EXPECT_EQ(gHumanPlayer, nullptr);
    EXPECT_EQ(gPathGrid.GetWidth(), kWidth);
    EXPECT_EQ(gPathGrid.GetHeight(), kHeight);
}

// A load file that does not open, or a slot whose header is not a savegame's,
// starts a new game: a world prepared for a load would get no start units,
// capos, traffic or civilians.
TEST_F(GameStartTest, AGameThatCannotBeLoadedStartsNew)
{
    UseMap("");
    TestSupport::WriteFile("profiles/1_save/difficulty0/levelID_1/2.dat", "not a savegame at all");
    for (const char* file : {"profiles/1_save/difficulty0/levelID_1/3.dat", "profiles/1_save/difficulty0/levelID_1/2.dat",
                             "nowhere.sav"})
    {
        NewGame();
        mWorld->GetPlayerSetups() = {PlayerSetup("Boss", 5, false, 0, 0, 0)};
        mGame->SetLoadFileName(file);
        EXPECT_TRUE(mGame->IsLoading());
        testing::internal::CaptureStdout();
        mGame->StartGame();
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_NE(lines.find(std::string("Game::StartGame(): ") + file + " cannot be loaded, a new game starts"),
                  std::string::npos)
            << lines;
        EXPECT_FALSE(mGame->IsLoading());
        EXPECT_NE(gFamilies[0].GetCapo(), nullptr) << file << ": a new game gives the family its boss";
        mGame->StopGame();
    }
}

// Once the level's map is built, the start bounds what a save holds by it: a
// boss saved a city away from this map is refused before the world starts,
// said on screen, and a new game starts; a boss kept at the hidden spot loads.
TEST_F(GameStartTest, ASaveWhoseBossStandsOffTheMapIsRefusedBeforeTheWorldStartsAndSaidOnScreen)
{
    UseMap("");
    const std::string damaged = LocaleTable::Get().GetText("This savegame is damaged and cannot be loaded.", 7);
    for (const bool far : {true, false})
    {
        SCOPED_TRACE(far ? "a city away" : "at the hidden spot");
        NewGame();
        mWorld->GetPlayerSetups() = {PlayerSetup("Boss", 5, false, 0, 0, 0)};
        mGame->StartGame();
        ASSERT_NE(gFamilies[0].GetCapo(), nullptr);
        // Within the far limit, but the city is 200 by 150 units.
        if (far)
            gFamilies[0].GetCapo()->SetPos(5000.0f, 60.0f);
        else
            gFamilies[0].GetCapo()->SetPos(SaveGameStore::kHiddenSpot, SaveGameStore::kHiddenSpot);
        ASSERT_TRUE(Game::SaveGame("state.sav"));
        mGame->StopGame();
        std::string reason;
        EXPECT_TRUE(SaveGameStore::Check("state.sav", reason)) << "no map is known in the menus: " << reason;

        NewGame();
        mWorld->GetPlayerSetups() = {PlayerSetup("Boss", 5, false, 0, 0, 0)};
        mGame->SetLoadFileName("state.sav");
        UnshownMessages::Clear();
        testing::internal::CaptureStdout();
        mGame->StartGame();
        const std::string lines = testing::internal::GetCapturedStdout();
        const std::vector<std::string>& shown = UnshownMessages::Get();
        const bool said = std::find(shown.begin(), shown.end(), damaged) != shown.end();
        const bool refused =
            lines.find("Game::StartGame(): state.sav cannot be loaded, a new game starts (unit position x 5000 is out "
                       "of range)") != std::string::npos;
        EXPECT_EQ(refused, far) << lines;
        EXPECT_EQ(said, far);
        ASSERT_NE(gFamilies[0].GetCapo(), nullptr) << "the family has its boss either way";
        const VX::Vec2f boss = gFamilies[0].GetCapo()->GetPos();
        if (far)
        {
            EXPECT_TRUE(boss.x >= 0.0f && boss.x <= kWidth * 5.0f && boss.y >= 0.0f && boss.y <= kHeight * 5.0f)
                << "a new game's boss stands on the map: " << boss.x << ", " << boss.y;
        }
        else
        {
            EXPECT_EQ(boss.x, SaveGameStore::kHiddenSpot);
            EXPECT_EQ(boss.y, SaveGameStore::kHiddenSpot);
        }
        mGame->StopGame();
    }
    UnshownMessages::Clear();
}

// A saved state file outside the profiles is read without a header; the
// loaded game has no start units of its own.
TEST_F(GameStartTest, AStateFileWrittenByTheGameLoadsIntoTheNextStart)
{
    UseMap("");
    NewGame();
    mWorld->GetPlayerSetups() = {PlayerSetup("Boss", 5, false, 0, 0, 0)};
    mGame->StartGame();
    gRtsCamera->Set(VX::Vec3f(30.0f, 22.0f, 20.0f), 0.4f, 0.9f, 0.0f, 0.31f);
    ASSERT_TRUE(Game::SaveGame("state.sav"));
    const size_t saved = gActiveCharacterIDs.size();
    ASSERT_NE(gFamilies[0].GetCapo(), nullptr);
    const std::string boss = gFamilies[0].GetCapo()->GetName();
    mGame->StopGame();

    NewGame();
    mWorld->GetPlayerSetups() = {PlayerSetup("Boss", 5, false, 0, 0, 0)};
    mGame->SetLoadFileName("state.sav");
    mGame->StartGame();
    EXPECT_FALSE(mGame->IsLoading());
    EXPECT_LE(gActiveCharacterIDs.size(), saved) << "a loaded game places no start units of its own";
    ASSERT_NE(gFamilies[0].GetCapo(), nullptr) << "the saved boss leads the family again";
    EXPECT_EQ(gFamilies[0].GetCapo()->GetName(), std::string("NoName")) << "named after the profile (" << boss << ")";
    EXPECT_NEAR(gRtsCamera->mYaw, 0.4f, 1e-5f);
    EXPECT_NEAR(gRtsCamera->mZoom, 0.31f, 1e-5f);
    mGame->StopGame();

    // The entry keeps the name only for a file that opens.
    NewGame();
    testing::internal::CaptureStdout();
    Game::LoadGame("missing.sav");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("FILE NOT FOUND!"), std::string::npos);
    EXPECT_FALSE(mGame->IsLoading());
}

// A game stopped while paused (the splash wait, the pause flag) starts again
// unpaused, with the pause label hidden.
TEST_F(GameStartTest, AGameStoppedWhilePausedStartsAgainWithThePauseLabelHidden)
{
    delete mWorld;
    gRootContainer = new Container(nullptr, true);
    mWorld = new World();
    g_pWorld = mWorld;
    Label* pauseLabel = nullptr;
    for (const Container::ChildNode& node : gRootContainer->GetChildren())
    {
        Label* label = dynamic_cast<Label*>(node.child);
        if (label != nullptr && label->GetText() == "Paused")
            pauseLabel = label;
    }
    ASSERT_NE(pauseLabel, nullptr);
    UseMap("");
    NewGame();
    mGame->StartGame();
    mWorld->SetPaused(true);
    EXPECT_TRUE(pauseLabel->IsVisible());
    mGame->StopGame();
    mGame->StartGame();
    EXPECT_FALSE(mWorld->IsPaused());
    EXPECT_FALSE(pauseLabel->IsVisible());
    mGame->StopGame();
    delete mGame;
    mGame = nullptr;
    delete mWorld;
    mWorld = new World();
    g_pWorld = mWorld;
    delete gRootContainer;
    gRootContainer = nullptr;
}

TEST_F(GameStartTest, TheCamerasStateIsWrittenAsElevenFloats)
{
    UseMap("");
    NewGame();
    mGame->StartGame();
    ASSERT_NE(gRtsCamera, nullptr);
    gRtsCamera->mRoll = 0.25f;
    Archive ar;
    mWorld->SerializeRTScamera(ar);
    const std::vector<uint8_t>& bytes = ar.GetStoredBytes();
    ASSERT_EQ(bytes.size(), 11u * 4u);
    float values[11];
    std::memcpy(values, bytes.data(), sizeof values);
    const VX::Vec3f ground = gRtsCamera->GetPointAtHeight(0.0f);
    const float expected[11] = {gRtsCamera->mPosition.x,
                                gRtsCamera->mPosition.y,
                                gRtsCamera->mPosition.z,
                                gRtsCamera->GetViewWidth(),
                                ground.x,
                                ground.y,
                                ground.z,
                                gRtsCamera->mYaw,
                                gRtsCamera->mPitch,
                                0.25f,
                                gRtsCamera->mZoom};
    for (int i = 0; i < 11; ++i)
        EXPECT_FLOAT_EQ(values[i], expected[i]) << i;
    EXPECT_NEAR(values[4], 100.0f, 1e-3f) << "the ground point looked at";
    mGame->StopGame();

    // Without a camera nothing is written.
    Archive none;
    testing::internal::CaptureStdout();
    mWorld->SerializeRTScamera(none);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("World::SerializeRTScamera(): no camera"),
              std::string::npos);
    EXPECT_TRUE(none.GetStoredBytes().empty());
}

TEST(SkirmishArgumentsTest, TheMapIniAndAPositiveStepCount)
{
    struct Case
    {
        const char* arguments;
        bool valid;
        const char* map;
        int steps;
    };
    const Case cases[] = {
        {"data/maps/samplecity/samplecity.ini", true, "data/maps/samplecity/samplecity.ini", 0},
        {"  city.ini   300  ", true, "city.ini", 300},
        {"city.ini 1", true, "city.ini", 1},
        {"", false, "", 0},
        {"   ", false, "", 0},
        {"city.ini 0", false, "", 0},
        {"city.ini -5", false, "", 0},
        {"city.ini 30x", false, "", 0},
        {"city.ini 300 400", false, "", 0},
        {"city.ini 99999999999", false, "", 0},
    };
    for (const Case& c : cases)
    {
        std::string map;
        int steps = -1;
        EXPECT_EQ(ParseSkirmishArguments(c.arguments, map, steps), c.valid) << c.arguments;
        if (c.valid)
        {
            EXPECT_EQ(map, c.map) << c.arguments;
            EXPECT_EQ(steps, c.steps) << c.arguments;
        }
    }
}

namespace
{
class SkirmishTest : public GameStartTest
{
protected:
    void SetUp() override
    {
        GameStartTest::SetUp();
        ASSERT_TRUE(VX::Network::Initialize());
        UseMap("");
        NewGame();
    }

    // The loop-back carrier delivers on the poll; a few polls settle it.
    void Settle()
    {
        for (int i = 0; i < 20; ++i)
            VX::gNetwork->Poll();
    }
};
} // namespace

TEST_F(SkirmishTest, HostsOneClientWithComputersInTheMapsFurtherSlotsAndStarts)
{
    ASSERT_TRUE(StartSkirmish("map.ini", 300));
    Settle();
    ASSERT_NE(gServer, nullptr);
    EXPECT_FALSE(gServer->IsSinglePlayerGame());
    EXPECT_EQ(gServer->GetMaxNumClients(), 1);
    for (int k = 1; k < 4; ++k)
    {
        EXPECT_TRUE(gServer->IsComputerSlot(k)) << k;
        EXPECT_EQ(gServer->GetComputer(k), 3) << k;
    }
    EXPECT_TRUE(mGame->mStartSignal);
    EXPECT_EQ(mGame->mQuitAfterSteps, 300);
    const std::vector<PlayerSetup>& setups = mWorld->GetPlayerSetups();
    ASSERT_EQ(setups.size(), 4u);
    EXPECT_FALSE(setups[0].mIsComputer);
    std::set<int> teams;
    for (size_t i = 1; i < setups.size(); ++i)
    {
        EXPECT_TRUE(setups[i].mIsComputer) << i;
        EXPECT_EQ(setups[i].mComputerLevel, 3) << i;
    }
    for (const PlayerSetup& setup : setups)
        teams.insert(setup.mTeam);
    EXPECT_EQ(teams.size(), 4u) << "every family fights for itself";
    EXPECT_EQ(gMapIniFile->GetFileName(), "map.ini");

    // A second skirmish ends the first session before it hosts its own.
    ASSERT_TRUE(StartSkirmish("map.ini", 0));
    Settle();
    EXPECT_NE(gServer, nullptr);
    EXPECT_EQ(mWorld->GetPlayerSetups().size(), 4u);
}

TEST_F(SkirmishTest, AMapIniThatIsNotThereStartsNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(StartSkirmish("nowhere.ini", 0));
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("StartSkirmish(): could not open nowhere.ini"), std::string::npos) << lines;
    EXPECT_EQ(gServer, nullptr);
    EXPECT_EQ(gMapIniFile->GetFileName(), "map.ini") << "the current map stays";
}

TEST_F(SkirmishTest, NoSkirmishStartsWhileAGameRuns)
{
    ASSERT_TRUE(StartSkirmish("map.ini", 0));
    Settle();
    const Server* running = gServer;
    mGame->StartGame();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(StartSkirmish("map.ini", 0));
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("StartSkirmish(): a game is running"), std::string::npos) << lines;
    EXPECT_EQ(gServer, running) << "the running game keeps its session";
    EXPECT_TRUE(mWorld->IsInitialized());
    mGame->StopGame();
}

// A stop (message 2) that the loading marks' polling brings in waits for the
// start to end and is then carried out as the client callback would: leave,
// restart from its byte, the stop, the ready answer. Carried out at once it
// would free the city under the rest of the start.
TEST_F(SkirmishTest, AStopThatArrivesWhileLoadingIsCarriedOutWhenTheStartEnds)
{
    struct Case
    {
        const char* name;
        bool restart;
    };
    const Case cases[] = {{"end", false}, {"restart", true}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(StartSkirmish("map.ini", 0));
        Settle();
        ASSERT_TRUE(mGame->mStartSignal) << c.name;
        mGame->mLeave = false;
        mGame->mRestart = false;
        mGame->mAllReady = false;
        // The stop reaches the game only through a poll, and the first poll is
        // at the first loading mark.
        if (c.restart)
        {
            const char request[2] = {2, 1};
            VX::gNetwork->SendToServer(VX::Network::MT_GAME_DATA, request, 2, true, 0);
        }
        else
            Server::EndGame();
        testing::internal::CaptureStdout();
        mGame->StartGame();
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(mGame->mStopped) << c.name << ": the held stop ran when the start ended\n" << lines;
        EXPECT_TRUE(mGame->mLeave) << c.name;
        EXPECT_EQ(mGame->mRestart, c.restart) << c.name;
        EXPECT_FALSE(mWorld->IsInitialized()) << c.name;
        EXPECT_EQ(gTileEngine, nullptr) << c.name;
        EXPECT_NE(lines.find("Loading 90%"), std::string::npos) << c.name << ": the start ran to its end\n"
                                                                << lines;
        EXPECT_FALSE(mGame->mAllReady) << c.name;
        Settle();
        EXPECT_TRUE(mGame->mAllReady) << c.name << ": the host heard the ready answer and closed the handshake";
    }
}

namespace
{
// Each "STEP" line's step, six synchronisation values and digest, of one game.
std::vector<std::string> StepsOf(const std::string& output)
{
    return SessionTest::PeerLines(output, "STEP");
}
} // namespace

// A host and a client, each a process of its own, play the sample city over
// the network carrier on 127.0.0.1: the host compares every step's values.
TEST(GameStartProcessesTest, HostAndClientPlayTheSampleCityInStep)
{
    TestSupport::TempFolder folder("city_peers");
    SessionTest::PrepareCityFolder();
    SessionTest::PeerRun run = SessionTest::RunPeers({"host 300 1 map=city.ini", "join 300 Alice map=city.ini"});
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        const std::string& output = run.output[i];
        EXPECT_EQ(run.status[i], 0) << "machine " << i << ":\n" << output;
        EXPECT_EQ(output.find("out of sync"), std::string::npos) << output;
        EXPECT_EQ(output.find("did not load"), std::string::npos) << output;
        EXPECT_EQ(SessionTest::PeerLines(output, "CITY"), std::vector<std::string>({"24 20"})) << output;
        // Every machine makes every building's top at game start.
        EXPECT_EQ(SessionTest::PeerLines(output, "TOPS"), std::vector<std::string>({"30 90"})) << output;
        ASSERT_EQ(SessionTest::PeerLines(output, "FINAL").size(), 1u) << output;
        EXPECT_EQ(SessionTest::PeerLines(output, "FINAL")[0], SessionTest::PeerLines(run.output[0], "FINAL")[0]);
    }
    EXPECT_EQ(SessionTest::PeerLines(run.output[0], "FINAL")[0].substr(0, 4), "300 ");
    EXPECT_GE(StepsOf(run.output[0]).size(), 300u) << run.output[0];
}

// The same game, started again after its end as a restart does, draws the same
// values and reaches the same world at every step: nothing of the first game
// is left over in the second. The second game is drawn every frame, the first
// is not: the city's look (daylight, lamps, trees, washing, signs) is drawing
// only and changes no step.
TEST(GameStartProcessesTest, OneGamePlayedTwiceIsTheSameAtEveryStep)
{
    TestSupport::TempFolder folder("city_twice");
    SessionTest::PrepareCityFolder();
    SessionTest::PeerRun run = SessionTest::RunPeers({"host 300 0 map=city.ini twice drawn"});
    const std::string& output = run.output[0];
    ASSERT_EQ(run.status[0], 0) << output;
    const size_t second = output.find("\nGAME 2\n");
    ASSERT_NE(second, std::string::npos) << output;
    const std::vector<std::string> first = StepsOf(output.substr(0, second));
    const std::vector<std::string> again = StepsOf(output.substr(second));
    ASSERT_GE(first.size(), 300u) << output;
    ASSERT_EQ(again.size(), first.size()) << output;
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(again[i], first[i]) << "step line " << i;
    EXPECT_EQ(SessionTest::PeerLines(output, "CITY").size(), 2u) << output;
    EXPECT_EQ(SessionTest::PeerLines(output, "TOPS"), std::vector<std::string>({"30 90", "30 90"})) << output;
    const std::vector<std::string> finals = SessionTest::PeerLines(output, "FINAL");
    ASSERT_EQ(finals.size(), 2u) << output;
    EXPECT_EQ(finals[1], finals[0]);
    const std::vector<std::string> drawn = SessionTest::PeerLines(output.substr(second), "DRAWN");
    ASSERT_EQ(drawn.size(), 1u) << output;
    EXPECT_GE(std::atoi(drawn[0].c_str()), 30) << "the drawn game drew frames";
    EXPECT_TRUE(SessionTest::PeerLines(output.substr(0, second), "DRAWN").empty());
}

namespace
{
// The "DIGEST" lines of one machine, by step.
std::map<int, std::string> DigestsOf(const std::string& output)
{
    std::map<int, std::string> digests;
    for (const std::string& line : SessionTest::PeerLines(output, "DIGEST"))
        digests[std::atoi(line.c_str())] = line.substr(line.find(' ') + 1);
    return digests;
}

// damage, shots and shots seen of the "FIGHT" line.
std::vector<int> FightOf(const std::string& output)
{
    const std::vector<std::string> lines = SessionTest::PeerLines(output, "FIGHT");
    std::vector<int> values;
    if (lines.size() != 1)
        return values;
    std::istringstream in(lines[0]);
    int v = 0;
    while (in >> v)
        values.push_back(v);
    return values;
}
} // namespace

// A fire fight on the sample city, shots settled inside the world step, played
// by a host and a client that see different parts of the city: the bullets
// that one machine draws blood for and the other does not deal the same
// damage on both, step for step; the host's recording replays it exactly.
TEST(GameStartProcessesTest, AFireFightSeenDifferentlyByTwoMachinesStaysInStepAndReplays)
{
    TestSupport::TempFolder folder("city_fight");
    SessionTest::PrepareCityFolder();
    SessionTest::PeerRun run = SessionTest::RunPeers(
        {"host 240 1 map=city.ini fight record=fight.rec", "join 240 Alice map=city.ini fight"});
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        ASSERT_EQ(run.status[i], 0) << "machine " << i << ":\n" << run.output[i];
        EXPECT_EQ(run.output[i].find("out of sync"), std::string::npos) << run.output[i];
    }
    const std::map<int, std::string> host = DigestsOf(run.output[0]);
    const std::map<int, std::string> client = DigestsOf(run.output[1]);
    size_t common = 0;
    for (const auto& entry : host)
    {
        const auto other = client.find(entry.first);
        if (other == client.end())
            continue;
        ++common;
        ASSERT_EQ(other->second, entry.second) << "the machines part at step " << entry.first;
    }
    EXPECT_GE(common, 230u);

    const std::vector<int> hostFight = FightOf(run.output[0]);
    const std::vector<int> clientFight = FightOf(run.output[1]);
    ASSERT_EQ(hostFight.size(), 3u) << run.output[0];
    ASSERT_EQ(clientFight.size(), 3u) << run.output[1];
    EXPECT_GT(hostFight[0], 0) << "the bullets hit";
    EXPECT_EQ(clientFight[0], hostFight[0]);
    EXPECT_EQ(clientFight[1], hostFight[1]);
    // Each machine drew some of the shots and missed others.
    EXPECT_GT(hostFight[2] + clientFight[2], 0);
    EXPECT_NE(hostFight[2], clientFight[2]);
    EXPECT_EQ(SessionTest::PeerLines(run.output[1], "FINAL"), SessionTest::PeerLines(run.output[0], "FINAL"));

    SessionTest::PeerRun replay = SessionTest::RunPeers({"replay 240 fight.rec map=city.ini fight"});
    ASSERT_EQ(replay.status[0], 0) << replay.output[0];
    const std::vector<std::string> recorded = StepsOf(run.output[0]);
    const std::vector<std::string> replayed = StepsOf(replay.output[0]);
    ASSERT_GE(recorded.size(), 240u) << run.output[0];
    ASSERT_EQ(replayed.size(), recorded.size()) << replay.output[0];
    for (size_t i = 0; i < recorded.size(); ++i)
        ASSERT_EQ(replayed[i], recorded[i]) << "the replay breaks at step line " << i;
    EXPECT_EQ(FightOf(replay.output[0])[0], hostFight[0]);
}

// The same fire fight played twice in sequence by one machine, the second
// time drawn every frame with its blood: every step's synchronisation values,
// digest and damage are those of the first, undrawn game.
TEST(GameStartProcessesTest, AFireFightPlayedTwiceTheSecondTimeDrawnIsTheSameAtEveryStep)
{
    TestSupport::TempFolder folder("city_fight_twice");
    SessionTest::PrepareCityFolder();
    SessionTest::PeerRun run = SessionTest::RunPeers({"host 200 0 map=city.ini fight twice drawn"});
    const std::string& output = run.output[0];
    ASSERT_EQ(run.status[0], 0) << output;
    const size_t second = output.find("\nGAME 2\n");
    ASSERT_NE(second, std::string::npos) << output;
    const std::string first = output.substr(0, second);
    const std::string again = output.substr(second);
    const std::vector<std::string> firstSteps = StepsOf(first);
    ASSERT_GE(firstSteps.size(), 200u) << output;
    const std::vector<std::string> againSteps = StepsOf(again);
    ASSERT_EQ(againSteps.size(), firstSteps.size()) << output;
    for (size_t i = 0; i < firstSteps.size(); ++i)
        ASSERT_EQ(againSteps[i], firstSteps[i]) << "the drawn game parts at step line " << i;
    ASSERT_EQ(DigestsOf(again), DigestsOf(first));
    const std::vector<int> fight = FightOf(first);
    ASSERT_EQ(fight.size(), 3u) << output;
    EXPECT_GT(fight[0], 0);
    // Some shots were at cells this machine sees, most were not.
    EXPECT_GT(fight[2], 0);
    EXPECT_LT(fight[2], fight[1]);
    EXPECT_EQ(FightOf(again), fight);
    EXPECT_GE(std::atoi(SessionTest::PeerLines(again, "DRAWN")[0].c_str()), 30);
}
