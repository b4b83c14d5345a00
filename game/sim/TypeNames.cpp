/*
 * Turns words into type numbers and back by scanning constant tables from the top. The type and
 * kind tables pair each word with an explicit number, which ValueOf reads one way and NameOf the
 * other; the animation and character states are bare word lists in which the position is the
 * number. Name lookups all end in SameWordIgnoringCase, and the public ones choose the table, the
 * answer for an unknown word and the enumeration to cast to. Nothing here changes at run time, so
 * no call has to come before another.
 */
#include "game/sim/TypeNames.h"

#include <cctype>
#include <cstddef>

namespace
{

// The stored spelling is what value lookups return: "viper" turned into its number and back comes
// out as "VIPER".
struct NameEntry
{
    const char* mName;
    int mValue;
};


// Taking the table as an array reference lets N come from its declaration, so an added row is
// searched without touching this code. notFound is handed back unchanged; whether it can be told
// from a real value is up to the caller's choice.
template <size_t N>
int ValueOf(const NameEntry (&table)[N], const std::string& name, int notFound)
{
    for (const NameEntry& entry : table)
        if (SameWordIgnoringCase(name, entry.mName))
            return entry.mValue;
    return notFound;
}

// Searches for the value instead of indexing, so gaps, negative numbers and unordered rows all
// work: 8 in kCharacterTypes is found at "TEVARO", well below "COLLECTER" with 63.
template <size_t N>
const char* NameOf(const NameEntry (&table)[N], int value)
{
    for (const NameEntry& entry : table)
        if (entry.mValue == value)
            return entry.mName;
    // An empty string rather than null, so the result can be printed without a check. Character
    // type 49 ends here.
    return "";
}

// For the tables without numbers: the index of the first matching word is the answer, and a miss
// gives N, one past the last valid index.
template <size_t N>
int PositionOf(const char* const (&table)[N], const std::string& name)
{
    for (size_t i = 0; i < N; ++i)
        if (SameWordIgnoringCase(name, table[i]))
            return static_cast<int>(i);
    return static_cast<int>(N);
}

// An unknown vehicle name is answered with VEHICLE_TYPE_COUNT, so that count has to stay clear of
// every value used in these rows.
const NameEntry kVehicleTypes[] = {
    {"TOWNCAR", 0},
    {"HUMVEE", 1},
    {"VIPER", 2},
    {"CHRYSLER", 3},
    {"TRUCK", 4},
    {"MINI", 5},
    {"POLICE", 6},
};

// The numbers repeat EBusinessKind by hand and the build compares only the row count, so a
// renumbering has to be made in both places.
const NameEntry kBusinessKinds[] = {
    {"GENERAL", 0},
    {"SAFEHOUSE", 1},
    {"RESTAURANT", 2},
    {"FACTORY", 3},
    {"CHURCH", 4},
    {"RESIDENTIAL", 5},
    {"ARMSDEALER", 6},
    {"DEMOLISHED", 7},
    {"POLICESTATION", 8},
    {"BANK", 9},
    {"MUSEUM", 10},
    {"PARKING", 11},
};

// The values jump from -1 to 1. No row has 0, so GetBuildingTypeName gives "" for it.
const NameEntry kBuildingTypes[] = {
    {"NONE", -1},
    {"CONSTRUCTION_COMPANY", 1},
    {"DEMOLISHED_2X4", 2},
    {"DEMOLISHED_3X2", 3},
    {"DEMOLISHED_3X3", 4},
    {"DEMOLISHED_3X4", 5},
    {"DEMOLISHED_3X5", 6},
    {"DEMOLISHED_4X4", 7},
    {"DISTILLERY", 8},
    {"POLICESTATION", 9},
    {"TESTBUILDING", 10},
    {"HOTEL_EXCLUSIVE", 11},
    {"HOTEL_WORN_DOWN", 12},
    {"IMPORT_EXPORT", 13},
    {"WAREHOUSE_1", 14},
    {"WAREHOUSE_2", 15},
    {"RESTAURANT_GIANT", 16},
    {"RESTAURANT_1", 17},
    {"RESTAURANT_2", 18},
    {"RESTAURANT_3", 19},
    {"OFFICE_BUILDING_1", 20},
    {"OFFICE_BUILDING_2", 21},
    {"FASHION_BOUTIQUE", 22},
    {"JEWELLER", 23},
    {"MUSEUM", 24},
    {"BANK", 25},
    {"CHURCH_CATHOLIC", 26},
    {"CHURCH_BAPTIST", 27},
    {"RESIDENTIAL_NICE", 28},
    {"RESIDENTIAL_TRASHY", 29},
    {"RESIDENTIAL_CONDEMNED", 30},
    {"PAWN_SHOP", 31},
    {"ARMSDEALER_1", 32},
    {"ARMSDEALER_2", 33},
    {"GARAGE", 34},
    {"SAFEHOUSE_1", 35},
    {"SAFEHOUSE_2", 36},
    {"SAFEHOUSE_3", 37},
    {"CASINO_EXCLUSIVE", 38},
    {"CASINO_BOAT", 39},
    {"CASINO_WORN_DOWN", 40},
    {"CHINESE_SEAFOOD", 41},
    {"DOJO", 42},
    {"KENNEL", 43},
    {"PARKING_HOUSE", 44},
    {"TATTOO_PARLOR", 45},
};

// Shares words with kBuildingTypes under other numbers: "GARAGE" is 0 here and 34 there, "BANK" 51
// and 25. Others differ slightly in spelling, as "ARMS_DEALER_1" here and "ARMSDEALER_1" there, so
// a word has to be looked up in the right table.
const NameEntry kBusinessTypes[] = {
    {"GARAGE", 0},
    {"GARAGE_BACK", 1},
    {"POLICESTATION_FRONT", 2},
    {"POLICESTATION_BACK", 3},
    {"DEMOLISHED_2X4_FRONT", 4},
    {"DEMOLISHED_2X4_BACK", 5},
    {"DEMOLISHED_3X2_FRONT", 6},
    {"DEMOLISHED_3X2_BACK", 7},
    {"DEMOLISHED_3X3_FRONT", 8},
    {"DEMOLISHED_3X3_BACK", 9},
    {"DEMOLISHED_3X4_FRONT", 10},
    {"DEMOLISHED_3X4_BACK", 11},
    {"DEMOLISHED_3X5_FRONT", 12},
    {"DEMOLISHED_3X5_BACK", 13},
    {"DEMOLISHED_4X4_FRONT", 14},
    {"DEMOLISHED_4X4_BACK", 15},
    {"TESTBUILDING_FRONT", 16},
    {"TESTBUILDING_BACK", 17},
    {"RESTAURANT_1", 18},
    {"SPEAK_EASY_1", 19},
    {"RESTAURANT_2", 20},
    {"SPEAK_EASY_2", 21},
    {"RESTAURANT_3", 22},
    {"SAFEHOUSE_1", 23},
    {"SAFEHOUSE_BACK_1", 24},
    {"SAFEHOUSE_2", 25},
    {"SAFEHOUSE_BACK_2", 26},
    {"SAFEHOUSE_3", 27},
    {"SAFEHOUSE_BACK_3", 28},
    {"HOTEL_EXCLUSIVE", 29},
    {"BROTHEL_EXCLUSIVE", 30},
    {"HOTEL_WORN_DOWN", 31},
    {"BROTHEL_WORN_DOWN", 32},
    {"IMPORT_EXPORT", 33},
    {"IMPORT_EXPORT_BACK", 34},
    {"WAREHOUSE_1", 35},
    {"WAREHOUSE_BACK_1", 36},
    {"WAREHOUSE_2", 37},
    {"WAREHOUSE_BACK_2", 38},
    {"RESTAURANT_GIANT", 39},
    {"RESTAURANT_GIANT_BACK", 40},
    {"OFFICE_BUILDING_1", 41},
    {"OFFICE_BUILDING_BACK_1", 42},
    {"OFFICE_BUILDING_2", 43},
    {"OFFICE_BUILDING_BACK_2", 44},
    {"FASHION_BOUTIQUE", 45},
    {"FASHION_BOUTIQUE_BACK", 46},
    {"JEWELLER", 47},
    {"JEWELLER_BACK", 48},
    {"MUSEUM", 49},
    {"MUSEUM_BACK", 50},
    {"BANK", 51},
    {"BANK_BACK", 52},
    {"CHURCH_CATHOLIC", 53},
    {"CHURCH_CATHOLIC_BACK", 54},
    {"CHURCH_BAPTIST", 55},
    {"CHURCH_BAPTIST_BACK", 56},
    {"RESIDENTIAL_NICE", 57},
    {"RESIDENTIAL_NICE_BACK", 58},
    {"RESIDENTIAL_TRASHY", 59},
    {"RESIDENTIAL_TRASHY_BACK", 60},
    {"RESIDENTIAL_CONDEMNED", 61},
    {"RESIDENTIAL_CONDEMNED_BACK", 62},
    {"PAWN_SHOP", 63},
    {"LOAN_SHARK", 64},
    {"DISTILLERY", 65},
    {"DISTILLERY_BACK", 66},
    {"CASINO_EXCLUSIVE", 67},
    {"CASINO_EXCLUSIVE_BACK", 68},
    {"CASINO_BOAT", 69},
    {"CASINO_BOAT_BACK", 70},
    {"CASINO_WORN_DOWN", 71},
    {"CASINO_WORN_DOWN_BACK", 72},
    {"CHINESE_SEAFOOD", 73},
    {"KARAOKE_BAR", 74},
    {"DOJO", 75},
    {"DOJO_BACK", 76},
    {"KENNEL", 77},
    {"KIDNAPPERS_HIDEOUT", 78},
    {"PARKING_HOUSE", 79},
    {"PARKING_HOUSE_BACK", 80},
    {"TATTOO_PARLOR", 81},
    {"SAFEHOUSE_CHINESE", 82},
    {"ARMS_DEALER_1", 83},
    {"GAMBLING_DEN_1", 84},
    {"ARMS_DEALER_2", 85},
    {"GAMBLING_DEN_2", 86},
};

// Not in value order: the order decides which spelling a value lookup finds
// first, and "ASSASSIN" is listed twice as the data has always had it.
const NameEntry kCharacterTypes[] = {
    {"GUNMAN", 0},
    {"HENCHMAN", 1},
    {"BOUNCER", 2},
    {"STREETGIRL", 3},
    {"NPCSTOREMANAGER", 4},
    {"PELNO", 5},
    {"PELNO_1", 6},
    {"PELNO_2", 7},
    {"FAMILYHENCHMAN", 11},
    {"LAWYER", 12},
    {"SEDUCTRESS", 13},
    {"NPCBOSS", 14},
    {"ASSASSIN", 22},
    {"BOMBER", 23},
    {"SNIPER", 24},
    {"THIEF", 25},
    {"INFILTRATOR", 26},
    {"STOREMANAGER", 27},
    {"CHIEFOFPOLICE", 36},
    {"CONSTRUCTIONWORKER", 37},
    {"HOODLUM", 38},
    {"HOODLUMLEADER", 39},
    {"STREETCOP", 41},
    {"FBIAGENT", 42},
    {"PRIEST", 43},
    {"CIVILIAN_FEMALE", 47},
    {"CIVILIAN_MALE", 48},
    {"PROSPECT", 50},
    {"NEWSPAPERBOY", 51},
    {"SPOUSE", 52},
    {"BOYLAWYER", 56},
    {"GIRLSEDUCTRESS", 57},
    {"BOYENFORCER", 58},
    {"DISTILLER", 59},
    {"CROUPIER", 60},
    {"DANCER", 61},
    {"LOANSHARK", 62},
    {"COLLECTER", 63},
    {"SUPERBOUNCER", 28},
    {"BODYGUARD", 29},
    {"BLACKWIDOW", 30},
    {"BAZOOKAUNIT", 31},
    {"NINJA", 32},
    {"TEVARO", 8},
    {"TUSKY", 9},
    {"DORSIO", 10},
    {"BLACKBOSS", 15},
    {"CHINESEBOSS", 16},
    {"COLUMBIANBOSS", 17},
    {"JAPANESEBOSS", 18},
    {"JEWISHBOSS", 19},
    {"RUSSIANBOSS", 20},
    {"SICILIANBOSS", 21},
    {"ASSASSIN", 22},
    {"BUSINESSMAN", 34},
    {"SPOUSESEDUCTIVE", 53},
    {"SPOUSEINTELLECTUAL", 54},
    {"SPOUSESPORTY", 55},
    {"SUPERNINJA", 33},
    {"BLACKPRIEST", 44},
    {"RECEPTIONIST", 45},
    {"HEAVYSTOREMANAGER", 46},
    {"PROSTITUTE", 64},
    {"SECURITYGUARD", 40},
    {"FAKECOP", 35},
};

// The order is the numbering: "nostate" is 0, "IDLE" 1, "WALK" 3, "DIE" 7. Inserting a word
// renumbers all that follow it, while one added at the end moves only the count, and with it the
// "not found" answer.
const char* const kAnimationStates[] = {
    "nostate", "IDLE", "IDLE2", "WALK", "WALK2", "RUN", "RUN2", "DIE", "FAINT", "IDLE_SACK", "IN_OFFICE",
    "WORK", "WORK_GENERAL", "WORK_NOTES", "ATTACK", "ATTACK_RELOAD", "SHOOTHANDGUN", "SHOOTHANDGUN_RELOAD",
    "SHOOTMACHINEGUN", "SHOOTMACHINEGUN_RELOAD", "SHOOT2MACHINEGUN", "SHOOT2MACHINEGUN_RELOAD",
    "SHOOT2HANDGUN", "SHOOT2HANDGUN_RELOAD", "SHOOTSHOTGUN", "SHOOTSHOTGUN_RELOAD", "ACIDSPRAY",
    "ACIDSPRAY_RELOAD", "SHOOTSNIPERRIFLE", "SHOOTSNIPERRIFLE_RELOAD", "HANDS", "BAT", "SEDUCE", "THROW",
    "THROW_RELOAD", "THROW_SITTING", "THROW_RELOAD_SITTING", "IDLE_SITTING", "IDLE2_SITTING", "DIE_SITTING",
    "HEAL_SITTING", "ATTACK_SITTING", "ATTACK_RELOAD_SITTING", "SHOOTHANDGUN_SITTING",
    "SHOOTHANDGUN_RELOAD_SITTING", "SHOOT2HANDGUN_SITTING", "SHOOT2HANDGUN_RELOAD_SITTING",
    "SHOOTMACHINEGUN_SITTING", "SHOOTMACHINEGUN_RELOAD_SITTING", "SHOOT2MACHINEGUN_SITTING",
    "SHOOT2MACHINEGUN_RELOAD_SITTING", "SHOOTSHOTGUN_SITTING", "SHOOTSHOTGUN_RELOAD_SITTING",
    "IDLE_DETERIORATED", "BAT_DETERIORATED", "ATTACK_DETERIORATED", "ATTACK_RELOAD_DETERIORATED",
    "SHOOTHANDGUN_DETERIORATED", "SHOOTHANDGUN_RELOAD_DETERIORATED", "SHOOTMACHINEGUN_DETERIORATED",
    "SHOOTMACHINEGUN_RELOAD_DETERIORATED", "SHOOTSHOTGUN_DETERIORATED", "SHOOTSHOTGUN_RELOAD_DETERIORATED",
    "WALK_DETERIORATED", "IDLE_SITTING_DETERIORATED", "ATTACK_SITTING_DETERIORATED",
    "ATTACK_RELOAD_SITTING_DETERIORATED", "SHOOTHANDGUN_SITTING_DETERIORATED",
    "SHOOTHANDGUN_RELOAD_SITTING_DETERIORATED", "SHOOTMACHINEGUN_SITTING_DETERIORATED",
    "SHOOTMACHINEGUN_RELOAD_SITTING_DETERIORATED", "SHOOTSHOTGUN_SITTING_DETERIORATED",
    "SHOOTSHOTGUN_RELOAD_SITTING_DETERIORATED", "SIT_DOWN", "STAND_UP", "CARRY", "DANCE", "DISSOLVE",
    "TAKE_IDENTITY", "CARRY_MONEY", "REVEAL_MOLE", "PLACE_BOMB", "DISARM_BOMB", "STEAL", "PICK_LOCK",
    "PICKPOCKET", "HEAL", "BLESS", "CURSE", "CONVERT", "TALK", "IDLE_WINDOW", "IDLE_NEWSPAPER",
};

// Has to follow ECharacterState entry by entry, because GetCharacterStateName uses the enumerator
// as the index: RUNNING is 2 and finds the third word.
const char* const kCharacterStates[] = {
    "NONE", "WALKING", "RUNNING", "IDLING", "CARRYING", "DYING", "DANCING", "DISSOLVING", "ATTACKING",
    "WORKING", "INOFFICE", "SITTING_DOWN", "STANDING_UP", "PLACING_BOMB", "DISARMING_BOMB", "REVEALING_MOLE",
    "STEALING", "SNEAKING", "NOTING", "SEDUCING", "TAKING_IDENTITY", "CARRYING_MONEY", "RELOADING", "HEALING",
    "BLESSING", "CURSING", "TALKING", "READING_NEWSPAPER", "PICKING_LOCK",
};

// These stop the build when a table and its count drift apart, but they compare only the number of
// rows: two swapped words still compile. The last one also keeps the range test in
// GetCharacterStateName true to the array it guards.
static_assert(sizeof(kVehicleTypes) / sizeof(kVehicleTypes[0]) == VEHICLE_TYPE_COUNT, "vehicle table");
static_assert(sizeof(kBusinessKinds) / sizeof(kBusinessKinds[0]) == BUSINESS_KIND_COUNT, "business kind table");
static_assert(sizeof(kBuildingTypes) / sizeof(kBuildingTypes[0]) == BUILDING_TYPE_COUNT, "building table");
static_assert(sizeof(kBusinessTypes) / sizeof(kBusinessTypes[0]) == BUSINESS_TYPE_COUNT, "business table");
static_assert(sizeof(kAnimationStates) / sizeof(kAnimationStates[0]) == ANIMATION_STATE_COUNT, "animation table");
static_assert(sizeof(kCharacterStates) / sizeof(kCharacterStates[0]) == CHARACTER_STATE_COUNT, "state table");

} // namespace

// Walks both words in step until one ends or two letters differ. b must be a terminated string,
// not null. Nothing is trimmed, so "BANK " with a trailing space does not match "BANK".
bool SameWordIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
    {
        // std::tolower takes only unsigned char values and EOF. Where char is signed, a byte above
        // 127 would reach it as a negative number without the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Both words must end together, or a prefix would pass: "BAT" against "BAT_DETERIORATED"
    // leaves the loop at i = 3 with a used up but b[3] still '_', which gives false.
    return i == a.size() && b[i] == '\0';
}

EVehicleType GetVehicleType(const std::string& name)
{
    // The fallback 7 is no enumerator, but the enumeration's fixed int type can hold it.
    return static_cast<EVehicleType>(ValueOf(kVehicleTypes, name, VEHICLE_TYPE_COUNT));
}

const char* GetVehicleTypeName(EVehicleType type)
{
    return NameOf(kVehicleTypes, type);
}

ECharacterType GetCharacterType(const std::string& name)
{
    // 0 could not serve as the fallback here, as it is GUNMAN.
    return static_cast<ECharacterType>(ValueOf(kCharacterTypes, name, -1));
}

const char* GetCharacterTypeName(ECharacterType type)
{
    return NameOf(kCharacterTypes, type);
}

EBusinessType GetBusinessType(const std::string& name)
{
    return static_cast<EBusinessType>(ValueOf(kBusinessTypes, name, -1));
}

EBuildingType GetBuildingTypeByName(const std::string& name)
{
    // The word "NONE" and an unknown word give the same result, so a caller that must report a
    // miss has to look at the name too.
    return static_cast<EBuildingType>(ValueOf(kBuildingTypes, name, static_cast<int>(EBuildingType::NONE)));
}

const char* GetBuildingTypeName(EBuildingType type)
{
    // Scoped enumerations do not convert to int by themselves, unlike the vehicle and character
    // types above.
    return NameOf(kBuildingTypes, static_cast<int>(type));
}

EBusinessKind GetBusinessKindByName(const std::string& name)
{
    // The fallback is a real kind: "GENERAL" and a misspelt word both give 0.
    return static_cast<EBusinessKind>(ValueOf(kBusinessKinds, name, static_cast<int>(EBusinessKind::GENERAL)));
}

const char* GetBusinessKindName(EBusinessKind kind)
{
    return NameOf(kBusinessKinds, static_cast<int>(kind));
}

int GetAnimationState(const std::string& name)
{
    // "walk" gives 3; an unknown name gives 93, which is not a valid index into the table.
    return PositionOf(kAnimationStates, name);
}

const char* GetCharacterStateName(ECharacterState state)
{
    int index = static_cast<int>(state);
    // This lookup indexes the table directly, so a value outside 0 to 28 must be turned away
    // before the array is read.
    if (index < 0 || index >= CHARACTER_STATE_COUNT)
        return "";
    return kCharacterStates[index];
}

// Rests on the enumeration's numbers, not on table order: STOREMANAGER (27) counts, SICILIANBOSS
// (21) and -1 do not. Giving a type a number inside the range makes it a super unit.
bool IsSuperUnitType(ECharacterType type)
{
    return type >= ASSASSIN && type <= FAKECOP;
}
