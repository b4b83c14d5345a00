/*
 * Turns a key code into the index of a game action and queues the command text bound to the same
 * key, if there is one. The constant rows supply names, groups and default keys; Init copies them
 * into the bindings, a profile load fills in the current keys and shortcuts, and lookups scan
 * those live bindings. Init has to run first, since it brings in the groups and clears the current
 * keys, so running it after a load would unbind everything. Loading and saving do nothing without
 * a profile.
 */
#include "game/core/KeyBindingTable.h"

#include <cstdio>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"

KeyBindingTable gKeyBindingTable;

namespace
{
const int kTextCategoryInterface = 7;

struct ActionRow
{
    // Doubles as the entry name in the profile's KeyConfig section, so renaming a row orphans the
    // key a player has stored under it.
    const char* mName;
    const char* mDescription;
    // -1 leaves the action without a key; FirstOfGroup turns negative keys away, so such a row is
    // not found by key.
    int mDefaultKey;
    // 0 applies everywhere, 1 to selected characters, 2 to a controlled vehicle; FindAction does
    // not search 3.
    int mGroup;
    bool mShown;
};

// Readers all over the game use the index, so the order is fixed.
const ActionRow kActions[KeyBindingTable::ACTION_COUNT] = {
    {"General_RotateClockwise", "Rotate Camera 90 Clockwise", 47, 0, true},
    {"General_RotateCounterClockwise", "Rotate Camera 90 Counter Clockwise", 48, 0, true},
    {"General_VolumeUp", "Master Volume Up", 201, 0, true},
    {"General_VolumeDown", "Master Volume Down", 209, 0, true},
    {"General_Team0", "Team0", 11, 0, false},
    {"General_Team1", "Team1", 2, 0, false},
    {"General_Team2", "Team2", 3, 0, false},
    {"General_Team3", "Team3", 4, 0, false},
    {"General_Team4", "Team4", 5, 0, false},
    {"General_Team5", "Team5", 6, 0, false},
    {"General_Team6", "Team6", 7, 0, false},
    {"General_Team7", "Team7", 8, 0, false},
    {"General_Team8", "Team8", 9, 0, false},
    {"General_Team9", "Team9", 10, 0, false},
    {"General_Telephone", "Telephone", 20, 0, true},
    {"General_ForceSelect", "Force Select", 44, 0, true},
    {"General_PelnoDetailView", "Toggle Boss Detail View", 34, 0, true},
    {"General_BulletType", "Toggle Bullet Type", 45, 0, true},
    {"General_Pause", "Pause", 25, 0, true},
    {"General_Delay", "Delay Commands", 219, 0, true},
    {"General_MoveToLastAction", "Move Camera To Last Action", 50, 0, true},
    {"General_MoveToMainSafehouse", "Move Camera To Main Safehouse", 35, 0, true},
    {"Character_SetDirectionLeft", "Turn Selected Characters Left", 30, 1, true},
    {"Character_SetDirectionRight", "Turn Selected Characters Right", 32, 1, true},
    {"Character_SetDirectionUp", "Turn Selected Characters Forward", 17, 1, true},
    {"Character_SetDirectionDown", "Turn Selected Characters Backward", 31, 1, true},
    {"Character_Stamina", "Show Stamina", 16, 1, true},
    {"Character_MedKit", "Use MedKit", 18, 1, true},
    {"Character_Reload", "Reload", 19, 1, true},
    {"Character_SitStand", "Crouch/Stand", 46, 1, true},
    {"Character_ToggleSecondaryAttack", "Toggle Secondary Attack", 33, 1, true},
    {"Vehicle_Left", "Turn Left", 30, 2, true},
    {"Vehicle_Right", "Turn Right", 32, 2, true},
    {"Vehicle_Up", "Accelerate", 17, 2, true},
    {"Vehicle_Down", "Brake / Reverse", 31, 2, true},
    {"Vehicle_ToggleFree", "Toggle Rotation", 18, 2, true},
    {"RotateWorld", "Rotate Camera", 56, 3, true},
    {"MoveWorld", "Move Camera", 57, 3, true},
    {"ForceAttack", "Force Attack", 29, 3, true},
    {"ToggleSelect", "Toggle Select", 42, 3, true},
    {"SelectSelectionGroup", "Select Selection Group", -1, 3, true},
    {"DefineSelectionGroup", "Define Selection Group", -1, 3, true},
    {"ContextButtons", "Context Buttons", -1, 3, true},
    {"Stats", "Show Game Statistics", 15, 3, true},
    {"Console", "Show/Hide Console", 41, 3, true},
    {"CycleKeyboardLayout", "Cycle keyboard layout", 88, 3, true},
    // The arrow keys scroll the city as the pointer at the screen's edges does.
    {"Camera_ScrollUp", "Scroll Camera Up", 200, 3, true},
    {"Camera_ScrollDown", "Scroll Camera Down", 208, 3, true},
    {"Camera_ScrollLeft", "Scroll Camera Left", 203, 3, true},
    {"Camera_ScrollRight", "Scroll Camera Right", 205, 3, true},
};

// GetShortcut returns a reference, so its out-of-range answer needs an object that outlives the
// call.
const std::string kNoShortcut;

// Looks up the profile at each call, so a load or save follows whichever profile is current at
// that moment.
VX::IniFile* CurrentProfileFile()
{
    return gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
}
} // namespace

void KeyBindingTable::Init()
{
    for (int i = 0; i < ACTION_COUNT; ++i)
    {
        KeyBinding& binding = mBindings[i];
        binding.mName = kActions[i].mName;
        binding.mDescription = LocaleTable::Get().GetText(kActions[i].mDescription, kTextCategoryInterface);
        binding.mDefaultKey = kActions[i].mDefaultKey;
        binding.mGroup = kActions[i].mGroup;
        binding.mShown = kActions[i].mShown;
        // No key finds an action until LoadFromProfile or ResetToDefaults has filled this in.
        binding.mCurrentKey = -1;
    }
}

void KeyBindingTable::LoadFromProfile(VX::IniFile* profile)
{
    if (profile == nullptr)
        return;
    // The row's default is the fallback, so an action the profile has no entry for still gets its
    // usual key.
    for (int i = 0; i < ACTION_COUNT; ++i)
        mBindings[i].mCurrentKey = profile->GetIntValue("KeyConfig", kActions[i].mName, kActions[i].mDefaultKey);
    // Each slot is assigned, so no shortcut of a previously loaded profile stays behind.
    for (int key = 0; key < kNumShortcuts; ++key)
        mShortcuts[key] = profile->GetValue("ShortCuts", ShortcutKeyName(key), "");
}

void KeyBindingTable::LoadFromProfile()
{
    LoadFromProfile(CurrentProfileFile());
}

void KeyBindingTable::SaveToProfile(VX::IniFile* profile)
{
    if (profile == nullptr)
        return;
    for (int i = 0; i < ACTION_COUNT; ++i)
        profile->SetValue("KeyConfig", kActions[i].mName, mBindings[i].mCurrentKey);
    for (int key = 0; key < kNumShortcuts; ++key)
    {
        if (!mShortcuts[key].empty())
            profile->SetValue("ShortCuts", ShortcutKeyName(key), mShortcuts[key]);
    }
}

void KeyBindingTable::SaveToProfile()
{
    SaveToProfile(CurrentProfileFile());
}

// Changes the action keys only and writes them through at once; the shortcuts keep their texts.
// Without a profile the defaults still apply in memory.
void KeyBindingTable::ResetToDefaults()
{
    for (int i = 0; i < ACTION_COUNT; ++i)
        mBindings[i].mCurrentKey = kActions[i].mDefaultKey;
    SaveToProfile();
}

// Returns the action's index, or -1. With the default keys, 30 gives 31 (Vehicle_Left) in a
// vehicle, 22 (Character_SetDirectionLeft) with a selection and -1 with neither. A vehicle takes
// precedence over a selection.
int KeyBindingTable::FindAction(int key, bool controllingVehicle, bool hasSelection)
{
    // A shortcut runs beside the action: the command is queued and the
    // lookup goes on.
    if (key >= 0 && key < kNumShortcuts && !mShortcuts[key].empty() && VX::gSystem != nullptr)
        VX::gSystem->QueueCommand(mShortcuts[key]);

    // The character and vehicle groups share keys; what the player controls
    // decides which one a key means. Fixed keys are read by index only.
    if (controllingVehicle)
    {
        const int found = FirstOfGroup(2, key);
        if (found >= 0)
            return found;
    }
    else if (hasSelection)
    {
        const int found = FirstOfGroup(1, key);
        if (found >= 0)
            return found;
    }
    // General actions stay reachable while driving or with a selection: key 47 matches nothing in
    // groups 1 and 2 and ends here as index 0. A key bound in both places goes to the specific
    // group.
    return FirstOfGroup(0, key);
}

int KeyBindingTable::FirstOfGroup(int group, int key) const
{
    // Unbound actions store -1, so without this check a key of -1 would match the first unbound
    // row of the group.
    if (key < 0)
        return -1;
    for (int i = 0; i < ACTION_COUNT; ++i)
    {
        // When two actions of a group share a key, the one with the lower index wins.
        if (mBindings[i].mGroup == group && mBindings[i].mCurrentKey == key)
            return i;
    }
    return -1;
}

// Hands out the live entry: a key changed through it counts from the next lookup, but reaches the
// profile only with SaveToProfile.
KeyBinding* KeyBindingTable::GetBinding(int index)
{
    return index >= 0 && index < ACTION_COUNT ? &mBindings[index] : nullptr;
}

// -1 means either an unbound action or an index out of range.
int KeyBindingTable::GetCurrentKey(int index) const
{
    return index >= 0 && index < ACTION_COUNT ? mBindings[index].mCurrentKey : -1;
}

const std::string& KeyBindingTable::GetShortcut(int key) const
{
    return key >= 0 && key < kNumShortcuts ? mShortcuts[key] : kNoShortcut;
}

// Two uppercase hex digits, such as "1E" for 30 and "C8" for 200. Loading and saving both build
// their entry names here, so a changed format would no longer find stored shortcuts. The mask
// keeps the result at two digits.
std::string KeyBindingTable::ShortcutKeyName(int key)
{
    char name[8];
    std::snprintf(name, sizeof(name), "%2.2X", key & 0xFF);
    return name;
}
