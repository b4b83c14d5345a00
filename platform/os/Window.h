#pragma once

namespace OS
{

// Brings the game's window (the SDL_Window* the renderer reports as its
// handle) to the front. A null handle does nothing.
void RaiseWindow(void* windowHandle);

// Takes every waiting window-system event off the queue. Returns true when the
// user asked to close the game's window or the session is ending; keyboard and
// mouse events are left for the input layer, which reads them itself.
bool TakeWindowEvents();

} // namespace OS
