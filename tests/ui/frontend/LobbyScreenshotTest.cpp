#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/ui/EditBox.h"
#include "game/sim/Archive.h"
#include "game/core/MapIniFile.h"
#include "game/core/SaveGameStore.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "game/families/Family.h"
#include "tests/ui/frontend/UiScreenshotFixture.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/FrontEndLobby.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/SavegameDialog.h"
#include "ui/lobby/CreateGameScreen.h"
#include "ui/lobby/JoinGameScreen.h"
#include "ui/lobby/OnlineReporting.h"
#include "ui/lobby/PasswordDialog.h"

// The lobby, the campaign screen and the savegame dialog drawn by the OpenGL
// module at 1024 x 768 over the shipped pictures and read back from the frame.
// Needs a display (xvfb-run -a).
namespace
{
using UiScreenshot::Rgb;

class LobbyScreenshotTest : public UiScreenshot::Fixture
{
protected:
    void SetUp() override
    {
        StartScreen("lobbyshot", UiScreenshot::Clock::NONE);
        if (!StartedScreen())
            return;
        StartProfile();
        StartNetwork();
        OpenMainMenu();
        if (!StartedScreen())
            return;
        mGame = new Game();
        FrontEndLobby::Install(true);
        ASSERT_EQ(1024, mWidth);
        ASSERT_EQ(768, mHeight);
    }
    void TearDown() override
    {
        if (mStarted)
        {
            FrontEndLobby::Install(false);
            CloseMainMenu();
            delete mGame;
            gGame = nullptr;
            VX::IniFile::Close(gMapIniFile);
            gMapIniFile = nullptr;
        }
        StopScreen();
    }
    void Open(int menu, int button)
    {
        MainMenu::PrePlayButtonCallback(menu, button);
        for (int i = 0; i < 6; ++i)
            VX::gNetwork->Poll();
        gMainMenu->Update();
    }

    Game* mGame = nullptr;
};
} // namespace

TEST_F(LobbyScreenshotTest, SetupScreenShowsItsBluePanelAndRows)
{
    Open(MainMenu::BTN_SINGLEPLAYER, 1);
    ASSERT_NE(nullptr, gMainMenu->GetGameSetupScreen());
    ASSERT_EQ(8, gMainMenu->GetGameSetupScreen()->GetRowCount());
    Draw();
    // The panel's picture spans (638, 496) to (894, 624), tinted light blue,
    // above its rows and left of the start button.
    const Rgb inside = At(660, 510);
    EXPECT_LT(inside.r, 90);
    EXPECT_GT(inside.g, 150);
    EXPECT_GT(inside.b, 200);
    const Rgb nearEnd = At(885, 505);
    EXPECT_GT(nearEnd.b, 200);
    EXPECT_LT(nearEnd.r, 90);
    // Just outside it, left and below, the menu shows through (the line
    // over it says what a row's boss letter is).
    EXPECT_GT(Distance(inside, At(630, 510)), 120);
    EXPECT_GT(Distance(inside, At(660, 630)), 120);
    // Row 0's team button left of its number: the dark row colour over the bar.
    const Rgb row = At(638 + 15 + 2, 296 + 47 + 200 + 3);
    EXPECT_LT(row.r + row.g + row.b, 200);
    // The corner mark at (884, 728) is lettering on the dark strip, not a
    // plate that reads as a blank button: brass letters, and the strip's
    // black between and around them.
    auto brass = [](Rgb p) { return p.r > 180 && p.g > 140 && p.b < 140; };
    int letters = 0, dark = 0;
    for (int y = 728; y < 728 + 27; ++y)
        for (int x = 884; x < 884 + 117; ++x)
        {
            const Rgb p = At(x, y);
            letters += brass(p) ? 1 : 0;
            dark += p.r + p.g + p.b < 30 ? 1 : 0;
        }
    EXPECT_GT(letters, 150);
    EXPECT_GT(dark, 117 * 27 / 2);
    EXPECT_LT(At(884 + 1, 728 + 1).r + At(884 + 1, 728 + 1).g + At(884 + 1, 728 + 1).b, 30);
}

TEST_F(LobbyScreenshotTest, CampaignScreenShowsItsDifficultiesAndResults)
{
    Open(MainMenu::BTN_SINGLEPLAYER, 0);
    ASSERT_NE(nullptr, gMainMenu->GetCampaignSelectScreen());
    Draw();
    // The difficulty panel at (117, 496): EASY green, HARD red, on their bars
    // (deep enough colours for the light-blue captions on them).
    const Rgb easy = At(117 + 35 + 5, 496 + 15 + 3);
    EXPECT_GT(easy.g, 100);
    EXPECT_LT(easy.r, 90);
    const Rgb hard = At(117 + 35 + 5, 496 + 85 + 3);
    EXPECT_GT(hard.r, 100);
    EXPECT_LT(hard.g, 90);
    // Beside the buttons the dark frame picture.
    const Rgb frame = At(117 + 20, 496 + 64);
    EXPECT_LT(frame.r + frame.g + frame.b, 150);
    // Outside the panel, not the button's green.
    EXPECT_GT(Distance(easy, At(110, 496 + 18)), 120);
    // The results panel at (652, 496) holds the accept button at (848, 576).
    const Rgb accept = At(652 + 196 + 16, 496 + 80 + 2);
    EXPECT_GT(accept.g, 150);
    EXPECT_LT(accept.r, 90);
}

TEST_F(LobbyScreenshotTest, SavegameDialogShowsItsEntriesOverTheGreenBackground)
{
    Open(MainMenu::BTN_SINGLEPLAYER, 0);
    ASSERT_NE(nullptr, gServer);
    std::filesystem::create_directories(gSaveGameStore.GetSaveFolder());
    {
        Archive ar(gSaveGameStore.GetSlotPath(1), Archive::MODE_STORE);
        ar << SaveGameStore::kTag << SaveGameStore::kVersion << std::string("Start from the beginning")
           << std::string("data/user_interface/SavegameDialog/SaveGameImages/savegame_file_dummy.png");
        ASSERT_TRUE(ar.Close());
    }
    gSavegameDialog.Show(SavegameDialog::MODE_CAMPAIGN);
    ASSERT_TRUE(gSavegameDialog.IsShown());
    int x = 0, y = 0;
    gSavegameDialog.GetRoot()->GetAbsolutePosition(&x, &y);
    EXPECT_EQ(116, x);
    EXPECT_EQ(194, y);
    Draw();
    // The dark green background right of the entries, below the caption.
    const Rgb background = At(116 + 580, 194 + 240);
    EXPECT_GT(background.g, background.r);
    EXPECT_GT(background.g, background.b);
    EXPECT_LT(background.r + background.g + background.b, 150);
    // The first entry's bar, tinted its dark green.
    const Rgb entry = At(116 + 20 + 400, 194 + 81 + 13);
    EXPECT_GT(entry.g, entry.r);
    // The preview shows the selected savegame's skyline picture, not the background.
    EXPECT_GT(Distance(At(116 + 620 + 75, 194 + 17 + 20), background), 40);
    // Outside the dialog nothing of it shows: the menu's backdrop is what it
    // is without the dialog.
    const Rgb outside = At(100, 194 + 240);
    gSavegameDialog.Hide();
    Draw();
    EXPECT_LT(Distance(outside, At(100, 194 + 240)), 6);
}

// The create-game panel above the bottom left corner: its picture tinted blue,
// the dark boxes, and the two buttons with their green captions.
TEST_F(LobbyScreenshotTest, CreateGamePanelShowsItsBoxesAndButtonsAboveTheBottomEdge)
{
    gCreateGameScreen = new CreateGameScreen();
    gCreateGameScreen->Init();
    int x = 0, y = 0;
    gCreateGameScreen->GetPanel()->GetAbsolutePosition(&x, &y);
    EXPECT_EQ(15, x);
    EXPECT_EQ(768 - 188, y);
    Draw();
    // The panel's frame takes the light blue, its field stays dark so that the
    // light blue captions read on it.
    const Rgb panel = At(x + 1, y + 60);
    EXPECT_LT(panel.r, 90);
    EXPECT_GT(panel.g, 150);
    EXPECT_GT(panel.b, 200);
    const Rgb field = At(x + 203, y + 60);
    EXPECT_LT(field.g + field.b, 200);
    EXPECT_GT(Distance(panel, field), 150);
    for (const int captionY : {7, 45})
    {
        int caption = 0;
        for (int cy = y + captionY; cy < y + captionY + 15; ++cy)
            for (int cx = x + 30; cx < x + 110; ++cx)
                caption += Distance(At(cx, cy), Rgb{0, 210, 255}) < 60 ? 1 : 0;
        EXPECT_GT(caption, 30) << "the caption at " << captionY << " does not show on the panel";
    }
    // The password box's background, tinted dark.
    const Rgb box = At(x + 20, y + 70);
    EXPECT_LT(box.r + box.g + box.b, 200);
    EXPECT_GT(Distance(panel, box), 200);
    // The LAN button's caption pulses green on its dark picture.
    bool green = false;
    for (int bx = x + 112; bx < x + 197; ++bx)
        for (int by = y + 93; by < y + 116; ++by)
        {
            const Rgb c = At(bx, by);
            green = green || (c.g > 60 && c.r < 40 && c.b < 40 && c.g > c.r + 40);
        }
    EXPECT_TRUE(green);
    EXPECT_GT(Distance(panel, At(x - 8, y + 60)), 120) << "outside the panel the menu shows";
    gCreateGameScreen->Destroy();
    delete gCreateGameScreen;
    gCreateGameScreen = nullptr;
}

// The browser after a search that found this machine's own announced game
// with a password: one green row with its key, on the list's dark picture.
TEST_F(LobbyScreenshotTest, BrowserShowsTheFoundGameAsAGreenRowWithItsKey)
{
    SetReportedHostName("Little Italy");
    SetReportedGameVersion(JoinGameScreen::VersionText());
    SetReportedMapName("Uptown");
    SetReportedMaxPlayers(4);
    SetReportedPasswordHash(StringHash("abc"));
    SetReportedNumPlayers(1);
    ASSERT_TRUE(StartOnlineReporting(false));
    gJoinGameScreen = new JoinGameScreen();
    gJoinGameScreen->Init();
    for (int frame = 0; frame < 100000 && gJoinGameScreen->IsUpdating(); ++frame)
    {
        ProcessOnlineReporting();
        gJoinGameScreen->Update();
    }
    ASSERT_EQ(1u, gJoinGameScreen->GetRows().size());
    Draw();
    const int listX = 512 - 361;
    const int rowY = 127 + 20;
    int greenText = 0;
    for (int px = listX; px < listX + 140; ++px)
        for (int py = rowY; py < rowY + 18; ++py)
        {
            const Rgb c = At(px, py);
            greenText += c.g > 180 && c.r < 80 && c.b < 80 ? 1 : 0;
        }
    EXPECT_GT(greenText, 20) << "the server name in green";
    // The key in its column, brass on the dark list.
    const Rgb key = At(listX + 690 + 14, rowY + 3 + 4);
    EXPECT_GT(key.r, 150);
    EXPECT_GT(key.r, key.b + 60);
    // Below the rows the list's dark picture.
    const Rgb list = At(listX + 300, 127 + 180);
    EXPECT_LT(list.r + list.g + list.b, 150);
    // The scroll bar's green thumb fills its track: one row fits the list.
    const Rgb thumb = At(512 + 364 + 10, 103 + 100);
    EXPECT_GT(thumb.g, 150);
    EXPECT_LT(thumb.r, 90);
    gJoinGameScreen->Destroy();
    delete gJoinGameScreen;
    gJoinGameScreen = nullptr;
    StopOnlineReporting();
}

// The password dialog in the middle of the screen, its typed text masked.
TEST_F(LobbyScreenshotTest, PasswordDialogShowsItsFrameInTheMiddleOfTheScreen)
{
    PasswordDialog dialog;
    gPasswordDialog = &dialog;
    dialog.Init(StringHash("abc"));
    int x = 0, y = 0;
    dialog.GetContainer()->GetAbsolutePosition(&x, &y);
    EXPECT_EQ(512 - 230, x);
    EXPECT_EQ(384 - 77, y);
    Draw();
    // The typing itself goes through the input layer in the two-process run.
    dialog.GetField()->SetText("abc");
    EXPECT_EQ("***", dialog.GetField()->GetShownText());
    Draw();
    // The masked text appears in the white field text over the entry box.
    int white = 0;
    for (int px = x + 30; px < x + 80; ++px)
        for (int py = y + 60; py < y + 85; ++py)
        {
            const Rgb c = At(px, py);
            white += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
        }
    EXPECT_GT(white, 5);
    // The window differs from the menu around it.
    EXPECT_GT(Distance(At(x + 230, y + 140), At(x - 20, y + 140)), 30);
}
