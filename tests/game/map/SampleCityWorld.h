#pragma once
// A game of the loaded sample city, as the city's suites start one: a World
// under the given map ini with Anna (family 0, this machine) and Bert, both
// human, every synchronised generator seeded as a session seeds a game, and
// the English texts. The console lines of the start are swallowed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/IniFile.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/play/MapLoader.h"
#include "game/objects/VehicleModel.h"
#include "game/players/LocalPlayer.h"
#include "game/core/UnitNotices.h"

namespace TestSupport
{
inline void StartCityGame(const std::string& mapIni, uint32_t seed, std::unique_ptr<World>& world,
                          std::string& savedLanguage)
{
    gMapIniFile = VX::IniFile::Open(mapIni, false);
    world.reset(new World());
    g_pWorld = world.get();
    gGameTime.SetStep(0);
    for (Family& family : gFamilies)
        family.Init();
    world->GetPlayerSetups().push_back(PlayerSetup("Anna", 5, false, 0, -1, 0));
    world->GetPlayerSetups().push_back(PlayerSetup("Bert", 5, false, 0, -1, 1));
    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
        DeterministicRandom::GetSyncGenerator(i).Reset();
    DeterministicRandom::SeedGame(seed);
    savedLanguage = LocaleTable::Get().GetLanguage();
    LocaleTable::Get().SetLanguage("english");
    delete gHumanPlayer;
    gHumanPlayer = new LocalPlayer();
    testing::internal::CaptureStdout();
    world->Init(true, false);
    testing::internal::GetCapturedStdout();
    gHumanPlayer->SetFamily(0);
    UnitNotices::Clear();
}

// Ends the game, the map, the business tables and the models of the cars the
// city parked on its roads, and gives the families, the clock and the
// language back as they were.
inline void StopCityGame(std::unique_ptr<World>& world, const std::string& savedLanguage)
{
    if (world)
        world->Clear();
    g_pWorld = nullptr;
    world.reset();
    // The city's parked cars loaded their models, as the launcher frees them at the end.
    FreeVehicleModels();
    LocaleTable::Get().SetLanguage(savedLanguage);
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = nullptr;
    MapLoader::Unload();
    BusinessProperties::Clear();
    FreeVehicleModels();
    for (Family& family : gFamilies)
        family.Init();
    gGameTime.SetStep(0);
}

// The same game in one call: started when made, ended when stopped or when it
// goes. A play that frees what it loaded itself (models, tables) stops the
// game first, since the world's objects may still hold them.
class CityGame
{
public:
    CityGame(const std::string& mapIni, uint32_t seed) { StartCityGame(mapIni, seed, mWorld, mSavedLanguage); }
    ~CityGame() { Stop(); }
    CityGame(const CityGame&) = delete;
    CityGame& operator=(const CityGame&) = delete;

    World& GetWorld() { return *mWorld; }
    void Stop()
    {
        if (mWorld)
            StopCityGame(mWorld, mSavedLanguage);
    }

private:
    std::unique_ptr<World> mWorld;
    std::string mSavedLanguage;
};
} // namespace TestSupport
