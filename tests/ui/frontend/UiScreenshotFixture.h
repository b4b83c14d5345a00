#pragma once

// The interface drawn by the OpenGL module with our own pictures and fonts and
// read back: the module in a folder of its own that sees the game's data, the
// textures, the fonts of the font-style table, the English texts, the root
// container and the three UI layers. The front end's screens add a profile
// and the main menu; the in-game panels add more on top (HudScreenshotFixture).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/GlScreenshot.h"

class PROFILE;

namespace UiScreenshot
{
struct Rgb
{
    int r, g, b;
};

// The time the interface sees: none (no timer), the real clock, or the
// stepped clock sNow, which only the test moves on.
enum class Clock
{
    NONE,
    RUNNING,
    STEPPED
};

class Fixture : public ::testing::Test
{
protected:
    Fixture();
    ~Fixture() override;

    // Starts the screen in a folder of that name; skips the test without a
    // display. The caller's SetUp goes on only while StartedScreen() holds.
    void StartScreen(const char* folder, Clock clock);
    // The window's size for the next StartScreen, before the interface is
    // built; 0 keeps the module's own.
    void SetScreenSize(int width, int height)
    {
        mWantedWidth = width;
        mWantedHeight = height;
    }
    bool StartedScreen() const { return mStarted && !HasFatalFailure(); }
    // The current profile of the folder's config/user.ini (a new one without
    // it) in gProfile, until StopScreen.
    void StartProfile();
    // The network layer, for the screens that search or announce games. With
    // the network carrier a game can be hosted as a player hosts one: on
    // ports of this run's own, found only at 127.0.0.1.
    void StartNetwork(bool withNetworkCarrier = false);
    // The main menu built and shown with its opening over.
    void OpenMainMenu();
    // Destroys the main menu before the fixture's end, for the test's own
    // parts that must go after it.
    void CloseMainMenu();
    // The fixture's end, also after a skipped or failed start: the main menu,
    // the network, the profile, then the screen. What else the test built
    // goes before.
    void StopScreen();

    // One frame of the root container read back; then what the test draws
    // after the widget tree, as the engine does.
    void Draw();
    virtual void DrawAfterTheWidgets() {}
    // The last frame kept as build/<name> (a TGA file).
    bool Save(const std::string& name) const;

    Rgb At(int x, int y) const;
    // The colours' distance: the channels' differences added up.
    static int Distance(Rgb a, Rgb b);
    static bool Near(Rgb a, Rgb b, int tolerance);
    int CountNear(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const;
    // The pixels of the rectangle that are not near black.
    int LitIn(int x0, int y0, int x1, int y1) const;
    std::string Describe(int x, int y) const;

    // The stepped clock's time in seconds; it starts at 50.
    static double sNow;

    std::unique_ptr<TestSupport::GlScreenshot> mShot;
    std::unique_ptr<PROFILE> mProfile;
    std::vector<unsigned char> mPixels;
    int mWidth = 0;
    int mHeight = 0;
    bool mStarted = false;

private:
    void StartScreenSteps(const char* folder, Clock clock);
    static double SteppedClock();

    int mWantedWidth = 0;
    int mWantedHeight = 0;
    bool mOwnTimer = false;
    bool mSteppedClock = false;
    bool mNetwork = false;
    bool mNetworkCarrier = false;
    bool mOwnQueryPort = false;
    bool mMainMenu = false;
};
} // namespace UiScreenshot
