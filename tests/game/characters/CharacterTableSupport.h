#pragma once

#include "game/characters/Character.h"
#include "game/sim/World.h"
#include "tests/support/CharacterTableReset.h"

namespace CharacterTableSupport
{
// Deletes the characters a test put into the character table and empties the
// table and the id lists, as a world's end does.
inline void DeleteCharacters()
{
    TestSupport::DeleteCharactersAndResetTable();
}
} // namespace CharacterTableSupport
