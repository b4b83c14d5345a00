/*
 * Runs the computer's boss, whose death may hand the family back to its capo.
 */
#include "game/units/family/NpcBoss.h"

#include <string>

#include "game/core/LocaleTable.h"
#include "game/families/Family.h"
#include "game/units/family/FamilyNews.h"

namespace
{
const int kRankCapo = 2;
}

NpcBoss::NpcBoss(int visualType) : FamilySoldier(NPCBOSS)
{
    Type = NPCBOSS;
    // A negative visualType means the plain NPCBOSS look.
    VisualType = visualType < 0 ? NPCBOSS : static_cast<ECharacterType>(visualType);
    InitType();
}

NpcBoss::~NpcBoss() = default;

void NpcBoss::OnDeath()
{
    if (mpFamily != nullptr && mRank != kRankCapo)
    {
        // Mode 0 ends his rule. The family's capo is then named in the news, with a nameless text
        // when there is none.
        mpFamily->SetBossMode(0);
        const Character* capo = mpFamily->GetCapo();
        const std::string text =
            capo != nullptr ? LocaleTable::Format(FamilyNews::Text("%s has just killed his uncle!"), capo->GetName())
                            : FamilyNews::Text("An opposing player has just killed his uncle");
        FamilyNews::TellOtherPlayers(mFamilyIndex, text);
    }
    FamilySoldier::OnDeath();
}
