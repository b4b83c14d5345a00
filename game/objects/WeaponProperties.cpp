/*
 * Fills a global table with one record per weapon from ini files and looks weapons and attack
 * types up by number or name. LoadWeaponProperties runs LoadWeapon for each id above 0, which
 * reads the values, then the models, then the sound. The id indexes both the records and the file
 * names, so the name list must keep the order of EWeapon. Loading overwrites the model and sound
 * pointers, so FreeWeaponProperties has to run before a second load.
 */
#include "game/objects/WeaponProperties.h"

#include <cctype>

#include "engine/core/IniFile.h"
#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "engine/render/VXO.h"
#include "game/sim/TypeNames.h"

WeaponProperties gWeaponProperties[WEAPON_COUNT];

// Id 0 is refused here although it has a record, so callers can treat null as having no weapon.
// GetWeaponName does accept 0.
const WeaponProperties* WeaponPropertiesOf(int id)
{
    return id > 0 && id < WEAPON_COUNT ? &gWeaponProperties[id] : nullptr;
}
// File names are appended directly, so the folder must end with a slash.
std::string gWeaponPropertiesFolder = "data/text/weaponproperties/";

namespace
{
const char* const kModelFolder = "data/models/general/items/";

// The file names, in weapon order; the characters' files use the same names.
const char* const kWeaponNames[WEAPON_COUNT] = {
    "NONE",
    "DYNAMITE",
    "HANDGRENADE",
    "HANDGUN",
    "HANDGUNSCOPE",
    "HANDGUN2X",
    "HANDGUN2XSCOPE",
    "SHOTGUN",
    "SHOTGUNDOUBLEBARRELED",
    "TOMMYGUN",
    "TOMMYGUNSILENCER",
    "TOMMYGUN2X",
    "TOMMYGUN2XSILENCER",
    "BODYSACK",
    "PEPPERSPRAY",
    "ACIDSPRAY",
    "SUITCASE",
    "SEMIHANDGUN",
    "SEMIHANDGUNSCOPE",
    "SEMIHANDGUN2X",
    "WOODENBOX",
    "MEDICKIT",
    "SNIPERRIFLE",
    "SNIPERRIFLESCOPE",
    "SNIPERRIFLESCOPESILENCER",
    "BASEBALLBAT",
    "BASEBALLBAT_STUN",
    "BASEBALLBATSPIKED",
    "BASEBALLBATSPIKED_STUN",
    "NEWSPAPER_MALE",
    "NEWSPAPER_FEMALE",
    "NEWSPAPER_NEWSPAPERBOY",
    "SEDUCE",
    "FIST",
    "FIST_STUN",
    "DERRINGER",
    "BAZOOKA",
    "CALCULATOR",
    "UZI",
    "NINJASAI",
    "NINJAFIST",
    "POISON",
    "GASGRENADE",
    "BATON",
    "KNIFE",
};

struct TypeName
{
    const char* mName;
    EWeaponType mType;
};

// The names must be upper case, because GetWeaponType converts its input to upper case before
// comparing.
const TypeName kTypeNames[] = {
    {"BULLET", WEAPONTYPE_BULLET},
    {"BAZOOKA", WEAPONTYPE_BAZOOKA},
    {"DYNAMITE", WEAPONTYPE_DYNAMITE},
    {"CLUSTERBOMB", WEAPONTYPE_CLUSTERBOMB},
    {"GRENADE", WEAPONTYPE_GRENADE},
    {"HIT", WEAPONTYPE_HIT},
    {"HIT_PARALYZE", WEAPONTYPE_HIT_PARALYZE},
    {"HIT_POISON", WEAPONTYPE_HIT_POISON},
    {"ACIDSPRAY", WEAPONTYPE_ACIDSPRAY},
    {"PEPPERSPRAY", WEAPONTYPE_PEPPERSPRAY},
    {"SEDUCE", WEAPONTYPE_SEDUCE},
    {"GASGRENADE", WEAPONTYPE_GASGRENADE},
    {"NONE", WEAPONTYPE_NONE},
};

// Display texts with blanks are written in quotes; the quotes are not shown.
std::string Text(VX::IniFile& ini, const char* section, const char* key, const char* fallback)
{
    std::string value = ini.GetValue(section, key, fallback);
    // The length check keeps a lone quote character from counting as both the opening and the
    // closing one. A quoted "Tommy Gun" of 11 characters becomes the 9 between the quotes; only
    // one pair is removed.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

// The named part of a model file, handed to the renderer; null without it.
VX::RenderObject* TakePart(VX::VXO& model, const char* part)
{
    VX::RenderObject* object = model.MakeRenderObject(part, nullptr);
    if (object != nullptr)
        object->Upload(false, false);
    return object;
}

// The two paths are handled independently: an empty one is skipped silently, and one that fails to
// load is reported and leaves its pointers as they were. A file that loads without an "attack"
// part gives a null attack model, which WeaponRegistry tests for.
void LoadModels(WeaponProperties& record, const std::string& object, const std::string& display)
{
    if (!object.empty())
    {
        const std::string path = kModelFolder + object;
        VX::VXO* model = VX::VXO::Load(path.c_str(), nullptr);
        if (model == nullptr)
            VX::System::CPrint("Error loading %s", path.c_str());
        else
        {
            // The parts are taken before the file's model is deleted; the record keeps them until
            // FreeWeaponProperties.
            record.mWeaponModel = TakePart(*model, "weapon");
            record.mAttackModel = TakePart(*model, "attack");
            delete model;
        }
    }
    if (!display.empty())
    {
        const std::string path = kModelFolder + display;
        VX::VXO* model = VX::VXO::Load(path.c_str(), nullptr);
        if (model == nullptr)
            VX::System::CPrint("Error loading %s", path.c_str());
        else
        {
            // Loading the file again, even when both paths are equal, gives the display its own
            // render object, so each pointer can be deleted separately.
            record.mDisplayModel = TakePart(*model, "weapon");
            delete model;
        }
    }
}

void LoadWeapon(int weapon)
{
    WeaponProperties& record = gWeaponProperties[weapon];
    // The file stays open in the record after loading, and an already open one is reused.
    if (record.mIniFile == nullptr)
        record.mIniFile = VX::IniFile::Open(gWeaponPropertiesFolder + kWeaponNames[weapon] + ".ini", false);
    VX::IniFile& ini = *record.mIniFile;

    // The keys in the order the files have always been read in.
    record.mAccuracy = ini.GetFloatValue("Properties", "Accuracy", 0.0f);
    record.mDamage = ini.GetFloatValue("Properties", "Damage", 10.0f);
    record.mRange = ini.GetFloatValue("Properties", "Range", 100.0f);
    record.mWeaponType = GetWeaponType(ini.GetValue("Properties", "WeaponType", "BULLET"));
    record.mAmmoPool = ini.GetIntValue("Properties", "AmmoPool", 0);
    record.mAmmoUsage = ini.GetIntValue("Properties", "AmmoUsage", 1);
    record.mCost = ini.GetIntValue("Properties", "Cost", 0);
    record.mCycles = ini.GetIntValue("Properties", "Cycles", 6);
    record.mAttackState = GetAnimationState(ini.GetValue("Properties", "AttackState", "ATTACK"));
    record.mName = Text(ini, "Display", "Name", "N/A");
    record.mDescName = Text(ini, "Display", "DescName", "N/A");
    record.mUsedBy = Text(ini, "Display", "UsedBy", "N/A");
    record.mDisplayAccuracy = Text(ini, "Display", "Accuracy", "N/A");
    record.mDisplayRange = Text(ini, "Display", "Range", "N/A");
    record.mCategory = ini.GetIntValue("Display", "Category", 0);
    record.mAmmoIcon = Text(ini, "Properties", "AmmoIcon", "");
    const std::string object = Text(ini, "Properties", "Object", "");
    // The weapon's own model file is the fallback for the display, so the object path has to be
    // read first.
    const std::string display = Text(ini, "Display", "Object", object.c_str());
    LoadModels(record, object, display);

    const std::string sound = Text(ini, "Sound", "File", "");
    if (!sound.empty())
    {
        record.mSound = Sound::LoadSound(sound.c_str(), true);
        // Without a sound system a null sound is expected, so the message appears only when sound
        // is available.
        if (record.mSound == nullptr && Sound::IsAvailable())
            VX::System::CPrint("Error loading weapon sound '%s'", sound.c_str());
    }
}
} // namespace

void LoadWeaponProperties()
{
    for (int weapon = WEAPON_NONE + 1; weapon < WEAPON_COUNT; ++weapon)
        LoadWeapon(weapon);
}

// Pointers are cleared after release so that no record refers to freed objects and the next load
// opens its file again. Numbers and texts keep their last values. Objects that borrow an attack
// model must not draw after this.
void FreeWeaponProperties()
{
    for (int weapon = WEAPON_NONE + 1; weapon < WEAPON_COUNT; ++weapon)
    {
        WeaponProperties& record = gWeaponProperties[weapon];
        VX::IniFile::Close(record.mIniFile);
        record.mIniFile = nullptr;
        delete record.mWeaponModel;
        record.mWeaponModel = nullptr;
        delete record.mDisplayModel;
        record.mDisplayModel = nullptr;
        delete record.mAttackModel;
        record.mAttackModel = nullptr;
        Sound::FreeSound(record.mSound);
        record.mSound = nullptr;
    }
}

EWeaponType GetWeaponType(const std::string& name)
{
    std::string upper = name;
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF, which a plain char can hold.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The whole name has to match: "hit_poison" finds HIT_POISON, but a name with a leading blank
    // falls through to BULLET.
    for (const TypeName& entry : kTypeNames)
    {
        if (upper == entry.mName)
            return entry.mType;
    }
    return WEAPONTYPE_BULLET;
}

// Id 0 yields "NONE", which lets WeaponRegistry::GetWeapon find it by name like the others.
const char* GetWeaponName(int weapon)
{
    return weapon >= 0 && weapon < WEAPON_COUNT ? kWeaponNames[weapon] : "";
}
