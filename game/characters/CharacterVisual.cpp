#include "game/characters/CharacterVisual.h"

#include <algorithm>

std::vector<Character*> gSelectedCharacters;

CharacterVisual::CharacterVisual() : mOwner(nullptr), mSelected(false)
{
}

CharacterVisual::~CharacterVisual()
{
    // A character must never stay in the list after it is gone: the interface
    // walks the list every frame.
    if (mSelected)
        SetVisible(false);
}

void CharacterVisual::SetVisible(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
    if (selected)
    {
        gSelectedCharacters.push_back(mOwner);
        return;
    }
    auto it = std::find(gSelectedCharacters.begin(), gSelectedCharacters.end(), mOwner);
    if (it != gSelectedCharacters.end())
        gSelectedCharacters.erase(it);
}
