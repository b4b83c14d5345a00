#include "game/characters/CharacterFactory.h"

#include "game/characters/Character.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/civilians/CivilianBeauty.h"
#include "game/units/civilians/ConstructionWorker.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "game/units/civilians/Prospect.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/police/ChiefOfPolice.h"
#include "game/units/police/FbiAgent.h"
#include "game/units/police/StreetCop.h"
#include "game/units/soldiers/Assassin.h"
#include "game/units/soldiers/BazookaUnit.h"
#include "game/units/soldiers/BlackWidow.h"
#include "game/units/soldiers/Bodyguard.h"
#include "game/units/soldiers/Bomber.h"
#include "game/units/soldiers/Bouncer.h"
#include "game/units/soldiers/Businessman.h"
#include "game/units/soldiers/FakeCop.h"
#include "game/units/soldiers/Gunman.h"
#include "game/units/soldiers/Hoodlum.h"
#include "game/units/soldiers/HoodlumLeader.h"
#include "game/units/soldiers/Henchman.h"
#include "game/units/soldiers/Infiltrator.h"
#include "game/units/soldiers/Ninja.h"
#include "game/units/soldiers/Sniper.h"
#include "game/units/soldiers/StoreManager.h"
#include "game/units/soldiers/Streetgirl.h"
#include "game/units/soldiers/SuperBouncer.h"
#include "game/units/soldiers/SuperNinja.h"
#include "game/units/soldiers/Thief.h"
#include "game/units/workers/Collecter.h"
#include "game/units/workers/Croupier.h"
#include "game/units/workers/Dancer.h"
#include "game/units/workers/Distiller.h"
#include "game/units/workers/LoanShark.h"
#include "game/units/workers/NPCStoreManager.h"
#include "game/units/workers/Prostitute.h"

namespace
{
// The civilian beauty who may become a spouse; the type table has no name for it.
const int kSpouseCandidate = 49;

// The family's recruitable soldiers, by type; null for a type without a
// soldier class of its own.
Character* CreateSoldier(ECharacterType type)
{
    switch (type)
    {
    case HENCHMAN: return new Henchman();
    case BOUNCER: return new Bouncer();
    case STREETGIRL: return new Streetgirl();
    case ASSASSIN: return new Assassin();
    case BOMBER: return new Bomber();
    case SNIPER: return new Sniper();
    case THIEF: return new Thief();
    case INFILTRATOR: return new Infiltrator();
    case STOREMANAGER: return new StoreManager();
    case SUPERBOUNCER: return new SuperBouncer();
    case BODYGUARD: return new Bodyguard();
    case BLACKWIDOW: return new BlackWidow();
    case BAZOOKAUNIT: return new BazookaUnit();
    case NINJA: return new Ninja();
    case SUPERNINJA: return new SuperNinja();
    case BUSINESSMAN: return new Businessman();
    case FAKECOP: return new FakeCop();
    case HOODLUMLEADER: return new HoodlumLeader();
    default: return nullptr;
    }
}

// The types the gunman plays: his own, the named bosses' men, the guards,
// the black priest, the receptionist, the heavy store manager, the spouses'
// looks and every value outside the table. They all come out as gunmen.
bool PlayedByGunman(int type)
{
    return type == GUNMAN || type == PELNO_1 || type == PELNO_2 || (type >= BLACKBOSS && type <= SICILIANBOSS) ||
           type == SECURITYGUARD || (type >= BLACKPRIEST && type <= HEAVYSTOREMANAGER) ||
           (type >= SPOUSESEDUCTIVE && type <= SPOUSESPORTY) || type < 0 || type >= CHARACTER_TYPE_COUNT;
}

Character* CreateByClass(ECharacterType type, ECharacterType visualType)
{
    if (PlayedByGunman(type))
        return new Gunman();
    if (Character* soldier = CreateSoldier(type))
        return soldier;
    // The unit classes are those the world's own rules count: the family
    // units, the civilians, the newspaper boys and the police. Every other type is a plain
    // character.
    // The named bosses belong to the boss's household.
    if (type == PELNO)
        return new FamilySoldier(type);
    // The businesses' staff; the NPC store manager and the hoodlums wear the
    // looks their business gives them.
    switch (type)
    {
    case NPCSTOREMANAGER: return new NPCStoreManager(visualType);
    case HOODLUM: return new Hoodlum(visualType);
    case DISTILLER: return new Distiller();
    case CROUPIER: return new Croupier();
    case DANCER: return new Dancer();
    case LOANSHARK: return new LoanShark();
    case COLLECTER: return new Collecter();
    case PROSTITUTE: return new Prostitute();
    default: break;
    }
    // The family's hired boys and girls, from the lawyer's boy to the enforcer.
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

// The types whose looks are set once they are made; the store manager and the
// hoodlum choose theirs while they are made, the others ignore them.
bool TakesVisualType(int type)
{
    return type == 14 || type == 43 || type == 52;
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
