/*
 * Translates between SDL scan codes and DirectInput key codes, and gives a key's name and
 * US-layout character, all from one static table. The first query that needs it builds a lookup
 * with one array per direction, and later queries index it without searching the table. The
 * scan-code direction stores plain key codes, while the other stores pointers to rows, so names,
 * characters and scan codes come through the same range-checked row lookup.
 */
#include "platform/input/KeyCodes.h"

#include <SDL.h>

namespace PlatformInput
{
namespace
{

// One row per key. Both codes serve as array indexes when the lookup is built, so keyCode must
// stay within 0 to 255 and scanCode below SDL_NUM_SCANCODES; nothing checks them there.
struct KeyEntry
{
    int keyCode;
    SDL_Scancode scanCode;
    const char* name;
    // 0 in either character field means the table gives the key no character, as for Ctrl or F1.
    // Keys that Shift does not change repeat theirs: Enter has '\r' in both.
    char plain;
    char shifted;
};

// Key codes in the DirectInput numbering; characters as a US layout gives them.
const KeyEntry kKeys[] = {
    {0x01, SDL_SCANCODE_ESCAPE, "Esc", 27, 27},
    {0x02, SDL_SCANCODE_1, "1", '1', '!'},
    {0x03, SDL_SCANCODE_2, "2", '2', '@'},
    {0x04, SDL_SCANCODE_3, "3", '3', '#'},
    {0x05, SDL_SCANCODE_4, "4", '4', '$'},
    {0x06, SDL_SCANCODE_5, "5", '5', '%'},
    {0x07, SDL_SCANCODE_6, "6", '6', '^'},
    {0x08, SDL_SCANCODE_7, "7", '7', '&'},
    {0x09, SDL_SCANCODE_8, "8", '8', '*'},
    {0x0A, SDL_SCANCODE_9, "9", '9', '('},
    {0x0B, SDL_SCANCODE_0, "0", '0', ')'},
    {0x0C, SDL_SCANCODE_MINUS, "-", '-', '_'},
    {0x0D, SDL_SCANCODE_EQUALS, "=", '=', '+'},
    {0x0E, SDL_SCANCODE_BACKSPACE, "Backspace", 8, 8},
    {0x0F, SDL_SCANCODE_TAB, "Tab", 9, 9},
    {0x10, SDL_SCANCODE_Q, "Q", 'q', 'Q'},
    {0x11, SDL_SCANCODE_W, "W", 'w', 'W'},
    {0x12, SDL_SCANCODE_E, "E", 'e', 'E'},
    {0x13, SDL_SCANCODE_R, "R", 'r', 'R'},
    {0x14, SDL_SCANCODE_T, "T", 't', 'T'},
    {0x15, SDL_SCANCODE_Y, "Y", 'y', 'Y'},
    {0x16, SDL_SCANCODE_U, "U", 'u', 'U'},
    {0x17, SDL_SCANCODE_I, "I", 'i', 'I'},
    {0x18, SDL_SCANCODE_O, "O", 'o', 'O'},
    {0x19, SDL_SCANCODE_P, "P", 'p', 'P'},
    {0x1A, SDL_SCANCODE_LEFTBRACKET, "[", '[', '{'},
    {0x1B, SDL_SCANCODE_RIGHTBRACKET, "]", ']', '}'},
    {0x1C, SDL_SCANCODE_RETURN, "Enter", '\r', '\r'},
    {0x1D, SDL_SCANCODE_LCTRL, "Ctrl", 0, 0},
    {0x1E, SDL_SCANCODE_A, "A", 'a', 'A'},
    {0x1F, SDL_SCANCODE_S, "S", 's', 'S'},
    {0x20, SDL_SCANCODE_D, "D", 'd', 'D'},
    {0x21, SDL_SCANCODE_F, "F", 'f', 'F'},
    {0x22, SDL_SCANCODE_G, "G", 'g', 'G'},
    {0x23, SDL_SCANCODE_H, "H", 'h', 'H'},
    {0x24, SDL_SCANCODE_J, "J", 'j', 'J'},
    {0x25, SDL_SCANCODE_K, "K", 'k', 'K'},
    {0x26, SDL_SCANCODE_L, "L", 'l', 'L'},
    {0x27, SDL_SCANCODE_SEMICOLON, ";", ';', ':'},
    {0x28, SDL_SCANCODE_APOSTROPHE, "'", '\'', '"'},
    {0x29, SDL_SCANCODE_GRAVE, "`", '`', '~'},
    {0x2A, SDL_SCANCODE_LSHIFT, "Shift", 0, 0},
    {0x2B, SDL_SCANCODE_BACKSLASH, "\\", '\\', '|'},
    {0x2C, SDL_SCANCODE_Z, "Z", 'z', 'Z'},
    {0x2D, SDL_SCANCODE_X, "X", 'x', 'X'},
    {0x2E, SDL_SCANCODE_C, "C", 'c', 'C'},
    {0x2F, SDL_SCANCODE_V, "V", 'v', 'V'},
    {0x30, SDL_SCANCODE_B, "B", 'b', 'B'},
    {0x31, SDL_SCANCODE_N, "N", 'n', 'N'},
    {0x32, SDL_SCANCODE_M, "M", 'm', 'M'},
    {0x33, SDL_SCANCODE_COMMA, ",", ',', '<'},
    {0x34, SDL_SCANCODE_PERIOD, ".", '.', '>'},
    {0x35, SDL_SCANCODE_SLASH, "/", '/', '?'},
    {0x36, SDL_SCANCODE_RSHIFT, "Right Shift", 0, 0},
    {0x37, SDL_SCANCODE_KP_MULTIPLY, "Num *", '*', '*'},
    {0x38, SDL_SCANCODE_LALT, "Alt", 0, 0},
    {0x39, SDL_SCANCODE_SPACE, "Space", ' ', ' '},
    {0x3A, SDL_SCANCODE_CAPSLOCK, "Caps Lock", 0, 0},
    {0x3B, SDL_SCANCODE_F1, "F1", 0, 0},
    {0x3C, SDL_SCANCODE_F2, "F2", 0, 0},
    {0x3D, SDL_SCANCODE_F3, "F3", 0, 0},
    {0x3E, SDL_SCANCODE_F4, "F4", 0, 0},
    {0x3F, SDL_SCANCODE_F5, "F5", 0, 0},
    {0x40, SDL_SCANCODE_F6, "F6", 0, 0},
    {0x41, SDL_SCANCODE_F7, "F7", 0, 0},
    {0x42, SDL_SCANCODE_F8, "F8", 0, 0},
    {0x43, SDL_SCANCODE_F9, "F9", 0, 0},
    {0x44, SDL_SCANCODE_F10, "F10", 0, 0},
    {0x45, SDL_SCANCODE_NUMLOCKCLEAR, "Num Lock", 0, 0},
    {0x46, SDL_SCANCODE_SCROLLLOCK, "Scroll Lock", 0, 0},
    {0x47, SDL_SCANCODE_KP_7, "Num 7", '7', '7'},
    {0x48, SDL_SCANCODE_KP_8, "Num 8", '8', '8'},
    {0x49, SDL_SCANCODE_KP_9, "Num 9", '9', '9'},
    {0x4A, SDL_SCANCODE_KP_MINUS, "Num -", '-', '-'},
    {0x4B, SDL_SCANCODE_KP_4, "Num 4", '4', '4'},
    {0x4C, SDL_SCANCODE_KP_5, "Num 5", '5', '5'},
    {0x4D, SDL_SCANCODE_KP_6, "Num 6", '6', '6'},
    {0x4E, SDL_SCANCODE_KP_PLUS, "Num +", '+', '+'},
    {0x4F, SDL_SCANCODE_KP_1, "Num 1", '1', '1'},
    {0x50, SDL_SCANCODE_KP_2, "Num 2", '2', '2'},
    {0x51, SDL_SCANCODE_KP_3, "Num 3", '3', '3'},
    {0x52, SDL_SCANCODE_KP_0, "Num 0", '0', '0'},
    {0x53, SDL_SCANCODE_KP_PERIOD, "Num Del", '.', '.'},
    {0x56, SDL_SCANCODE_NONUSBACKSLASH, "<", '\\', '|'},
    {0x57, SDL_SCANCODE_F11, "F11", 0, 0},
    {0x58, SDL_SCANCODE_F12, "F12", 0, 0},
    {0x64, SDL_SCANCODE_F13, "F13", 0, 0},
    {0x65, SDL_SCANCODE_F14, "F14", 0, 0},
    {0x66, SDL_SCANCODE_F15, "F15", 0, 0},
    {0x70, SDL_SCANCODE_INTERNATIONAL2, "Kana", 0, 0},
    {0x73, SDL_SCANCODE_INTERNATIONAL1, "Ro", 0, 0},
    {0x79, SDL_SCANCODE_INTERNATIONAL4, "Convert", 0, 0},
    {0x7B, SDL_SCANCODE_INTERNATIONAL5, "No Convert", 0, 0},
    {0x7D, SDL_SCANCODE_INTERNATIONAL3, "Yen", 0, 0},
    {0x8D, SDL_SCANCODE_KP_EQUALS, "Num =", '=', '='},
    {0x90, SDL_SCANCODE_AUDIOPREV, "Previous Track", 0, 0},
    {0x99, SDL_SCANCODE_AUDIONEXT, "Next Track", 0, 0},
    {0x9C, SDL_SCANCODE_KP_ENTER, "Num Enter", '\r', '\r'},
    {0x9D, SDL_SCANCODE_RCTRL, "Right Ctrl", 0, 0},
    {0xA0, SDL_SCANCODE_AUDIOMUTE, "Mute", 0, 0},
    {0xA2, SDL_SCANCODE_AUDIOPLAY, "Play/Pause", 0, 0},
    {0xA4, SDL_SCANCODE_AUDIOSTOP, "Media Stop", 0, 0},
    {0xAE, SDL_SCANCODE_VOLUMEDOWN, "Volume -", 0, 0},
    {0xB0, SDL_SCANCODE_VOLUMEUP, "Volume +", 0, 0},
    {0xB3, SDL_SCANCODE_KP_COMMA, "Num ,", ',', ','},
    {0xB5, SDL_SCANCODE_KP_DIVIDE, "Num /", '/', '/'},
    {0xB7, SDL_SCANCODE_PRINTSCREEN, "Print Screen", 0, 0},
    {0xB8, SDL_SCANCODE_RALT, "Right Alt", 0, 0},
    {0xC5, SDL_SCANCODE_PAUSE, "Pause", 0, 0},
    {0xC7, SDL_SCANCODE_HOME, "Home", 0, 0},
    {0xC8, SDL_SCANCODE_UP, "Up", 0, 0},
    {0xC9, SDL_SCANCODE_PAGEUP, "Page Up", 0, 0},
    {0xCB, SDL_SCANCODE_LEFT, "Left", 0, 0},
    {0xCD, SDL_SCANCODE_RIGHT, "Right", 0, 0},
    {0xCF, SDL_SCANCODE_END, "End", 0, 0},
    {0xD0, SDL_SCANCODE_DOWN, "Down", 0, 0},
    {0xD1, SDL_SCANCODE_PAGEDOWN, "Page Down", 0, 0},
    {0xD2, SDL_SCANCODE_INSERT, "Insert", 0, 0},
    {0xD3, SDL_SCANCODE_DELETE, "Delete", 0, 0},
    {0xDB, SDL_SCANCODE_LGUI, "Left Windows", 0, 0},
    {0xDC, SDL_SCANCODE_RGUI, "Right Windows", 0, 0},
    {0xDD, SDL_SCANCODE_APPLICATION, "Application", 0, 0},
    {0xDE, SDL_SCANCODE_POWER, "Power", 0, 0},
    {0xDF, SDL_SCANCODE_SLEEP, "Sleep", 0, 0},
};

// Both directions as flat arrays, built once from the table above.
struct Lookup
{
    // Zero-filled, so a scan code without a row reads as 0, which no row uses as its key code.
    int fromScanCode[SDL_NUM_SCANCODES] = {};
    // Points into kKeys, which lives as long as the program, so the pointers stay valid. Null
    // marks a key code without a row, such as 0x54.
    const KeyEntry* byKeyCode[256] = {};

    Lookup()
    {
        // Two rows sharing a code would overwrite each other and the later would win, so a code
        // must appear just once for the two directions to stay inverse.
        for (const KeyEntry& entry : kKeys)
        {
            fromScanCode[entry.scanCode] = entry.keyCode;
            byKeyCode[entry.keyCode] = &entry;
        }
    }
};

const Lookup& GetLookup()
{
    // Built on the first call and shared afterwards; the language runs this initialisation once
    // even when threads race here.
    static const Lookup lookup;
    return lookup;
}

// Common entry for queries by key code. Null covers both a code outside 0 to 255 and one inside it
// that has no row, so callers need a single check.
const KeyEntry* FindKey(int keyCode)
{
    if (keyCode < 0 || keyCode > 255)
        return nullptr;
    return GetLookup().byKeyCode[keyCode];
}

} // namespace

int KeyCodeFromSdlScanCode(int sdlScanCode)
{
    // The upper bound is exclusive because the array has exactly SDL_NUM_SCANCODES elements; that
    // value itself would read past the end.
    if (sdlScanCode < 0 || sdlScanCode >= SDL_NUM_SCANCODES)
        return 0;
    return GetLookup().fromScanCode[sdlScanCode];
}

// Keys that type the same character keep separate codes: 0x1C gives SDL_SCANCODE_RETURN and 0x9C
// gives SDL_SCANCODE_KP_ENTER.
int SdlScanCodeFromKeyCode(int keyCode)
{
    const KeyEntry* entry = FindKey(keyCode);
    return entry ? entry->scanCode : SDL_SCANCODE_UNKNOWN;
}

// The result points at the table's string literal, so callers must neither free nor change it.
const char* KeyCodeName(int keyCode)
{
    const KeyEntry* entry = FindKey(keyCode);
    return entry ? entry->name : nullptr;
}

// Shift is the one modifier looked at: key 0x02 gives '1' plain and '!' shifted, while keypad key
// 0x47 gives '7' either way, whatever Num Lock says.
char UsLayoutChar(int keyCode, bool shift)
{
    const KeyEntry* entry = FindKey(keyCode);
    // A key without a row gives the same 0 as a row without a character, so the result cannot tell
    // the two apart.
    if (!entry)
        return 0;
    return shift ? entry->shifted : entry->plain;
}

} // namespace PlatformInput
