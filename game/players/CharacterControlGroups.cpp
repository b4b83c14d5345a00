/*
 * Drops a character id from the human player's control groups; without a human player nothing
 * happens.
 */
#include "game/characters/CharacterControlGroups.h"

#include "game/players/LocalPlayer.h"

void ForgetCharacterInControlGroups(int id)
{
    if (gHumanPlayer != nullptr)
        gHumanPlayer->RemoveFromControlGroups(id, ControlGroup::CHARACTERS);
}
