// The real program in a window of the OpenGL module under a virtual X server:
// a skirmish started from the menus by one person against the computer, at
// 1024 x 768 and at 800 x 600. Escape opens the menu, and the person finds
// there what a campaign level shows: what wins the game under "Objective:",
// the city's first hint under "Hints:", both drawn in the menu's frame, and
// the arrow turns through every hint, each standing whole inside the frame
// with the arrows beside it, over none of its words. The world goes on behind the menu, and
// the note under the frame says that P pauses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "game/core/LocaleTable.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "game/core/session/Server.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/MenuButton.h"
#include "ui/ingame/InGameLobby.h"

namespace
{
using namespace SkirmishRun;

const int kEscape = 1;

void PressEscape()
{
    TestSupport::SdlEventQueue::PushKey(kEscape, true);
    TestSupport::SdlEventQueue::PushKey(kEscape, false);
}

// What the menu showed at one window size.
struct MenuLook
{
    int width = 0, height = 0;
    bool hintsLayout = false;
    std::string objective, expectedObjective;
    std::string firstNumber, firstText;
    std::string secondNumber;
    size_t hints = 0;
    int objectiveInk = 0, hintInk = 0;
    std::vector<std::string> placeFaults;
    int openedAt = -1, laterAt = -1;
    bool paused = true;
    bool noteShown = false;
    std::string note;
    int hintsLookedAt = 0;
    // The headings of the hints looked at, in turn.
    std::vector<std::string> headings;
};

// The sample city's first-game hints.
const unsigned int kHints = 9;

// The pixels of the menu's cream text inside a label's place on the screen.
int CreamInk(const std::vector<unsigned char>& frame, int width, int height, VX::Widget* label)
{
    int x = 0, y = 0, w = 0, h = 0;
    ScreenPlaceOf(label, &x, &y);
    label->GetSize(&w, &h);
    int ink = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
        {
            const unsigned char* p = PixelAt(frame, width, height, px, py);
            if (p != nullptr && std::abs(p[0] - 230) < 30 && std::abs(p[1] - 235) < 30 && std::abs(p[2] - 200) < 40)
                ++ink;
        }
    return ink;
}

bool Inside(VX::Widget* inner, VX::Widget* outer)
{
    int ix = 0, iy = 0, iw = 0, ih = 0, ox = 0, oy = 0, ow = 0, oh = 0;
    ScreenPlaceOf(inner, &ix, &iy);
    inner->GetSize(&iw, &ih);
    ScreenPlaceOf(outer, &ox, &oy);
    outer->GetSize(&ow, &oh);
    return ix >= ox && iy >= oy && ix + iw <= ox + ow && iy + ih <= oy + oh;
}

bool Overlap(VX::Widget* a, VX::Widget* b)
{
    int ax = 0, ay = 0, aw = 0, ah = 0, bx = 0, by = 0, bw = 0, bh = 0;
    ScreenPlaceOf(a, &ax, &ay);
    a->GetSize(&aw, &ah);
    ScreenPlaceOf(b, &bx, &by);
    b->GetSize(&bw, &bh);
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

// The hint on show: its title and its whole text inside the menu's frame,
// its label as tall as the text wrapped at its width, the arrows clear of
// both, and cream text drawn down to the label's last line.
void LookAtTheHint(MenuLook& look)
{
    const std::string which = "hint " + std::to_string(gInGameLobby.GetHintCounter() + 1) + " ";
    Label* text = gInGameLobby.GetHintText();
    Label* number = gInGameLobby.GetHintNumber();
    look.headings.push_back(number->GetText());
    VX::Widget* frameWidget = gInGameLobby.GetSinglePlayerFrame();
    int w = 0, h = 0;
    text->GetSize(&w, &h);
    Font* font = text->GetFont();
    if (font == nullptr || float(h) + 0.5f < font->GetTextHeight(text->GetText(), w, true))
        look.placeFaults.push_back(which + "is taller than its label");
    for (Label* label : {text, number})
        if (!MenuDriver::IsShown(label) || !Inside(label, frameWidget))
            look.placeFaults.push_back(which + "runs outside the menu's frame");
    // The sentence goes on from its title's line, as in every other hint,
    // and leaves no title standing on a line of its own.
    if (!text->GetText().empty())
    {
        int numberX = 0, numberY = 0, textX = 0, textY = 0;
        ScreenPlaceOf(number, &numberX, &numberY);
        ScreenPlaceOf(text, &textX, &textY);
        if (textY != numberY)
            look.placeFaults.push_back(which + "stands under its title '" + number->GetText() + "', not beside it");
    }
    for (VX::Widget* arrow : {static_cast<VX::Widget*>(gInGameLobby.GetNextHintButton()),
                              static_cast<VX::Widget*>(gInGameLobby.GetPreviousHintButton())})
    {
        if (!Inside(arrow, frameWidget))
            look.placeFaults.push_back(which + "has an arrow outside the frame");
        if (Overlap(arrow, text) || Overlap(arrow, number))
            look.placeFaults.push_back(which + "lies under an arrow");
    }
    // The text's last line is drawn: cream ink in the label's lowest line.
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = ReadFrame(&width, &height);
    // The two longest hints kept as pictures to look at.
    const unsigned int shown = gInGameLobby.GetHintCounter() + 1;
    if (shown == 5 || shown == 6)
        TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/skirmish_hint" +
                                                std::to_string(shown) + "_" + std::to_string(width) + "x" +
                                                std::to_string(height) + ".tga",
                                            width, height, frame.data());
    int x = 0, y = 0;
    ScreenPlaceOf(text, &x, &y);
    const int lineHeight = font != nullptr ? int(font->GetLineHeight()) : 16;
    int ink = 0;
    for (int py = y + h - lineHeight; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
        {
            const unsigned char* p = PixelAt(frame, width, height, px, py);
            if (p != nullptr && std::abs(p[0] - 230) < 30 && std::abs(p[1] - 235) < 30 && std::abs(p[2] - 200) < 40)
                ++ink;
        }
    if (!text->GetText().empty() && ink < 10)
        look.placeFaults.push_back(which + "shows no text on its last line");
    ++look.hintsLookedAt;
}

void LookAtTheMenu(MenuDriver& driver, MenuLook& look)
{
    driver.Do("Escape", PressEscape);
    driver.WaitFor("the in-game menu", [&look]() {
        look.openedAt = gGameTime.GetStep();
        return gInGameLobby.IsVisible();
    });
    auto frames = std::make_shared<int>(0);
    driver.WaitFor("thirty frames of the menu", [frames]() { return ++*frames > 30; });
    driver.Do("look at the menu", [&look]() {
        look.laterAt = gGameTime.GetStep();
        look.paused = g_pWorld->IsPaused();
        look.hintsLayout = gInGameLobby.IsSinglePlayerLayout();
        look.objective = gInGameLobby.GetObjectiveText()->GetText();
        look.expectedObjective =
            LocaleTable::Get().GetText("SKIRMISH_OBJECTIVE", LocaleTable::GetCategoryIndex("objective"));
        look.firstNumber = gInGameLobby.GetHintNumber()->GetText();
        look.firstText = gInGameLobby.GetHintText()->GetText();
        look.hints = gInGameLobby.GetHints().size();
        look.noteShown = MenuDriver::IsShown(gInGameLobby.GetRunningNote());
        look.note = gInGameLobby.GetRunningNote()->GetText();
        const std::vector<unsigned char> frame = ReadFrame(&look.width, &look.height);
        TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/skirmish_hints_" +
                                                std::to_string(look.width) + "x" + std::to_string(look.height) +
                                                ".tga",
                                            look.width, look.height, frame.data());
        VX::Widget* frameWidget = gInGameLobby.GetSinglePlayerFrame();
        struct Part
        {
            const char* what;
            VX::Widget* widget;
        } parts[] = {{"the objective", gInGameLobby.GetObjectiveText()},
                     {"the hint", gInGameLobby.GetHintText()},
                     {"the next arrow", gInGameLobby.GetNextHintButton()}};
        for (const Part& part : parts)
        {
            if (!MenuDriver::IsShown(part.widget))
                look.placeFaults.push_back(std::string(part.what) + " is not shown");
            else if (!Inside(part.widget, frameWidget))
                look.placeFaults.push_back(std::string(part.what) + " stands outside the menu's frame");
        }
        if (look.noteShown)
        {
            int nx = 0, ny = 0, fx = 0, fy = 0, fw = 0, fh = 0;
            ScreenPlaceOf(gInGameLobby.GetRunningNote(), &nx, &ny);
            ScreenPlaceOf(frameWidget, &fx, &fy);
            frameWidget->GetSize(&fw, &fh);
            if (ny < fy + fh)
                look.placeFaults.push_back("the note stands over the menu's frame");
        }
        look.objectiveInk = CreamInk(frame, look.width, look.height, gInGameLobby.GetObjectiveText());
        look.hintInk = CreamInk(frame, look.width, look.height, gInGameLobby.GetHintText());
    });
    // Every hint in turn, the arrow clicked as a person pages on: each stands
    // whole in the frame, and the arrows beside it lie over none of its text.
    for (unsigned int next = 1; next <= kHints; ++next)
    {
        ClickWidget(driver, "the next hint", []() -> VX::Widget* { return gInGameLobby.GetNextHintButton(); });
        driver.WaitFor("hint " + std::to_string(next % kHints + 1), [&look, next]() {
            if (next == 1)
                look.secondNumber = gInGameLobby.GetHintNumber()->GetText();
            return gInGameLobby.GetHintCounter() == next % kHints;
        });
        auto shown = std::make_shared<int>(0);
        driver.WaitFor("two frames of the hint", [shown]() { return ++*shown > 2; });
        driver.Do("look at the hint", [&look]() { LookAtTheHint(look); });
    }
    // Back to the last and the first again for the next look.
    ClickWidget(driver, "the previous hint", []() -> VX::Widget* { return gInGameLobby.GetPreviousHintButton(); });
    driver.WaitFor("the last hint", []() { return gInGameLobby.GetHintCounter() == kHints - 1; });
    ClickWidget(driver, "the next hint", []() -> VX::Widget* { return gInGameLobby.GetNextHintButton(); });
    driver.WaitFor("the first hint again", []() { return gInGameLobby.GetHintCounter() == 0; });
    driver.Do("Escape", PressEscape);
    driver.WaitFor("the menu closed", []() { return !gInGameLobby.IsVisible(); });
}

void PlayAndLook(MenuDriver& driver, MenuLook& large, MenuLook& small)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.Do("the window at 1024x768", []() {
        gRenderer->SetDisplayMode(1, 1024, 768, 0);
        gRootContainer->UpdateSize();
    });
    OpenTheLobby(driver);
    ClickStart(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    LookAtTheMenu(driver, large);
    driver.Do("the window at 800x600", []() {
        gRenderer->SetDisplayMode(1, 800, 600, 0);
        gRootContainer->UpdateSize();
    });
    auto frames = std::make_shared<int>(0);
    driver.WaitFor("ten frames at 800x600", [frames]() { return ++*frames > 10; });
    LookAtTheMenu(driver, small);
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

class SkirmishHintsRunTest : public RunFixture
{
protected:
    SkirmishHintsRunTest() : RunFixture("skirmishhints") {}
};
} // namespace

TEST_F(SkirmishHintsRunTest, ASkirmishPlayedAloneShowsItsObjectiveAndHintsInTheMenu)
{
    MenuLook large, small;
    DrivenShell shell([&large, &small](MenuDriver& driver) { PlayAndLook(driver, large, small); }, 150.0);
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    EXPECT_EQ(large.width, 1024);
    EXPECT_EQ(small.width, 800);
    for (const MenuLook* look : {&large, &small})
    {
        SCOPED_TRACE(std::to_string(look->width) + "x" + std::to_string(look->height));
        EXPECT_TRUE(look->hintsLayout);
        // The language file's text, not its key.
        EXPECT_NE(look->expectedObjective, "SKIRMISH_OBJECTIVE");
        EXPECT_EQ(look->objective, look->expectedObjective);
        // The sample city's nine first-game hints, the first of them the pause
        // key; one says what the black ground is.
        EXPECT_EQ(look->hints, kHints);
        EXPECT_EQ(look->hintsLookedAt, int(kHints));
        EXPECT_EQ(look->firstNumber, "1.  Pause:");
        EXPECT_EQ(look->firstText.compare(0, 7, "Press P"), 0) << look->firstText;
        EXPECT_EQ(look->secondNumber, "2.  Hiring:");
        EXPECT_NE(std::find(look->headings.begin(), look->headings.end(), "9.  The dark:"), look->headings.end());
        for (const std::string& fault : look->placeFaults)
            ADD_FAILURE() << fault;
        // Text is drawn where the labels stand (a line of text is some
        // hundreds of pixels of its colour).
        EXPECT_GT(look->objectiveInk, 150);
        EXPECT_GT(look->hintInk, 150);
        // The skirmish goes on behind its menu, and the menu says how to hold it.
        EXPECT_FALSE(look->paused);
        EXPECT_GE(look->laterAt, look->openedAt + 3) << look->openedAt << " to " << look->laterAt;
        EXPECT_TRUE(look->noteShown);
        EXPECT_NE(look->note.find("press P"), std::string::npos) << look->note;
    }
}

namespace
{
// What the set-up's boss line said, with the pointer on a row's boss letter
// and off it again.
struct BossLineLook
{
    std::string letter;
    std::string onTheLetter;
    std::string expected;
    std::string offTheLetter;
    bool shownOn = false;
};

void ReadTheBossLine(MenuDriver& driver, BossLineLook& look)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    OpenTheLobby(driver);
    // The computer's row: the boss the host drew for it.
    driver.Hover("the computer's boss letter", []() -> VX::Widget* { return Lobby()->GetHeroButton(1); });
    driver.WaitFor("the line naming the computer's boss", [&look]() {
        const GameSetupScreen* screen = Lobby();
        const int hero = GameSetupScreen::HeroOfBossType(gServer->GetPlayerInfo(1)->mBossType);
        const char* const names[4] = {"PELNO", "TUSKY", "DORSIO", "TEVARO"};
        if (hero < 0)
            return false;
        look.letter = screen->GetHeroLabel(1)->GetText();
        look.expected = LocaleTable::Format(
            LocaleTable::Get().GetText("%s is this family's boss: click to choose another", 7),
            LocaleTable::Get().GetText(names[hero], 20));
        look.onTheLetter = screen->GetBossLine()->GetText();
        look.shownOn = MenuDriver::IsShown(screen->GetBossLine());
        return look.onTheLetter == look.expected;
    });
    driver.Hover("the computer's name", []() -> VX::Widget* { return Lobby()->GetKindButton(1); });
    driver.WaitFor("the line back to what the letters are", [&look]() {
        look.offTheLetter = Lobby()->GetBossLine()->GetText();
        return look.offTheLetter != look.onTheLetter;
    });
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}
} // namespace

TEST_F(SkirmishHintsRunTest, TheSetUpSaysWhoseBossARowsLetterIs)
{
    BossLineLook look;
    DrivenShell shell([&look](MenuDriver& driver) { ReadTheBossLine(driver, look); }, 90.0);
    const int code = Run("RendererOGL.so", shell);
    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "\nthe line read '"
                                                      << look.onTheLetter << "', expected '" << look.expected << "'";
    // The letter alone says little; the line names him in full.
    EXPECT_EQ(look.letter.size(), 3u) << look.letter;
    EXPECT_TRUE(look.shownOn);
    EXPECT_EQ(look.onTheLetter, look.expected);
    EXPECT_EQ(look.offTheLetter, LocaleTable::Get().GetText(
                                     "The letter after a name is the family's boss: point at it to read who", 7));
}
