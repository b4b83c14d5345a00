#pragma once

namespace TestSupport
{
// The mouse of the program's own window as SDL reports it: events pushed into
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
// A Shift key (DirectInput codes 42 left, 54 right) going down or up, as the
// keyboard reports it; other codes push nothing.
void PushShiftKey(int code, bool down);
} // namespace SdlEventQueue
} // namespace TestSupport
