#pragma once

// The one table between SDL scan codes and the DirectInput key codes that the
// game stores in bindings, profiles and hot keys, with the keys' names.
namespace PlatformInput
{

// 0 when the scan code has no key code.
int KeyCodeFromSdlScanCode(int sdlScanCode);
// 0 (SDL_SCANCODE_UNKNOWN) when the key code has no scan code.
int SdlScanCodeFromKeyCode(int keyCode);
// Null when the key code has no name.
const char* KeyCodeName(int keyCode);
// The character of a key on a US layout, the layout used when no window
// system tells another one; 0 for keys without one.
char UsLayoutChar(int keyCode, bool shift);

} // namespace PlatformInput
