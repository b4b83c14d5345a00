#pragma once

namespace OS
{

// Brings the game's window (the SDL_Window* the renderer reports as its
// handle) to the front. A null handle does nothing.
void RaiseWindow(void* windowHandle);

} // namespace OS
