#pragma once

#include <cstdint>

// A keyboard and a mouse that code drives: tests press keys and move and
// click the mouse with no display. Input reads it when the renderer has no
// window. Events wait in the same kind of buffer as a real device's.
namespace PlatformInput
{
namespace ScriptedInput
{

// Time stamps default to GetTicks().
void PressKey(int code);
void PressKey(int code, uint32_t timeStamp);
void ReleaseKey(int code);
// A press that typed `typed` (a Windows-1252 byte, 0 for nothing) under the
// desktop's layout, as the window system's text input says.
void TypeKey(int code, int typed);
void ReleaseKey(int code, uint32_t timeStamp);
void MoveMouse(int dx, int dy);
void TurnWheel(int amount);
// Buttons 0 left, 1 right, 2 middle, up to 7.
void PressMouseButton(int button);
void ReleaseMouseButton(int button);

// While set, Acquire fails with INPUT_ERR_OTHERAPPHASPRIO and the devices
// report not being acquired (a window without the focus).
void SetFocusLost(bool lost);
// Drops the buffered events and releases every key and button.
void Reset();

} // namespace ScriptedInput
} // namespace PlatformInput
