#pragma once

#include <string>

#include "game/characters/Character.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/units/Mafioso.h"

// The small rules the family record's source files share: which characters
// are family units, which slots the computer plays, and the texts the record
// shows its player.
namespace FamilyRules
{
const int kTextCategory = 3;
const int kRankCapo = 2;
const int kRankConsigliere = 3;
const int kRankLieutenant = 4;
const int kRankSoldier = 5;
const int kMemberAssociate = 0;
const int kMemberSoldier = 1;
const int kMemberWorker = 2;
// Full-map vision leaves out the cells whose tile carries this marker.
const int kTileLeftOutOfFullVision = -2;

inline Mafioso* AsMafioso(Character* character)
{
    return character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO
               ? static_cast<Mafioso*>(character)
               : nullptr;
}

inline const Mafioso* AsMafioso(const Character* character)
{
    return character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO
               ? static_cast<const Mafioso*>(character)
               : nullptr;
}

inline int NumPlayerSetups()
{
    return g_pWorld != nullptr ? static_cast<int>(g_pWorld->GetPlayerSetups().size()) : 0;
}

inline bool IsComputerSlot(int index)
{
    if (g_pWorld == nullptr || index < 0 || index >= NumPlayerSetups())
        return false;
    return g_pWorld->GetPlayerSetups()[static_cast<size_t>(index)].mIsComputer;
}

inline std::string Text(const char* key, int category = kTextCategory)
{
    return LocaleTable::Get().GetText(key, category);
}
} // namespace FamilyRules
