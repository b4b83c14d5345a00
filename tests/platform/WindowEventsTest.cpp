/*
 * Checks which SDL events make TakeWindowEvents ask the program to end, and that it leaves input
 * events alone. Each step pushes made-up events into SDL's queue and then lets the function drain
 * it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/os/Window.h"

namespace
{

// SDL's dummy video driver gives a real event queue without a display.
class WindowEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The driver is chosen during initialisation, so the hint has to come first.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // The second argument matters only for SDL_WINDOWEVENT; SDL copies the event into its queue.
    static void Push(Uint32 type, Uint8 windowEvent = 0)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        event.window.event = windowEvent;
        SDL_PushEvent(&event);
    }
};

TEST_F(WindowEventsTest, CloseAndQuitAskToEndAndInputEventsStayQueued)
{
    EXPECT_FALSE(OS::TakeWindowEvents());

    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(OS::TakeWindowEvents());

    // The key goes in ahead of the close event, so the function has to reach past it.
    Push(SDL_KEYDOWN);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(OS::TakeWindowEvents());
    // The key press is the input layer's to read.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1);
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYDOWN);

    Push(SDL_QUIT);
    EXPECT_TRUE(OS::TakeWindowEvents());
    EXPECT_FALSE(OS::TakeWindowEvents());
}

} // namespace
