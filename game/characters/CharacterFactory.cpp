#include "game/characters/CharacterFactory.h"

#include "game/characters/Character.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/civilians/CivilianBeauty.h"
#include "game/units/civilians/ConstructionWorker.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "game/units/civilians/Prospect.h"
#include "game/units/Soldier.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/police/ChiefOfPolice.h"
#include "game/units/police/FbiAgent.h"
#include "game/units/police/StreetCop.h"

namespace
{
// The civilian beauty who may become a spouse; the type table has no name for it.
const int kSpouseCandidate = 49;

Character* CreateByClass(ECharacterType type, ECharacterType visualType)
{
    // The unit classes are those the world's own rules count: the family
    // units, the civilians, the newspaper boys and the police. Every other type is a plain
    // character.
    // The named bosses belong to the boss's household.
    if (type >= PELNO && type <= PELNO_2)
        return new FamilySoldier(type);
    if (type >= GUNMAN && type <= STREETGIRL)
        return new Soldier(type);
    // The businesses' staff, from the lawyer's boy to the prostitute.
    if (type >= BOYLAWYER && type <= PROSTITUTE)
        return new Mafioso(type, Mafioso::kWorker);
    // The civilians; the beauty and the prospect take their looks when made,
    // since the beauty's price and the prospect's random look depend on them.
    if (type == CIVILIAN_FEMALE || type == CIVILIAN_MALE)
        return new Civilian(type);
    if (type == kSpouseCandidate)
        return new CivilianBeauty(visualType);
    if (type == PROSPECT)
        return new Prospect(visualType);
    if (type == NEWSPAPERBOY)
        return new NewspaperBoy();
    if (type == CONSTRUCTIONWORKER)
        return new ConstructionWorker();
    if (type == STREETCOP)
        return new StreetCop();
    if (type == FBIAGENT)
        return new FbiAgent();
    if (type == CHIEFOFPOLICE)
        return new ChiefOfPolice();
    Character* character = new Character(type);
    character->InitType();
    return character;
}

// The types whose class takes the looks it is given; the others ignore them.
bool TakesVisualType(int type)
{
    return type == 4 || type == 14 || type == 38 || type == 43 || type == 52;
}
} // namespace

Character* CreateCharacter(ECharacterType type, int variantID, ECharacterType visualType)
{
    Character* character = CreateByClass(type, visualType);
    character->SetVariantID(variantID);
    if (TakesVisualType(type))
        character->SetVisualType(visualType);
    return character;
}
