// The information dialog as its callers use it: the main text stays a plain
// label below 158 pixels and scrolls from there, the captions choose the
// buttons and their colours, a shown dialog refuses a second question, and a
// press closes it and answers with the family order its opener asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ScrollBar.h"
#include "game/sim/Command.h"
#include "game/sim/Message.h"
#include "game/sim/StepEvents.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/ModelPreview.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CharacterPortrait.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/InformationDialog.h"

namespace
{
using InGameUiTesting::InGameUiTest;

// The family orders the dialog queued: (opcode, first int, second int).
struct Order
{
    int opcode, first, second;
    bool operator==(const Order& o) const { return opcode == o.opcode && first == o.first && second == o.second; }
};

class InformationDialogTest : public InGameUiTest
{
protected:
    void SetUp() override
    {
        InGameUiTest::SetUp();
        // Main texts in fonts whose lines the cases choose: size 30 is 157
        // pixels a line, 31 is 158, 32 is 40; every font 10 pixels a letter.
        UiTest::WriteTestFont("fonts", 30, 10.0f, 157.0f);
        UiTest::WriteTestFont("fonts", 31, 10.0f, 158.0f);
        UiTest::WriteTestFont("fonts", 32, 10.0f, 40.0f);
        UseMainTextSize(16);
        gHumanPlayer->SetFamily(0);
        mDialog.Init(false);
    }
    void TearDown() override
    {
        mDialog.Destroy();
        delete gFontTable;
        gFontTable = nullptr;
        InGameUiTest::TearDown();
    }

    void UseMainTextSize(int size)
    {
        TestSupport::WriteFile("fonts.ini", "[InformationDialog]\nMainText=" + std::to_string(size) +
                                                " Test\nHeadlines=16 Test\nButtons=16 Test\n");
        delete gFontTable;
        gFontTable = FontTable::Load("fonts.ini");
    }

    std::vector<Order> Orders() const
    {
        std::vector<Order> orders;
        for (const std::vector<int>& words : FamilyOrders())
            orders.push_back(Order{words[0], words[1], words[2]});
        return orders;
    }

    void PlaceOf(VX::Widget* widget, int* x, int* y)
    {
        mDialog.GetRoot()->GetChildPosition(widget, x, y);
    }

    InformationDialog mDialog;
};

TEST_F(InformationDialogTest, TheMainTextScrollsFrom158PixelsOfWrappedLines)
{
    struct Case
    {
        int size;
        std::string text;
        bool scrolls;
        int height; // of the label (and the scroll area when it scrolls)
    } cases[] = {
        // One line of 157 pixels stays plain, 280 x 165.
        {30, "One line only", false, 165},
        // One line of 158 scrolls: 270 x 158, a thumb the whole track.
        {31, "One line only", true, 158},
        // 28 letters fit 280 pixels, 27 fit 270: a 31-letter text takes
        // two lines at both widths (80 pixels) and stays plain.
        {32, "abcdefghijklmn opqrstuvwxyzabc", false, 165},
        // Four lines at 280 are 160 pixels: it scrolls, five lines at 270.
        {32, "abcdefghijklmnopqrstuvwxy abcdefghijklmnopqrstuvwxy abcdefghijklmnopqrstuvwxy "
             "abcdefghijklmnopqrstuvwxy",
         true, 160},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        SCOPED_TRACE(c.text);
        UseMainTextSize(c.size);
        mDialog.SetMainText(c.text, false);
        ASSERT_NE(mDialog.GetMainTextLabel(), nullptr);
        EXPECT_EQ(c.text, mDialog.GetMainText());
        int width = 0, height = 0, x = 0, y = 0;
        mDialog.GetMainTextLabel()->GetSize(&width, &height);
        if (!c.scrolls)
        {
            EXPECT_EQ(mDialog.GetScrollBar(), nullptr);
            EXPECT_EQ(mDialog.GetScrollArea(), nullptr);
            EXPECT_EQ(width, 280);
            EXPECT_EQ(height, 165);
            EXPECT_EQ(mDialog.GetMainTextLabel()->GetParent(), mDialog.GetRoot());
            PlaceOf(mDialog.GetMainTextLabel(), &x, &y);
            EXPECT_EQ(x, 224);
            EXPECT_EQ(y, 35);
            continue;
        }
        ASSERT_NE(mDialog.GetScrollBar(), nullptr);
        ASSERT_NE(mDialog.GetScrollArea(), nullptr);
        EXPECT_EQ(mDialog.GetMainTextLabel()->GetParent(), mDialog.GetScrollArea());
        EXPECT_EQ(width, 270);
        EXPECT_EQ(height, c.height);
        int areaWidth = 0, areaHeight = 0;
        mDialog.GetScrollArea()->GetSize(&areaWidth, &areaHeight);
        EXPECT_EQ(areaHeight, c.height);
        EXPECT_FLOAT_EQ(mDialog.GetScrollBar()->GetThumbSize(), 158.0f / float(c.height));
        PlaceOf(mDialog.GetScrollBar(), &x, &y);
        EXPECT_EQ(x, 489);
        EXPECT_EQ(y, 70);
    }
}

TEST_F(InformationDialogTest, TheLineHeightFollowsTheTextScale)
{
    // 157 pixels a line shown at 1.01: 158 a line, so one line scrolls.
    UseMainTextSize(30);
    FontManager::SetTextScale(1.01f);
    mDialog.SetMainText("One line only", false);
    FontManager::SetTextScale(1.0f);
    EXPECT_NE(mDialog.GetScrollBar(), nullptr);
}

TEST_F(InformationDialogTest, TheCaptionsChooseTheButtonsAndTheirColours)
{
    const VX::RenderColor green(0, 255, 0, 255), red(255, 0, 0, 255);
    struct Case
    {
        const char* first;
        const char* second;
        bool firstShown, secondShown;
        VX::RenderColor secondColour;
    } cases[] = {
        {"", "Close", false, true, green},
        {"Accept", "Decline", true, true, red},
        {"Ok", "", true, false, red},
        {"", "", false, false, green},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + "|" + c.second);
        mDialog.SetButtonTexts(c.first, c.second);
        MenuButton* first = mDialog.GetButton(0);
        MenuButton* second = mDialog.GetButton(1);
        EXPECT_EQ(first->IsVisible(), c.firstShown);
        EXPECT_EQ(second->IsVisible(), c.secondShown);
        EXPECT_EQ(first->GetText(), c.first);
        EXPECT_EQ(second->GetText(), c.second);
        EXPECT_EQ(second->GetTextColor(), c.secondColour);
        EXPECT_EQ(first->GetTextColor(), green);
        int x = 0, y = 0;
        PlaceOf(second, &x, &y);
        EXPECT_EQ(x, 353);
        EXPECT_EQ(y, 200);
    }
}

TEST_F(InformationDialogTest, AShownDialogRefusesASecondQuestionUntilItIsAnswered)
{
    ASSERT_TRUE(mDialog.Begin(38, 5));
    mDialog.SetButtonTexts("Ok", "");
    mDialog.Show(true);
    EXPECT_TRUE(gHudLayer->GetCapture() == mDialog.GetRoot());
    EXPECT_FALSE(mDialog.Begin(41, 9));
    EXPECT_EQ(mDialog.GetAnswerCommand(), 38);
    EXPECT_EQ(mDialog.GetAnswerValue(), 5);

    mDialog.Press(0);
    EXPECT_FALSE(mDialog.IsVisible());
    EXPECT_FALSE(gHudLayer->HasCapture());
    EXPECT_TRUE(mDialog.Begin(41, 9));
    EXPECT_EQ(mDialog.GetAnswerCommand(), 41);
}

TEST_F(InformationDialogTest, APressClosesTheDialogAndAnswersWithTheOpenersOrder)
{
    struct Case
    {
        int command, value, button;
        std::vector<Order> sent;
    } cases[] = {
        {-1, 7, 0, {}},
        {-1, 7, 1, {}},
        {38, -1, 1, {{38, 1, -1}}},
        {41, 12, 0, {{41, 0, 12}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        SCOPED_TRACE(c.button);
        const size_t before = Orders().size();
        ASSERT_TRUE(mDialog.Begin(c.command, c.value));
        mDialog.SetButtonTexts("Accept", "Decline");
        mDialog.Show(true);
        mDialog.SetSpeechChannel(-1);
        // The button's own click, through the widget tree.
        MenuButton* button = mDialog.GetButton(c.button);
        int x = 0, y = 0;
        button->GetAbsolutePosition(&x, &y);
        gRootContainer->OnMouseDown(1, x + 5, y + 5);
        gRootContainer->OnMouseUp(1, x + 5, y + 5);
        EXPECT_FALSE(mDialog.IsVisible());
        const std::vector<Order> all = Orders();
        EXPECT_EQ(std::vector<Order>(all.begin() + static_cast<long>(before), all.end()), c.sent);
    }
}

// A mission's offer is handed to the interface in the middle of the step: the
// general dialog opens with it there and then, so a unit's question handed
// later in the same step finds the dialog taken and the offer stays; its
// button answers with the mission's order.
TEST_F(InformationDialogTest, AnOfferHandedInTheStepTakesTheGeneralDialogBeforeALaterQuestion)
{
    struct Installed
    {
        Installed()
        {
            gInformationDialog.Init(false);
            InGamePanels::Install();
        }
        ~Installed()
        {
            InGamePanels::Uninstall();
            gInformationDialog.Destroy();
        }
    } installed;
    StepEvent offer;
    offer.mKind = StepEvent::INFORMATION_DIALOG;
    offer.mDialog.mAnswerCommand = 38;
    offer.mDialog.mAnswerValue = -1;
    offer.mDialog.mHeadline = "Lorvanzo";
    offer.mDialog.mSecondHeadline = "Take the shop";
    offer.mDialog.mMainText = "The shop on the quay pays nobody.";
    offer.mDialog.mButtons = {"I'm on it!"};
    HandToInterfaceNow(offer);
    ASSERT_TRUE(gInformationDialog.IsVisible());
    EXPECT_EQ(gInformationDialog.GetMainText(), offer.mDialog.mMainText);
    EXPECT_TRUE(gInformationDialog.GetButton(0)->IsVisible());
    EXPECT_FALSE(gInformationDialog.GetButton(1)->IsVisible());
    EXPECT_EQ(gInformationDialog.GetSpeechChannel(), -1);

    StepEvent question = offer;
    question.mDialog.mAnswerCommand = 41;
    question.mDialog.mAnswerValue = 12;
    question.mDialog.mMainText = "Pay up.";
    HandToInterfaceNow(question);
    EXPECT_EQ(gInformationDialog.GetMainText(), offer.mDialog.mMainText);

    const size_t before = Orders().size();
    gInformationDialog.Press(0);
    const std::vector<Order> all = Orders();
    EXPECT_EQ(std::vector<Order>(all.begin() + static_cast<long>(before), all.end()), (std::vector<Order>{{38, 0, -1}}));
}

TEST_F(InformationDialogTest, PressesReachTheInstanceWhoseButtonItIs)
{
    // The telephone's dialog answers its own question, whatever flag the
    // caller gave its main text.
    InformationDialog telephone;
    telephone.Init(true);
    ASSERT_TRUE(mDialog.Begin(38, 1));
    ASSERT_TRUE(telephone.Begin(41, 3));
    telephone.SetMainText("An offer", false);
    telephone.SetButtonTexts("Accept", "Decline");
    telephone.Show(true);
    MenuButton* accept = telephone.GetButton(0);
    int x = 0, y = 0;
    accept->GetAbsolutePosition(&x, &y);
    gRootContainer->OnMouseDown(1, x + 5, y + 5);
    gRootContainer->OnMouseUp(1, x + 5, y + 5);
    EXPECT_FALSE(telephone.IsVisible());
    EXPECT_EQ(Orders(), std::vector<Order>({{41, 0, 3}}));
    EXPECT_EQ(telephone.GetMainText(), "An offer");
    EXPECT_EQ(mDialog.GetMainText(), "");
    telephone.Destroy();
}

TEST_F(InformationDialogTest, ThePictureIsTheLastPortraitChosen)
{
    // The black backdrop until the first portrait.
    EXPECT_TRUE(mDialog.GetPictureBackdrop()->IsVisible());
    mDialog.SetPortraitType(51);
    EXPECT_FALSE(mDialog.GetPictureBackdrop()->IsVisible());
    EXPECT_TRUE(mDialog.GetModelPreview()->IsVisible());
    EXPECT_EQ(mDialog.GetModelPreview()->GetWeapon(), 0);
    mDialog.SetPortraitType(20);
    EXPECT_EQ(mDialog.GetModelPreview()->GetWeapon(), 9);
    mDialog.SetPortraitCharacter(4);
    EXPECT_FALSE(mDialog.GetModelPreview()->IsVisible());
    EXPECT_TRUE(mDialog.GetLivePortrait()->IsVisible());
    EXPECT_EQ(mDialog.GetLivePortrait()->mState.mCharacterId, 4);
    // Hiding keeps the picture for the next question.
    mDialog.Show(true);
    mDialog.Show(false);
    EXPECT_TRUE(mDialog.GetLivePortrait()->IsVisible());
}

TEST_F(InformationDialogTest, TheDialogIsCentredInTheHudLayer)
{
    mDialog.Show(true);
    int x = 0, y = 0, width = 0, height = 0;
    gHudLayer->GetSize(&width, &height);
    gHudLayer->GetChildPosition(mDialog.GetRoot(), &x, &y);
    EXPECT_EQ(x, width / 2 - 256);
    EXPECT_EQ(y, height / 2 - 128);
}
} // namespace
