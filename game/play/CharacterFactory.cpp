#include "game/characters/CharacterFactory.h"

#include <new>

#include "game/characters/Character.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/civilians/CivilianBeauty.h"
#include "game/units/civilians/ConstructionWorker.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "game/units/civilians/Prospect.h"
#include "game/units/civilians/Priest.h"
#include "game/units/family/Dorsio.h"
#include "game/units/family/EnforcerChild.h"
#include "game/units/family/FamilyHenchman.h"
#include "game/units/family/Lawyer.h"
#include "game/units/family/LawyerChild.h"
#include "game/units/family/NpcBoss.h"
#include "game/units/family/Pelno.h"
#include "game/units/family/Seductress.h"
#include "game/units/family/SeductressChild.h"
#include "game/units/family/Spouse.h"
#include "game/units/family/Tevaro.h"
#include "game/units/family/Tusky.h"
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
#include "game/units/soldiers/Henchman.h"
#include "game/units/soldiers/Hoodlum.h"
#include "game/units/soldiers/HoodlumLeader.h"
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
// One row of the table: makes the class that plays the type. The looks are
// the caller's; only the rows of classes that take looks pass them on.
using Maker = Character* (*)(ECharacterType looks);

// Allocation failure gives null: a world out of memory refuses the character
// instead of unwinding through the step.
template <class T> Character* Make(ECharacterType)
{
    return new (std::nothrow) T();
}

template <class T> Character* MakeWithLooks(ECharacterType looks)
{
    return new (std::nothrow) T(looks);
}

// The two plain civilians are one class told which of them it is.
template <int kType> Character* MakeCivilian(ECharacterType)
{
    return new (std::nothrow) Civilian(static_cast<ECharacterType>(kType));
}

// By type value. The types the gunman plays (the named bosses' men, the
// foreign bosses, the guards, the black priest, the receptionist, the heavy
// store manager and the spouses' looks) come out as gunmen.
const Maker kMakers[] = {
    &Make<Gunman>,                                  // 0 GUNMAN
    &Make<Henchman>,                                // 1 HENCHMAN
    &Make<Bouncer>,                                 // 2 BOUNCER
    &Make<Streetgirl>,                              // 3 STREETGIRL
    &MakeWithLooks<NPCStoreManager>,                // 4 NPCSTOREMANAGER
    &Make<Pelno>,                                   // 5 PELNO
    &Make<Gunman>,                                  // 6 PELNO_1
    &Make<Gunman>,                                  // 7 PELNO_2
    &Make<Tevaro>,                                  // 8 TEVARO
    &Make<Tusky>,                                   // 9 TUSKY
    &Make<Dorsio>,                                  // 10 DORSIO
    &Make<FamilyHenchman>,                          // 11 FAMILYHENCHMAN
    &Make<Lawyer>,                                  // 12 LAWYER
    &Make<Seductress>,                              // 13 SEDUCTRESS
    &MakeWithLooks<NpcBoss>,                        // 14 NPCBOSS
    &Make<Gunman>,                                  // 15 BLACKBOSS
    &Make<Gunman>,                                  // 16 CHINESEBOSS
    &Make<Gunman>,                                  // 17 COLUMBIANBOSS
    &Make<Gunman>,                                  // 18 JAPANESEBOSS
    &Make<Gunman>,                                  // 19 JEWISHBOSS
    &Make<Gunman>,                                  // 20 RUSSIANBOSS
    &Make<Gunman>,                                  // 21 SICILIANBOSS
    &Make<Assassin>,                                // 22 ASSASSIN
    &Make<Bomber>,                                  // 23 BOMBER
    &Make<Sniper>,                                  // 24 SNIPER
    &Make<Thief>,                                   // 25 THIEF
    &Make<Infiltrator>,                             // 26 INFILTRATOR
    &Make<StoreManager>,                            // 27 STOREMANAGER
    &Make<SuperBouncer>,                            // 28 SUPERBOUNCER
    &Make<Bodyguard>,                               // 29 BODYGUARD
    &Make<BlackWidow>,                              // 30 BLACKWIDOW
    &Make<BazookaUnit>,                             // 31 BAZOOKAUNIT
    &Make<Ninja>,                                   // 32 NINJA
    &Make<SuperNinja>,                              // 33 SUPERNINJA
    &Make<Businessman>,                             // 34 BUSINESSMAN
    &Make<FakeCop>,                                 // 35 FAKECOP
    &Make<ChiefOfPolice>,                           // 36 CHIEFOFPOLICE
    &Make<ConstructionWorker>,                      // 37 CONSTRUCTIONWORKER
    &MakeWithLooks<Hoodlum>,                        // 38 HOODLUM
    &Make<HoodlumLeader>,                           // 39 HOODLUMLEADER
    &Make<Gunman>,                                  // 40 SECURITYGUARD
    &Make<StreetCop>,                               // 41 STREETCOP
    &Make<FbiAgent>,                                // 42 FBIAGENT
    &MakeWithLooks<Priest>,                         // 43 PRIEST
    &Make<Gunman>,                                  // 44 BLACKPRIEST
    &Make<Gunman>,                                  // 45 RECEPTIONIST
    &Make<Gunman>,                                  // 46 HEAVYSTOREMANAGER
    &MakeCivilian<CIVILIAN_FEMALE>,                 // 47 CIVILIAN_FEMALE
    &MakeCivilian<CIVILIAN_MALE>,                   // 48 CIVILIAN_MALE
    &MakeWithLooks<CivilianBeauty>,                 // 49 (the beauty)
    &MakeWithLooks<Prospect>,                       // 50 PROSPECT
    &Make<NewspaperBoy>,                            // 51 NEWSPAPERBOY
    &MakeWithLooks<Spouse>,                         // 52 SPOUSE
    &Make<Gunman>,                                  // 53 SPOUSESEDUCTIVE
    &Make<Gunman>,                                  // 54 SPOUSEINTELLECTUAL
    &Make<Gunman>,                                  // 55 SPOUSESPORTY
    &Make<LawyerChild>,                             // 56 BOYLAWYER
    &Make<SeductressChild>,                         // 57 GIRLSEDUCTRESS
    &Make<EnforcerChild>,                           // 58 BOYENFORCER
    &Make<Distiller>,                               // 59 DISTILLER
    &Make<Croupier>,                                // 60 CROUPIER
    &Make<Dancer>,                                  // 61 DANCER
    &Make<LoanShark>,                               // 62 LOANSHARK
    &Make<Collecter>,                               // 63 COLLECTER
    &Make<Prostitute>,                              // 64 PROSTITUTE
};
static_assert(sizeof(kMakers) / sizeof(kMakers[0]) == CHARACTER_TYPE_COUNT, "one row per character type");
} // namespace

Character* CreateCharacter(ECharacterType type, int variantID, ECharacterType visualType)
{
    // Every value outside the table, negative ones included, is a gunman.
    const int value = static_cast<int>(type);
    const Maker make = value >= 0 && value < CHARACTER_TYPE_COUNT ? kMakers[value] : &Make<Gunman>;
    Character* character = make(visualType);
    if (character != nullptr)
        character->SetVariantID(variantID);
    return character;
}
