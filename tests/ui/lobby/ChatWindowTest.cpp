/*
 * Drives the lobby chat window through the real main menu, first with no chat server and then
 * against an IRC daemon on this machine. The first fixture builds the menu in a scratch setting
 * and checks what the window itself keeps: lines, rows, channel buttons, nicks and typed commands.
 * The second fixture builds on it, connecting the global chat as Bob and a second chat object as
 * Salvatore, whose output goes to a plain recorder. Both chats run on the test's own thread, so
 * nothing arrives unless a wait loop gives them frames. Global chat, menu and profile pointers are
 * shared state, so teardown has to put them back for the next test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/FontManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ScrollBar.h"
#include "game/core/Profile.h"
#include "game/play/Game.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/platform/support/NgircdServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/EnglishTexts.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/PrePlayLoop.h"
#include "ui/frontend/UILayers.h"
#include "ui/lobby/ChatNickButton.h"
#include "ui/lobby/ChatOutput.h"
#include "ui/lobby/ChatWindow.h"
#include "ui/lobby/GameSpyChat.h"

namespace
{
// Serves as line colour and also as the expected colour of a selected channel button, so changing
// it affects both uses.
const VX::RenderColor kCream(230, 235, 200, 255);

// The menu with its chat window, measuring in a font of ten pixels a
// character stored as the window's "Arial" 16.
class ChatWindowTest : public UiTest::UiFixture
{
protected:
    // The font and the background are copied before the menu is built, because the window is
    // created along with the menu and needs its font by then. The destinations are relative paths,
    // so the base set-up has to run first.
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        std::filesystem::create_directories("fonts/Arial");
        std::filesystem::copy_file("fonts/Test/16.vxf", "fonts/Arial/16.vxf");
        std::filesystem::create_directories("data/user_interface/menu");
        std::filesystem::copy_file(std::string(TARNWICK_GAME_DIR) + "/data/user_interface/menu/bg.dds",
                                   "data/user_interface/menu/bg.dds");
        ASSERT_TRUE(TestSupport::UseEnglish());
        UILayers::Create();
        ASSERT_TRUE(MainMenu::Build());
        MainMenu::Show(true);
        MainMenu::SkipOpening();
        gPrePlayLoop.SetState(0);
        mWindow = gMainMenu->GetChatWindow();
        // Tests dereference the window without checking, so a missing one has to stop the test
        // here.
        ASSERT_NE(nullptr, mWindow);
    }
    // Takes things down in the reverse of their set-up. The chat is disconnected first, while the
    // window that shows its lines still exists, and the menu goes before the layers it was built
    // on.
    void TearDown() override
    {
        gGameSpyChat.Disconnect();
        MainMenu::Destroy();
        UILayers::Destroy();
        UiTest::UiFixture::TearDown();
    }
    // Press and release at the same point, so the widget sees one complete click rather than a
    // drag.
    static void Click(VX::Widget* widget)
    {
        widget->OnMouseDown(0, 1, 1);
        widget->OnMouseUp(0, 1, 1);
    }
    // The lines as "name|text".
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const ChatWindow::ChatLine& line : mWindow->GetLines())
            lines.push_back(line.nameLabel->GetText() + "|" + line.textLabel->GetText());
        return lines;
    }
    // Gives the y within the scrolled text area, not on the screen, so the result does not depend
    // on the scroll position of that area. The cast is there because the lookup takes a non-const
    // child and only reads from it here.
    int RowOf(const Label* label) const
    {
        int x = 0, y = 0;
        mWindow->GetTextArea()->GetChildPosition(const_cast<Label*>(label), &x, &y);
        return y;
    }
    // Replaces whatever the box held and then sends a single key, so the key handler works on
    // exactly this text. The characters do not pass through the key handler themselves.
    void Type(const std::string& text, int key)
    {
        mWindow->GetInputBox()->SetText(text);
        mWindow->GetInputBox()->OnKeyDown(key, false, false, false);
    }

    // Stays null when set-up ends before the menu exists, which the online fixture's teardown
    // relies on.
    ChatWindow* mWindow = nullptr;
};
} // namespace

TEST_F(ChatWindowTest, OpensWhereTheContentAreaIsAndBackRestoresTheMenu)
{
    Container* root = gMainMenu->GetRoot();
    Button* chat = gMainMenu->GetGlobalChatButton();
    EXPECT_FALSE(mWindow->IsVisible());

    MainMenu::OnGlobalChatClicked(chat, nullptr);
    EXPECT_TRUE(mWindow->IsVisible());
    EXPECT_TRUE(root->IsVisible()) << "the Back button lives in the root";
    EXPECT_FALSE(gMainMenu->GetContentArea()->IsVisible());
    EXPECT_EQ("Back", chat->GetText());
    int x = 0, y = 0, ax = 0, ay = 0;
    root->GetChildPosition(mWindow->GetPanel(), &x, &y);
    root->GetChildPosition(gMainMenu->GetContentArea(), &ax, &ay);
    // The panel is 800 by 600 and centred: on a 1024 by 768 screen this gives 512 - 400 = 112 and
    // 384 - 300 = 84.
    EXPECT_EQ(ScreenWidth() / 2 - 400, x);
    EXPECT_EQ(ScreenHeight() / 2 - 300, y);
    EXPECT_EQ(ax, x);
    EXPECT_EQ(ay, y);
    EXPECT_TRUE(mWindow->GetInputBox()->IsFocused()) << "typing goes to the input line at once";
    // No chat server is set: the chat cannot be created, and says so.
    ASSERT_FALSE(mWindow->GetLines().empty());
    EXPECT_EQ("**ERROR**|GameSpyChat: Error creating peer", Lines().back());

    // The same button opens and closes the window, which is why its caption is checked after both
    // clicks.
    MainMenu::OnGlobalChatClicked(chat, nullptr);
    EXPECT_FALSE(mWindow->IsVisible());
    EXPECT_TRUE(gMainMenu->GetContentArea()->IsVisible());
    EXPECT_EQ("Global Chat", chat->GetText());

    // A menu choice closes the window too, and gives the content area back.
    MainMenu::OnGlobalChatClicked(chat, nullptr);
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_LAN, 0);
    EXPECT_FALSE(mWindow->IsVisible());
    EXPECT_TRUE(gMainMenu->GetContentArea()->IsVisible());
    EXPECT_EQ("Global Chat", chat->GetText());
    EXPECT_TRUE(chat->IsVisible()) << "the join screen offers the chat";
}

TEST_F(ChatWindowTest, KeepsTheNewestHundredLinesInRowsOfSixteen)
{
    for (int i = 1; i <= 101; ++i)
        mWindow->AddLine("Vito", "line " + std::to_string(i), kCream);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(100u, lines.size());
    EXPECT_EQ("Vito|line 2", lines.front());
    EXPECT_EQ("Vito|line 101", lines.back());
    // 100 rows of 16 pixels make 1600, and the last row starts at 99 * 16 = 1584.
    EXPECT_EQ(1600, mWindow->GetTextHeight());
    EXPECT_EQ(0, RowOf(mWindow->GetLines().front().textLabel));
    EXPECT_EQ(1584, RowOf(mWindow->GetLines().back().nameLabel));
    int w = 0, h = 0;
    mWindow->GetTextArea()->GetSize(&w, &h);
    EXPECT_EQ(582, w);
    EXPECT_EQ(1600, h);
    // The thumb is the visible share of the text: 348 of 1600 pixels, or 0.2175.
    EXPECT_FLOAT_EQ(348.0f / 1600.0f, mWindow->GetTextScrollBar()->GetThumbSize());
    EXPECT_FLOAT_EQ(1.0f, mWindow->GetTextScrollBar()->GetPosition()) << "the newest line shows";

    mWindow->ClearText();
    EXPECT_TRUE(mWindow->GetLines().empty());
    EXPECT_EQ(0, mWindow->GetTextHeight());
}

TEST_F(ChatWindowTest, ALineWiderThanTheColumnGoesOnInRowsWithoutAName)
{
    // 473 pixels hold 47 characters of ten pixels.
    const std::string words = "the docks at nine tonight and bring the money for the shipment boys";
    // The first 47 characters end in the "f" of "for", so the break moves back to the space after
    // "money". That leaves 46 characters (460 pixels) in the first row and 21 in the second.
    mWindow->AddLine("Vito", words, kCream);
    const std::vector<ChatWindow::ChatLine>& lines = mWindow->GetLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Vito", lines[0].nameLabel->GetText());
    EXPECT_EQ("", lines[1].nameLabel->GetText());
    // Joining the rows must give the typed text back exactly, so the space at the break belongs to
    // the first row and is neither dropped nor repeated.
    EXPECT_EQ(words, lines[0].textLabel->GetText() + lines[1].textLabel->GetText());
    EXPECT_LE(lines[0].textLabel->GetTextWidth(), 473);
    EXPECT_EQ(' ', lines[0].textLabel->GetText().back()) << "broken after a word";
    EXPECT_EQ(16, RowOf(lines[1].textLabel));
}

TEST_F(ChatWindowTest, CutsEveryTextIntoRunsThatFitAndAlwaysMovesOn)
{
    // Same name and size as the file copied in set-up, so widths here are ten pixels a character.
    // The font is handed back with ReleaseFont at the end.
    Font* font = FontManager::GetFont("Arial", 16, false, false);
    ASSERT_NE(nullptr, font);
    struct Case
    {
        const char* text;
        int width;
        std::vector<std::string> pieces;
    };
    // Empty text still gives one empty piece, so it takes up a row. At width 40 the pieces have
    // three characters, because four would measure exactly 40 and do not count as fitting. When
    // nothing fits, one character is taken anyway; without that the cutting would never reach the
    // end of the text.
    const Case cases[] = {
        {"short", 473, {"short"}},
        {"", 473, {""}},
        {"aaaa bbbb", 60, {"aaaa ", "bbbb"}},
        {"aaaaaaaa", 40, {"aaa", "aaa", "aa"}},
        // Not even the first glyph fits: one character a piece.
        {"abc", 5, {"a", "b", "c"}},
        // Only the first fits.
        {"abc", 15, {"a", "b", "c"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        EXPECT_EQ(c.pieces, ChatWindow::CutToWidth(font, c.text, c.width));
    }
    FontManager::ReleaseFont(font);
}

TEST_F(ChatWindowTest, OnlyTheFirstFiveChannelsGetButtons)
{
    mWindow->ResetChannelButtons();
    // Six ids for five buttons: 34 comes last and must be dropped without disturbing the slots
    // already given out.
    const int ids[] = {3, 5, 8, 13, 21, 34};
    for (int id : ids)
        mWindow->SetChannelButton(id, "Room " + std::to_string(id) + " ( 0 )");
    EXPECT_EQ(5, ChatWindow::GetAssignedChannelCount());
    for (int slot = 0; slot < ChatWindow::CHANNEL_BUTTON_COUNT; ++slot)
    {
        EXPECT_EQ(ids[slot], ChatWindow::GetChannelGroupId(slot));
        EXPECT_EQ("Room " + std::to_string(ids[slot]) + " ( 0 )", mWindow->GetChannelButton(slot)->GetText());
    }
    // A new listing starts over; the captions wait for it.
    mWindow->ResetChannelButtons();
    // The reset forgets the group ids but leaves the captions, so a button can still read "Room 3"
    // while no channel is assigned to it. Code that needs to know whether a slot is in use should
    // go by the count, not by the caption.
    EXPECT_EQ(0, ChatWindow::GetAssignedChannelCount());
    EXPECT_EQ("Room 3 ( 0 )", mWindow->GetChannelButton(0)->GetText());
    mWindow->SetChannelButton(40, "Beginners ( 2 )");
    EXPECT_EQ(40, ChatWindow::GetChannelGroupId(0));

    // The selected channel's button turns cream once it is named.
    mWindow->SelectChannelButton(40);
    // Colours are read after a frame, as the selection is not expected to show before the window
    // updates.
    mWindow->Update();
    EXPECT_EQ(kCream.r, mWindow->GetChannelButton(0)->GetTextColor().r);
    EXPECT_EQ(kCream.b, mWindow->GetChannelButton(0)->GetNormalColor().b);
    mWindow->EnableChannelButtons(false);
    // Disabling wins over the selection: the green part drops from cream's 235 to 105 although
    // channel 40 is still the selected one.
    EXPECT_FALSE(mWindow->GetChannelButton(0)->IsEnabled());
    EXPECT_EQ(105, mWindow->GetChannelButton(0)->GetTextColor().g);
}

TEST_F(ChatWindowTest, ListsNicksInRowsAndScrollsToTheTop)
{
    for (const char* nick : {"Carla", "Dino", "Enzo"})
        mWindow->AddNick(nick, kCream);
    const std::vector<ChatNickButton*>& entries = mWindow->GetNickEntries();
    ASSERT_EQ(3u, entries.size());
    // Row positions are read after a frame, so any layout left to the update has been done.
    mWindow->Update();
    for (int i = 0; i < 3; ++i)
    {
        int x = 0, y = 0;
        mWindow->GetNickArea()->GetChildPosition(entries[size_t(i)], &x, &y);
        EXPECT_EQ(0, x);
        EXPECT_EQ(16 * i, y);
    }
    int w = 0, h = 0;
    mWindow->GetNickArea()->GetSize(&w, &h);
    EXPECT_EQ(82, w);
    EXPECT_EQ(48, h);
    // Nicks start at the top, position 0, while the text area follows its newest line at position
    // 1.
    EXPECT_FLOAT_EQ(0.0f, mWindow->GetNickScrollBar()->GetPosition());
    mWindow->ClearNickList();
    EXPECT_TRUE(mWindow->GetNickEntries().empty());
}

TEST_F(ChatWindowTest, EnterSendsChannelLinesAndKeepsTheRestBack)
{
    // Disconnected, whatever reaches the chat's channel send answers with
    // its error line; what the window holds back shows nothing.
    struct Case
    {
        const char* typed;
        bool sent;
    };
    // An unknown command such as "/whois Vito" is not swallowed but goes out as channel text.
    // "/me" and "/msg" without their text, and a line of blanks, are held back.
    const Case cases[] = {
        {"hello", true},
        {"/me waves", true},
        {"/whois Vito", true},
        {"/me", false},
        {"/msg", false},
        {"/msg Vito", false},
        // Vito is no member of any channel: nothing goes and no line shows.
        {"/msg Vito hello", false},
        {"   ", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Clearing before each case makes the expected list exact: one error line when the text
        // was sent, none otherwise.
        mWindow->ClearText();
        Type(c.typed, ChatWindow::KEY_ENTER);
        // The input empties whether or not the text was sent, so a held-back command is not left
        // for another try.
        EXPECT_EQ("", mWindow->GetInputBox()->GetText());
        if (c.sent)
            EXPECT_EQ(std::vector<std::string>{"**ERROR**|Not connected"}, Lines());
        else
            EXPECT_TRUE(Lines().empty());
    }
    // Escape drops the text without sending it; a send would have left the "Not connected" line.
    Type("half a line", ChatWindow::KEY_ESCAPE);
    EXPECT_EQ("", mWindow->GetInputBox()->GetText());
    EXPECT_TRUE(Lines().empty());
}

namespace
{
// What a second player's chat was told to show.
class OtherPlayersLines : public ChatOutput
{
public:
    // Uses the same "name|text" form as the fixture's own list, so both sides of a conversation
    // can be checked with the same kind of string. The colour is dropped.
    void AddLine(const std::string& name, const std::string& text, const VX::RenderColor&) override
    {
        lines.push_back(name + "|" + text);
    }
    void ClearText() override { lines.clear(); }
    void ClearNickList() override {}
    void AddNick(const std::string&, const VX::RenderColor&) override {}
    void ResetChannelButtons() override {}
    void SetChannelButton(int, const std::string&) override {}
    void SelectChannelButton(int) override {}
    void EnableChannelButtons(bool) override {}
    // Compares whole lines, so a private text shown between dashes does not match the same text
    // without them.
    bool Shows(const std::string& line) const
    {
        for (const std::string& shown : lines)
            if (shown == line)
                return true;
        return false;
    }
    std::vector<std::string> lines;
};

// The window's chat as Bob in "Beginners" of an IRC daemon on 127.0.0.1,
// with Salvatore there as a second chat of the same program.
class ChatWindowOnlineTest : public ChatWindowTest
{
protected:
    // A skip returns before the base set-up has run, leaving the window null. The order after that
    // matters: the server's address is known once it has started, and the settings, groups and
    // profile must be in place before Bob connects.
    void SetUp() override
    {
        if (!TestSupport::NgircdServer::IsInstalled())
            GTEST_SKIP() << "no IRC daemon at " << TestSupport::NgircdServer::kProgram
                         << " (tools/install-deps.sh installs Debian's ngircd)";
        ChatWindowTest::SetUp();
        ASSERT_TRUE(mServer.Start("ircd")) << "ngircd did not take connections";
        TestSupport::WriteFile("config/rk.ini", "[Online]\nChatServer=" + mServer.Address() + "\n");
        TestSupport::WriteFile("data/text/chat/groups.ini",
                               "[Beginners]\nId=1\nName=Beginners\nChannel=#tw-beginners\n"
                               "[Veterans]\nId=2\nName=Veterans\nChannel=#tw-veterans\n");
        mProfile.reset(new PROFILE());
        mProfile->Init();
        gProfile = mProfile.get();
        // The pending channel is shared by all chat objects, so a value left by an earlier test
        // could send Bob somewhere other than Beginners.
        GameSpyChat::SetPendingChannel(-1);
        ASSERT_TRUE(gGameSpyChat.Connect("Bob"));
        // 1 is the Id given to Beginners in the groups written above. Salvatore does not exist
        // yet, so this wait runs Bob's chat alone.
        ASSERT_TRUE(WaitUntil([] { return gGameSpyChat.GetCurrentChannel() == 1; })) << "Bob in Beginners";
        mOther.reset(new GameSpyChat());
        mOther->SetOutput(&mOtherLines);
        ASSERT_TRUE(mOther->Connect("Salvatore"));
        // Waits for both views of the join: Salvatore's own channel, and his entry in Bob's list,
        // which takes a further message from the server.
        ASSERT_TRUE(WaitUntil([this] { return mOther->GetCurrentChannel() == 1 && NickEntry("Salvatore"); }))
            << "Salvatore in Beginners, in Bob's list";
    }
    void TearDown() override
    {
        if (mOther)
            mOther->Disconnect();
        // Done by hand because members are destroyed in reverse order, and the recorder this chat
        // writes to would otherwise go first.
        mOther.reset();
        GameSpyChat::SetPendingChannel(-1);
        if (mProfile)
        {
            // The global pointer is cleared before the profile is closed and freed, so it never
            // points at a dead object.
            gProfile = nullptr;
            mProfile->Close();
            mProfile.reset();
        }
        mServer.Stop();
        // The framework runs teardown after a skip too; a null window means the base fixture was
        // never set up and has nothing to undo.
        if (mWindow != nullptr)
            ChatWindowTest::TearDown();
    }
    // Both chats work, frame by frame, until the condition holds.
    bool WaitUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // Updating the window is what drives Bob's chat; the second chat has no window and is
            // stepped directly. The condition is checked after both have worked, so it sees the
            // results of this frame.
            mWindow->Update();
            if (mOther)
                mOther->Think();
            if (done())
                return true;
            // Gives the daemon, a separate process, time to answer instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Null for an absent nick, so it doubles as a wait condition. Look the entry up again after
    // frames have run rather than keeping the pointer, as the list can be cleared and refilled.
    ChatNickButton* NickEntry(const std::string& nick) const
    {
        for (ChatNickButton* entry : mWindow->GetNickEntries())
            if (entry->GetText() == nick)
                return entry;
        return nullptr;
    }
    bool Shows(const std::string& line) const
    {
        for (const std::string& shown : Lines())
            if (shown == line)
                return true;
        return false;
    }

    TestSupport::NgircdServer mServer;
    std::unique_ptr<PROFILE> mProfile;
    std::unique_ptr<GameSpyChat> mOther;
    OtherPlayersLines mOtherLines;
};
} // namespace

TEST_F(ChatWindowOnlineTest, TabCompletesAMembersNickAndPrivateLinesReachOnlyThatNick)
{
    // At the start of the line the completed nick gets a colon and a space; further in, just a
    // space. The match ignores case and puts the nick in lower case. "Tom" matches no member, so
    // that text stays as typed.
    Type("sal", ChatWindow::KEY_TAB);
    EXPECT_EQ("salvatore: ", mWindow->GetInputBox()->GetText());
    Type("see you sal", ChatWindow::KEY_TAB);
    EXPECT_EQ("see you salvatore ", mWindow->GetInputBox()->GetText());
    Type("see you, Tom", ChatWindow::KEY_TAB);
    EXPECT_EQ("see you, Tom", mWindow->GetInputBox()->GetText());

    // A private line shows here as sent to the nick, and reaches only it.
    Type("/msg Salvatore meet me at the docks", ChatWindow::KEY_ENTER);
    // Checked without waiting: the sender's copy is shown at once and does not come back from the
    // server.
    EXPECT_TRUE(Shows("->Salvatore|meet me at the docks"));
    Type("/notice salvatore bring the money", ChatWindow::KEY_ENTER);
    EXPECT_TRUE(Shows("Bob|bring the money"));
    // The notice was sent after the private message on the same connection, so once it has arrived
    // the earlier line must be there as well.
    ASSERT_TRUE(WaitUntil([this] { return mOtherLines.Shows("Bob|-bring the money-"); }));
    EXPECT_TRUE(mOtherLines.Shows("Bob|meet me at the docks"));
    // An action in the channel comes back through the chat, once.
    Type("/me waves", ChatWindow::KEY_ENTER);
    ASSERT_TRUE(WaitUntil([this] { return mOtherLines.Shows("|*** Bob waves"); }));
    EXPECT_TRUE(Shows("|*** Bob waves"));
}

TEST_F(ChatWindowOnlineTest, ClickingANickTogglesItsIgnoreButNeverTheOwnNick)
{
    ASSERT_NE(nullptr, NickEntry("Bob"));
    Click(NickEntry("Bob"));
    EXPECT_EQ("|You can't ignore yourself!", Lines().back());
    EXPECT_FALSE(gGameSpyChat.IsIgnored("Bob"));

    Click(NickEntry("Salvatore"));
    EXPECT_EQ("|You are now ignoring Salvatore", Lines().back());
    // Masked, because the player's flags may hold other bits besides the ignore.
    EXPECT_NE(0, gGameSpyChat.GetPlayerFlags("Salvatore") & GameSpyChat::PLAYERFLAG_IGNORED);
    Click(NickEntry("Salvatore"));
    EXPECT_EQ("|You are now no longer ignoring Salvatore", Lines().back());
    EXPECT_FALSE(gGameSpyChat.IsIgnored("Salvatore"));
}

TEST_F(ChatWindowOnlineTest, InAGameTheWindowTakesNoLinesAndGoesOnDrivingTheChat)
{
    // In this mode the window refuses lines and nicks handed to it directly, which is why the line
    // count is compared rather than the text.
    gGameSpyChat.SetIngameMode(true);
    ASSERT_TRUE(gGameSpyChat.IsIngame());
    const size_t before = mWindow->GetLines().size();
    mWindow->AddLine("Vito", "not now", kCream);
    mWindow->AddNick("Vito", kCream);
    EXPECT_EQ(before, mWindow->GetLines().size());
    EXPECT_EQ(nullptr, NickEntry("Vito"));
    // Back in the lobby, the text starts afresh and lines show again.
    gGameSpyChat.SetIngameMode(false);
    EXPECT_TRUE(mWindow->GetLines().empty());
    // This line can show only if Bob's chat is still being run by the window's update after the
    // change of mode.
    mOther->SendChannelMessage("welcome back", GameSpyChat::MESSAGE_NORMAL);
    EXPECT_TRUE(WaitUntil([this] { return Shows("Salvatore|welcome back"); }));
}

// The game stops below the interface; the chat hears of it on the frame
// after, once, and is back in the lobby.
TEST_F(ChatWindowOnlineTest, AStoppedGameTakesTheChatBackToTheLobbyOnTheNextFrame)
{
    Game game;
    // Constructing the game registers it as the global one, through which the stop is noticed
    // below.
    ASSERT_EQ(gGame, &game);
    gGameSpyChat.SetIngameMode(true);
    game.StopGame();
    ChatWindow::ShowSessionNotices();
    EXPECT_FALSE(gGameSpyChat.IsIngame());
    gGameSpyChat.SetIngameMode(true);
    // The first call used up the stop, so a second call without a new stop must leave the mode
    // alone.
    ChatWindow::ShowSessionNotices();
    EXPECT_TRUE(gGameSpyChat.IsIngame()) << "one stop, one return to the lobby";
    // The chat object outlives this test, so the mode is put back by hand.
    gGameSpyChat.SetIngameMode(false);
}

TEST_F(ChatWindowOnlineTest, TheMultiplayerMenuKeepsTheChatAndTheOptionsEndIt)
{
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_LAN, 0);
    EXPECT_TRUE(gGameSpyChat.IsConnected());
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 2);
    EXPECT_EQ(GameSpyChat::STATE_DISCONNECTED, gGameSpyChat.GetState());
}
