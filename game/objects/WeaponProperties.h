#pragma once

#include <string>

class SoundSample;

namespace VX
{
class IniFile;
class RenderObject;
}

// Every weapon of the game, in the order of the weapon files' names (the
// characters' files name them the same way).
enum EWeapon : int
{
    WEAPON_NONE = 0,
    WEAPON_DYNAMITE,
    WEAPON_HANDGRENADE,
    WEAPON_HANDGUN,
    WEAPON_HANDGUNSCOPE,
    WEAPON_HANDGUN2X,
    WEAPON_HANDGUN2XSCOPE,
    WEAPON_SHOTGUN,
    WEAPON_SHOTGUNDOUBLEBARRELED,
    WEAPON_TOMMYGUN,
    WEAPON_TOMMYGUNSILENCER,
    WEAPON_TOMMYGUN2X,
    WEAPON_TOMMYGUN2XSILENCER,
    WEAPON_BODYSACK,
    WEAPON_PEPPERSPRAY,
    WEAPON_ACIDSPRAY,
    WEAPON_SUITCASE,
    WEAPON_SEMIHANDGUN,
    WEAPON_SEMIHANDGUNSCOPE,
    WEAPON_SEMIHANDGUN2X,
    WEAPON_WOODENBOX,
    WEAPON_MEDICKIT,
    WEAPON_SNIPERRIFLE,
    WEAPON_SNIPERRIFLESCOPE,
    WEAPON_SNIPERRIFLESCOPESILENCER,
    WEAPON_BASEBALLBAT,
    WEAPON_BASEBALLBAT_STUN,
    WEAPON_BASEBALLBATSPIKED,
    WEAPON_BASEBALLBATSPIKED_STUN,
    WEAPON_NEWSPAPER_MALE,
    WEAPON_NEWSPAPER_FEMALE,
    WEAPON_NEWSPAPER_NEWSPAPERBOY,
    WEAPON_SEDUCE,
    WEAPON_FIST,
    WEAPON_FIST_STUN,
    WEAPON_DERRINGER,
    WEAPON_BAZOOKA,
    WEAPON_CALCULATOR,
    WEAPON_UZI,
    WEAPON_NINJASAI,
    WEAPON_NINJAFIST,
    WEAPON_POISON,
    WEAPON_GASGRENADE,
    WEAPON_BATON,
    WEAPON_KNIFE,
    WEAPON_COUNT
};

// How an attack with a weapon is carried out. 5, 6, 7 and 14 have no name, so
// no weapon file can choose them; the attack code still knows them.
enum EWeaponType : int
{
    WEAPONTYPE_BULLET = 0,
    WEAPONTYPE_BAZOOKA = 1,
    WEAPONTYPE_DYNAMITE = 2,
    WEAPONTYPE_CLUSTERBOMB = 3,
    WEAPONTYPE_GRENADE = 4,
    WEAPONTYPE_HIT = 8,
    WEAPONTYPE_HIT_PARALYZE = 9,
    WEAPONTYPE_HIT_POISON = 10,
    WEAPONTYPE_ACIDSPRAY = 11,
    WEAPONTYPE_PEPPERSPRAY = 12,
    WEAPONTYPE_SEDUCE = 13,
    WEAPONTYPE_GASGRENADE = 15,
    WEAPONTYPE_NONE = 16,
};

// One weapon's record, read once at start-up from its ini file and read-only
// until shut-down. It owns its models, its ini file and its sound.
struct WeaponProperties
{
    float mAccuracy = 0.0f;
    float mDamage = 0.0f;
    float mRange = 0.0f;
    int mAmmoPool = 0;
    int mAmmoUsage = 0;
    int mCycles = 0;
    int mAttackState = 0;
    EWeaponType mWeaponType = WEAPONTYPE_BULLET;
    VX::RenderObject* mWeaponModel = nullptr;
    VX::RenderObject* mDisplayModel = nullptr;
    VX::RenderObject* mAttackModel = nullptr;
    VX::IniFile* mIniFile = nullptr;
    SoundSample* mSound = nullptr;
    std::string mAmmoIcon;
    int mCost = 0;
    std::string mName;
    std::string mDescName;
    std::string mUsedBy;
    std::string mDisplayAccuracy;
    std::string mDisplayRange;
    int mCategory = 0;
};

// The records of all weapons, indexed by EWeapon. NONE is never loaded: its
// numbers stay 0 (so it reads as a bullet weapon), its pointers null.
extern WeaponProperties gWeaponProperties[WEAPON_COUNT];

// The record of a weapon id; null for 0 (no weapon) and ids outside the table.
const WeaponProperties* WeaponPropertiesOf(int id);

// Where the weapon files live; tests point it at a folder of their own.
extern std::string gWeaponPropertiesFolder;

// Reads weapons 1 to 44 from "<folder><NAME>.ini". A missing file gives every
// default; missing models or sounds leave null pointers.
void LoadWeaponProperties();
// Closes the files and frees the models and sounds of weapons 1 to 44.
void FreeWeaponProperties();
// The kind of weapon a file names, in any case; an unknown name is BULLET.
EWeaponType GetWeaponType(const std::string& name);
// The file name of a weapon ("HANDGUN"); "" outside the table.
const char* GetWeaponName(int weapon);
