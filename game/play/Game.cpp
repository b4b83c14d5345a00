#include "game/characters/LevelUpStar.h"
#include "game/play/Game.h"
#include "game/play/CityCamera.h"
#include "game/families/Building.h"
#include "game/families/BusinessVisitorRegistry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/ReadLimits.h"
#include "game/play/WorldRecord.h"
#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/StepEvents.h"
#include "game/sim/PlayerSetup.h"
#include "game/core/Profile.h"
#include "game/core/ProfileExchange.h"
#include "game/core/ProfileStore.h"
#include "game/core/SaveGameStore.h"
#include "game/sim/Archive.h"
#include "game/sim/World.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"
#include "game/families/Family.h"
#include "game/core/CameraShake.h"
#include "game/core/SoundCuePlayer.h"
#include "game/core/SpeechEventManager.h"
#include "game/map/MapFileNames.h"
#include "game/core/MapFilePlace.h"
#include "game/play/MapLoader.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/RoomMap.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/players/SeekCoverMap.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/BulletTracerManager.h"
#include "game/objects/RicochetEffectManager.h"
#include "game/map/logic/PathGrid.h"
#include "game/players/LocalPlayer.h"

using VX::Network;

Game* gGame = nullptr;

namespace
{
// Where the strategy camera's view ray meets the height: the point the sound
// cues' distance limit is measured from while a game runs.
bool StrategyCameraPoint(float height, VX::Vec3f& point)
{
    if (gRtsCamera == nullptr)
        return false;
    point = gRtsCamera->GetPointAtHeight(height);
    return true;
}

const int kTextCategorySession = 7;
const double kHostSilenceLeave = 30.0;
const int kClientKickSeconds = 32;
const int kLeaveSeconds = 30;
const unsigned long kLateAfterMs = 2000;
const unsigned long kKickAfterMs = 30000;
const int kMaxLagText = 200;
// The host stops a game once; more stops than these during one start are
// dropped, not kept without bound.
const size_t kMaxHeldStops = 8;

std::string SessionText(const char* key)
{
    return LocaleTable::Get().GetText(key, kTextCategorySession);
}

// Puts the number where a localised text holds "%d": the texts come from
// data files, which never serve as a format string.
std::string WithNumber(const std::string& text, int value)
{
    std::string result = text;
    size_t at = result.find("%d");
    if (at != std::string::npos)
        result.replace(at, 2, std::to_string(value));
    return result;
}

std::string WithName(const std::string& text, const std::string& name)
{
    std::string result = text;
    size_t at = result.find("%s");
    if (at != std::string::npos)
        result.replace(at, 2, name);
    return result;
}

// Each "%s" in turn takes the next of the names; a name that holds "%s"
// itself stays as it is.
std::string WithNames(const std::string& text, const std::vector<std::string>& names)
{
    std::string result = text;
    size_t from = 0;
    for (const std::string& name : names)
    {
        const size_t at = result.find("%s", from);
        if (at == std::string::npos)
            break;
        result.replace(at, 2, name);
        from = at + name.size();
    }
    return result;
}

bool IsFromHost(const Network::Player* player)
{
    return player != nullptr && VX::gNetwork != nullptr && player->id == VX::gNetwork->GetHostID();
}

void SendToServer(const std::vector<char>& bytes, bool sync)
{
    if (VX::gNetwork != nullptr)
        VX::gNetwork->SendToServer(Network::MT_GAME_DATA, bytes.data(), static_cast<unsigned int>(bytes.size()),
                                   sync, 0);
}

std::string MapText(const char* section, const char* key)
{
    return gMapIniFile != nullptr ? gMapIniFile->GetValue(section, key, "") : std::string();
}

float UserFloat(VX::IniFile* user, const char* section, const char* key, float fallback)
{
    return user != nullptr ? user->GetFloatValue(section, key, fallback) : fallback;
}

int UserInt(VX::IniFile* user, const char* section, const char* key, int fallback)
{
    return user != nullptr ? user->GetIntValue(section, key, fallback) : fallback;
}

bool FileOpens(const std::string& name)
{
    VX::File* file = VX::OpenFile(name.c_str(), 0);
    if (file == nullptr)
        return false;
    delete file;
    return true;
}

void PrintGameStartError(const std::string& text)
{
    VX::System::CPrintOpt(VX::RenderColor(255, 0, 0, 255), 10.0f, "%s", text.c_str());
}
// The step traffic the lag notice watches includes this machine's own
// contributions.
void NoteStepSent()
{
    if (gGame == nullptr)
        return;
    gGame->SetCommandSetTime();
    // A run that quits after its steps says what its world came to at the
    // last of them, at the same point of the step on every run: a recording
    // played back must end on the same digest as the game it recorded.
    // The run quits once the clock stands at its last step, so the last
    // step it sends for is the one before.
    const int last = gGame->mPreSimulationSteps + gGame->mQuitAfterSteps - 1;
    if (gGame->mQuitAfterSteps > 0 && g_pWorld != nullptr && gGameTime.GetStep() == last)
        VX::System::CPrint("Game::Run(): world digest %08x at step %d", g_pWorld->GetDigest(), last);
}

// The World learns what it needs of the session from the Game that drives it.
void TellWorld(const Game& game)
{
    if (g_pWorld == nullptr)
        return;
    g_pWorld->SetLocalSlot(game.mLocalSlot);
    g_pWorld->SetHosting(gServer != nullptr, gServer != nullptr && gServer->IsSinglePlayerGame());
    g_pWorld->SetSendingStopped(game.mAborted);
    g_pWorld->SetUnlockNoticeStep(game.mUnlockNoticeStep);
    g_pWorld->SetStepSentCallback(NoteStepSent);
}

// Read by the frame before each step it tries: the key's state changes only
// between frames, so every step of a frame holds the same way.
bool DelayKeyDown()
{
    const int delayKey = gKeyBindingTable.GetCurrentKey(KeyBindingTable::GENERAL_DELAY);
    return delayKey >= 0 && gInput != nullptr && gInput->IsKeyDown(delayKey);
}
} // namespace

Game::Game()
{
    if (gGame == nullptr)
        gGame = this;
    VX::IniFile* user = VX::IniFile::Open("config/user.ini");
    mMusicEnabled = user == nullptr || user->GetIntValue("Game", "Music", 1) > 0;
    VX::IniFile::Close(user);
    if (VX::gNetwork != nullptr)
        VX::gNetwork->SetClientCallback(ClientNetworkCallback);
    // The game's console commands are registered by their own module.
    if (gRootContainer != nullptr)
    {
        mLagLabel = new Label(gRootContainer);
        mLagLabel->SetFont("Impact", 29, 5, VX::RenderColor(0, 0, 0, 255));
        mLagLabel->SetTextColor(VX::RenderColor(255, 0, 0, 255));
        mLagLabel->SetColor(VX::RenderColor(0, 0, 0, 0));
        mLagLabel->SetVisible(false);
    }
}

Game::~Game()
{
    // A game deleted while it runs frees what its start built.
    if (!mStopped)
        StopGame();
    if (mLagLabel != nullptr && gRootContainer != nullptr && gRootContainer->GetCapture() == mLagLabel)
        gRootContainer->SetCapture(mSavedCapture);
    delete mLagLabel;
    if (VX::gNetwork != nullptr)
        VX::gNetwork->SetClientCallback(nullptr);
    if (gGame == this)
    {
        gGame = nullptr;
        // A World without its Game sends for nobody's slot and stops for nothing.
        if (g_pWorld != nullptr)
        {
            g_pWorld->SetLocalSlot(0);
            g_pWorld->SetSendingStopped(false);
            g_pWorld->SetUnlockNoticeStep(-1);
            g_pWorld->SetStepSentCallback(nullptr);
        }
    }
}

void Game::Leave()
{
    mQuit = true;
    mRestart = false;
    mAllReady = false;
}

void Game::EndOwnSession()
{
    if (VX::gNetwork == nullptr)
        return;
    mEndingOwnSession = true;
    VX::gNetwork->TerminateSession();
    mEndingOwnSession = false;
}

void Game::SetCommandSetTime()
{
    mLastStepTraffic = Now();
}

double Game::GetSplashTime()
{
    float mapDelay = gMapIniFile != nullptr ? gMapIniFile->GetFloatValue("Startup", "SplashDelay", 10.0f) : 10.0f;
    VX::IniFile* user = VX::IniFile::Open("config/user.ini");
    float userDelay = user != nullptr ? user->GetFloatValue("Startup", "SplashDelay", 10.0f) : 10.0f;
    VX::IniFile::Close(user);
    return std::min(mapDelay, userDelay);
}

int Game::GetPreSimulationSteps(bool loadingSavedGame)
{
    const int kDefault = 300;
    // The pre-simulation runs before anyone can play: a count beyond what a
    // city needs to come to life would hold every machine at the loading
    // screen for hours.
    const int kLimit = 10000;
    int steps = gMapIniFile != nullptr ? gMapIniFile->GetIntValue("Startup", "SimulationSteps", kDefault) : kDefault;
    if (steps > kLimit)
    {
        VX::System::CPrint("Game::GetPreSimulationSteps(): [Startup] SimulationSteps %d of %s is beyond %d, %d are "
                           "simulated",
                           steps, gMapIniFile->GetFileName().c_str(), kLimit, kDefault);
        steps = kDefault;
    }
    if (steps < 16 || loadingSavedGame)
        steps = 16;
    return steps;
}

bool Game::IsReadyToStartGame()
{
    static const char* const kPrefix = "ERROR AT GAMESTART: ";
    char line[1024];
    if (gMapIniFile == nullptr)
    {
        std::snprintf(line, sizeof(line), "%s, gMapIniFile not set!!!!", kPrefix);
        PrintGameStartError(line);
        return false;
    }
    const std::string& iniName = gMapIniFile->GetFileName();
    std::string tileMap = MapText("Maps", "TileMap");
    if (tileMap.empty())
    {
        std::snprintf(line, sizeof(line), "%s, [Maps]->'TileMap' not set! Check: '%s'", kPrefix, iniName.c_str());
        PrintGameStartError(line);
        return false;
    }
    // The map's files are its maker's choice: none is read from outside the
    // game's data and the map's own folder, whichever key names it.
    const MapFileNames files = MapFileNames::FromMapIni(*gMapIniFile);
    const std::pair<const char*, const std::string*> named[] = {{"TileMap", &files.mTileMap},
                                                                 {"Visibility", &files.mVisibility},
                                                                 {"SeekCoverMap", &files.mSeekCoverMap},
                                                                 {"RoomMap", &files.mRoomMap}};
    for (const auto& entry : named)
    {
        std::string problem;
        if (!MapFilePlace::Readable(*entry.second, iniName, problem))
        {
            std::snprintf(line, sizeof(line), "%s [Maps] %s '%s' of '%s' is refused: %s", kPrefix, entry.first,
                          entry.second->c_str(), iniName.c_str(), problem.c_str());
            PrintGameStartError(line);
            return false;
        }
    }
    for (const MapFilePlace::NamedFile& entry : MapFilePlace::OtherNamedFiles(*gMapIniFile))
    {
        std::string problem;
        if (!MapFilePlace::Readable(entry.file, iniName, problem))
        {
            std::snprintf(line, sizeof(line), "%s [%s] %s '%s' of '%s' is refused: %s", kPrefix,
                          entry.section.c_str(), entry.key.c_str(), entry.file.c_str(), iniName.c_str(),
                          problem.c_str());
            PrintGameStartError(line);
            return false;
        }
    }
    if (!FileOpens(tileMap))
    {
        std::snprintf(line, sizeof(line), "Could not open tilemap file: %s. Check: '%s'", tileMap.c_str(),
                      iniName.c_str());
        PrintGameStartError(line);
        return false;
    }
    const std::string visibility = MapFileNames::FromMapIni(*gMapIniFile).mVisibility;
    if (!FileOpens(visibility))
    {
        std::snprintf(line, sizeof(line), "%s Could not open visibility map file: %s.  Check: '%s'", kPrefix,
                      visibility.c_str(), iniName.c_str());
        PrintGameStartError(line);
        return false;
    }
    return true;
}

void Game::ShowLoadingProgress(int percent)
{
    // The localised word is an argument: a text from the data files never
    // serves as a format.
    const std::string loading = LocaleTable::Get().GetText("Loading", kTextCategorySession);
    char status[256];
    std::snprintf(status, sizeof(status), "%s %2d%%", loading.c_str(), percent);
    mLoadingStatus = status;
    VX::System::CPrint("%s", status);
    if (mLoadingStatusHandler)
        mLoadingStatusHandler(mLoadingStatus);
    PumpSystem();
    if (gRenderer != nullptr && gRenderer->BeginFrame())
    {
        gRenderer->Clear(3, VX::RenderColor(0, 0, 0, 255));
        if (VX::gSystem != nullptr)
            VX::gSystem->UIDraw();
        gRenderer->EndFrame();
    }
}

void Game::StartGame()
{
    // A stop that the progress marks' polling brings in is held until the
    // start is done: stopping now would free what the rest of the start uses.
    mStarting = true;
    mStopped = false;
    mStatisticsRecorded = false;
    mSavedCapture = nullptr;
    World::StartUpdating();
    gBusinessVisitors.Clear();

    // The player's camera ranges; the settings stay open for the camera set-up.
    VX::IniFile* user = VX::IniFile::Open("config/user.ini");
    const float pitchMin = UserFloat(user, "Camera", "PitchMin", 0.5f);
    const float pitchMax = UserFloat(user, "Camera", "PitchMax", 1.5f);
    const float zoomMin = UserFloat(user, "Camera", "ZoomMin", 0.16f);
    const float zoomMax = UserFloat(user, "Camera", "ZoomMax", 0.5f);

    // The profile's keys, as the player last set them.
    gKeyBindingTable.LoadFromProfile();

    // The five game-wide generators; the tile engine's own is new with it.
    DeterministicRandom::SeedGame(static_cast<uint32_t>(mSessionSeed));

    // A fresh local player and scene renderer for this game.
    delete gHumanPlayer;
    gHumanPlayer = new LocalPlayer();
    delete gSceneRenderer;
    gSceneRenderer = new SceneRenderer();

    // The map's own street accessories and ground objects join the catalogue.
    if (gTileObjectCatalog != nullptr)
        gTileObjectCatalog->LoadMapCatalogs(MapText("TileObjects", "StreetAccessoriesArea"),
                                            MapText("TileObjects", "StreetAccessoriesMap"),
                                            MapText("TileObjects", "GroundArea"), MapText("TileObjects", "GroundMap"));

    // The city's subsystems start afresh, so nothing of the last game remains.
    VX::ResetFPU();
    delete gTileEngine;
    gTileEngine = new TileEngine();
    delete gHelperManager;
    gHelperManager = new HelperManager();
    delete gTilePicker;
    gTilePicker = new TilePicker();
    delete gBulletTracers;
    gBulletTracers = new BulletTracerManager();
    delete gRicochetEffects;
    gRicochetEffects = new RicochetEffectManager();
    delete gVisibilityMap;
    gVisibilityMap = new VisibilityMap();
    gGameStatistics.StartGame(gMapIniFile != nullptr ? gMapIniFile->GetFileName() : std::string());
    delete gRtsCamera;
    gRtsCamera = new RtsCamera();
    SoundCuePlayer::SetCameraPointQuery(&StrategyCameraPoint);
    delete gLevelUpStar;
    gLevelUpStar = new LevelUpStar();
    gSpeechEventManager.ResetPools();
    ShowLoadingProgress(10);

    // The game clock starts at step 0.
    gGameTime.SetStep(0);

    // The visibility map named by the map's settings.
    const MapFileNames files = gMapIniFile != nullptr ? MapFileNames::FromMapIni(*gMapIniFile) : MapFileNames();
    MapLoader::LoadVisibility(files.mVisibility);
    ShowLoadingProgress(20);

    // The logical map, the buildings and the cover and room maps derive from
    // the tile map: a tile map that does not load leaves an empty city rather
    // than half of one.
    VX::ResetFPU();
    const bool tileMapLoaded = MapLoader::LoadTileMap(files.mTileMap);
    if (!tileMapLoaded)
        VX::System::CPrint("Game::StartGame(): tile map '%s' did not load, the city stays empty",
                           files.mTileMap.c_str());
    ShowLoadingProgress(40);

    // The map's starting-position helpers replace the default start positions.
    TakeMapStartPositions();

    // The camera looks at the middle of the map and stays inside its border.
    SetUpCamera(user, pitchMin, pitchMax, zoomMin, zoomMax);
    VX::IniFile::Close(user);
    ShowLoadingProgress(50);

    // The logical map and its path debug markers.
    VX::ResetFPU();
    if (tileMapLoaded)
    {
        MapLoader::BuildMap();
        CreatePathDebugMarkers();
    }
    ShowLoadingProgress(60);

    // The game buildings of the map.
    VX::ResetFPU();
    if (tileMapLoaded)
        MapLoader::InitBuildings();

    // The street textures, then the building tops. The tops' window rows draw
    // from the tile engine's generator, a synchronisation value: every machine
    // makes every top here, in the same order, never at a first draw that only
    // some machines reach.
    gTileEngine->CreateStreetTextures();
    VX::ResetFPU();
    gTileEngine->GenerateAllTops(true);
    // No pick is left from the last map. The tiles of the new map hold their
    // objects now, so what only the last map used is let go.
    gTilePicker->GetResult().Clear();
    if (gTileObjectCatalog != nullptr)
        gTileObjectCatalog->ReleaseQueued();
    ShowLoadingProgress(70);

    // The cover and room maps, loaded from their files or generated.
    if (tileMapLoaded)
    {
        VX::ResetFPU();
        // A map generated for this one is written only in the map's own
        // folder, never through a link.
        const std::string iniName = gMapIniFile != nullptr ? gMapIniFile->GetFileName() : std::string();
        std::string problem;
        MapLoader::LoadOrGenerateSeekCover(files.mSeekCoverMap,
                                           MapFilePlace::Writable(files.mSeekCoverMap, iniName, problem));
        VX::ResetFPU();
        MapLoader::LoadOrGenerateRooms(files.mRoomMap, MapFilePlace::Writable(files.mRoomMap, iniName, problem));
    }

    // No camera shake carries over from the last game.
    gCameraShake.Reset();
    ShowLoadingProgress(80);

    // A file that does not open, or a slot whose header is not ours, would
    // leave a world prepared for a load without its contents: no start units,
    // capos, traffic or civilians. Such a start is a new game.
    // The choice of a slot refuses a damaged one; one damaged since is
    // refused here all the same, on every machine alike, and said on screen.
    // The map is built by now: what the slot holds must stand on it.
    SaveGameStore::Refusal refusal;
    bool slotRefused = false;
    {
        const std::unique_ptr<ReadLimits::Ground> ground = SaveGameStore::MapGround();
        slotRefused = !mLoadFileName.empty() && !SaveGameStore::Check(mLoadFileName, refusal);
    }
    if (slotRefused)
    {
        VX::System::CPrint("Game::StartGame(): %s cannot be loaded, a new game starts (%s)", mLoadFileName.c_str(),
                           refusal.reason.c_str());
        mLoadFileName.clear();
    }
    const bool loadingSavedGame = !mLoadFileName.empty();
    gSaveGameStore.Clear();
    VX::ResetFPU();
    TellWorld(*this);
    if (g_pWorld != nullptr)
        g_pWorld->Init(true, loadingSavedGame);

    // A slot of a profile has the savegame header; any other file is a state file.
    if (loadingSavedGame)
    {
        if (mLoadFileName.find("profiles") != std::string::npos)
            gSaveGameStore.Load(mLoadFileName);
        else
        {
            Archive archive(mLoadFileName, Archive::MODE_LOAD);
            gSaveGameStore.ReadState(archive);
        }
        mLoadFileName.clear();
        if (g_pWorld != nullptr)
        {
            g_pWorld->SetLocalOrdersHeld(DelayKeyDown());
            g_pWorld->UpdateMenus();
            if (g_pWorld->Update())
                g_pWorld->UpdatePresentation();
        }
    }
    if (slotRefused)
        HandMessageToInterfaceNow(SaveGameStore::ScreenText(refusal));
    SayMissingMapFiles();
    ShowLoadingProgress(90);

    // The resource bar's rows follow this map and this family; no banner of
    // the last game shows.
    if (mStartedHandler)
        mStartedHandler();

    // No music position or sound of the front end carries into the game; the
    // stops held back during the start are carried out now that it is done.
    mSavedMusicPosition = 0;
    gSoundCuePlayer.StopAll();
    World::StopUpdating();
    mStarting = false;

    CarryOutHeldStops();
}

bool Game::SaveGame(const std::string& file)
{
    if (!gSaveGameStore.WriteFile(file, false, "", ""))
    {
        VX::System::CPrint("Game::SaveGame(): %s was not saved", file.c_str());
        return false;
    }
    return true;
}

void Game::LoadGame(const std::string& file)
{
    // The name is kept only for a file that opens: a restart to a file that
    // cannot be read would start a game prepared for a load that never comes.
    Archive archive(file, Archive::MODE_LOAD);
    if (!archive.IsOpen())
    {
        VX::System::CPrint("FILE NOT FOUND!");
        return;
    }
    std::string refusal;
    if (!SaveGameStore::Check(file, refusal))
    {
        VX::System::CPrint("Game::LoadGame(): %s cannot be loaded: %s", file.c_str(), refusal.c_str());
        return;
    }
    if (gGame != nullptr)
        gGame->SetLoadFileName(file);
    VX::System::CPrint("Restarting game...");
    SendToServer(SessionProtocol::ShortMessage(SessionProtocol::MSG_STOP, 1), true);
}

void Game::LoadGameState(std::string file)
{
    World::StartUpdating();
    Archive archive(file, Archive::MODE_LOAD);
    if (archive.IsOpen() && gTileEngine != nullptr)
    {
        VX::System::CPrint("Loading gamestate data...");
        // The building tops are generated anew once the city's looks land.
        if (archive.GetBytesLeft() >= 8)
            gTileEngine->mRandom.Load(archive);
        else
            VX::System::CPrint("Game::LoadGameState(): %s holds no generator state", file.c_str());
        if (gTilePicker != nullptr)
            gTilePicker->GetResult().Clear();
    }
    World::StopUpdating();
}

void Game::SayMissingMapFiles()
{
    // The map plays without them, but its maker or the player who downloaded
    // it should know that part of it is lost.
    static const char* const kOptional[][2] = {{"TileObjects", "StreetAccessoriesArea"},
                                               {"TileObjects", "StreetAccessoriesMap"},
                                               {"TileObjects", "GroundArea"},
                                               {"TileObjects", "GroundMap"},
                                               {"Logic", "InternationalPool"},
                                               {"Hints", "File"}};
    if (gMapIniFile == nullptr)
        return;
    for (const auto& entry : kOptional)
    {
        const std::string file = MapText(entry[0], entry[1]);
        // "?" is the contract list's own word for none.
        if (file.empty() || file == "?" || FileOpens(file))
            continue;
        VX::System::CPrint("Game::SayMissingMapFiles(): %s, named by [%s] %s of %s, is missing", file.c_str(),
                           entry[0], entry[1], gMapIniFile->GetFileName().c_str());
        HandMessageToInterfaceNow(LocaleTable::Get().GetText("A file of this map is missing:", 3) + " " + file);
    }
}

void Game::TakeMapStartPositions()
{
    HelperLayer* layer = gHelperManager != nullptr ? gHelperManager->FindLayer("StartingPosition") : nullptr;
    if (layer == nullptr)
        return;
    const std::vector<HelperObject*>& helpers = layer->GetObjects();
    const size_t count = std::min(helpers.size(), static_cast<size_t>(World::kNumStartPositions));
    for (size_t i = 0; i < count; ++i)
    {
        if (helpers[i] != nullptr)
            gDefaultStartPositions[i] = VX::Vec2f(helpers[i]->mPosition.x, helpers[i]->mPosition.z);
    }
}

void Game::SetUpCamera(VX::IniFile* user, float pitchMin, float pitchMax, float zoomMin, float zoomMax)
{
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
    CityCameraBounds(&minX, &minZ, &maxX, &maxZ);
    // The view a game starts with: config/user.ini may open it wider than the
    // close 0.3, to show the family's safehouse with the street before it.
    const float zoom = UserFloat(user, "Camera", "StartZoom", 0.3f);
    gRtsCamera->Set(VX::Vec3f(0.0f, 22.0f, 0.0f), 0.0f, 0.8f, 0.0f, zoom);
    gRtsCamera->SetLimits(minX, minZ, maxX, maxZ);
    gRtsCamera->LookAt(VX::Vec3f((minX + maxX) * 0.5f, 0.0f, (minZ + maxZ) * 0.5f));
    gRtsCamera->SetZoomRange(zoomMin, zoomMax);
    gRtsCamera->SetPitchRange(pitchMin, pitchMax);

    // The mouse settings are the player's own: the profile's, where the mouse
    // options page writes them.
    VX::IniFile* mouse = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    auto speed = [mouse](const char* key, int step) {
        return (UserFloat(mouse, "Mouse", key, float(step)) + 1.0f) * 0.05f * 1.5f;
    };
    auto inverted = [mouse](const char* key) { return UserInt(mouse, "Mouse", key, 0) != 0; };
    gRtsCamera->SetScrollSpeed(speed("Scroll", kDefaultMouseScroll));
    const float drag = speed("Drag", 10);
    gRtsCamera->SetDragSpeed(inverted("DragInvert") ? -drag : drag);
    const float rotation = speed("Rotation", 10);
    gRtsCamera->SetRotateSpeedX(inverted("RotInvertX") ? -rotation : rotation);
    gRtsCamera->SetRotateSpeedY(inverted("RotInvertY") ? -rotation : rotation);
}

void Game::RecordStatistics()
{
    // Once a game: its figures go into the profile's highscore file, which
    // then travels to the host and the other players. A game whose session
    // was lost has no end to record.
    if (mStatisticsRecorded || mAborted)
        return;
    mStatisticsRecorded = true;
    gProfileExchange.UpdateLocalProfile();
    gProfileExchange.SendLocalProfileToAll();
}

void Game::CarryOutHeldStops()
{
    std::vector<uint8_t> held;
    held.swap(mHeldStops);
    for (uint8_t restart : held)
        CarryOutStop(restart);
}

void Game::CarryOutStop(uint8_t restart)
{
    // A player whose game the host ended is told, not dropped in silence.
    const bool playing = g_pWorld != nullptr && g_pWorld->IsInitialized() && !mLeave && !mQuit;
    if (gServer == nullptr && playing && static_cast<int8_t>(restart) <= 0)
        mGameEndNotice = SessionText("The host ended the game.");
    mLeave = true;
    if (static_cast<int8_t>(restart) > 0)
        mRestart = true;
    StopGame();
    mAllReady = false;
    SendToServer(SessionProtocol::ShortMessage(SessionProtocol::MSG_READY, restart), true);
}

double Game::Now()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}

bool Game::PumpSystem()
{
    if (VX::gSystem != nullptr)
        return VX::gSystem->Update();
    if (VX::gNetwork != nullptr)
        VX::gNetwork->Poll();
    return true;
}

bool Game::QuitRequested()
{
    return VX::gSystem != nullptr && VX::gSystem->WantsToQuit();
}

std::string Game::GetSessionText(const char* key)
{
    return SessionText(key);
}

std::vector<std::string> Game::TakeChatLines()
{
    std::vector<std::string> taken;
    taken.swap(mChatLines);
    return taken;
}

bool Game::TakeChatLeftGame()
{
    const bool left = mChatLeftGame;
    mChatLeftGame = false;
    return left;
}

void Game::BeginSession()
{
    mLeave = false;
    mQuit = false;
    mAborted = false;
    mNoticeShown = false;
    mLastStepTraffic = Now() + 1000.0;
}

void Game::StartGameUnpaused()
{
    StartGame();
    mUnlockNoticeStep = -1;
    TellWorld(*this);
    if (g_pWorld != nullptr)
        g_pWorld->SetPaused(false);
}

void Game::TakeMapMusic()
{
    mDayMusic = MapText("Sound", "DayMusic");
    mNightMusic = MapText("Sound", "NightMusic");
    mBattleMusic = MapText("Sound", "BattleMusic");
}

void Game::RecordGameResult()
{
    // Leaving on one's own, before the host ends the game, is resigning
    // it; leaving a game every family already has a result for is not.
    if (!mLeave && !mAborted && g_pWorld != nullptr && g_pWorld->IsRunning())
        gGameStatistics.CountFinishedGame(g_pWorld->GetLocalPlayerNumber());
    RecordStatistics();
}

int Game::sExitStatus = 0;

void Game::EndRefusedRun()
{
    VX::System::CPrint("Game::EndRefusedRun(): the start was refused, quitting with status %d", kRefusedStartStatus);
    sExitStatus = kRefusedStartStatus;
    if (gGame != nullptr)
        gGame->mQuitAfterSteps = 0;
    if (VX::gSystem != nullptr)
        VX::gSystem->ExecuteCommand("sys.quit");
}

void Game::QuitWhenStepsPlayed()
{
    if (mQuitAfterSteps <= 0)
        return;
    // A game that has ended takes no more steps: its count would never be
    // reached, so the run ends with the game.
    if (g_pWorld != nullptr && g_pWorld->HasEnded())
    {
        VX::System::CPrint("Game::Run(): the game ended after %d steps past the pre-simulation, quitting",
                           gGameTime.GetStep() - mPreSimulationSteps);
        mQuitAfterSteps = 0;
        if (VX::gSystem != nullptr)
            VX::gSystem->ExecuteCommand("sys.quit");
        return;
    }
    if (gGameTime.GetStep() < mPreSimulationSteps + mQuitAfterSteps)
        return;
    VX::System::CPrint("Game::Run(): %d steps played past the pre-simulation, quitting", mQuitAfterSteps);
    mQuitAfterSteps = 0;
    if (VX::gSystem != nullptr)
        VX::gSystem->ExecuteCommand("sys.quit");
}

void Game::Update()
{
    if (g_pWorld == nullptr)
        return;

    // The pre-simulation and a recording's playback run fast-forward.
    auto fastForward = [this]() {
        return gGameTime.GetStep() < mPreSimulationSteps || (gServer != nullptr && gServer->IsPlayingBack());
    };
    g_pWorld->SetFastForward(fastForward());
    if (VX::gNetwork != nullptr)
        VX::gNetwork->Poll();
    if (mLeave || mQuit)
        return;

    // Several steps a frame at most, so a machine behind catches up.
    for (int i = 0; i < kMaxUpdateSteps; ++i)
    {
        g_pWorld->SetLocalOrdersHeld(DelayKeyDown());
        g_pWorld->UpdateMenus();
        if (!g_pWorld->Update())
            break;
        g_pWorld->UpdatePresentation();
        if (VX::gNetwork != nullptr)
            VX::gNetwork->Poll();
        if (mLeave || mQuit)
            return;
        g_pWorld->SetFastForward(fastForward());
    }
    g_pWorld->UpdateView();

    // A paused world plays no new music and counts no players, nor does one
    // behind the splash.
    if (g_pWorld->IsPaused() || mBehindSplash)
        return;

    if (mMusicEnabled)
        UpdateMusic();

    // A game with one player left ends.
    if (g_pWorld->GetPlayers().size() == 1)
    {
        VX::System::CPrint("You can not play the game alone!");
        if (gServer != nullptr)
            Server::EndGame();
    }
}

std::string Game::WriteWorldDump(int step)
{
    const WorldRecord& record = WorldRecord::Get();
    const std::string machine =
        VX::gNetwork != nullptr && !VX::gNetwork->GetNick().empty() ? VX::gNetwork->GetNick() : std::string("this");
    // A nick is a peer's choice: only its letters and digits make the name.
    std::string name;
    for (char c : machine)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    const std::string file = std::string(kWorldDumpFolder) + "/step-" + std::to_string(step) + "-" + name + ".txt";
    std::error_code error;
    std::filesystem::create_directories(kWorldDumpFolder, error);
    if (!record.WriteDump(step, file, machine))
    {
        VX::System::CPrint("The world at step %d could not be written to %s%s", step, file.c_str(),
                           record.Holds(step) ? "" : ": that step is no longer kept");
        return std::string();
    }
    VX::System::CPrintOpt(VX::RenderColor(255, 128, 0, 255), 10.0f, "The world at step %d is written to %s", step,
                          file.c_str());
    return file;
}

void Game::UpdateMusic()
{
    if (gHumanPlayer == nullptr)
        return;
    const int familyIndex = gHumanPlayer->GetFamilyIndex();
    if (familyIndex < 0 || familyIndex >= Family::kNumFamilies)
        return;
    const Character* boss = gFamilies[familyIndex].GetCapo();
    if (boss == nullptr || boss->GetHitPoints() < 1)
    {
        if (mMusicState != 4)
        {
            Sound::PlayMusic("data/streams/gameover.ogg", true, true, 0);
            mMusicState = 4;
        }
        return;
    }
    // A fight of the family's, its own or against it, within the last
    // seconds: the day or night stream waits where it was.
    if (gFamilies[familyIndex].IsUnderAttack() && !mBattleMusic.empty())
    {
        if (mMusicState != 3)
        {
            mSavedMusicPosition = Sound::GetStreamPosition();
            Sound::PlayMusic(mBattleMusic.c_str(), true, true, 0);
            mMusicState = 3;
        }
        return;
    }
    const float hour = gGameTime.GetHourOfDay();
    if ((hour > 17.0f || hour < 4.0f) && !mNightMusic.empty() && mMusicState != 0)
    {
        Sound::PlayMusic(mNightMusic.c_str(), true, true, mSavedMusicPosition);
        mMusicState = 0;
    }
    if (((hour > 4.0f && hour < 17.0f) || mMusicState == -1 || mMusicState == 4) && !mDayMusic.empty() &&
        mMusicState != 1)
    {
        Sound::PlayMusic(mDayMusic.c_str(), true, true, mSavedMusicPosition);
        mMusicState = 1;
    }
}

void Game::Render()
{
    if (gServer != nullptr && gServer->IsPlayingBack())
    {
        RenderPlaybackProgress();
        return;
    }
    if (g_pWorld != nullptr)
        g_pWorld->Render();
}

void Game::RenderPlaybackProgress()
{
    if (gRenderer == nullptr || gServer == nullptr)
        return;
    const int total = gServer->GetRecordedPacketCount();
    float done = total > 0 ? static_cast<float>(gGameTime.GetStep()) / static_cast<float>(total) : 0.0f;
    done = std::min(std::max(done, 0.0f), 1.0f);
    const float x0 = -0.6f;
    const float x1 = -0.6f + 1.2f * done;
    // Wound counter-clockwise on screen, as the 2D layer's quads are: the
    // renderer culls the other side.
    const VX::Vec3f positions[12] = {
        VX::Vec3f(x0, 0.05f, 0.0f), VX::Vec3f(x1, 0.0f, 0.0f),   VX::Vec3f(x1, 0.05f, 0.0f),
        VX::Vec3f(x0, 0.05f, 0.0f), VX::Vec3f(x0, 0.0f, 0.0f),   VX::Vec3f(x1, 0.0f, 0.0f),
        VX::Vec3f(x0, 0.0f, 0.0f),  VX::Vec3f(x1, -0.05f, 0.0f), VX::Vec3f(x1, 0.0f, 0.0f),
        VX::Vec3f(x0, 0.0f, 0.0f),  VX::Vec3f(x0, -0.05f, 0.0f), VX::Vec3f(x1, -0.05f, 0.0f)};
    VX::RenderColor colours[12];
    for (int i = 0; i < 12; ++i)
        colours[i] = i < 6 ? VX::RenderColor(255, 0, 0, 255) : VX::RenderColor(192, 0, 0, 255);
    VX::Matrix identity;
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_PROJECTION);
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_WORLD);
    gRenderer->SetTexture(nullptr, 0);
    gRenderer->DrawTriangles(positions, nullptr, colours, 4);
}

void Game::CheckConnections()
{
    // The notice stays off unless a silence below turns it on; the host drops
    // the players it never accepted.
    EnableLagText(false);
    if (gServer != nullptr)
        gServer->KickUnacceptedPlayers();

    // No notice while steps arrive, in a single-player game, or while the
    // world is paused or stopped.
    const double now = Now();
    if (now - mLastStepTraffic < kLagNoticeAfter)
        return;
    if (gServer != nullptr && gServer->IsSinglePlayerGame())
        return;
    if (g_pWorld == nullptr || g_pWorld->IsPaused() || !g_pWorld->IsRunning())
        return;
    if (VX::gNetwork == nullptr)
        return;

    // Step traffic is overdue: the notice shows.
    EnableLagText(true);
    std::string text;

    Network::Player* local = VX::gNetwork->GetLocalPlayer();
    if (gServer != nullptr)
    {
        // The host counts down from the shortest silence among the late
        // clients and kicks each one silent too long.
        std::list<Network::Player*> players;
        VX::gNetwork->GetPlayers(players);
        bool late = false;
        unsigned long smallest = 0;
        for (Network::Player* player : players)
        {
            if (player == local)
                continue;
            unsigned long silence = VX::gNetwork->TimeSinceLastMessage(player);
            if (silence <= kLateAfterMs)
                continue;
            smallest = late ? std::min(smallest, silence) : silence;
            late = true;
        }
        if (late)
        {
            int s = kClientKickSeconds - static_cast<int>(smallest / 1000);
            if (s > 0)
                text = WithNumber(SessionText("Connection problems: Kicking client(s) in %ds..."), s);
            else
                EnableLagText(false);
            for (Network::Player* player : players)
            {
                if (player != local && player->valid && VX::gNetwork->TimeSinceLastMessage(player) > kKickAfterMs)
                    VX::gNetwork->KickPlayer(player, "Timed out");
            }
        }
        else
            EnableLagText(false);
    }
    else
    {
        // A client counts down to leaving a silent host, or to the host
        // kicking the player everyone waits for.
        Network::Player* host = VX::gNetwork->GetHostingPlayer();
        const double t = host != nullptr ? VX::gNetwork->TimeSinceLastMessage(host) * 0.001 : 0.0;
        if (t > kLagNoticeAfter)
        {
            int s = static_cast<int>(kLeaveSeconds - t);
            if (s > 0)
                text = WithNumber(SessionText("Connection problems: Leaving in %d s..."), s);
            else
                EnableLagText(false);
            if (t >= kHostSilenceLeave)
                Leave();
        }
        else
        {
            int s = static_cast<int>(kClientKickSeconds - (now - mLastStepTraffic));
            if (s > 0)
                text = WithNumber(SessionText("Connection problems: Waiting for server to kick player in about %d s..."),
                                  s);
            else
                EnableLagText(false);
        }
    }

    // A long localised text is cut short.
    if (text.size() > static_cast<size_t>(kMaxLagText))
        text.resize(static_cast<size_t>(kMaxLagText));
    SetLagText(text);
}

void Game::SetLagText(const std::string& text)
{
    mLagText = text;
    if (mLagLabel == nullptr || gRootContainer == nullptr)
        return;
    mLagLabel->SetText(text);
    int width = 0;
    int height = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    mLagLabel->GetSize(&width, &height);
    gRootContainer->GetSize(&screenWidth, &screenHeight);
    gRootContainer->SetChildPosition(mLagLabel, (screenWidth - width) / 2, (screenHeight - height) / 2, -400);
}

void Game::EnableLagText(bool on)
{
    mLagTextEnabled = on;
    if (mLagLabel == nullptr || gRootContainer == nullptr)
        return;
    if (on)
    {
        if (gRootContainer->GetCapture() != mLagLabel)
        {
            mSavedCapture = gRootContainer->GetCapture();
            gRootContainer->SetCapture(mLagLabel);
        }
    }
    else if (gRootContainer->GetCapture() == mLagLabel)
        gRootContainer->SetCapture(mSavedCapture);
    mLagLabel->SetVisible(on);
}

void Game::StopGame()
{
    // The host's recording ends with the game.
    if (gServer != nullptr)
        gServer->StopRecording();

    RecordStatistics();
    // No line or clock of this game shows in the next.
    if (mStoppingHandler)
        mStoppingHandler();
    // The figures have been read for the profile by now.
    gGameStatistics.Reset();

    // The world empties. The catalogue keeps the map's objects until the next
    // start has taken what it shares with this one.
    World::StartUpdating();
    if (g_pWorld != nullptr)
        g_pWorld->Clear();
    // The lobby data heard during play sets up the next game.
    ApplyHeldLobby();
    gBusinessVisitors.Clear();
    SetSelectedBuilding(nullptr);
    if (gTileObjectCatalog != nullptr)
        gTileObjectCatalog->QueueReleaseAll();

    // The subsystems go in the order the start made them; the navigation grid
    // stays until the next start builds it again.
    delete gSceneRenderer;
    gSceneRenderer = nullptr;
    delete gLevelUpStar;
    gLevelUpStar = nullptr;
    delete gTileEngine;
    gTileEngine = nullptr;
    delete gHelperManager;
    gHelperManager = nullptr;
    delete gTilePicker;
    gTilePicker = nullptr;
    delete gBulletTracers;
    gBulletTracers = nullptr;
    delete gRicochetEffects;
    gRicochetEffects = nullptr;
    delete gVisibilityMap;
    gVisibilityMap = nullptr;
    SoundCuePlayer::SetCameraPointQuery(nullptr);
    delete gRtsCamera;
    gRtsCamera = nullptr;
    delete gMap;
    gMap = nullptr;
    gSeekCoverMap.Free();
    delete gRoomMap;
    gRoomMap = nullptr;

    // The path debug markers go last.
    FreePathDebugMarkers();
    World::StopUpdating();
    mStopped = true;
    mChatLeftGame = true;
}

int Game::ClientNetworkCallback(Network::Message event, Network::Player* player, const char* data, unsigned int size)
{
    Game* game = gGame;
    if (game == nullptr)
        return 0;
    switch (event)
    {
    case Network::EV_PAUSE:
        // The carrier relays a client's send-to-all: only the host pauses the
        // session, or any client could stop everyone's game.
        if (!IsFromHost(player))
        {
            VX::System::CPrint("Game::ClientNetworkCallback(): pause flag from %s refused",
                               player != nullptr ? player->nick.c_str() : "?");
            break;
        }
        if (g_pWorld != nullptr)
            g_pWorld->SetPaused(data != nullptr && size > 0 ? data[0] > 0 : true);
        break;
    case Network::EV_START:
        // Only the host starts the game.
        if (!IsFromHost(player))
            break;
        game->mStartSignal = true;
        break;
    case Network::EV_GAME_DATA:
        game->HandleGameData(player, data, size);
        break;
    case Network::EV_NICK_CHANGED:
        game->HandleNickKnown(player, data, size);
        break;
    case Network::EV_SESSION_JOINED:
        // A session joined anew may end with a notice of its own.
        game->mNoticeShown = false;
        break;
    case Network::EV_PLAYER_LEFT:
        game->HandlePlayerLeft(player);
        break;
    case Network::EV_SESSION_LOST:
    case Network::EV_KICKED:
        game->HandleSessionEnd(event, data, size);
        break;
    default:
        break;
    }
    return 0;
}

void Game::HandleGameData(Network::Player* player, const char* data, unsigned int size)
{
    if (data == nullptr || size < 1)
        return;
    const int id = static_cast<uint8_t>(data[0]);
    // What the host alone sends is obeyed from the host alone; profiles come
    // from every player.
    const bool hostOnly = id == SessionProtocol::MSG_STEP || id == SessionProtocol::MSG_STOP ||
                          id == SessionProtocol::MSG_LOBBY || id == SessionProtocol::MSG_START_POSITION ||
                          id == SessionProtocol::MSG_READY || id == SessionProtocol::MSG_MAP ||
                          id == SessionProtocol::MSG_DESYNC || id == SessionProtocol::MSG_DIGEST_QUERY ||
                          id == SessionProtocol::MSG_JOINED;
    if (hostOnly && !IsFromHost(player))
    {
        // This handler's lines carry the name of the network callback that
        // hands it the message, on purpose.
        VX::System::CPrint("Game::ClientNetworkCallback(): message %d from %s refused", id,
                           player != nullptr ? player->nick.c_str() : "?");
        return;
    }
    switch (id)
    {
    case SessionProtocol::MSG_STEP:
        if (!mLeave && !mQuit && g_pWorld != nullptr && g_pWorld->IsInitialized())
        {
            DataPacker packet;
            packet.WriteBytes(data + 1, static_cast<int>(size - 1));
            g_pWorld->ReceiveMessages(&packet);
            SetCommandSetTime();
        }
        break;
    case SessionProtocol::MSG_STOP:
    {
        const uint8_t restart = size >= 2 ? static_cast<uint8_t>(data[1]) : 0;
        if (mStarting && mHeldStops.size() < kMaxHeldStops)
            mHeldStops.push_back(restart);
        else if (mStarting)
            VX::System::CPrint("Game::ClientNetworkCallback(): stop %d while loading dropped, %d are waiting", restart,
                               static_cast<int>(mHeldStops.size()));
        else
            CarryOutStop(restart);
        break;
    }
    case SessionProtocol::MSG_FILE:
        // Nothing of the game sends files this way, and a peer must not name
        // files on this machine.
        break;
    case SessionProtocol::MSG_NOTHING:
        break;
    case SessionProtocol::MSG_LOBBY:
        HandleLobbyData(data, size);
        break;
    case SessionProtocol::MSG_START_POSITION:
        HandleStartPositions(data, size);
        break;
    case SessionProtocol::MSG_READY:
        mAllReady = true;
        break;
    case SessionProtocol::MSG_DESYNC:
    {
        int32_t step = 0;
        // The step named is one every machine takes; a machine that has not
        // reached it yet writes it once it has.
        if (SessionProtocol::ReadDesyncNotice(data, size, step))
        {
            if (WorldRecord::Get().Holds(step) || step <= WorldRecord::Get().GetLastStep())
                WriteWorldDump(step);
            else
                WorldRecord::Get().RequestDump(step, [](int taken) { WriteWorldDump(taken); });
        }
        break;
    }
    case SessionProtocol::MSG_DIGEST_QUERY:
    {
        // The digests this machine noted at the steps asked for, each marked
        // whether it is still kept.
        SessionProtocol::StepDigests answer;
        int count = 0;
        if (!SessionProtocol::ReadDigestQuery(data, size, answer.first, count))
            break;
        answer.held.assign(static_cast<size_t>(count), false);
        answer.sections.assign(static_cast<size_t>(count), WorldSections());
        for (int i = 0; i < count; ++i)
            answer.held[static_cast<size_t>(i)] =
                WorldRecord::Get().GetNoted(answer.first + i, answer.sections[static_cast<size_t>(i)]);
        DataPacker bytes;
        SessionProtocol::WriteStepDigests(bytes, answer);
        if (VX::gNetwork != nullptr)
            VX::gNetwork->SendToServer(Network::MT_GAME_DATA, reinterpret_cast<const char*>(bytes.GetData()),
                                       static_cast<unsigned int>(bytes.GetSize()), false, 0);
        break;
    }
    case SessionProtocol::MSG_JOINED:
        // The host has said it on its own screen already.
        if (gServer == nullptr && size >= 2)
        {
            const std::string nick = ReadLimits::Printable(
                SessionProtocol::TextOf(data + 1, size - 1).substr(0, PROFILE::kMaxNameBytes));
            const std::string line = WithName(SessionText("%s joined your game"), nick);
            VX::System::CPrintUser("%s", line.c_str());
            if (mChatLines.size() < kMaxChatLines)
                mChatLines.push_back(line);
        }
        break;
    case SessionProtocol::MSG_PROFILE:
        // The other players' files stay beside this machine's own; the host's
        // server keeps its own copy for the ranking.
        gProfileExchange.StoreReceivedProfile(data, size, false);
        break;
    case SessionProtocol::MSG_MAP:
    {
        // The map selection decides whether this machine has the map; the
        // answer lets the host hold the start until everyone has it.
        const std::string name = SessionProtocol::TextOf(data + 1, size - 1);
        const bool found = mMapDataHandler && mMapDataHandler(name);
        SendToServer(SessionProtocol::ShortMessage(SessionProtocol::MSG_HAS_MAP, found ? 1 : 0), false);
        break;
    }
    default:
        VX::System::CPrint("unrecognized message id: %d", id);
        break;
    }
}

void Game::HandleLobbyData(const char* data, unsigned int size)
{
    // Broken lobby data leaves the last setups in place.
    DataPacker packet;
    packet.WriteBytes(data + 1, static_cast<int>(size - 1));
    SessionProtocol::LobbyData lobby;
    const ReadLimits::Source source("lobby data from the host");
    if (!SessionProtocol::ReadLobbyData(packet, lobby))
    {
        // Named after the network callback that hands in the message, on purpose.
        VX::System::CPrint("Game::ClientNetworkCallback(): broken lobby data dropped");
        return;
    }
    // This machine's own lobby slot: the human slot its transport id holds.
    // Names would not do: every new profile is called the same.
    mLobbySlot = -1;
    if (gServer != nullptr)
        mLobbySlot = gServer->FindSlot(VX::gNetwork != nullptr ? VX::gNetwork->GetLocalPlayer() : nullptr);
    const uint32_t ownId = VX::gNetwork != nullptr ? VX::gNetwork->GetPlayerID() : 0xFFFFFFFFu;
    for (int k = 0; k < SessionProtocol::kNumSlots && mLobbySlot < 0 && gServer == nullptr; ++k)
    {
        const SessionProtocol::LobbySlot& slot = lobby.slots[k];
        if (!slot.nick.empty() && !slot.closedOrComputer && ownId != 0xFFFFFFFFu && slot.networkPlayerId == ownId)
            mLobbySlot = k;
    }
    if (mLobbyDataHandler)
        mLobbyDataHandler(lobby);

    // Lobby data without a ranking keeps the last one.
    if (!lobby.statistics.empty())
    {
        mHallOfFameResults = ProfileStore::DecodeHallOfFame(lobby.statistics.data(), lobby.statistics.size());
        if (mHallOfFameHandler)
            mHallOfFameHandler(mHallOfFameResults);
    }

    if (g_pWorld == nullptr)
        return;
    // The world step reads the players' set-up (whose seat a computer's is,
    // who sees what), and each machine hears lobby data at a step of its
    // own: during play it waits for the game's end. What a game needs to
    // change in it (a player who left) comes through the steps.
    if (g_pWorld->IsInitialized())
    {
        mHeldLobby = std::make_unique<SessionProtocol::LobbyData>(lobby);
        return;
    }
    ApplyLobbySetups(lobby);
}

void Game::ApplyHeldLobby()
{
    if (mHeldLobby == nullptr || g_pWorld == nullptr || g_pWorld->IsInitialized())
        return;
    const std::unique_ptr<SessionProtocol::LobbyData> lobby = std::move(mHeldLobby);
    ApplyLobbySetups(*lobby);
}

void Game::ApplyLobbySetups(const SessionProtocol::LobbyData& lobby)
{
    std::vector<PlayerSetup>& setups = g_pWorld->GetPlayerSetups();
    setups.clear();

    // Families follow the slots that carry a nick.
    for (uint32_t& id : mNetworkPlayerOfFamily)
        id = 0xFFFFFFFFu;
    for (int k = 0; k < SessionProtocol::kNumSlots; ++k)
    {
        const SessionProtocol::LobbySlot& slot = lobby.slots[k];
        mFamilyOfSlot[k] = -1;
        if (slot.nick.empty())
            continue;
        PlayerSetup setup(slot.nick, slot.bossType, slot.closedOrComputer, slot.computerLevel,
                          slot.startPosition - 1, slot.team);
        if (!setup.mIsComputer && k == mLobbySlot)
        {
            mLocalSlot = static_cast<int>(setups.size());
            g_pWorld->SetLocalSlot(mLocalSlot);
        }
        mFamilyOfSlot[k] = static_cast<int>(setups.size());
        if (!setup.mIsComputer && setups.size() < 8)
            mNetworkPlayerOfFamily[setups.size()] = slot.networkPlayerId;
        setups.push_back(setup);
    }

    // Every machine derives the same session seed from the host's.
    mSessionSeed = static_cast<int32_t>(DeterministicRandom::SessionSeed(static_cast<uint32_t>(lobby.seed)));
}

void Game::HandleStartPositions(const char* data, unsigned int size)
{
    int32_t positions[SessionProtocol::kNumSlots];
    if (!SessionProtocol::ReadStartPositions(data, size, positions))
    {
        // Named after the network callback that hands in the message, on purpose.
        VX::System::CPrint("Game::ClientNetworkCallback(): short start positions dropped");
        return;
    }
    if (g_pWorld == nullptr)
        return;
    std::vector<PlayerSetup>& setups = g_pWorld->GetPlayerSetups();
    for (int k = 0; k < SessionProtocol::kNumSlots; ++k)
    {
        const int family = mFamilyOfSlot[k];
        if (family >= 0 && family < static_cast<int>(setups.size()))
            setups[static_cast<size_t>(family)].mStartPosition = positions[k] - 1;
    }
}

void Game::HandleNickKnown(Network::Player* player, const char* data, unsigned int size)
{
    if (player == nullptr || VX::gNetwork == nullptr)
        return;
    if (player->id == VX::gNetwork->GetPlayerID())
    {
        // A joining machine asks to be accepted first; then every machine,
        // the host's own included, hands in its highscore file for the
        // ranking and announces its boss.
        if (gServer == nullptr)
        {
            DataPacker request;
            SessionProtocol::WriteJoinRequest(request, mPassword);
            VX::gNetwork->SendToServer(Network::MT_GAME_DATA, reinterpret_cast<const char*>(request.GetData()),
                                       static_cast<unsigned int>(request.GetSize()), true, 0);
        }
        gProfileExchange.SendLocalProfileToHost();
        gProfileExchange.SendLocalProfileToAll();
        SendProfileHero();
        return;
    }
    if (gServer != nullptr)
    {
        // The event carries the nick the player chose; the record still
        // holds the carrier's address until the event has passed.
        const std::string nick = data != nullptr && size > 0 ? SessionProtocol::TextOf(data, size) : player->nick;
        const std::string line = WithName(SessionText("%s joined your game"), nick);
        // On the screen, as the line of a player who leaves is; the others
        // read it too, the one who joined among them.
        VX::System::CPrintUser("%s", line.c_str());
        if (mChatLines.size() < kMaxChatLines)
            mChatLines.push_back(line);
        std::string notice(1, static_cast<char>(SessionProtocol::MSG_JOINED));
        notice += nick;
        VX::gNetwork->SendToAll(Network::MT_GAME_DATA, notice.c_str(), static_cast<unsigned int>(notice.size() + 1),
                                true, 0);
    }
    // A player who joins later learns this machine's highscores too.
    gProfileExchange.SendLocalProfileToPlayer(player->id);
}

void Game::HandlePlayerLeft(Network::Player* player)
{
    // The players who stay read who went; the host has made the leaver's
    // family lose, and the game goes on for the others.
    // Nor does a machine whose own session is over (it was kicked or lost
    // its link): the players the ended session takes with it did not leave.
    if (player == nullptr || mEndingOwnSession || mNoticeShown)
        return;
    if (VX::gNetwork != nullptr && player->id == VX::gNetwork->GetPlayerID())
        return;
    // In the set-up the screen's console lines say it, with why.
    if (g_pWorld == nullptr || !g_pWorld->IsInitialized())
    {
        const std::string line = LeaveLine(*player);
        VX::System::CPrintUser("%s", line.c_str());
        return;
    }
    HandMessageToInterfaceNow(LeaveLine(*player));
}

std::string Game::LeaveLine(const Network::Player& player)
{
    // The others read why the player went: it quit, its link stopped
    // answering, or the host dropped it for the reason the kick gave.
    if (player.leaveReason == Network::LEFT_DROPPED)
    {
        const Network::Player* host = VX::gNetwork != nullptr ? VX::gNetwork->GetHostingPlayer() : nullptr;
        const std::string hostNick = host != nullptr ? host->nick : std::string();
        if (player.leaveText.empty())
            return WithNames(SessionText("%s was kicked by %s"), {player.nick, hostNick});
        return WithNames(SessionText("%s was kicked by %s : %s"), {player.nick, hostNick, player.leaveText});
    }
    std::string line = WithName(SessionText("%s left the game"), player.nick);
    if (player.leaveReason == Network::LEFT_TIMED_OUT)
        line += ": " + SessionText("Timed out");
    return line;
}

void Game::HandleSessionEnd(Network::Message event, const char* data, unsigned int size)
{
    // A game the session ended closes under the player, who is told why in
    // the menus; the lobby screens say their own.
    const bool inGame = g_pWorld != nullptr && g_pWorld->IsInitialized();
    if (inGame)
    {
        mRestart = false;
        mAllReady = false;
        mQuit = true;
        mAborted = true;
        g_pWorld->SetSendingStopped(true);
    }
    if (mNoticeShown || mEndingOwnSession)
        return;
    // The notice goes to the screen's console lines.
    if (event == Network::EV_SESSION_LOST)
    {
        if (gServer != nullptr)
            return;
        mNoticeShown = true;
        const std::string text = SessionText("Connection lost!");
        // In play the box waits for the menus; in the set-up it opens there
        // at once, over the lobby the session took with it.
        mSessionEndNotice = text;
        VX::System::CPrintUser("%s", text.c_str());
        return;
    }
    mNoticeShown = true;
    std::string reason = SessionProtocol::TextOf(data, size);
    std::string text = SessionText("You were kicked from the game");
    text += reason.empty() ? std::string("!") : ":\n" + reason;
    mSessionEndNotice = text;
    VX::System::CPrintUser("%s", text.c_str());
}
