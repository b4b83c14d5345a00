#pragma once

// The in-game panels drawn by the OpenGL module with our own pictures, fonts
// and figures and read back: the interface's screen (UiScreenshotFixture) on
// the running clock with the HUD's layer shown, the input devices and, for
// tests that draw figures, the character animations. A test builds its world
// and its panels on top and tears them down before the fixture's own end.
#include <memory>
#include <vector>

#include "game/families/Family.h"
#include "tests/ui/frontend/UiScreenshotFixture.h"

class Character;
class World;

namespace HudScreenshot
{
using Rgb = UiScreenshot::Rgb;

class Fixture : public UiScreenshot::Fixture
{
protected:
    // Starts the screen in a folder of that name; skips the test without a
    // display. The caller's SetUp goes on only while StartedScreen() holds.
    void StartScreen(const char* folder, bool figures);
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

    std::unique_ptr<World> mWorld;
    std::vector<Character*> mCharacters;

private:
    void AddFigureToTable(Character* character);

    bool mFigures = false;
};
} // namespace HudScreenshot
