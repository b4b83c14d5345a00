/*
 * Fills one global table of tuning records, one per character type, from ini files and answers
 * bounded lookups on it. Loading reads the shared multipliers first and then each type in turn;
 * every key has a default, so an incomplete file still gives a full record. The type files stay
 * open after loading, with their handles in the records, until unloading closes them. Weapon names
 * in the files become ids through a fixed name table, whose order defines the ids. Lookups outside
 * the valid range return neutral values or null instead of indexing the arrays.
 */
#include "game/characters/CharacterProperties.h"

#include <cctype>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"

// Indexed directly by character type. Callers with an unchecked number should go through
// GetCharacterProperties, which tests the range.
CharacterProperties gCharacterProperties[CHARACTER_TYPE_COUNT];

int gSittingAccuracyMultiplier = 100;
int gSittingArmorMultiplier = 100;
int gStandingArmorMultiplier = 100;
int gFortifyingAccuracyMultiplier = 100;
int gFortifyingArmorMultiplier = 100;

// File names are appended directly, so a replacement path must also end in a slash.
std::string gCharacterPropertiesFolder = "data/text/characterproperties/";

namespace
{
// The weapon names in weapon id order; the property files name weapons this way.
const char* const kWeaponNames[WEAPON_NAME_COUNT] = {
    "NONE",          "DYNAMITE",       "HANDGRENADE",      "HANDGUN",
    "HANDGUNSCOPE",  "HANDGUN2X",      "HANDGUN2XSCOPE",   "SHOTGUN",
    "SHOTGUNDOUBLEBARRELED", "TOMMYGUN", "TOMMYGUNSILENCER", "TOMMYGUN2X",
    "TOMMYGUN2XSILENCER", "BODYSACK",  "PEPPERSPRAY",      "ACIDSPRAY",
    "SUITCASE",      "SEMIHANDGUN",    "SEMIHANDGUNSCOPE", "SEMIHANDGUN2X",
    "WOODENBOX",     "MEDICKIT",       "SNIPERRIFLE",      "SNIPERRIFLESCOPE",
    "SNIPERRIFLESCOPESILENCER", "BASEBALLBAT", "BASEBALLBAT_STUN", "BASEBALLBATSPIKED",
    "BASEBALLBATSPIKED_STUN", "NEWSPAPER_MALE", "NEWSPAPER_FEMALE", "NEWSPAPER_NEWSPAPERBOY",
    "SEDUCE",        "FIST",           "FIST_STUN",        "DERRINGER",
    "BAZOOKA",       "CALCULATOR",     "UZI",              "NINJASAI",
    "NINJAFIST",     "POISON",         "GASGRENADE",       "BATON",
    "KNIFE",
};

// The list ends at the first empty key; a file cannot name more weapons.
const int kMaxWeaponKeys = 100;

// Defaults by level, lowest first, used for each stamina key that a file leaves out. They repeat
// the initial values in the record, so the two places have to be changed together.
const float kDefaultStaminaIncrease[CharacterProperties::kNumLevels] = {5, 7, 9, 11, 13, 15};
const float kDefaultStaminaDecrease[CharacterProperties::kNumLevels] = {8, 5, 3, 2, 1, 1};

bool IsLevel(int level)
{
    return level >= 0 && level < CharacterProperties::kNumLevels;
}

std::string UpperCase(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII letters.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Levels count from 0 in the code but from 1 in the files: level 2 of StaminaIncrease is read from
// StaminaIncrease3 and becomes 9 if that key is missing. With a null defaults table, every level
// uses the same fallback.
void ReadLevelKeys(VX::IniFile& ini, const char* key, float (&out)[CharacterProperties::kNumLevels],
                   const float* defaults, float fallback)
{
    for (int i = 0; i < CharacterProperties::kNumLevels; ++i)
        out[i] = ini.GetFloatValue("Levels", key + std::to_string(i + 1), defaults != nullptr ? defaults[i] : fallback);
}

// The whole-number tables have no defaults of their own; a missing key gives 0.
void ReadLevelKeys(VX::IniFile& ini, const char* key, int (&out)[CharacterProperties::kNumLevels])
{
    for (int i = 0; i < CharacterProperties::kNumLevels; ++i)
        out[i] = ini.GetIntValue("Levels", key + std::to_string(i + 1), 0);
}

void LoadType(int type)
{
    CharacterProperties& record = gCharacterProperties[type];
    const char* typeName = GetCharacterTypeName(static_cast<ECharacterType>(type));
    // A file still open from an earlier load is read again as it was.
    if (record.mIniFile == nullptr)
        record.mIniFile = VX::IniFile::Open(gCharacterPropertiesFolder + typeName + ".ini");
    // Set before the file test, so a type without a file still knows its number while its other
    // fields keep what they held.
    record.mType = type;
    if (record.mIniFile == nullptr)
        return;
    VX::IniFile& ini = *record.mIniFile;

    record.mUIName = ini.GetValue("Properties", "UIName", typeName);
    record.mHitPoints = ini.GetIntValue("Properties", "HitPoints", 100);
    record.mRecruitCost = ini.GetIntValue("Properties", "RecruitCost", 1000);
    record.mRunSpeed = ini.GetIntValue("Properties", "RunSpeed", 400);
    record.mWalkSpeed = ini.GetIntValue("Properties", "WalkSpeed", 150);
    record.mWalkDeterioratedSpeed = ini.GetIntValue("Properties", "WalkDeterioratedSpeed", 100);
    record.mVisualRange = ini.GetIntValue("Properties", "VisualRange", 50);
    // Flags are stored as numbers, and only values above zero count as true.
    record.mIsMale = ini.GetIntValue("Properties", "Male", 1) > 0;
    record.mVisibleInMinimap = ini.GetIntValue("Properties", "VisibleInMinimap", 1) > 0;
    // The key's spelling is what the shipped files use.
    record.mDeterioationLimit = ini.GetIntValue("Properties", "DeterioationLimit", 50);

    // Reset first, so that a reload from a file without the key does not keep an earlier
    // replacement.
    record.mWorkerReplacement = -1;
    const std::string replacement = ini.GetValue("Properties", "WorkerReplacement", "");
    if (!replacement.empty())
    {
        record.mWorkerReplacement = GetCharacterType(replacement);
        // An unknown name is logged and leaves -1, the same value as having no replacement.
        if (record.mWorkerReplacement == -1)
            VX::System::CPrint("Unknown worker replacment type found in %s : %s", ini.GetFileName().c_str(),
                               replacement.c_str());
    }

    // The stamina rates are read increase first, as the files list them.
    ReadLevelKeys(ini, "Accuracy", record.mAccuracy, nullptr, 100.0f);
    ReadLevelKeys(ini, "Armor", record.mArmor, nullptr, 100.0f);
    ReadLevelKeys(ini, "Loyalty", record.mLoyalty);
    ReadLevelKeys(ini, "RevealStealth", record.mRevealStealth);
    ReadLevelKeys(ini, "Stealth", record.mStealth);
    ReadLevelKeys(ini, "StealPercentage", record.mStealPercentage);
    ReadLevelKeys(ini, "StaminaIncrease", record.mStaminaIncrease, kDefaultStaminaIncrease, 0.0f);
    ReadLevelKeys(ini, "StaminaDecrease", record.mStaminaDecrease, kDefaultStaminaDecrease, 0.0f);

    // Upper-cased, then matched exactly: a trailing blank names no weapon.
    record.mAvailableWeapons.clear();
    // Keys count from 1 without gaps: with 1, 2 and 4 present, only the first two are read.
    for (int i = 1; i <= kMaxWeaponKeys; ++i)
    {
        const std::string value = ini.GetValue("AvailableWeapons", std::to_string(i), "");
        if (value.empty())
            break;
        const std::string name = UpperCase(value);
        // For example, tommygun becomes TOMMYGUN, which is entry 9 of the name table.
        const int weapon = GetWeaponIDByName(name);
        if (weapon < 0)
        {
            VX::System::CPrint("Unknown weapon '%s' found for character %s", name.c_str(), record.mUIName.c_str());
            // Unlike an empty key, an unknown name does not end the list; the weapons after it are
            // still read.
            continue;
        }
        record.mAvailableWeapons.push_back(weapon);
    }
}
} // namespace

float CharacterProperties::GetAccuracy(int level) const
{
    return IsLevel(level) ? mAccuracy[level] : 100.0f;
}

float CharacterProperties::GetArmor(int level) const
{
    return IsLevel(level) ? mArmor[level] : 100.0f;
}

int CharacterProperties::GetLoyalty(int level) const
{
    return IsLevel(level) ? mLoyalty[level] : 0;
}

int CharacterProperties::GetRevealStealth(int level) const
{
    return IsLevel(level) ? mRevealStealth[level] : 0;
}

int CharacterProperties::GetStealth(int level) const
{
    return IsLevel(level) ? mStealth[level] : 0;
}

int CharacterProperties::GetStealPercentage(int level) const
{
    return IsLevel(level) ? mStealPercentage[level] : 0;
}

float CharacterProperties::GetStaminaDecrease(int level) const
{
    return IsLevel(level) ? mStaminaDecrease[level] : 0.0f;
}

float CharacterProperties::GetStaminaIncrease(int level) const
{
    return IsLevel(level) ? mStaminaIncrease[level] : 0.0f;
}

int GetWeaponIDByName(const std::string& name)
{
    // The position in the table is the id, so moving an entry changes what the files mean. The
    // table must also fill all WEAPON_NAME_COUNT slots, since a shorter list would leave null
    // pointers that cannot be compared here.
    for (int i = 0; i < WEAPON_NAME_COUNT; ++i)
    {
        if (name == kWeaponNames[i])
            return i;
    }
    return -1;
}

const CharacterProperties* GetCharacterProperties(int type)
{
    if (type < 0 || type >= CHARACTER_TYPE_COUNT)
        return nullptr;
    // Points into the global table, so the caller must not free it, and a reload changes the
    // values behind it.
    return &gCharacterProperties[type];
}

void LoadCharacterProperties()
{
    VX::IniFile* general = VX::IniFile::Open(gCharacterPropertiesFolder + "general.ini");
    // Without general.ini the multipliers keep their current values, which are 100 on a first
    // load.
    if (general != nullptr)
    {
        gSittingAccuracyMultiplier = general->GetIntValue("Balancing", "SittingAccuracyMultiplier", 100);
        gSittingArmorMultiplier = general->GetIntValue("Balancing", "SittingArmorMultiplier", 100);
        gStandingArmorMultiplier = general->GetIntValue("Balancing", "StandingArmorMultiplier", 100);
        gFortifyingAccuracyMultiplier = general->GetIntValue("Balancing", "FortifyingAccuracyMultiplier", 100);
        gFortifyingArmorMultiplier = general->GetIntValue("Balancing", "FortifyingArmorMultiplier", 100);
        // Nothing reads from this file later, so it is closed at once, unlike the type files.
        VX::IniFile::Close(general);
    }
    for (int type = 0; type < CHARACTER_TYPE_COUNT; ++type)
        LoadType(type);
}

void UnloadCharacterProperties()
{
    for (CharacterProperties& record : gCharacterProperties)
    {
        // Records without an open file are skipped, so calling this twice, or before any load,
        // does nothing.
        if (record.mIniFile == nullptr)
            continue;
        VX::IniFile::Close(record.mIniFile);
        // Loading opens a file only when this pointer is null; left as it was, the next load would
        // read through a closed file.
        record.mIniFile = nullptr;
        record.mAvailableWeapons.clear();
    }
}
