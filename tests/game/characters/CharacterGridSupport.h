#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/LocomotionController.h"
#include "game/characters/PathFollower.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/objects/WeaponProperties.h"
#include "tests/support/TempFolder.h"
#include "tests/support/CharacterTableReset.h"

namespace CharacterGridSupport
{
// The game's step in these tests, in ms.
const int kStepLength = 64;

// A small city of 5-unit tiles ('#' blocked, '.' pavement, '=' road) with
// its navigation grid, a clock at step 100 and the shipped animation sets of
// the gunman and the bouncer; civilians walk a set without a walk (they run)
// and streetgirls one without a run (they walk).
class CharacterGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path game(TARNWICK_GAME_DIR);
        fs::create_directories("data/characters");
        for (const char* folder : {"mobster", "gunman", "bouncer"})
            fs::create_directory_symlink(game / "data/characters" / folder, fs::path("data/characters") / folder);
        const std::string general = "[GENERAL]\nanimpath=data/characters/mobster/\n"
                                    "objectfile=data/characters/mobster/mobster.vxo\n";
        TestSupport::WriteFile("data/characters/runner/character.ini",
                               general + "[IDLE]\nfile=mobster_idle.vta\nfps=30\n[RUN]\nfile=mobster_run.vta\nfps=30\n");
        TestSupport::WriteFile("data/characters/walker/character.ini",
                               general + "[IDLE]\nfile=mobster_idle.vta\nfps=30\n[WALK]\nfile=mobster_walk.vta\nfps=30\n");
        TestSupport::WriteFile("data/characters/characters.ini",
                               "[GUNMAN]\npath=data/characters/gunman/\n[BOUNCER]\npath=data/characters/bouncer/\n"
                               "[CIVILIAN_MALE]\npath=data/characters/runner/\n"
                               "[STREETGIRL]\npath=data/characters/walker/\n");
        // Sets an earlier test loaded go first: starting the registry drops them.
        CharacterAnim::DeinitCharacters();
        CharacterAnim::InitCharacters();
        for (ECharacterType type : {GUNMAN, BOUNCER, CIVILIAN_MALE, STREETGIRL})
            CharacterAnim::GetCharacterAnim(type);
        gGameTime.SetStepLength(kStepLength);
        gGameTime.SetStep(100);
        gRandomCharacters.Seed(12345u);
        for (int i = 0; i < WEAPON_COUNT; ++i)
            mWeapons[i] = gWeaponProperties[i];
        for (Family& family : gFamilies)
            family.Init();
    }

    void TearDown() override
    {
        for (int i = 0; i < WEAPON_COUNT; ++i)
            gWeaponProperties[i] = mWeapons[i];
        PathFollower::FreeLocalFinder();
        gPathGrid.Clear();
        delete mMap;
        mMap = nullptr;
        gMap = nullptr;
        CharacterAnim::DeinitCharacters();
        gGameTime.SetStep(0);
        TestSupport::ResetCharacterTable();
    }

    void Build(const std::vector<std::string>& rows)
    {
        mMap = new Map(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        gMap = mMap;
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
            {
                const char c = rows[y][x];
                mMap->SetCost(VX::Vec2i(static_cast<int>(x), static_cast<int>(y)), c == '#' ? -1 : (c == '=' ? 2 : 1));
            }
        gPathGrid.BuildFromMap(*mMap);
    }

    static void Tick(int steps = 1) { gGameTime.SetStep(gGameTime.GetStep() + steps); }

    TestSupport::TempFolder mFolder{"chargrid"};
    // The weapon records as the test found them: tests write their own.
    WeaponProperties mWeapons[WEAPON_COUNT];
    Map* mMap = nullptr;
};

// A weapon record of the test's own (the fixture restores the table).
inline void SetWeapon(int id, const WeaponProperties& record)
{
    gWeaponProperties[id] = record;
}

// Puts the character into the world's table under the id (not owned: the
// fixture empties the table).
inline void Register(Character* character, int id)
{
    if (gCharacterTable.size() <= static_cast<size_t>(id))
        gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
    gCharacterTable[static_cast<size_t>(id)] = character;
    character->SetID(id);
}

// A character of the type, complete as the factory makes it, standing at (x, y).
template <typename T = Character>
T* Make(ECharacterType type, float x, float y)
{
    T* character = new T(type);
    character->InitType();
    character->SetPos(x, y);
    return character;
}
} // namespace CharacterGridSupport
