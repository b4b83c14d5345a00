#pragma once

#include <string>

// The enumerations that data files, scripts, profiles and debug views name by
// upper-case words, and the tables that turn the words into numbers and back.
// Name lookups ignore case and give the first matching entry in table order;
// value lookups give the name of the first entry with that value. Returned
// names are the tables' own constant strings ("" when there is none).
//
// The tables never report a miss themselves: each gives its fallback, and the
// code that reads a data file says which name of which file it did not know.

enum EVehicleType : int
{
    TOWNCAR = 0,
    HUMVEE = 1,
    VIPER = 2,
    CHRYSLER = 3,
    TRUCK = 4,
    MINI = 5,
    POLICE = 6,
};
const int VEHICLE_TYPE_COUNT = 7;

// Scoped: several kinds share their words with building and business types.
enum class EBusinessKind : int
{
    GENERAL = 0,
    SAFEHOUSE = 1,
    RESTAURANT = 2,
    FACTORY = 3,
    CHURCH = 4,
    RESIDENTIAL = 5,
    ARMSDEALER = 6,
    DEMOLISHED = 7,
    POLICESTATION = 8,
    BANK = 9,
    MUSEUM = 10,
    PARKING = 11,
};
const int BUSINESS_KIND_COUNT = 12;

enum class EBuildingType : int
{
    NONE = -1,
    CONSTRUCTION_COMPANY = 1,
    DEMOLISHED_2X4,
    DEMOLISHED_3X2,
    DEMOLISHED_3X3,
    DEMOLISHED_3X4,
    DEMOLISHED_3X5,
    DEMOLISHED_4X4,
    DISTILLERY,
    POLICESTATION,
    TESTBUILDING,
    HOTEL_EXCLUSIVE,
    HOTEL_WORN_DOWN,
    IMPORT_EXPORT,
    WAREHOUSE_1,
    WAREHOUSE_2,
    RESTAURANT_GIANT,
    RESTAURANT_1,
    RESTAURANT_2,
    RESTAURANT_3,
    OFFICE_BUILDING_1,
    OFFICE_BUILDING_2,
    FASHION_BOUTIQUE,
    JEWELLER,
    MUSEUM,
    BANK,
    CHURCH_CATHOLIC,
    CHURCH_BAPTIST,
    RESIDENTIAL_NICE,
    RESIDENTIAL_TRASHY,
    RESIDENTIAL_CONDEMNED,
    PAWN_SHOP,
    ARMSDEALER_1,
    ARMSDEALER_2,
    GARAGE,
    SAFEHOUSE_1,
    SAFEHOUSE_2,
    SAFEHOUSE_3,
    CASINO_EXCLUSIVE,
    CASINO_BOAT,
    CASINO_WORN_DOWN,
    CHINESE_SEAFOOD,
    DOJO,
    KENNEL,
    PARKING_HOUSE,
    TATTOO_PARLOR = 45,
};
// "NONE" and the 45 numbered types.
const int BUILDING_TYPE_COUNT = 46;

enum class EBusinessType : int
{
    GARAGE = 0,
    GARAGE_BACK,
    POLICESTATION_FRONT,
    POLICESTATION_BACK,
    DEMOLISHED_2X4_FRONT,
    DEMOLISHED_2X4_BACK,
    DEMOLISHED_3X2_FRONT,
    DEMOLISHED_3X2_BACK,
    DEMOLISHED_3X3_FRONT,
    DEMOLISHED_3X3_BACK,
    DEMOLISHED_3X4_FRONT,
    DEMOLISHED_3X4_BACK,
    DEMOLISHED_3X5_FRONT,
    DEMOLISHED_3X5_BACK,
    DEMOLISHED_4X4_FRONT,
    DEMOLISHED_4X4_BACK,
    TESTBUILDING_FRONT,
    TESTBUILDING_BACK,
    RESTAURANT_1,
    SPEAK_EASY_1,
    RESTAURANT_2,
    SPEAK_EASY_2,
    RESTAURANT_3,
    SAFEHOUSE_1,
    SAFEHOUSE_BACK_1,
    SAFEHOUSE_2,
    SAFEHOUSE_BACK_2,
    SAFEHOUSE_3,
    SAFEHOUSE_BACK_3,
    HOTEL_EXCLUSIVE,
    BROTHEL_EXCLUSIVE,
    HOTEL_WORN_DOWN,
    BROTHEL_WORN_DOWN,
    IMPORT_EXPORT,
    IMPORT_EXPORT_BACK,
    WAREHOUSE_1,
    WAREHOUSE_BACK_1,
    WAREHOUSE_2,
    WAREHOUSE_BACK_2,
    RESTAURANT_GIANT,
    RESTAURANT_GIANT_BACK,
    OFFICE_BUILDING_1,
    OFFICE_BUILDING_BACK_1,
    OFFICE_BUILDING_2,
    OFFICE_BUILDING_BACK_2,
    FASHION_BOUTIQUE,
    FASHION_BOUTIQUE_BACK,
    JEWELLER,
    JEWELLER_BACK,
    MUSEUM,
    MUSEUM_BACK,
    BANK,
    BANK_BACK,
    CHURCH_CATHOLIC,
    CHURCH_CATHOLIC_BACK,
    CHURCH_BAPTIST,
    CHURCH_BAPTIST_BACK,
    RESIDENTIAL_NICE,
    RESIDENTIAL_NICE_BACK,
    RESIDENTIAL_TRASHY,
    RESIDENTIAL_TRASHY_BACK,
    RESIDENTIAL_CONDEMNED,
    RESIDENTIAL_CONDEMNED_BACK,
    PAWN_SHOP,
    LOAN_SHARK,
    DISTILLERY,
    DISTILLERY_BACK,
    CASINO_EXCLUSIVE,
    CASINO_EXCLUSIVE_BACK,
    CASINO_BOAT,
    CASINO_BOAT_BACK,
    CASINO_WORN_DOWN,
    CASINO_WORN_DOWN_BACK,
    CHINESE_SEAFOOD,
    KARAOKE_BAR,
    DOJO,
    DOJO_BACK,
    KENNEL,
    KIDNAPPERS_HIDEOUT,
    PARKING_HOUSE,
    PARKING_HOUSE_BACK,
    TATTOO_PARLOR,
    SAFEHOUSE_CHINESE,
    ARMS_DEALER_1,
    GAMBLING_DEN_1,
    ARMS_DEALER_2,
    GAMBLING_DEN_2 = 86,
};
const int BUSINESS_TYPE_COUNT = 87;

// Value 49 has no type. -1 stands for "no type" wherever a type is optional.
enum ECharacterType : int
{
    GUNMAN = 0,
    HENCHMAN = 1,
    BOUNCER = 2,
    STREETGIRL = 3,
    NPCSTOREMANAGER = 4,
    PELNO = 5,
    PELNO_1 = 6,
    PELNO_2 = 7,
    TEVARO = 8,
    TUSKY = 9,
    DORSIO = 10,
    FAMILYHENCHMAN = 11,
    LAWYER = 12,
    SEDUCTRESS = 13,
    NPCBOSS = 14,
    BLACKBOSS = 15,
    CHINESEBOSS = 16,
    COLUMBIANBOSS = 17,
    JAPANESEBOSS = 18,
    JEWISHBOSS = 19,
    RUSSIANBOSS = 20,
    SICILIANBOSS = 21,
    ASSASSIN = 22,
    BOMBER = 23,
    SNIPER = 24,
    THIEF = 25,
    INFILTRATOR = 26,
    STOREMANAGER = 27,
    SUPERBOUNCER = 28,
    BODYGUARD = 29,
    BLACKWIDOW = 30,
    BAZOOKAUNIT = 31,
    NINJA = 32,
    SUPERNINJA = 33,
    BUSINESSMAN = 34,
    FAKECOP = 35,
    CHIEFOFPOLICE = 36,
    CONSTRUCTIONWORKER = 37,
    HOODLUM = 38,
    HOODLUMLEADER = 39,
    SECURITYGUARD = 40,
    STREETCOP = 41,
    FBIAGENT = 42,
    PRIEST = 43,
    BLACKPRIEST = 44,
    RECEPTIONIST = 45,
    HEAVYSTOREMANAGER = 46,
    CIVILIAN_FEMALE = 47,
    CIVILIAN_MALE = 48,
    PROSPECT = 50,
    NEWSPAPERBOY = 51,
    SPOUSE = 52,
    SPOUSESEDUCTIVE = 53,
    SPOUSEINTELLECTUAL = 54,
    SPOUSESPORTY = 55,
    BOYLAWYER = 56,
    GIRLSEDUCTRESS = 57,
    BOYENFORCER = 58,
    DISTILLER = 59,
    CROUPIER = 60,
    DANCER = 61,
    LOANSHARK = 62,
    COLLECTER = 63,
    PROSTITUTE = 64,
};
// One past the highest value.
const int CHARACTER_TYPE_COUNT = 65;

// A character's action state; the value is the position in the name table.
enum class ECharacterState : int
{
    NONE = 0,
    WALKING,
    RUNNING,
    IDLING,
    CARRYING,
    DYING,
    DANCING,
    DISSOLVING,
    ATTACKING,
    WORKING,
    INOFFICE,
    SITTING_DOWN,
    STANDING_UP,
    PLACING_BOMB,
    DISARMING_BOMB,
    REVEALING_MOLE,
    STEALING,
    SNEAKING,
    NOTING,
    SEDUCING,
    TAKING_IDENTITY,
    CARRYING_MONEY,
    RELOADING,
    HEALING,
    BLESSING,
    CURSING,
    TALKING,
    READING_NEWSPAPER,
    PICKING_LOCK = 28,
};
const int CHARACTER_STATE_COUNT = 29;

// Animation states have no enumeration of their own: a state is its position in
// the name table, from 0 ("nostate"); the count is the "not found" answer.
const int ANIMATION_STATE_COUNT = 93;

EVehicleType GetVehicleType(const std::string& name);        // VEHICLE_TYPE_COUNT when unknown
const char* GetVehicleTypeName(EVehicleType type);
ECharacterType GetCharacterType(const std::string& name);    // -1 when unknown
const char* GetCharacterTypeName(ECharacterType type);
EBusinessType GetBusinessType(const std::string& name);      // -1 when unknown
EBuildingType GetBuildingTypeByName(const std::string& name); // NONE (-1) when unknown
const char* GetBuildingTypeName(EBuildingType type);
EBusinessKind GetBusinessKindByName(const std::string& name); // GENERAL when unknown
const char* GetBusinessKindName(EBusinessKind kind);
int GetAnimationState(const std::string& name);              // ANIMATION_STATE_COUNT when unknown
// Callers pass 0 to 28; any other value gives "".
const char* GetCharacterStateName(ECharacterState state);
// The super units: ASSASSIN (22) to FAKECOP (35).
bool IsSuperUnitType(ECharacterType type);

// Whether the two words are the same but for the case of their letters.
bool SameWordIgnoringCase(const std::string& a, const char* b);
