/*
 * Checks the screen layers, a single button panel and the whole main menu by reading widget state
 * instead of pixels. The fixture builds the layers and then the menu for each of its tests, and
 * takes them down in reverse. The dispatch and quit tests send a menu and button number to
 * PrePlayButtonCallback and then call gMainMenu->Update(), because an answered question is removed
 * and acted on there. What happened is read back from the globals gMainMenu, gFrontEndLayer and
 * gPrePlayLoop.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/LocaleTable.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/support/EnglishTexts.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MenuButtonPanel.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/PrePlayLoop.h"
#include "ui/frontend/ProfileMenu.h"
#include "ui/frontend/CreditsScreen.h"
#include "ui/frontend/UILayers.h"

namespace
{
class MainMenuTest : public UiTest::UiFixture
{
protected:
    // The order matters: the picture and the English texts are in place before Build, and the
    // layers exist before the menu that opens its dialogs on one of them.
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        std::filesystem::create_directories("data/user_interface/menu");
        // Called without options, copy_file throws if the target already exists, so this relies on
        // a working folder that does not hold bg.dds yet.
        std::filesystem::copy_file(std::string(TARNWICK_GAME_DIR) + "/data/user_interface/menu/bg.dds",
                                   "data/user_interface/menu/bg.dds");
        // The titles compared in the dispatch test are English words.
        ASSERT_TRUE(TestSupport::UseEnglish());
        UILayers::Create();
        ASSERT_TRUE(MainMenu::Build());
        MainMenu::Show(true);
        MainMenu::SkipOpening();
        // Start from a known state, since the tests tell "still in the menus" (0) from "quit" (2)
        // by this value.
        gPrePlayLoop.SetState(0);
    }
    void TearDown() override
    {
        // The menu goes first, while the layers it was built on still exist.
        MainMenu::Destroy();
        UILayers::Destroy();
        UiTest::UiFixture::TearDown();
    }
    // Hands press and release straight to the widget, so no hit test or capture in the parents
    // decides who gets the click.
    static void Click(VX::Widget* widget)
    {
        widget->OnMouseDown(0, 1, 1);
        widget->OnMouseUp(0, 1, 1);
    }
};

// Keeps the last report of a panel in statics, because the panel's callback is a plain function
// with no object to write to. The -1 start values are neither an id nor an item index used here,
// so a callback that never ran shows up.
class CountingPanel
{
public:
    static void Record(int id, int item)
    {
        sId = id;
        sItem = item;
    }
    static int sId, sItem;
};
int CountingPanel::sId = -1;
int CountingPanel::sItem = -1;
} // namespace

// Runs without the fixture, so it supplies its own root container and must clear the global again
// before that local goes out of scope.
TEST(UILayers, ShowsOneLayerAndMapsUnknownLayersToTheHud)
{
    Container root(nullptr, true);
    gRootContainer = &root;
    UILayers::Create();
    EXPECT_EQ(gFrontEndLayer, UILayers::GetLayer(0));
    EXPECT_EQ(gPauseLayer, UILayers::GetLayer(2));
    EXPECT_EQ(gHudLayer, UILayers::GetLayer(7));
    EXPECT_TRUE(gFrontEndLayer->IsVisible());
    EXPECT_FALSE(gHudLayer->IsVisible());
    UILayers::ShowLayer(2);
    // An unknown layer is treated differently here than in GetLayer: 7 does not fall back to the
    // HUD but leaves the pause layer showing.
    UILayers::ShowLayer(7);
    EXPECT_FALSE(gFrontEndLayer->IsVisible());
    EXPECT_FALSE(gHudLayer->IsVisible());
    EXPECT_TRUE(gPauseLayer->IsVisible());
    UILayers::Destroy();
    EXPECT_EQ(nullptr, gFrontEndLayer);
    gRootContainer = nullptr;
}

// A panel opens when the mouse enters, reports its own id with the index of the clicked item, and
// closes after the click.
TEST_F(MainMenuTest, PanelOfFiveItemsHangsItsItemsAndReportsClicks)
{
    MenuButtonPanel panel(gRootContainer);
    panel.SetId(3);
    panel.SetCallback(&CountingPanel::Record);
    for (const char* item : {"A", "B", "C", "D", "E"})
        panel.AddItem(item);
    int w = 0, h = 0;
    panel.GetSize(&w, &h);
    // The numbers fit a heading of 32 pixels with five items of 32 below it: the last item starts
    // at 32 + 4 * 32 = 160 and ends at 192.
    EXPECT_EQ(132, w);
    EXPECT_EQ(192, h);
    int x = 0, y = 0;
    panel.GetChildPosition(panel.GetItems()[4], &x, &y);
    EXPECT_EQ(160, y);

    // Hidden first, so that the visible item below proves that entering the panel opened it.
    panel.HideItems();
    panel.OnMouseEnter();
    EXPECT_TRUE(panel.GetItems()[1]->IsVisible());
    Click(panel.GetItems()[1]);
    EXPECT_EQ(3, CountingPanel::sId);
    EXPECT_EQ(1, CountingPanel::sItem);
    EXPECT_FALSE(panel.GetItems()[1]->IsVisible());

    // Without input the panel neither opens nor changes colour.
    panel.Disable();
    panel.OnMouseEnter();
    EXPECT_FALSE(panel.GetItems()[0]->IsVisible());
    MenuButton* item = panel.GetItems()[0];
    item->Disable();
    item->OnMouseEnter();
    EXPECT_FALSE(item->IsHovered());
}

TEST_F(MainMenuTest, SteadyLayoutAtTheScreenSize)
{
    int W = ScreenWidth(), H = ScreenHeight();
    Container* root = gMainMenu->GetRoot();
    for (int i = 0; i < MainMenu::PANEL_COUNT; ++i)
    {
        int x = 0, y = 0;
        gMainMenu->GetPanel(i)->GetAbsolutePosition(&x, &y);
        // Panels are 132 wide and start two widths left of the middle, so panel 2 begins exactly
        // at the centre. On a screen 1024 wide, panel 0 is at 248 and panel 1 at 380.
        EXPECT_EQ(W / 2 - 264 + 132 * i, x);
        EXPECT_EQ(6, y);
        EXPECT_TRUE(gMainMenu->GetPanel(i)->IsEnabled());
    }
    int x = 0, y = 0;
    root->GetChildPosition(gMainMenu->GetContentArea(), &x, &y);
    // The offsets centre an area of 800 x 600: at 1024 x 768 its corner is (112, 84).
    EXPECT_EQ(W / 2 - 400, x);
    EXPECT_EQ(H / 2 - 300, y);
}

// All rows run on the same menu without a rebuild, so each one also checks that the screen of the
// row before was replaced. Keep the order: the last row expects the credits that the row above it
// opened.
TEST_F(MainMenuTest, DispatchLeadsToTheQuitQuestionTheNoticeOfAnUnbuiltScreenOrAFailedHosting)
{
    struct Case
    {
        int menu, button;
        const char* title;
        bool notice;
        bool quitQuestion;
        bool profileMenu = false;
        bool credits = false;
    };
    const Case cases[] = {
        {MainMenu::BTN_PROFILE, 0, "PROFILE", false, false, true},
        {MainMenu::BTN_PROFILE, 1, "PROFILE", false, false, true},
        // Without a network transport the campaign and the skirmish cannot
        // host: the title shows over an empty content area.
        {MainMenu::BTN_SINGLEPLAYER, 0, "SINGLEPLAYER", false, false},
        {MainMenu::BTN_SINGLEPLAYER, 1, "SKIRMISH", false, false},
        // JOIN GAME opens the server browser; CREATE GAME cannot host.
        {MainMenu::BTN_LAN, 0, "JOIN GAME", false, false},
        {MainMenu::BTN_LAN, 1, "MULTIPLAYER", false, false},
        {MainMenu::BTN_OPTIONS, 0, "DISPLAY", false, false},
        {MainMenu::BTN_OPTIONS, 1, "GRAPHICS", false, false},
        {MainMenu::BTN_OPTIONS, 2, "SOUND", false, false},
        {MainMenu::BTN_OPTIONS, 3, "", false, false, false, true},
        // The quit question opens over the open screen.
        {MainMenu::BTN_OPTIONS, 4, nullptr, false, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.menu) + "/" + std::to_string(c.button));
        MainMenu::PrePlayButtonCallback(c.menu, c.button);
        // A null title means the row does not check it; an empty string is compared like any
        // other.
        if (c.title)
        {
            EXPECT_EQ(c.title, gMainMenu->GetTitle()->GetText());
        }
        EXPECT_TRUE(gMainMenu->GetPanel(c.menu)->IsSelected());
        EXPECT_EQ(c.notice, gMainMenu->GetUnavailableNotice() != nullptr);
        EXPECT_EQ(c.quitQuestion, gMainMenu->GetQuitQuestion() != nullptr);
        EXPECT_EQ(c.profileMenu, gMainMenu->GetProfileMenu() != nullptr);
        EXPECT_EQ(c.credits, gMainMenu->GetCreditsScreen() != nullptr);
        // Nothing else is dispatched while the notice is open.
        if (c.notice)
        {
            MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 4);
            EXPECT_EQ(nullptr, gMainMenu->GetQuitQuestion());
            gMainMenu->GetUnavailableNotice()->mResult = 0;
        }
        else if (c.quitQuestion)
        {
            // 1 declines: the question goes away in Update and the loop state stays 0. The test
            // below covers accepting.
            gMainMenu->GetQuitQuestion()->mResult = 1;
        }
        else
        {
            // Hosting failed or was not asked for, so neither of the two screens that need a host
            // may exist.
            EXPECT_EQ(nullptr, gMainMenu->GetGameSetupScreen());
            EXPECT_EQ(nullptr, gMainMenu->GetCampaignSelectScreen());
        }
        gMainMenu->Update();
        EXPECT_EQ(nullptr, gMainMenu->GetUnavailableNotice());
        EXPECT_EQ(nullptr, gMainMenu->GetQuitQuestion());
        EXPECT_EQ(0, gPrePlayLoop.GetState());
    }
}

TEST_F(MainMenuTest, QuitQuestionAnsweredOkEndsTheMenus)
{
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_OPTIONS, 4);
    MessageDialog* question = gMainMenu->GetQuitQuestion();
    ASSERT_NE(nullptr, question);
    EXPECT_EQ(question, gFrontEndLayer->GetCapture());
    // Only the release is sent, to the layer and not to the question; it arrives because the
    // question holds the layer's capture. Key 28 is Enter.
    gFrontEndLayer->OnKeyUp(28, false, false, false);
    // The key only stores the answer. Until this call the question still exists and the loop state
    // is unchanged.
    gMainMenu->Update();
    EXPECT_EQ(nullptr, gMainMenu->GetQuitQuestion());
    EXPECT_EQ(2, gPrePlayLoop.GetState());
    // Deleting the question must also release the layer, or later input would go to a widget that
    // is gone.
    EXPECT_EQ(nullptr, gFrontEndLayer->GetCapture());
}
