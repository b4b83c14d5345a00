// Whether a character is one of the local player's soldiers: it asks the
// player's family slot and the unit's kind, so it is defined above both.
#include "game/characters/Character.h"

#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"

bool Character::IsLocalPlayerSoldier() const
{
    if (gHumanPlayer == nullptr || GetCharacterClass() != CLASS_MAFIOSO)
        return false;
    const Mafioso* mafioso = static_cast<const Mafioso*>(this);
    if (mafioso->GetMafiosoType() != Mafioso::kSoldier)
        return false;
    // A body taken over by an impersonator answers to the impersonator's family.
    const int local = gHumanPlayer->GetFamilyIndex();
    const Mafioso* controller = mafioso->GetControllingCharacter();
    return local >= 0 &&
           (mafioso->GetFamilyIndex() == local || (controller != nullptr && controller->GetFamilyIndex() == local));
}
