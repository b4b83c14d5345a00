#pragma once

namespace TestSupport
{
// The mouse and keyboard of the program's own window as SDL reports them: events pushed into
// SDL's queue for the window whose GL context is current, read by the input
// devices like those of a real mouse. For tests above the platform, which do
// not see SDL themselves.
namespace SdlEventQueue
{
// True when a window with a current GL context exists.
bool HasWindow();
// Asks the window system for the keyboard focus (the input devices are
// acquired only while the window has it); true once the window has it.
// Called until it answers true: it asks again only when an earlier request
// went unanswered for two seconds.
bool TakeFocus();
void PushMouseMotion(int x, int y, int dx, int dy);
// Buttons 0 left, 1 right, 2 middle.
void PushMouseButton(int button, bool down, int x, int y);
// A key of the game's own key codes (DirectInput's), pressed or released.
void PushKey(int code, bool down);
// A turn of the mouse wheel by the notches (positive away from the user).
void PushMouseWheel(int notches);
} // namespace SdlEventQueue
} // namespace TestSupport
