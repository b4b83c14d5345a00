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
