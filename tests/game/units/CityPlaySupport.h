#pragma once
// The sample city as a game of two players, family 0 this machine's, for
// the units' plays stepped through the lockstep's host packets: started and
// stopped so that two plays in a row begin from the same world, and the
// synchronisation values read for a play's per-step record.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/DeterministicRandom.h"
#include "game/core/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/OnScreenMessages.h"
#include "game/core/PlayerSetup.h"
#include "game/core/World.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/players/LocalPlayer.h"
#include "game/units/UnitNotices.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/support/TempFolder.h"

namespace CityPlaySupport
{
using Generators = std::array<uint32_t, 2 * DeterministicRandom::kSyncCount>;

// Both words of every synchronised generator.
inline Generators ReadGenerators()
{
    Generators words{};
    for (int g = 0; g < DeterministicRandom::kSyncCount; ++g)
    {
        words[size_t(2 * g)] = DeterministicRandom::GetSyncGenerator(g).mWord0;
        words[size_t(2 * g + 1)] = DeterministicRandom::GetSyncGenerator(g).mWord1;
    }
    return words;
}

class CityPlayFixture : public TestSupport::SampleCityFixture
{
protected:
    explicit CityPlayFixture(const char* folder) : SampleCityFixture(folder) {}

    void TearDown() override
    {
        OnScreenMessages::ClearUnshownLines();
        UnitNotices::Clear();
        SampleCityFixture::TearDown();
    }

    static bool StepWithHostPacket(World& world) { return WorldTestSupport::StepWithHostPacket(world); }

    // The sample city with its businesses and two families on a plain map
    // written to the file, the game seeded with the seed; false when the
    // city did not come up.
    bool Start(const char* mapFile, uint32_t seed)
    {
        mSavedProperties.assign(gCharacterProperties, gCharacterProperties + CHARACTER_TYPE_COUNT);
        testing::internal::CaptureStdout();
        const bool businesses = BusinessProperties::Load(nullptr);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(businesses);
        Load();
        if (gMap == nullptr)
            return false;
        TestSupport::WriteFile(mapFile, std::string(WorldTestSupport::PlainMap()) + "[AIPlayers]\nDisabled=1\n");
        gMapIniFile = VX::IniFile::Open(mapFile, false);
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        gGameTime.SetStep(0);
        for (Family& family : gFamilies)
            family.Init();
        mWorld->GetPlayerSetups().push_back(PlayerSetup("Anna", 5, false, 0, -1, 0));
        mWorld->GetPlayerSetups().push_back(PlayerSetup("Bert", 5, false, 0, -1, 1));
        for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
            DeterministicRandom::GetSyncGenerator(i).Reset();
        DeterministicRandom::SeedGame(seed);
        mSavedLanguage = LocaleTable::Get().GetLanguage();
        LocaleTable::Get().SetLanguage("english");
        delete gHumanPlayer;
        gHumanPlayer = new LocalPlayer();
        testing::internal::CaptureStdout();
        mWorld->Init(true, false);
        testing::internal::GetCapturedStdout();
        gHumanPlayer->SetFamily(0);
        UnitNotices::Clear();
        return true;
    }

    void Stop()
    {
        if (mWorld)
            mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        LocaleTable::Get().SetLanguage(mSavedLanguage);
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        MapLoader::Unload();
        BusinessProperties::Clear();
        for (Family& family : gFamilies)
            family.Init();
        gGameTime.SetStep(0);
        for (int type = 0; type < CHARACTER_TYPE_COUNT && !mSavedProperties.empty(); ++type)
            gCharacterProperties[type] = mSavedProperties[static_cast<size_t>(type)];
        mSavedProperties.clear();
    }

    std::unique_ptr<World> mWorld;
    std::string mSavedLanguage;
    std::vector<CharacterProperties> mSavedProperties;
};
} // namespace CityPlaySupport
