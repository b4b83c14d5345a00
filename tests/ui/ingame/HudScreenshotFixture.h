#pragma once

// The in-game panels drawn by the OpenGL module with our own pictures, fonts
// and figures and read back: the module in a folder of its own that sees the
// game's data, the textures, the fonts of the font-style table, the English
// texts, the three UI layers with the HUD shown, the input devices and, for
// tests that draw figures, the character animations. A test builds its world
// and its panels on top and tears them down before the fixture's own end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/families/Family.h"
#include "tests/support/GlScreenshot.h"

class Character;
class World;

namespace HudScreenshot
{
struct Rgb
{
    int r, g, b;
};

class Fixture : public ::testing::Test
{
protected:
    // Starts the screen in a folder of that name; skips the test without a
    // display. The caller's SetUp goes on only while StartedScreen() holds.
    void StartScreen(const char* folder, bool figures);
    bool StartedScreen() const { return mStarted && !HasFatalFailure(); }
    // The world of one human player, "boss", of family 0, whose panels the
    // local player's record reaches.
    void StartOnePlayerWorld();
    // Takes the figures the test made out of the character table and deletes
    // them; StopWorld does it first if the test has not.
    void DeleteFigures();
    // Deletes the figures and the world; every family is new.
    void StopWorld();
    // The fixture's end, also after a skipped or failed start.
    void StopScreen();

    // A figure standing idle in the character table, of the family.
    template <typename T> T* AddFigure(T* character, int family)
    {
        AddFigureToTable(character);
        character->SetFamily(&gFamilies[family]);
        return character;
    }

    // One frame of the root container read back; then what the test draws
    // after the widget tree, as the engine does.
    void Draw();
    virtual void DrawAfterTheWidgets() {}

    Rgb At(int x, int y) const;
    static bool Near(Rgb a, Rgb b, int tolerance);
    int CountNear(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const;
    // The pixels of the rectangle that are not near black.
    int LitIn(int x0, int y0, int x1, int y1) const;
    std::string Describe(int x, int y) const;

    std::unique_ptr<TestSupport::GlScreenshot> mShot;
    std::unique_ptr<World> mWorld;
    std::vector<Character*> mCharacters;
    std::vector<unsigned char> mPixels;
    int mWidth = 0;
    int mHeight = 0;
    bool mStarted = false;

private:
    void AddFigureToTable(Character* character);
    void StartScreenSteps(const char* folder, bool figures);

    bool mFigures = false;
};
} // namespace HudScreenshot
