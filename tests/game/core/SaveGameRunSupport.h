#pragma once

// A single-player game of the sample city, headless through the in-game loop, that
// saves at a checkpoint, loads the slot through the restart that the savegame
// entry asks for and loads it once more, recording every step the host plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/RtsCamera.h"
#include "game/sim/DataPacker.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/core/SaveGameStore.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/objects/VehicleModel.h"
#include "game/map/tiles/TileEngine.h"
#include "game/core/Player.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"
#include "tests/support/StepRecord.h"
#include "tests/support/TempFolder.h"


namespace SaveGameRunSupport
{

// A host step as it went out: the step record and the six values its packet
// carried.
struct HostStep : StepRecord
{
    std::array<int32_t, 6> sync{};
    bool operator==(const HostStep& o) const { return StepRecord::operator==(o) && sync == o.sync; }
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

inline Seen Look()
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

// A family unit as the player sees it in the roster.
struct RosterEntry
{
    int family;
    int type;
    int rank;
    int level;
    int weapon;
    bool operator==(const RosterEntry& o) const
    {
        return family == o.family && type == o.type && rank == o.rank && level == o.level && weapon == o.weapon;
    }
    bool operator<(const RosterEntry& o) const
    {
        if (family != o.family)
            return family < o.family;
        if (type != o.type)
            return type < o.type;
        if (rank != o.rank)
            return rank < o.rank;
        if (level != o.level)
            return level < o.level;
        return weapon < o.weapon;
    }
};

inline std::ostream& operator<<(std::ostream& out, const RosterEntry& e)
{
    return out << "{family " << e.family << " type " << e.type << " rank " << e.rank << " level " << e.level
               << " weapon " << e.weapon << "}";
}

// The living units of the families, sorted.
inline std::vector<RosterEntry> Roster()
{
    std::vector<RosterEntry> roster;
    for (int id : gActiveCharacterIDs)
    {
        Character* c = gCharacterTable[size_t(id)];
        if (c == nullptr || c->GetCharacterClass() != Character::CLASS_MAFIOSO || c->GetHitPoints() <= 0)
            continue;
        const Mafioso* unit = static_cast<const Mafioso*>(c);
        if (unit->GetFamily() == nullptr)
            continue;
        // A savegame keeps the hero's wife only; a computer boss's is not stored.
        if (c->GetType() == SPOUSE && unit->GetFamilyIndex() != 0)
            continue;
        roster.push_back({unit->GetFamilyIndex(), c->GetType(), unit->GetRank(), c->GetLevel(),
                          c->GetCurrentWeaponIndex()});
    }
    std::sort(roster.begin(), roster.end());
    return roster;
}

// The play, as the host's server hears the host's own step contributions.
struct Play
{
    int saveStep = 24;
    int loadedSteps = 40;
    // Every this many steps of a loaded game the capo is sent a few steps on;
    // 0 gives no orders.
    int orderEvery = 0;
    std::vector<RosterEntry> savedRoster;
    std::vector<RosterEntry> loadedRoster[4];
    int game = 1;
    int lastStep = -1;
    std::vector<HostStep> steps[4];
    Seen saved;
    Seen loaded;
    bool savedOk = false;
    bool loadedSeen = false;
    std::string slot;
    // What a case sets in the world just before the save, and looks at in
    // the first step of each loaded game (2 and 3).
    std::function<void()> beforeSave;
    std::function<void(int game)> afterLoad;
    bool lookedAfterLoad[4] = {};
};
inline Play* gPlay = nullptr;

inline void OnHostStep(int step, const std::array<int32_t, 6>& sync)
{
    Play& play = *gPlay;
    if (step < play.lastStep)
        ++play.game;
    play.lastStep = step;
    if (play.game > 3)
        return;
    HostStep record;
    record.Fill(step, g_pWorld->GetDigest());
    record.sync = sync;
    play.steps[play.game].push_back(record);
    if (play.game >= 2 && play.loadedRoster[play.game].empty())
        play.loadedRoster[play.game] = Roster();
    if (play.game >= 2 && !play.lookedAfterLoad[play.game])
    {
        play.lookedAfterLoad[play.game] = true;
        if (play.afterLoad)
            play.afterLoad(play.game);
    }
    // The same orders in both loaded games, at the same steps.
    if (play.game >= 2 && play.orderEvery > 0 && step > 0 && step % play.orderEvery == 0)
    {
        Player* me = g_pWorld->GetPlayer(0);
        Character* capo = gFamilies[0].GetCapo();
        if (me != nullptr && capo != nullptr && capo->GetHitPoints() > 0)
        {
            const float side = (step / play.orderEvery) % 2 == 0 ? 3.0f : -3.0f;
            me->GetCharacterSender().SendMoveTo(capo->GetID(), VX::Vec2f(capo->GetPosX() + side, capo->GetPosY()), 0);
        }
    }
    if (play.game == 1 && step == play.saveStep)
    {
        // What the player changed before the checkpoint: the view, the time
        // of day, a fog tile and an explored cell far from the families.
        gRtsCamera->Set(VX::Vec3f(61.0f, 22.0f, 43.0f), 0.7f, 1.0f, 0.0f, 0.33f);
        gGameTime.SetHourOfDay(3.0f);
        gTileEngine->mFog->SetTileState(VX::Vec2i(1, 1), 2);
        gMap->GetElementTilePos(VX::Vec2i(2, 3))->mExplored[5] = true;
        if (play.beforeSave)
            play.beforeSave();
        play.saved = Look();
        play.savedRoster = Roster();
        play.savedOk = gSaveGameStore.AutoSave(11, "Docks", "");
        play.slot = gSaveGameStore.GetSlotPath(1);
        Game::LoadGame(play.slot);
    }
    else if (play.game == 2 && !play.loadedSeen)
    {
        play.loaded = Look();
        play.loadedSeen = true;
    }
    else if (play.game == 2 && step == play.loadedSteps)
        Game::LoadGame(play.slot);
    else if (play.game == 3 && step == play.loadedSteps)
        Server::EndGame();
}

inline int WatchingServerCallback(VX::Network::Message event, VX::Network::Player* player, const char* data,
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
        // The city's parked cars loaded their models, as the launcher frees them at the end.
        FreeVehicleModels();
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

} // namespace SaveGameRunSupport
