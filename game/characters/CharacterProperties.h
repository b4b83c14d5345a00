#pragma once

#include <string>
#include <vector>

#include "game/sim/TypeNames.h"

namespace VX
{
class IniFile;
}

// The tuning of one character type, read at start-up from its file under
// data/text/characterproperties/ and only read afterwards. A character looks
// everything up through its visual type, except the stamina tables, which go
// by its own type.
struct CharacterProperties
{
    static const int kNumLevels = 6;

    // Until the files are read a record holds the files' defaults, so that a
    // program or a test that never loads them still has sound characters.
    int mType = -1;
    std::string mUIName;
    int mHitPoints = 100;
    int mRecruitCost = 1000;
    int mRunSpeed = 400;
    int mWalkSpeed = 150;
    int mWalkDeterioratedSpeed = 100;
    int mVisualRange = 50;
    bool mIsMale = true;
    bool mVisibleInMinimap = true;
    int mWorkerReplacement = -1;
    int mDeterioationLimit = 50;
    float mAccuracy[kNumLevels] = {100, 100, 100, 100, 100, 100};
    float mArmor[kNumLevels] = {100, 100, 100, 100, 100, 100};
    int mLoyalty[kNumLevels] = {};
    int mRevealStealth[kNumLevels] = {};
    int mStealth[kNumLevels] = {};
    int mStealPercentage[kNumLevels] = {};
    float mStaminaDecrease[kNumLevels] = {8, 5, 3, 2, 1, 1};
    float mStaminaIncrease[kNumLevels] = {5, 7, 9, 11, 13, 15};
    std::vector<int> mAvailableWeapons;
    // Kept open for the unit classes that read their Specials keys from it.
    VX::IniFile* mIniFile = nullptr;

    // The level tables, bounded: a level outside 0 to 5 reads 100 for accuracy
    // and armour and 0 for the others.
    float GetAccuracy(int level) const;
    float GetArmor(int level) const;
    int GetLoyalty(int level) const;
    int GetRevealStealth(int level) const;
    int GetStealth(int level) const;
    int GetStealPercentage(int level) const;
    float GetStaminaDecrease(int level) const;
    float GetStaminaIncrease(int level) const;
};

extern CharacterProperties gCharacterProperties[CHARACTER_TYPE_COUNT];

// Percentages from general.ini, 100 when missing.
extern int gSittingAccuracyMultiplier;
extern int gSittingArmorMultiplier;
extern int gStandingArmorMultiplier;
extern int gFortifyingAccuracyMultiplier;
extern int gFortifyingArmorMultiplier;

// The folder the property files are read from; tests point it elsewhere.
extern std::string gCharacterPropertiesFolder;

// Reads general.ini and the 65 type files; files still open from an earlier
// load are reused.
void LoadCharacterProperties();
// Closes the type files and empties the weapon lists; the other values stay.
void UnloadCharacterProperties();
// The record of a type, null outside 0 to 64 (ids from orders, files and
// scripts must not index the table unchecked).
const CharacterProperties* GetCharacterProperties(int type);
// The weapon id of an upper-case weapon name, -1 when no weapon has that name.
int GetWeaponIDByName(const std::string& name);
const int WEAPON_NAME_COUNT = 45;
