#pragma once

// The world's character tables put back for a unit test that brings its own
// characters into play, in one call instead of each test emptying the table
// and its id lists by hand.
#include <vector>

#include "game/characters/Character.h"
#include "game/families/WorldState.h"
#include "game/sim/World.h"
#include "game/sim/WorldTables.h"

namespace TestSupport
{
enum class FreeIds
{
    // The ids in the free list from the last to the first: activation takes
    // the lowest first.
    LowestTakenFirst,
    HighestTakenFirst,
};

// The character table with `slots` empty places and every id free (none for
// no places); no character active, dead or walked over, no civilian or
// newspaper boy counted and no headline waiting. The characters a test made
// are its own: it deletes them (or lets them go) before this.
inline void ResetCharacterTable(int slots = 0, FreeIds order = FreeIds::LowestTakenFirst)
{
    WorldState& state = World::sState;
    WorldTables& tables = World::sTables;
    tables.mCharacterTable.assign(static_cast<size_t>(slots), nullptr);
    tables.mActiveCharacterIDs.clear();
    tables.mFreeCharacterIDs.clear();
    for (int k = 0; k < slots; ++k)
        tables.mFreeCharacterIDs.push_back(order == FreeIds::LowestTakenFirst ? slots - 1 - k : k);
    tables.mActiveCharacterWalk = nullptr;
    tables.mDeadCharacterIDs.clear();
    state.mHeadlineQueue.clear();
    state.mCharacterWalkStamps.clear();
    state.mFirstSeenSteps.clear();
    state.mNumCivilians = 0;
    state.mNumNewspaperBoys = 0;
}

// Deletes every character in the table, then empties it as above.
inline void DeleteCharactersAndResetTable()
{
    for (Character*& character : World::sTables.mCharacterTable)
    {
        delete character;
        character = nullptr;
    }
    ResetCharacterTable();
}
} // namespace TestSupport
