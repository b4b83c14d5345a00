#include "platform/os/Window.h"

#include <SDL.h>

namespace OS
{

void RaiseWindow(void* windowHandle)
{
    if (!windowHandle)
        return;
    SDL_Window* window = static_cast<SDL_Window*>(windowHandle);
    SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

} // namespace OS

namespace OS
{

bool TakeWindowEvents()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_PumpEvents();
    bool closeRequested = false;
    SDL_Event event;
    // Only the event types before the keyboard's: quit, application and window
    // events. Input events stay queued for the input layer.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_KEYDOWN - 1) > 0)
    {
        if (event.type == SDL_QUIT)
            closeRequested = true;
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
            closeRequested = true;
    }
    return closeRequested;
}

} // namespace OS
