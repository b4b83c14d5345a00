#pragma once

// The menu driver's moves and clicks as events of the OpenGL window's own
// mouse: they take the road through SDL that a real mouse's take.
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/MenuDriver.h"

namespace TestSupport
{
inline MenuDriver::Pointer WindowPointer()
{
    MenuDriver::Pointer sdl;
    sdl.move = [](int x, int y, int dx, int dy) { SdlEventQueue::PushMouseMotion(x, y, dx, dy); };
    sdl.button = [](int button, bool down, int x, int y) { SdlEventQueue::PushMouseButton(button, down, x, y); };
    return sdl;
}
} // namespace TestSupport
