/*
 * Passes a mouse release on to the one global stats window, ignoring button and position.
 */
#include "ui/ingame/CharacterStatsModal.h"

#include "ui/ingame/CharacterStatsWindow.h"

CharacterStatsModal::CharacterStatsModal(Container* parent) : Container(parent, false)
{
}

CharacterStatsModal::~CharacterStatsModal() = default;

void CharacterStatsModal::OnMouseUp(int, int, int)
{
    gCharacterStatsWindow.Hide();
}
