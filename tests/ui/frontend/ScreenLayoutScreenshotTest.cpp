#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Console.h"
#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/Network.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ScrollBar.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/play/Game.h"
#include "tests/support/LayoutCheck.h"
#include "tests/ui/frontend/UiScreenshotFixture.h"
#include "ui/frontend/FrontEndLobby.h"
#include "ui/frontend/HallOfFameMenu.h"
#include "ui/frontend/HeroSelectScreen.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MenuButtonPanel.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/ProfileMenu.h"
#include "ui/frontend/UILayers.h"
#include "ui/lobby/JoinGameScreen.h"
#include "ui/lobby/MapSelect.h"
#include "ui/options/KeyboardOptions.h"
#include "ui/options/OptionScreenParts.h"

// Every screen of the front end, opened as its menu button opens it, at each
// size the display options offer on a 1280 x 1024 desktop: no text may be
// wider or taller than its widget, no two controls may lie over each other and
// no button may go without its label or picture. Each screen is kept as
// build/layout_<size>_<screen>.tga. Needs a display (xvfb-run -a).
namespace
{
struct ScreenSize
{
    int width, height;
};

class ScreenLayoutScreenshotTest : public UiScreenshot::Fixture, public ::testing::WithParamInterface<ScreenSize>
{
protected:
    void SetUp() override
    {
        SetScreenSize(GetParam().width, GetParam().height);
        StartScreen("layoutshot", UiScreenshot::Clock::NONE);
        if (!StartedScreen())
            return;
        StartProfile();
        // The keyboard page lists the key table as the game loads it at
        // start, and names the keys as the window's keyboard does.
        gKeyBindingTable.Init();
        gKeyBindingTable.LoadFromProfile();
        ASSERT_TRUE(Input::Initalize());
        // A name as long as players give: the profile cards and the hall of
        // fame's rows must show it whole.
        gProfile->SetName("Carmine Lucca");
        // The network game is hosted as a player hosts one.
        StartNetwork(true);
        OpenMainMenu();
        if (!StartedScreen())
            return;
        mGame = new Game();
        FrontEndLobby::Install(true);
        ASSERT_EQ(GetParam().width, mWidth);
        ASSERT_EQ(GetParam().height, mHeight);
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
        Input::Deinitialize();
        StopScreen();
    }
    void Open(int menu, int button)
    {
        // Each screen is opened from the last one's hosted session: the
        // question whether to leave it would stand over the next screen.
        gMainMenu->SetSkipSessionConfirmation(true);
        MainMenu::PrePlayButtonCallback(menu, button);
        for (int i = 0; i < 6; ++i)
            VX::gNetwork->Poll();
        gMainMenu->Update();
    }
    // Draws the screen, keeps its picture and reports what the check finds.
    void Check(const std::string& screen)
    {
        Draw();
        char size[32];
        std::snprintf(size, sizeof(size), "%dx%d", mWidth, mHeight);
        EXPECT_TRUE(Save(std::string("layout_") + size + "_" + screen + ".tga"));
        TestSupport::Frame frame;
        frame.width = mWidth;
        frame.height = mHeight;
        frame.rgba = mPixels.data();
        const std::vector<TestSupport::LayoutFault> faults = TestSupport::CheckLayout(gRootContainer, frame);
        EXPECT_TRUE(faults.empty()) << screen << " at " << size << ":\n" << TestSupport::DescribeFaults(faults);
    }

    // The console's lines drawn over the widgets, as the engine draws them
    // with the console closed.
    void DrawAfterTheWidgets() override
    {
        if (mConsole != nullptr)
            mConsole->Draw(false, false);
    }

    Game* mGame = nullptr;
    VX::Console* mConsole = nullptr;
};

struct Screen
{
    const char* name;
    int menu, button;
    // A page within the screen, chosen after it opened; null for none.
    std::function<void()> page;
};
} // namespace

TEST_P(ScreenLayoutScreenshotTest, EveryFrontEndScreenHoldsItsTextsAndControlsApart)
{
    const auto profilePage = [](int page) {
        return [page]() {
            if (gMainMenu->GetProfileMenu())
                gMainMenu->GetProfileMenu()->ShowPage(page);
        };
    };
    const auto hallPage = [](int page) {
        return [page]() {
            if (gHallOfFameMenu)
                gHallOfFameMenu->ShowPage(page);
        };
    };
    // The hero selection's next hero, as its right arrow shows him: each
    // hero's name, text and figures must fit the panel.
    const auto nextHero = []() {
        if (gHeroSelectScreen)
            HeroSelectScreen::OnButton(gHeroSelectScreen->GetRightArrow(), gHeroSelectScreen);
    };
    // The map box of the lobby and of the campaign: no line's letters lie
    // on the map's picture or on the starting points it marks.
    const auto mapLinesApart = []() {
        ASSERT_NE(nullptr, gMapSelect);
        int px = 0, py = 0, pw = 0, ph = 0;
        gMapSelect->GetPicture()->GetAbsolutePosition(&px, &py);
        gMapSelect->GetPicture()->GetSize(&pw, &ph);
        int lines = 0;
        for (int line = 0; line < 5; ++line)
            for (Label* label : {gMapSelect->GetCaptionLabel(line), gMapSelect->GetValueLabel(line)})
            {
                if (label == nullptr || label->GetText().empty() || !label->IsVisible())
                    continue;
                ++lines;
                int x = 0, y = 0, w = 0, h = 0;
                label->GetAbsolutePosition(&x, &y);
                label->GetSize(&w, &h);
                w = std::max(w, int(label->GetTextWidth()));
                EXPECT_TRUE(px + pw <= x || x + w <= px || py + ph <= y || y + h <= py)
                    << "\"" << label->GetText() << "\" at (" << x << ", " << y << ") " << w << "x" << h
                    << " lies on the map's picture at (" << px << ", " << py << ") " << pw << "x" << ph;
            }
        EXPECT_GE(lines, 8) << "the map's lines are not shown";
    };
    MessageDialog* keepQuestion = nullptr;
    const Screen screens[] = {
        {"main_menu", -1, -1, nullptr},
        {"profile_general", MainMenu::BTN_PROFILE, 0, profilePage(ProfileMenu::PAGE_GENERAL)},
        {"profile_hero_2", MainMenu::BTN_PROFILE, 0, nextHero},
        {"profile_hero_3", MainMenu::BTN_PROFILE, 0, nextHero},
        {"profile_hero_4", MainMenu::BTN_PROFILE, 0, nextHero},
        {"profile_keyboard", MainMenu::BTN_PROFILE, 0, [profilePage]() {
             profilePage(ProfileMenu::PAGE_KEYBOARD)();
             // Every row names its key as the keyboard calls it.
             ASSERT_FALSE(gKeyboardOptions.GetKeyLabels().empty());
             for (Label* key : gKeyboardOptions.GetKeyLabels())
                 EXPECT_NE("<unknown>", key->GetText());
             // The first rows of the character and the vehicle groups.
             const std::vector<int>& actions = gKeyboardOptions.GetRowActions();
             for (int action : {int(KeyBindingTable::CHARACTER_SET_DIRECTION_LEFT), int(KeyBindingTable::VEHICLE_LEFT)})
                 EXPECT_NE(actions.end(), std::find(actions.begin(), actions.end(), action)) << action;
         }},
        // The list turned to its end with the wheel, the fixed keys in view.
        {"profile_keyboard_end", MainMenu::BTN_PROFILE, 0, []() {
             int x = 0, y = 0;
             gKeyboardOptions.GetPanel()->GetAbsolutePosition(&x, &y);
             gKeyboardOptions.OnWheel(-100, x + 300, y + 100);
         }},
        {"profile_mouse", MainMenu::BTN_PROFILE, 0, profilePage(ProfileMenu::PAGE_MOUSE)},
        {"campaign", MainMenu::BTN_SINGLEPLAYER, 0, mapLinesApart},
        {"skirmish", MainMenu::BTN_SINGLEPLAYER, 1, nullptr},
        {"hall_of_fame_combat", MainMenu::BTN_SINGLEPLAYER, 1, hallPage(HallOfFameMenu::PAGE_COMBAT)},
        {"hall_of_fame_kills", MainMenu::BTN_SINGLEPLAYER, 1, hallPage(HallOfFameMenu::PAGE_KILLS)},
        {"hall_of_fame_shame", MainMenu::BTN_SINGLEPLAYER, 1, hallPage(HallOfFameMenu::PAGE_SHAME)},
        // The search's notice stands over the list until it ends; its abort
        // button leaves the list as a finished search does.
        {"join_game", MainMenu::BTN_LAN, 0, []() {
             if (!gJoinGameScreen)
                 return;
             gJoinGameScreen->OnAbort();
             // The list stands on a layer of its own, over the menu's title:
             // the title must lie clear of the list and its scroll bar.
             int tx = 0, ty = 0, tw = 0, th = 0;
             gMainMenu->GetTitle()->GetAbsolutePosition(&tx, &ty);
             gMainMenu->GetTitle()->GetSize(&tw, &th);
             for (VX::Widget* part : {static_cast<VX::Widget*>(gJoinGameScreen->GetList()),
                                      static_cast<VX::Widget*>(gJoinGameScreen->GetScrollBar())})
             {
                 int x = 0, y = 0, w = 0, h = 0;
                 part->GetAbsolutePosition(&x, &y);
                 part->GetSize(&w, &h);
                 // The list by the rows it shows, however few games it holds.
                 if (part == gJoinGameScreen->GetList())
                     gJoinGameScreen->GetList()->GetViewSize(&w, &h);
                 EXPECT_TRUE(tx + tw <= x || x + w <= tx || ty + th <= y || y + h <= ty)
                     << "the title at (" << tx << ", " << ty << ") " << tw << "x" << th << " lies over the list's ("
                     << x << ", " << y << ") " << w << "x" << h;
             }
         }},
        {"create_game", MainMenu::BTN_LAN, 1, mapLinesApart},
        {"options_display", MainMenu::BTN_OPTIONS, 0, nullptr},
        {"options_graphics", MainMenu::BTN_OPTIONS, 1, nullptr},
        {"options_sound", MainMenu::BTN_OPTIONS, 2, nullptr},
        {"credits", MainMenu::BTN_OPTIONS, 3, nullptr},
        // The question an applied display mode asks, over the display page
        // as it asks it: no row of the page may stand over it.
        {"options_display_keep", MainMenu::BTN_OPTIONS, 0, [&keepQuestion]() {
             keepQuestion = OptionScreenParts::ShowQuestion(
                 "Your display settings has been reconfigured. Do you want to keep these settings?",
                 MessageDialog::KIND_YES_NO);
         }},
        // The quit question stands over the main menu's captions: they must
        // not read through it.
        {"quit_question", MainMenu::BTN_OPTIONS, 4, [&keepQuestion]() {
             delete keepQuestion;
             keepQuestion = nullptr;
             gMainMenu->Update();
             EXPECT_NE(nullptr, gMainMenu->GetQuitQuestion());
         }},
    };
    int openMenu = -1, openButton = -1;
    for (const Screen& screen : screens)
    {
        SCOPED_TRACE(screen.name);
        // A page of the open screen is chosen on it, as its tab would.
        if (screen.menu >= 0 && (screen.menu != openMenu || screen.button != openButton))
            Open(screen.menu, screen.button);
        openMenu = screen.menu;
        openButton = screen.button;
        if (screen.page)
            screen.page();
        gMainMenu->Update();
        Check(screen.name);
        if (HasFatalFailure())
            break;
    }
    delete keepQuestion;
}

// A menu column dropped open, as the pointer on its title opens it, lies
// over the open screen on purpose; what lies under it must not read through
// its items: they look the same over the display page as over the bare menu.
TEST_P(ScreenLayoutScreenshotTest, AnOpenMenuColumnHidesTheScreenUnderIt)
{
    MenuButtonPanel* column = gMainMenu->GetPanel(MainMenu::BTN_OPTIONS);
    ASSERT_NE(nullptr, column);
    const auto drawOpen = [&]() {
        column->OnMouseEnter();
        gMainMenu->Update();
        Draw();
        std::vector<UiScreenshot::Rgb> pixels;
        for (MenuButton* item : column->GetItems())
        {
            int x = 0, y = 0, w = 0, h = 0;
            item->GetAbsolutePosition(&x, &y);
            item->GetSize(&w, &h);
            // The caption's letters are drawn the same either way.
            for (int py = y; py < y + h; ++py)
                for (int px = x; px < x + w; ++px)
                    pixels.push_back(At(px, py));
        }
        return pixels;
    };
    // A first frame settles the window, as the screens' own check has done
    // before it looks.
    Draw();
    const std::vector<UiScreenshot::Rgb> bare = drawOpen();
    column->OnMouseLeave();
    Open(MainMenu::BTN_OPTIONS, 0);
    gMainMenu->Update();
    const std::vector<UiScreenshot::Rgb> overPage = drawOpen();
    char size[32];
    std::snprintf(size, sizeof(size), "%dx%d", mWidth, mHeight);
    EXPECT_TRUE(Save(std::string("layout_") + size + "_options_column_open.tga"));
    ASSERT_EQ(bare.size(), overPage.size());
    ASSERT_FALSE(bare.empty());
    size_t differing = 0;
    for (size_t i = 0; i < bare.size(); ++i)
        differing += Distance(bare[i], overPage[i]) > 30 ? 1 : 0;
    EXPECT_LT(differing * 100, bare.size()) << differing << " of " << bare.size()
                                            << " pixels of the column's items show what lies under them";
    column->OnMouseLeave();
}

// The lines the menus print for the player when people join the hosted
// game stand clear of the menu bar: no pixel it changes lies on a button's
// button, the menu bar's or the screen's, at any size, on the network game's set-up as on the main menu.
TEST_P(ScreenLayoutScreenshotTest, APlayersLineStandsClearOfTheMenuBar)
{
    std::unique_ptr<VX::Console> own;
    if (VX::gConsole == nullptr)
        own.reset(new VX::Console());
    mConsole = VX::gConsole;
    ASSERT_TRUE(mConsole->InitOverlay());
    // The menus show their layer as they do when they open.
    UILayers::ShowLayer(0);
    struct Place
    {
        const char* name;
        int menu, button;
    };
    for (const Place& place : {Place{"main_menu", -1, -1}, Place{"create_game", MainMenu::BTN_LAN, 1}})
    {
        SCOPED_TRACE(place.name);
        if (place.menu >= 0)
        {
            gMainMenu->SetSkipSessionConfirmation(true);
            MainMenu::PrePlayButtonCallback(place.menu, place.button);
            for (int i = 0; i < 6; ++i)
                VX::gNetwork->Poll();
        }
        gMainMenu->Update();
        mConsole->mLines.clear();
        // A first frame settles the window.
        Draw();
        Draw();
        const std::vector<unsigned char> bare = mPixels;
        // Two players joining within the lines' time: only the newest is
        // shown, so the two never reach the tabs below the bar.
        mConsole->Print(VX::RenderColor(255, 255, 255, 255), 10.0f, "Bruno joined your game");
        mConsole->Print(VX::RenderColor(255, 255, 255, 255), 10.0f, "Carmine Lucca joined your game");
        Draw();
        char size[32];
        std::snprintf(size, sizeof(size), "%dx%d", mWidth, mHeight);
        EXPECT_TRUE(Save(std::string("layout_") + size + "_" + place.name + "_joined_line.tga"));
        // Every button shown, the menu bar's and the screen's own.
        std::vector<VX::Widget*> buttons;
        std::function<void(Container*)> collect = [&](Container* container) {
            for (const Container::ChildNode& node : container->GetChildren())
            {
                if (!node.child->IsVisible())
                    continue;
                if (dynamic_cast<Button*>(node.child) != nullptr)
                    buttons.push_back(node.child);
                else if (Container* inner = dynamic_cast<Container*>(node.child))
                    collect(inner);
            }
        };
        collect(gRootContainer);
        ASSERT_GE(buttons.size(), size_t(MainMenu::PANEL_COUNT));
        int changed = 0, overButtons = 0;
        std::string where;
        for (VX::Widget* button : buttons)
        {
            int x = 0, y = 0, w = 0, h = 0;
            button->GetAbsolutePosition(&x, &y);
            button->GetSize(&w, &h);
            // The screen-wide click surface behind the menus is no button a
            // person reads.
            if (w >= mWidth && h >= mHeight)
                continue;
            int here = 0;
            for (int py = std::max(0, y); py < std::min(mHeight, y + h); ++py)
                for (int px = std::max(0, x); px < std::min(mWidth, x + w); ++px)
                {
                    const size_t at = (size_t(mHeight - 1 - py) * size_t(mWidth) + size_t(px)) * 4;
                    here += std::abs(int(bare[at]) - int(mPixels[at])) + std::abs(int(bare[at + 1]) - int(mPixels[at + 1])) +
                                    std::abs(int(bare[at + 2]) - int(mPixels[at + 2])) > 30
                                ? 1
                                : 0;
                }
            if (here > 0)
                where += " the button at (" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(w) +
                         "x" + std::to_string(h) + ";";
            overButtons += here;
        }
        for (size_t at = 0; at + 3 < bare.size(); at += 4)
            changed += bare[at] != mPixels[at] || bare[at + 1] != mPixels[at + 1] || bare[at + 2] != mPixels[at + 2];
        EXPECT_GT(changed, 200) << "the line was not drawn";
        EXPECT_EQ(0, overButtons) << overButtons << " pixels of buttons show the line:" << where;
    }
    mConsole->mLines.clear();
    mConsole = nullptr;
}

INSTANTIATE_TEST_SUITE_P(DisplaySizes, ScreenLayoutScreenshotTest,
                         ::testing::Values(ScreenSize{800, 600}, ScreenSize{1024, 768}, ScreenSize{1280, 720},
                                           ScreenSize{1280, 1024}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
