// The pause menu as the player meets it: the hint row splits a titled hint at
// its colon, the arrows page through the map's hints (the first one back to
// the last), the hints load once per map, the single-player layout pauses the
// world and gives way to the short one once the result banner has slammed,
// a client's Restart is grey and inert, and a cancelled question leaves the
// menu open and the game untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/ui/Container.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "game/core/MapIniFile.h"
#include "game/core/session/Server.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/WinLose.h"

namespace
{
using InGameUiTesting::InGameUiTest;

// Drives the one global menu, gInGameLobby, through its own handlers and reads its widgets back.
// What a game looks like to the menu comes from two things a test sets before Show(true): mServer,
// which tells host from client, and gMapIniFile, which leads to the hints.
class InGameLobbyTest : public InGameUiTest
{
protected:
    // The base builds the UI layers and the world first, since the menu stands on the pause layer.
    // The banner is set up as well because its state decides the menu's layout.
    void SetUp() override
    {
        InGameUiTest::SetUp();
        gInGameLobby.Init();
        WinLose::Init(0, 0);
    }
    // Undone in the opposite order: the menu and the banner go while the layers and the world they
    // were built on still exist.
    void TearDown() override
    {
        gInGameLobby.Destroy();
        WinLose::Destroy();
        mServer.reset();
        CloseMap();
        InGameUiTest::TearDown();
    }

    // A single-player host: the flag alone, no session is hosted here.
    void SinglePlayer()
    {
        // reset() builds the new Server before it deletes the one held, so a test that hosts again
        // first empties mServer to keep the two from living side by side.
        mServer.reset(new Server());
        mServer->Host("boss", true);
    }

    // Makes a new current map whose map.ini names the hints file. With empty hints that file is
    // not written, so the map points to a file that does not exist, which is how the tests get a
    // map without hints.
    void OpenMap(const std::string& hintsFile, const std::string& hints)
    {
        // The open ini has to be closed before its pointer is overwritten below, or nothing could
        // close it any more.
        CloseMap();
        TestSupport::WriteFile("map.ini", "[Hints]\nFile=" + hintsFile + "\n");
        if (!hints.empty())
            TestSupport::WriteFile(hintsFile, "[Hints]\n" + hints);
        gMapIniFile = VX::IniFile::Open("map.ini");
    }
    // May be called with no map open, as OpenMap does the first time and TearDown does after a
    // test that never opened one.
    void CloseMap()
    {
        if (gMapIniFile != nullptr)
            VX::IniFile::Close(gMapIniFile);
        // Cleared so that a second call does not close the same ini again.
        gMapIniFile = nullptr;
    }

    // Calls the menu's button handler directly, with no mouse event, so it reaches the handler of
    // a disabled button too; the client's Restart check depends on that. The cast checks nothing,
    // so the widget must really be a Button.
    static void Click(VX::Widget* widget)
    {
        InGameLobby::OnButton(static_cast<Button*>(widget), widget);
    }

    // Null stands for a multiplayer client; a held Server makes this machine the host, of a
    // single-player or a multiplayer game.
    std::unique_ptr<Server> mServer;
};

// Reads each hint and then pages on with the next arrow. Only the first colon splits: "Money: it
// comes: from shops" gives the title "Money:" and leaves the second colon in the text. A hint
// without a colon shows the bare number, and one that ends at its colon has an empty text.
TEST_F(InGameLobbyTest, TheHintRowSplitsATitledHintAtItsFirstColon)
{
    SinglePlayer();
    OpenMap("hints.ini", "A=Press Escape to pause.\nB=Money: it comes: from shops\nC=Safehouse:  Keep it manned.\n"
                         "D=Ends here:\n");
    // The index is the counter, from 0, while the number shown counts from 1: index 1 reads "2.
    // Money:".
    struct Case
    {
        int index;
        const char* number;
        const char* text;
    } cases[] = {
        {0, "1. ", "Press Escape to pause."},
        {1, "2.  Money:", "it comes: from shops"},
        {2, "3.  Safehouse:", "Keep it manned."},
        {3, "4.  Ends here:", ""},
    };
    gInGameLobby.Show(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        // Stops the test here, since with the wrong hint showing the comparisons below would mean
        // nothing.
        ASSERT_EQ(gInGameLobby.GetHintCounter(), static_cast<unsigned int>(c.index));
        EXPECT_EQ(gInGameLobby.GetHintNumber()->GetText(), c.number);
        EXPECT_EQ(gInGameLobby.GetHintText()->GetText(), c.text);
        EXPECT_EQ(gInGameLobby.GetHintNumber()->GetTextColor(), VX::RenderColor(255, 150, 0, 255));
        // The text starts five pixels beside the number.
        int nx = 0, ny = 0, tx = 0, ty = 0, nw = 0, nh = 0;
        gPauseLayer->GetChildPosition(gInGameLobby.GetHintNumber(), &nx, &ny);
        gPauseLayer->GetChildPosition(gInGameLobby.GetHintText(), &tx, &ty);
        gInGameLobby.GetHintNumber()->GetSize(&nw, &nh);
        EXPECT_EQ(tx, nx + nw + 5);
        EXPECT_EQ(ty, ny);
        Click(gInGameLobby.GetNextHintButton());
    }
}

// Whether the first widget's place on the pause layer lies inside the second's.
static bool InsideOf(VX::Widget* inner, VX::Widget* outer)
{
    // Both places are asked of the pause layer, so they share one origin and can be compared
    // directly.
    int ix = 0, iy = 0, iw = 0, ih = 0, ox = 0, oy = 0, ow = 0, oh = 0;
    gPauseLayer->GetChildPosition(inner, &ix, &iy);
    inner->GetSize(&iw, &ih);
    gPauseLayer->GetChildPosition(outer, &ox, &oy);
    outer->GetSize(&ow, &oh);
    // Edges may coincide: a widget at 20 that is 90 wide ends at 110 and still lies inside one at
    // 10 that is 100 wide.
    return ix >= ox && iy >= oy && ix + iw <= ox + ow && iy + ih <= oy + oh;
}

// Whether the two rectangles share any area. The comparisons are strict, so widgets that only
// touch do not overlap: with one from 0 to 10 and the other starting at 10, 10 < 10 fails.
static bool Overlap(VX::Widget* a, VX::Widget* b)
{
    int ax = 0, ay = 0, aw = 0, ah = 0, bx = 0, by = 0, bw = 0, bh = 0;
    gPauseLayer->GetChildPosition(a, &ax, &ay);
    a->GetSize(&aw, &ah);
    gPauseLayer->GetChildPosition(b, &bx, &by);
    b->GetSize(&bw, &bh);
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

// Opens the menu on a short, a very long and a middling hint and checks the geometry of each page.
// The font's fixed measures make the wrapping the same on every machine.
TEST_F(InGameLobbyTest, EveryHintStandsWholeInTheFrameAndClearOfTheArrows)
{
    // The menu's texts in a font of 16 pixels a line and 8 a character.
    UiTest::WriteTestFont("fonts", 16, 8.0f, 16.0f);
    // copy_file does not make the folder it copies into, so it has to be there first.
    std::filesystem::create_directories("fonts/Arial");
    std::filesystem::copy_file("fonts/Test/16.vxf", "fonts/Arial/16.vxf");
    // SetUp has already run Init, but before these font files existed; the menu is built again so
    // that its labels can find them.
    gInGameLobby.Init();
    SinglePlayer();
    // 158 characters, or 1264 pixels at 8 each, so even at the row's full 394 pixels it wraps to
    // at least four lines; hint B holds it twice.
    const std::string sentence = "Walk your men to the shop, talk to the manager inside and choose to take it "
                                 "over; it pays the family every minute from then on, and a man left there keeps it.";
    OpenMap("hints.ini", "A=Short:  One line.\nB=A rather long title of a hint:  " + sentence + " " + sentence +
                             "\nC=" + sentence + "\n");
    gInGameLobby.Show(true);
    VX::Widget* frame = gInGameLobby.GetSinglePlayerFrame();
    int frameWidth = 0, frameHeight = 0;
    // Measured while the one-line first hint is showing, so a frame taller than usual must have
    // been sized for the longest hint and not for the current one.
    frame->GetSize(&frameWidth, &frameHeight);
    // The long hint needs more than the frame's usual height.
    EXPECT_GT(frameHeight, 222);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        Label* text = gInGameLobby.GetHintText();
        int w = 0, h = 0;
        text->GetSize(&w, &h);
        // The label is as tall as its wrapped text.
        Font* font = text->GetFont();
        ASSERT_NE(font, nullptr);
        // The label's height is a whole number and the font's is a fraction, so half a pixel of
        // rounding is allowed.
        EXPECT_GE(float(h) + 0.5f, font->GetTextHeight(text->GetText(), w, true));
        EXPECT_TRUE(InsideOf(text, frame));
        EXPECT_TRUE(InsideOf(gInGameLobby.GetHintNumber(), frame));
        for (VX::Widget* arrow : {static_cast<VX::Widget*>(gInGameLobby.GetNextHintButton()),
                                  static_cast<VX::Widget*>(gInGameLobby.GetPreviousHintButton())})
        {
            EXPECT_TRUE(InsideOf(arrow, frame));
            EXPECT_FALSE(Overlap(arrow, text));
            EXPECT_FALSE(Overlap(arrow, gInGameLobby.GetHintNumber()));
        }
        // The long title puts its sentence under it, at the row's full width.
        int nx = 0, ny = 0, nw = 0, nh = 0, tx = 0, ty = 0;
        gPauseLayer->GetChildPosition(gInGameLobby.GetHintNumber(), &nx, &ny);
        gInGameLobby.GetHintNumber()->GetSize(&nw, &nh);
        gPauseLayer->GetChildPosition(text, &tx, &ty);
        if (i == 1)
        {
            EXPECT_EQ(tx, nx);
            EXPECT_EQ(ty, ny + nh);
            EXPECT_EQ(w, 394);
        }
        // Paging keeps the frame's size.
        int fw = 0, fh = 0;
        frame->GetSize(&fw, &fh);
        EXPECT_EQ(fh, frameHeight);
        Click(gInGameLobby.GetNextHintButton());
    }
}

// Covers no hint, one hint and several: the row shows from one hint on, the arrows only when there
// is another hint to go to.
TEST_F(InGameLobbyTest, TheArrowsPageThroughTheHintsAndWrapBothWays)
{
    SinglePlayer();
    struct Case
    {
        const char* hints;
        bool arrows;
        std::vector<unsigned int> afterPrevious; // counters after each press of the previous arrow
    } cases[] = {
        {"", false, {}},
        {"A=Only one hint.\n", false, {}},
        {"A=First.\nB=Second.\nC=Third.\n", true, {2, 1, 0, 2}},
    };
    int map = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hints);
        // A map of its own each time: the hints load once per map.
        OpenMap("hints" + std::to_string(map++) + ".ini", c.hints);
        gInGameLobby.Show(true);
        EXPECT_EQ(gInGameLobby.GetNextHintButton()->IsVisible(), c.arrows);
        EXPECT_EQ(gInGameLobby.GetPreviousHintButton()->IsVisible(), c.arrows);
        EXPECT_EQ(gInGameLobby.GetHintNumber()->IsVisible(), !gInGameLobby.GetHints().empty());
        // The counter starts at 0 and is unsigned, so going back from the first hint has to wrap
        // to the last instead of subtracting: with three hints the presses give 2, 1, 0 and 2
        // again.
        for (unsigned int expected : c.afterPrevious)
        {
            Click(gInGameLobby.GetPreviousHintButton());
            EXPECT_EQ(gInGameLobby.GetHintCounter(), expected);
        }
        // The four presses above ended on counter 2, the last hint, so one step forward has to
        // wrap to 0.
        if (gInGameLobby.GetHints().size() == 3)
        {
            EXPECT_EQ(gInGameLobby.GetHintText()->GetText(), "Third.");
            Click(gInGameLobby.GetNextHintButton());
            EXPECT_EQ(gInGameLobby.GetHintText()->GetText(), "First.");
        }
        // Without hints the arrows do nothing.
        if (gInGameLobby.GetHints().empty())
        {
            Click(gInGameLobby.GetNextHintButton());
            Click(gInGameLobby.GetPreviousHintButton());
            EXPECT_EQ(gInGameLobby.GetHintCounter(), 0u);
        }
        gInGameLobby.Show(false);
    }
}

TEST_F(InGameLobbyTest, TheHintsLoadOncePerMapAndTheCounterKeepsItsPlace)
{
    SinglePlayer();
    OpenMap("hints.ini", "A=First.\nB=Second.\n");
    gInGameLobby.Show(true);
    // Moves the counter off 0, so that a kept place can be told from a reset one when the menu
    // opens again.
    Click(gInGameLobby.GetNextHintButton());
    gInGameLobby.Show(false);
    // The file changes under the same map: nothing is read again.
    TestSupport::WriteFile("hints.ini", "[Hints]\nA=Other.\n");
    gInGameLobby.Show(true);
    // The rewritten file holds one hint, so a count of two shows that the list from the first
    // opening is still in use.
    EXPECT_EQ(gInGameLobby.GetHints().size(), 2u);
    EXPECT_EQ(gInGameLobby.GetHintCounter(), 1u);
    EXPECT_EQ(gInGameLobby.GetHintText()->GetText(), "Second.");
    gInGameLobby.Show(false);
    // A missing file under a new map: no hints, no row.
    OpenMap("missing.ini", "");
    gInGameLobby.Show(true);
    EXPECT_TRUE(gInGameLobby.GetHints().empty());
    // The counter stood at 1 on the map before; a new map takes it back to 0.
    EXPECT_EQ(gInGameLobby.GetHintCounter(), 0u);
    EXPECT_FALSE(gInGameLobby.GetHintNumber()->IsVisible());
    EXPECT_FALSE(gInGameLobby.GetHintText()->IsVisible());
}

// Opens the menu once for each kind of game. The long layout needs a single-player game whose
// banner has not slammed, the pause depends on single player alone, and the third button's text
// and a working Restart depend on being the host.
TEST_F(InGameLobbyTest, TheLayoutFollowsTheGameAndTheBanner)
{
    OpenMap("hints.ini", "A=First.\nB=Second.\n");
    struct Case
    {
        const char* name;
        bool server, single, slammed;
        bool singleLayout;
        const char* third;
        bool restartTakesInput;
        bool pauses;
    } cases[] = {
        {"single player", true, true, false, true, "End Game", true, true},
        {"single player after the banner", true, true, true, false, "End Game", true, true},
        {"multiplayer host", true, false, false, false, "End Game", true, false},
        {"multiplayer client", false, false, false, false, "Leave Game", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Drops the last case's server; for the client case it stays null.
        mServer.reset();
        if (c.server)
        {
            mServer.reset(new Server());
            mServer->Host("boss", c.single);
        }
        // The banner outlives a case, so without this the slammed state of the second case would
        // carry over into the multiplayer ones.
        WinLose::Hide();
        if (c.slammed)
        {
            WinLose::Show(true, "Won");
            // The banner's animation runs on the test's clock, so turning it 20 seconds on lets
            // the next Update finish it without any waiting.
            InGameUiTesting::Clock() += 20.0;
            WinLose::Update();
            ASSERT_EQ(WinLose::GetState(), WinLose::STATE_SLAMMED);
        }
        // Starts each case from a running world, so that a pause found below comes from this Show.
        mWorld->SetPaused(false);
        gInGameLobby.Show(true);
        EXPECT_TRUE(gInGameLobby.IsVisible());
        EXPECT_FALSE(gHudLayer->IsVisible());
        EXPECT_EQ(gInGameLobby.IsSinglePlayerLayout(), c.singleLayout);
        EXPECT_EQ(gInGameLobby.GetSinglePlayerFrame()->IsVisible(), c.singleLayout);
        EXPECT_EQ(gInGameLobby.GetButtonFrame()->IsVisible(), !c.singleLayout);
        EXPECT_EQ(gInGameLobby.GetObjectiveText()->IsVisible(), c.singleLayout);
        EXPECT_EQ(gInGameLobby.GetNextHintButton()->IsVisible(), c.singleLayout);
        EXPECT_EQ(gInGameLobby.GetHintText()->IsVisible(), c.singleLayout);
        EXPECT_EQ(gInGameLobby.GetLeaveEndButton()->GetText(), c.third);
        EXPECT_EQ(gInGameLobby.GetRestartButton()->IsEnabled(), c.restartTakesInput);
        EXPECT_EQ(gInGameLobby.GetRestartButton()->GetTextColor(),
                  c.restartTakesInput ? VX::RenderColor(0, 210, 255, 255) : VX::RenderColor(127, 127, 127, 255));
        EXPECT_EQ(mWorld->IsPaused(), c.pauses);
        // A world the menu does not stop says so.
        EXPECT_EQ(gInGameLobby.GetRunningNote()->IsVisible(), !c.pauses);
        // The buttons stand in the layout's panel.
        int px = 0, py = 0, bx = 0, by = 0;
        gPauseLayer->GetChildPosition(c.singleLayout ? gInGameLobby.GetSinglePlayerFrame()
                                                     : gInGameLobby.GetButtonFrame(),
                                      &px, &py);
        // Quit keeps the same offset, 20 across and 165 down, in whichever panel is showing.
        gPauseLayer->GetChildPosition(gInGameLobby.GetQuitButton(), &bx, &by);
        EXPECT_EQ(bx, px + 20);
        EXPECT_EQ(by, py + 165);
        // On a client the restart does nothing.
        Click(gInGameLobby.GetRestartButton());
        if (!c.server)
        {
            EXPECT_EQ(gInGameLobby.GetOpenQuestion(), nullptr);
        }
        // On a host the Restart click may have left a question open; the menu is rebuilt to be rid
        // of it, and closing the fresh menu still has to leave the world running and the HUD
        // showing.
        gInGameLobby.Destroy();
        gInGameLobby.Init();
        gInGameLobby.Show(false);
        EXPECT_FALSE(mWorld->IsPaused());
        EXPECT_TRUE(gHudLayer->IsVisible());
    }
}

// Takes each of the three buttons through one full question: the click opens it, an Update without
// an answer keeps it, and an Update after the cancel closes it with the menu and the pause as they
// were. The passes share one menu, so each also shows that the one before left nothing behind.
TEST_F(InGameLobbyTest, QuestionsAskBeforeAnythingHappensAndCancelLeavesTheMenuOpen)
{
    SinglePlayer();
    gInGameLobby.Show(true);
    struct Case
    {
        VX::Widget* button;
        int reason;
        const char* question;
    } cases[] = {
        {gInGameLobby.GetQuitButton(), InGameLobby::REASON_QUIT, "Are you sure you want to QUIT Tarnwick?"},
        {gInGameLobby.GetLeaveEndButton(), InGameLobby::REASON_END, "Are you sure you want to END this game?"},
        // No starting point saved: the savegame dialog hands back its question.
        {gInGameLobby.GetRestartButton(), InGameLobby::REASON_RESTART, "Are you sure you want to RESTART this game?"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.question);
        Click(c.button);
        MessageDialog* question = gInGameLobby.GetOpenQuestion();
        // The pointer is used from here on, so a missing question ends the test.
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(gInGameLobby.GetReason(), c.reason);
        EXPECT_EQ(question->GetTextLabel()->GetText(), c.question);
        EXPECT_EQ(question->GetDialogKind(), MessageDialog::KIND_OK_CANCEL);
        // While it is open, Escape is the question's and the menu stays.
        InGamePanels panels;
        panels.ShowPauseMenu(false);
        EXPECT_TRUE(gInGameLobby.IsVisible());
        gInGameLobby.Update();
        EXPECT_EQ(gInGameLobby.GetOpenQuestion(), question);
        // Gives the answer by setting the result instead of clicking; 1 closes the question
        // without carrying out its action. The menu notices only at its next Update.
        question->mResult = 1;
        gInGameLobby.Update();
        EXPECT_EQ(gInGameLobby.GetOpenQuestion(), nullptr);
        EXPECT_EQ(gInGameLobby.GetReason(), InGameLobby::REASON_NONE);
        EXPECT_TRUE(gInGameLobby.IsVisible());
        EXPECT_TRUE(mWorld->IsPaused());
    }
    // With no question open, Escape closes the menu and the world goes on.
    InGamePanels panels;
    panels.ShowPauseMenu(false);
    EXPECT_FALSE(gInGameLobby.IsVisible());
    EXPECT_FALSE(mWorld->IsPaused());
}

TEST_F(InGameLobbyTest, TheScriptsObjectiveShowsInTheMenu)
{
    SinglePlayer();
    // Set while the menu is closed; the text has to be there once it opens.
    gInGameLobby.SetGoal("Take the shop by the docks.");
    gInGameLobby.Show(true);
    EXPECT_EQ(gInGameLobby.GetObjectiveText()->GetText(), "Take the shop by the docks.");
    int width = 0, height = 0;
    gInGameLobby.GetObjectiveText()->GetSize(&width, &height);
    EXPECT_EQ(width, 395);
    EXPECT_EQ(height, 40);
}
} // namespace
