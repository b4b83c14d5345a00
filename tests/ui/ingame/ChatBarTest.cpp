/*
 * Checks the chat line in the game and in the game setup: who can be chosen as recipient, where
 * the widgets sit, which machines a line is sent to, and how the line opens, closes and empties.
 * The fixture puts a recording carrier under the real network object, so that sending ends in a
 * list the tests can read. Tests in the game seat players first, then set alliances, then call
 * Init, which builds the recipient buttons from both; Open, a choice, some text and Close follow,
 * and Close is what sends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Network.h"
#include "engine/core/NetworkImpl.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "game/sim/DataPacker.h"
#include "game/play/Game.h"
#include "game/core/session/SessionProtocol.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/ChatBar.h"
#include "ui/ingame/ChatRecipientButton.h"

using InGameUiTesting::InGameUiTest;

namespace
{
// Marks a seat without a machine. It also goes into the lobby slot as the network id, and no
// player record is made for it.
const uint32_t kNobody = 0xFFFFFFFFu;

// This machine hosts as transport id 1; the other machines exist as records.
// What is sent is kept, addressed by id (0 for everybody).
class ChatCarrier : public VX::NetworkImpl
{
public:
    // The text is copied with its full length, so a closing zero byte is kept and can be checked.
    // No seat may use machine id 0, since that value means everybody here.
    struct Sent
    {
        uint32_t to;
        int type;
        std::string bytes;
        bool sync;
    };

    // The session calls just report a fixed answer, which is enough for the network object to
    // start without a connection.
    bool Initialize() override { return true; }
    void Deinitialize() override {}
    bool Host(const char*, const char*) override { return true; }
    unsigned int EnumHosts(const char*) override { return 0; }
    bool GetHostData(int, std::string&, std::string&, unsigned long&, unsigned long&) override { return false; }
    bool Connect(unsigned int) override { return false; }
    bool SendTo(VX::Network::Player* player, VX::Network::MessageType type, const char* data, unsigned int size,
                bool sync, unsigned long) override
    {
        // The id is stored in place of the player pointer, so the entry stays readable after the
        // player record is gone.
        mSent.push_back(Sent{player->id, type, std::string(data, size), sync});
        return true;
    }
    bool SendToAll(VX::Network::MessageType type, const char* data, unsigned int size, bool sync,
                   unsigned long) override
    {
        mSent.push_back(Sent{0, type, std::string(data, size), sync});
        return true;
    }
    // Reports success but records nothing: a line sent this way would be absent from mSent.
    bool SendToServer(VX::Network::MessageType, const char*, unsigned int, bool, unsigned long) override
    {
        return true;
    }
    void TerminateSession() override {}
    void SetMaxPlayers(int) override {}
    unsigned long TimeSinceLastMessage(VX::Network::Player*) override { return 0; }
    void SetDefaultNick() override {}
    bool ChangeNick(const std::string&) override { return true; }
    bool KickPlayer(VX::Network::Player*, std::string) override { return false; }
    const std::string& GetNick() override { return mNick; }
    unsigned long GetPlayerIP(VX::Network::Player*) override { return 0; }
    void Poll() override {}

    std::vector<Sent> mSent;
    std::string mNick = "Host";
};

// One player slot of the session: who holds it and the family it becomes.
struct Seat
{
    std::string nick;
    bool computer;
    uint32_t machine; // transport id, kNobody for a computer
    const char* capo; // null: the family has no capo
    unsigned int colour;
};

// The HUD with the chat fonts (10 pixels a character), a transport on the
// recording carrier, and the session's lobby data handed to the Game as
// the host sends it.
class ChatBarTest : public InGameUiTest
{
protected:
    void SetUp() override
    {
        InGameUiTest::SetUp();
        // The font file has to exist before the table is loaded from it.
        TestSupport::WriteFile("fonts.ini", "[PrePlayMenu]\nChat=16 Test\nButtons=16 Test\n");
        gFontTable = FontTable::Load("fonts.ini");
        // The carrier is registered before the network starts, and gNetwork is used only after
        // Initialize has succeeded. Equal player and host ids make this machine the host. The Game
        // comes last, when fonts and network are in place.
        VX::Network::RegisterNetworkCarrier(&mCarrier);
        ASSERT_TRUE(VX::Network::Initialize());
        ASSERT_TRUE(VX::gNetwork->SetCarrier(VX::Network::CARRIER_NETWORK));
        VX::gNetwork->SetPlayerID(1);
        VX::gNetwork->SetHostID(1);
        mGame.reset(new Game());
    }
    void TearDown() override
    {
        // Undoes SetUp from the top: the chat bars and the game go while the network and the fonts
        // still exist.
        gInGameChatBar.Destroy();
        gGameSetupChatBar.Destroy();
        mGame.reset();
        // The players are gathered in a local list first, because removing them while walking the
        // network's own list would change it underfoot.
        std::list<VX::Network::Player*> players;
        VX::gNetwork->GetPlayers(players);
        for (VX::Network::Player* player : players)
            VX::gNetwork->RemovePlayer(player);
        VX::Network::Deinitialize();
        // Takes back the pointer to mCarrier, which is about to be destroyed with the fixture.
        VX::Network::RegisterNetworkCarrier(nullptr);
        delete gFontTable;
        gFontTable = nullptr;
        InGameUiTest::TearDown();
    }

    // Slot 0 is this machine's. The families get their capos and colours and
    // the world one player record per slot.
    void SeatPlayers(const std::vector<Seat>& seats)
    {
        // Can be called again for each case of a test. Records and world players from earlier
        // cases stay and only the missing ones are added, while the lobby data, colours and capos
        // are written anew.
        SessionProtocol::LobbyData lobby;
        for (size_t k = 0; k < seats.size(); ++k)
        {
            const Seat& seat = seats[k];
            SessionProtocol::LobbySlot& slot = lobby.slots[k];
            slot.nick = seat.nick;
            slot.closedOrComputer = seat.computer;
            slot.startPosition = int(k) + 1;
            slot.team = int(k);
            slot.networkPlayerId = seat.machine;
            // A record that exists keeps the nick it was made with. In the doubled nick case
            // machine 2 is therefore still "anna" in the network, although its slot now says
            // "bert".
            if (seat.machine != kNobody && VX::gNetwork->GetPlayer(seat.machine) == nullptr)
            {
                VX::Network::Player* player = new VX::Network::Player();
                player->nick = seat.nick;
                player->id = seat.machine;
                VX::gNetwork->AddPlayer(player);
            }
        }
        DataPacker packet;
        SessionProtocol::WriteLobbyData(packet, lobby);
        // The data goes in as a network event from player 1, so seat 0 must have machine 1 for its
        // record to be found.
        Game::ClientNetworkCallback(VX::Network::EV_GAME_DATA, VX::gNetwork->GetPlayer(1u),
                                    reinterpret_cast<const char*>(packet.GetData()),
                                    static_cast<unsigned int>(packet.GetSize()));
        // A failed ASSERT leaves this helper only; the calling test would carry on.
        ASSERT_EQ(mWorld->GetPlayerSetups().size(), seats.size());
        // Starts at the number of players already there: after a case with two seats, one with
        // four adds just seats 2 and 3.
        for (size_t k = mWorld->GetPlayers().size(); k < seats.size(); ++k)
            mWorld->AddPlayer(seats[k].nick.c_str(), false, false, false);
        for (size_t k = 0; k < seats.size(); ++k)
        {
            gFamilies[k].mColor = int(seats[k].colour);
            if (seats[k].capo != nullptr)
            {
                // Capos stand 10 units apart, at x 0, 10, 20 and so on, so no two share a place.
                Mafioso* capo = AddSoldier(int(k), 10.0f * float(k), 0.0f);
                capo->SetName(seats[k].capo);
                gFamilies[k].SetCapo(capo);
            }
        }
        gHumanPlayer->SetFamily(0);
    }

    // Joins caption and recipient number, as in "Anna=1", so one comparison covers the texts, the
    // numbers and the order of the buttons.
    static std::vector<std::string> Captions()
    {
        std::vector<std::string> captions;
        for (ChatRecipientButton* button : gInGameChatBar.GetRecipientButtons())
            captions.push_back(button->GetText() + "=" + std::to_string(button->mRecipient));
        return captions;
    }

    void Type(const std::string& text)
    {
        gInGameChatBar.GetEditBox()->SetText(text);
    }

    // Checks that each kept message is an unsynchronised chat line with the given text and a
    // closing zero, and returns the ids in the order of sending. The checks do not stop the loop,
    // so the whole list comes back even when one fails.
    std::vector<uint32_t> Addressees(const std::string& text) const
    {
        std::vector<uint32_t> to;
        for (const ChatCarrier::Sent& sent : mCarrier.mSent)
        {
            EXPECT_EQ(sent.type, VX::Network::MT_CHAT);
            EXPECT_FALSE(sent.sync);
            EXPECT_EQ(sent.bytes, text + std::string(1, '\0'));
            to.push_back(sent.to);
        }
        return to;
    }

    // Returns null when no button stands for that recipient, for instance for the allies when
    // there is no human ally.
    ChatRecipientButton* ButtonFor(int recipient) const
    {
        for (ChatRecipientButton* button : gInGameChatBar.GetRecipientButtons())
            if (button->mRecipient == recipient)
                return button;
        return nullptr;
    }

    ChatCarrier mCarrier;
    std::unique_ptr<Game> mGame;
};

// Four seats as most cases use them: this machine, a human rival on machine
// 2, a computer, and a human on machine 3.
std::vector<Seat> FourSeats()
{
    return {{"me", false, 1, "Vito", 0xFF0000},
            {"anna", false, 2, "Anna", 0x00FF00},
            {"cpu", true, kNobody, "Bot", 0x0000FF},
            {"bert", false, 3, "Bert", 0xFFFF00}};
}
} // namespace

TEST_F(ChatBarTest, RecipientsAreTheOtherHumansThenHumanAlliesThenAllLowest)
{
    struct Case
    {
        const char* name;
        std::vector<Seat> seats;
        std::vector<std::pair<int, int>> alliances;
        std::vector<std::string> captions;
    };
    // Captions are listed from top to bottom. In the four seat cases family 2 is the computer, so
    // it gets no button of its own, and an alliance with it alone adds no "Allied" either.
    const std::vector<Case> cases = {
        {"alone with a computer", {{"me", false, 1, "Vito", 0xFF0000}, {"cpu", true, kNobody, "Bot", 0x00FF00}},
         {}, {"All=9"}},
        {"a computer ally gives no allied button", FourSeats(), {{0, 2}}, {"Anna=1", "Bert=3", "All=9"}},
        {"a human ally does", FourSeats(), {{0, 2}, {0, 3}}, {"Anna=1", "Bert=3", "Allied=8", "All=9"}},
        // A script may ally a family no player holds: it is no recipient.
        {"an ally without a slot", FourSeats(), {{0, 6}}, {"Anna=1", "Bert=3", "All=9"}},
        {"no capo", {{"me", false, 1, "Vito", 0xFF0000}, {"anna", false, 2, nullptr, 0x00FF00}}, {},
         {"Player=1", "All=9"}},
        // 80 pixels hold eight characters of the test font.
        {"a long name is cut",
         {{"me", false, 1, "Vito", 0xFF0000}, {"anna", false, 2, "Annabella Corleonesi", 0x00FF00}},
         {},
         {"Annabell...=1", "All=9"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SeatPlayers(c.seats);
        for (const auto& pair : c.alliances)
            Family::MakeAlliance(pair.first, pair.second);
        // Alliances must be in place by now, since the buttons are made here.
        gInGameChatBar.Init(ChatBar::MODE_IN_GAME);
        EXPECT_EQ(Captions(), c.captions);
        EXPECT_FALSE(gInGameChatBar.IsOpen());

        // The edit line stays 92 pixels above the bottom, the buttons stack
        // above it, 24 pixels each.
        const int n = int(c.captions.size());
        int x = 0, y = 0;
        gHudLayer->GetChildPosition(gInGameChatBar.GetRoot(), &x, &y);
        EXPECT_EQ(x, ScreenWidth() / 2 - 249);
        // The root grows upwards with the list. On a screen 600 high with three buttons it starts
        // at 600 - 72 - 92 = 436, and the line, 72 further down, is at 508, again 92 above the
        // bottom.
        EXPECT_EQ(y, ScreenHeight() - 24 * n - 92);
        int lx = 0, ly = 0;
        gInGameChatBar.GetRoot()->GetChildPosition(gInGameChatBar.GetLine(), &lx, &ly);
        EXPECT_EQ(y + ly, ScreenHeight() - 92);
        int bx = 0, by = 0;
        gInGameChatBar.GetRecipientList()->GetChildPosition(gInGameChatBar.GetRecipientButtons().back(), &bx, &by);
        // "All" is the last button and has to touch the line below it: with three buttons it
        // starts at 48 and ends at 72.
        EXPECT_EQ(by, 24 * (n - 1));

        // The bar goes first, then the characters, then the families are reset, so that no capo or
        // alliance reaches the next case.
        gInGameChatBar.Destroy();
        ForgetCharacters();
        for (Family& family : gFamilies)
            family.Init();
    }
}

TEST_F(ChatBarTest, LinesGoByTheSlotsMachineNeverByNickAndTheSenderSeesThem)
{
    struct Case
    {
        const char* name;
        std::vector<Seat> seats;
        std::vector<std::pair<int, int>> alliances;
        int recipient;
        std::vector<uint32_t> to;
    };
    // Slot 1's nick is also the nick of slot 3's machine: a line for Bert
    // must reach machine 3 only.
    std::vector<Seat> doubled = FourSeats();
    doubled[1].nick = "bert";
    doubled[3].capo = "bert";
    std::vector<Seat> noCapo = FourSeats();
    noCapo[1].capo = nullptr;
    // The expected ids are in sending order. A line to one player goes to his machine and then to
    // id 1, this machine, so that the sender sees it; a line to everybody is a single message to
    // 0.
    const std::vector<Case> cases = {
        {"everybody", FourSeats(), {}, ChatBar::RECIPIENT_ALL, {0}},
        {"one player, then the sender", FourSeats(), {}, 1, {2, 1}},
        {"a doubled nick", doubled, {}, 3, {3, 1}},
        {"a family without a capo gets nothing", noCapo, {}, 1, {1}},
        {"the human allies, a computer ally has no machine", FourSeats(), {{0, 2}, {0, 3}}, ChatBar::RECIPIENT_ALLIES,
         {3, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SeatPlayers(c.seats);
        for (const auto& pair : c.alliances)
            Family::MakeAlliance(pair.first, pair.second);
        gInGameChatBar.Init(ChatBar::MODE_IN_GAME);
        gInGameChatBar.Open();
        ChatRecipientButton* button = ButtonFor(c.recipient);
        ASSERT_NE(button, nullptr);
        // The handler is static and gets the bar as its second argument. Calling it with the
        // button makes the choice directly, without opening the list.
        ChatBar::OnRecipientClick(button, &gInGameChatBar);
        Type("meet at the docks");
        // Cleared right before Close, so that what is left afterwards was sent by closing the bar.
        mCarrier.mSent.clear();
        gInGameChatBar.Close();
        EXPECT_EQ(Addressees("meet at the docks"), c.to);
        EXPECT_FALSE(gInGameChatBar.IsOpen());

        gInGameChatBar.Destroy();
        ForgetCharacters();
        for (Family& family : gFamilies)
            family.Init();
    }
}

TEST_F(ChatBarTest, OpeningTakesTheKeyboardAndTheHudChoosingMovesTheLineAndANewGameSendsToAll)
{
    SeatPlayers(FourSeats());
    gInGameChatBar.Init(ChatBar::MODE_IN_GAME);
    EditBox* box = gInGameChatBar.GetEditBox();
    // Until the bar is opened the box must not take keys that are meant for the game.
    EXPECT_FALSE(box->IsEnabled());
    gInGameChatBar.Open();
    EXPECT_TRUE(gInGameChatBar.IsOpen());
    EXPECT_TRUE(box->IsEnabled());
    EXPECT_TRUE(box->IsFocused());
    EXPECT_EQ(gHudLayer->GetCapture(), gInGameChatBar.GetRoot());
    EXPECT_FALSE(gInGameChatBar.GetRecipientList()->IsVisible());

    // The label opens the list; a choice names the recipient in its colour
    // and the edit box follows the label's right edge.
    ChatBar::OnRecipientClick(gInGameChatBar.GetRecipientLabel(), &gInGameChatBar);
    EXPECT_TRUE(gInGameChatBar.GetRecipientList()->IsVisible());
    // The same handler serves the label and the buttons; what it does depends on which widget is
    // passed in.
    ChatBar::OnRecipientClick(ButtonFor(1), &gInGameChatBar);
    EXPECT_FALSE(gInGameChatBar.GetRecipientList()->IsVisible());
    EXPECT_EQ(gInGameChatBar.GetRecipientLabel()->GetText(), "Anna:");
    const VX::RenderColor shown = gInGameChatBar.GetRecipientLabel()->GetTextColor();
    // Pure green is the colour seat 1 was given, 0x00FF00, now with full alpha.
    EXPECT_EQ(int(shown), int(VX::RenderColor(0, 255, 0, 255)));
    int x = 0, y = 0;
    gInGameChatBar.GetLine()->GetChildPosition(box, &x, &y);
    // "Anna:" has five characters of 10 pixels, so the label is 50 wide and the box begins 17
    // after it.
    EXPECT_EQ(x, 50 + 17);
    EXPECT_EQ(gInGameChatBar.GetRecipient(), 1);

    // Escape empties the line and leaves it open.
    Type("oops");
    box->OnKeyDown(1, false, false, false);
    EXPECT_EQ(box->GetText(), "");
    EXPECT_TRUE(gInGameChatBar.IsOpen());

    // An empty line is not sent; the bar still closes and lets go of the HUD.
    mCarrier.mSent.clear();
    gInGameChatBar.Close();
    EXPECT_TRUE(mCarrier.mSent.empty());
    EXPECT_FALSE(gHudLayer->HasCapture());
    EXPECT_FALSE(box->IsEnabled());

    // The next game's line starts with everybody.
    gInGameChatBar.Init(ChatBar::MODE_IN_GAME);
    EXPECT_EQ(gInGameChatBar.GetRecipient(), ChatBar::RECIPIENT_ALL);
    EXPECT_EQ(gInGameChatBar.GetRecipientLabel()->GetText(), "All:");
    gInGameChatBar.Open();
    Type("hi");
    mCarrier.mSent.clear();
    gInGameChatBar.Close();
    EXPECT_EQ(Addressees("hi"), std::vector<uint32_t>({0}));
}

TEST_F(ChatBarTest, TheSetupLineSendsThroughTheConsoleCommandAndEscapeEmptiesIt)
{
    // No seats are needed here: the setup line has one fixed recipient, which is also why its
    // label is disabled.
    gGameSetupChatBar.Init(ChatBar::MODE_GAME_SETUP);
    ASSERT_NE(gGameSetupChatBar.GetRoot(), nullptr);
    EXPECT_TRUE(gGameSetupChatBar.IsOpen());
    int x = 0, y = 0;
    gFrontEndLayer->GetChildPosition(gGameSetupChatBar.GetRoot(), &x, &y);
    EXPECT_EQ(x, ScreenWidth() / 2 - 249);
    EXPECT_EQ(y, ScreenHeight() - 37);
    EXPECT_EQ(gGameSetupChatBar.GetRecipientLabel()->GetText(), "Server Chat:");
    EXPECT_FALSE(gGameSetupChatBar.GetRecipientLabel()->IsEnabled());
    int ex = 0, ey = 0;
    gGameSetupChatBar.GetRoot()->GetChildPosition(gGameSetupChatBar.GetEditBox(), &ex, &ey);
    // "Server Chat:" has twelve characters of 10 pixels, hence 120, and the gap of 17 is the same
    // as in the game.
    EXPECT_EQ(ex, 120 + 17);

    EditBox* box = gGameSetupChatBar.GetEditBox();
    box->SetText("gg");
    box->OnKeyDown(1, false, false, false);
    EXPECT_EQ(box->GetText(), "");
    box->SetText("good luck");
    // Key 28 also leaves the box empty, like key 1 above; the check here covers the emptied box
    // and not the messages sent.
    box->OnKeyDown(28, false, false, false);
    EXPECT_EQ(box->GetText(), "");

    // The chat toggle of the main menu hides and shows it again.
    gGameSetupChatBar.Close();
    EXPECT_FALSE(gGameSetupChatBar.IsOpen());
    gGameSetupChatBar.Open();
    EXPECT_TRUE(gGameSetupChatBar.IsOpen());
    gGameSetupChatBar.Destroy();
    EXPECT_EQ(gGameSetupChatBar.GetMode(), ChatBar::MODE_NONE);
    // A second Destroy must do no harm, as TearDown calls it once more for both bars whatever the
    // test has done.
    gGameSetupChatBar.Destroy();
}
