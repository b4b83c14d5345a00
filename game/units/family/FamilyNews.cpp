/*
 * Looks up localised notices and posts a line to the players through the contract manager. Without
 * a world or a manager the line is dropped.
 */
#include "game/units/family/FamilyNews.h"

#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/missions/InternationalConnectionsManager.h"

namespace
{
const int kLocaleNotices = 2;
}

std::string FamilyNews::Text(const char* key)
{
    return LocaleTable::Get().GetText(key, kLocaleNotices);
}

void FamilyNews::TellOtherPlayers(int familyIndex, const std::string& text)
{
    InternationalConnectionsManager* icm = g_pWorld != nullptr ? g_pWorld->GetContractManager() : nullptr;
    if (icm == nullptr)
        return;
    const int players = static_cast<int>(g_pWorld->GetPlayers().size());
    for (int i = 0; i < players; ++i)
    {
        // The family index is compared with player indices, so one outside the player range
        // excludes nobody.
        if (i != familyIndex)
            icm->AddInfoLine(i, text, "", InternationalConnectionsManager::kDefaultSourceName);
    }
}
