#pragma once

#include <string>

namespace VX
{
class IniFile;
}

// One bindable input action. Key codes are DirectInput key codes; -1 is unbound.
struct KeyBinding
{
    std::string mName;
    std::string mDescription;
    int mDefaultKey = -1;
    // 0 general, 1 character control, 2 vehicle control, 3 fixed keys read by index.
    int mGroup = 0;
    int mCurrentKey = -1;
    // Listed by the key options screen.
    bool mShown = true;
};

// The game's bindable actions in a fixed order (the index is what every reader
// uses) and the 256 shortcut slots, one console command line per key code. Both
// are kept per profile, in the profile file's KeyConfig and ShortCuts sections.
class KeyBindingTable
{
public:
    enum EAction
    {
        GENERAL_ROTATE_CLOCKWISE,
        GENERAL_ROTATE_COUNTER_CLOCKWISE,
        GENERAL_VOLUME_UP,
        GENERAL_VOLUME_DOWN,
        GENERAL_TEAM0,
        GENERAL_TEAM9 = GENERAL_TEAM0 + 9,
        GENERAL_TELEPHONE,
        GENERAL_FORCE_SELECT,
        GENERAL_PELNO_DETAIL_VIEW,
        GENERAL_BULLET_TYPE,
        GENERAL_PAUSE,
        GENERAL_DELAY,
        GENERAL_MOVE_TO_LAST_ACTION,
        GENERAL_MOVE_TO_MAIN_SAFEHOUSE,
        CHARACTER_SET_DIRECTION_LEFT,
        CHARACTER_SET_DIRECTION_RIGHT,
        CHARACTER_SET_DIRECTION_UP,
        CHARACTER_SET_DIRECTION_DOWN,
        CHARACTER_STAMINA,
        CHARACTER_MEDKIT,
        CHARACTER_RELOAD,
        CHARACTER_SIT_STAND,
        CHARACTER_TOGGLE_SECONDARY_ATTACK,
        VEHICLE_LEFT,
        VEHICLE_RIGHT,
        VEHICLE_UP,
        VEHICLE_DOWN,
        VEHICLE_TOGGLE_FREE,
        ROTATE_WORLD,
        MOVE_WORLD,
        FORCE_ATTACK,
        TOGGLE_SELECT,
        SELECT_SELECTION_GROUP,
        DEFINE_SELECTION_GROUP,
        CONTEXT_BUTTONS,
        STATS,
        CONSOLE,
        CYCLE_KEYBOARD_LAYOUT,
        // The camera's scroll keys, read by the world view each frame.
        CAMERA_SCROLL_UP,
        CAMERA_SCROLL_DOWN,
        CAMERA_SCROLL_LEFT,
        CAMERA_SCROLL_RIGHT,
        ACTION_COUNT
    };
    static const int kNumShortcuts = 256;

    // Builds the entries with their localised descriptions, every current key
    // unbound until a profile is loaded.
    void Init();
    // Current keys and shortcuts from the profile file; missing keys take the
    // action's default and an empty command. Nothing happens without a file.
    void LoadFromProfile(VX::IniFile* profile);
    // The current profile's file.
    void LoadFromProfile();
    // Writes every current key and every shortcut that holds a command; an
    // empty slot is neither written nor removed.
    void SaveToProfile(VX::IniFile* profile);
    void SaveToProfile();
    void ResetToDefaults();

    // The action the key means, or -1; a shortcut command on the key is queued
    // either way. The group follows what the local player controls.
    int FindAction(int key);
    int FindAction(int key, bool controllingVehicle, bool hasSelection);

    // Null for an index outside the table.
    KeyBinding* GetBinding(int index);
    // -1 for an index outside the table.
    int GetCurrentKey(int index) const;
    const std::string& GetShortcut(int key) const;
    static std::string ShortcutKeyName(int key);

private:
    int FirstOfGroup(int group, int key) const;

    KeyBinding mBindings[ACTION_COUNT];
    std::string mShortcuts[kNumShortcuts];
};

// The table, from the launcher's start to the program's end.
extern KeyBindingTable gKeyBindingTable;
