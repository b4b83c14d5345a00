// Whether a unit is one of the local player's soldiers: it asks this
// machine's seat for the family it plays.
#include "game/core/LocalSeat.h"
#include "game/units/Mafioso.h"

bool Mafioso::IsLocalPlayerSoldier() const
{
    if (!LocalSeat::IsTaken() || GetCharacterClass() != CLASS_MAFIOSO)
        return false;
    const Mafioso* mafioso = this;
    if (mafioso->GetMafiosoType() != Mafioso::kSoldier)
        return false;
    // A body taken over by an impersonator answers to the impersonator's family.
    const int local = LocalSeat::GetFamilyIndex();
    const Mafioso* controller = mafioso->GetControllingCharacter();
    return local >= 0 &&
           (mafioso->GetFamilyIndex() == local || (controller != nullptr && controller->GetFamilyIndex() == local));
}
