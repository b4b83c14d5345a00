#include "game/players/InterfaceSelection.h"

#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"

void DeselectAllCharacters()
{
    // Deselecting takes the character out of the list, so the list is walked
    // from a copy.
    const std::vector<Character*> selected = gSelectedCharacters;
    for (Character* character : selected)
    {
        if (character != nullptr)
            character->GetVisual().SetSelected(false);
    }
    gSelectedCharacters.clear();
}
