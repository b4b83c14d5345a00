/*
 * Tests the screen on which a player names and announces a game, using the real screen object and
 * the real reporting service behind it. The LAN and online buttons start an announcement, which
 * locks the fields and turns the pressed button into a single cancel button; a cancel or a refusal
 * brings the idle layout back. The online refusal arrives on a later reporting pass, so that test
 * has to run one itself. The fixture owns the global screen and stops the reporting after each
 * test, since both are shared state. The limits on a map's player count are checked separately,
 * without a screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Console.h"
#include "engine/core/IniFile.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/TempFolder.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/UILayers.h"
#include "ui/lobby/CreateGameScreen.h"
#include "ui/lobby/OnlineReporting.h"

namespace
{

class CreateGameScreenTest : public UiTest::UiFixture
{
protected:
    // The settings file is written before the screen is initialised, because the name box takes
    // its first text from it.
    void SetUp() override
    {
        UiFixture::SetUp();
        TestSupport::WriteFile("config/user.ini", "[Server]\nName=Little Italy\n");
        ASSERT_TRUE(TestSupport::UseEnglish());
        UILayers::Create();
        gCreateGameScreen = new CreateGameScreen();
        gCreateGameScreen->Init();
        mScreen = gCreateGameScreen;
    }
    // The screen is closed before it is deleted, and reporting is stopped separately in case a
    // test left it running. After the closing test this is the second Destroy on the same screen,
    // so Destroy must stand being called twice.
    void TearDown() override
    {
        if (gCreateGameScreen != nullptr)
        {
            gCreateGameScreen->Destroy();
            delete gCreateGameScreen;
            gCreateGameScreen = nullptr;
        }
        StopOnlineReporting();
        UILayers::Destroy();
        UiFixture::TearDown();
    }
    // Also checks the row: wherever a button moves sideways, its y within the panel must stay 93.
    int ButtonX(MenuButton* button)
    {
        int x = 0, y = 0;
        mScreen->GetPanel()->GetChildPosition(button, &x, &y);
        EXPECT_EQ(y, 93);
        return x;
    }
    // The release alone triggers the button; no press is sent first.
    void Click(MenuButton* button) { button->OnMouseUp(0, 0, 0); }
    // Describes the whole idle state in one place, so the opening, a cancel and a refusal are held
    // to the same layout. It covers captions and positions too, since announcing changes both.
    void ExpectIdle()
    {
        EXPECT_FALSE(mScreen->IsAnnounced());
        EXPECT_FALSE(IsOnlineReportingStarted());
        EXPECT_TRUE(mScreen->GetNameBox()->IsEnabled());
        EXPECT_TRUE(mScreen->GetPasswordBox()->IsEnabled());
        EXPECT_TRUE(mScreen->GetOnlineButton()->IsVisible());
        EXPECT_TRUE(mScreen->GetLanButton()->IsVisible());
        EXPECT_EQ(mScreen->GetOnlineButton()->GetText(), "ONLINE");
        EXPECT_EQ(mScreen->GetLanButton()->GetText(), "LAN");
        EXPECT_EQ(ButtonX(mScreen->GetOnlineButton()), 15);
        EXPECT_EQ(ButtonX(mScreen->GetLanButton()), 112);
    }

    CreateGameScreen* mScreen = nullptr;
};

} // namespace

TEST_F(CreateGameScreenTest, OpensWithTheStoredServerNameAndAMaskedEmptyPassword)
{
    EXPECT_EQ(mScreen->GetNameBox()->GetText(), "Little Italy");
    EXPECT_EQ(mScreen->GetPassword(), "");
    EXPECT_TRUE(mScreen->GetPasswordBox()->IsMasked());
    ExpectIdle();
}

TEST_F(CreateGameScreenTest, LanAnnouncesWithOneCancelButtonAndCancelMakesTheScreenIdle)
{
    // The box starts with the stored "Little Italy", so it is emptied to reach the default name.
    mScreen->GetNameBox()->SetText("");
    mScreen->GetPasswordBox()->SetText("abc");
    Click(mScreen->GetLanButton());
    EXPECT_TRUE(mScreen->IsAnnounced());
    EXPECT_TRUE(IsOnlineReportingStarted());
    EXPECT_EQ(mScreen->GetNameBox()->GetText(), "TARNWICK Server") << "an empty name announces as the default";
    EXPECT_EQ(ReportedServerKey(1), "TARNWICK Server");
    EXPECT_EQ(ReportedServerKey(19), "17766");
    EXPECT_FALSE(mScreen->GetOnlineButton()->IsVisible());
    EXPECT_EQ(mScreen->GetLanButton()->GetText(), "CANCEL");
    // The remaining button moves from 112 to 64, between the two idle places at 15 and 112.
    EXPECT_EQ(ButtonX(mScreen->GetLanButton()), 64);
    EXPECT_FALSE(mScreen->GetNameBox()->IsEnabled());
    EXPECT_FALSE(mScreen->GetPasswordBox()->IsEnabled());
    // Locking the password box must not lose its text.
    EXPECT_EQ(mScreen->GetPassword(), "abc");

    Click(mScreen->GetLanButton());
    ExpectIdle();
    // Announcing a second time shows that the reported values are built afresh: key 19 changes
    // from its earlier value to 0.
    mScreen->GetPasswordBox()->SetText("");
    Click(mScreen->GetLanButton());
    EXPECT_EQ(ReportedServerKey(19), "0") << "no password reports 0";
}

TEST_F(CreateGameScreenTest, OnlineIsRefusedByTheFirstPassWithTheRedLineAndTheScreenIdle)
{
    VX::Console console;
    VX::Console* previous = VX::gConsole;
    // The refusal is reported on the global console, so a local one is put in its place to catch
    // the line. The old pointer is restored before the checks, and so before the local console
    // goes out of scope.
    VX::gConsole = &console;
    Click(mScreen->GetOnlineButton());
    // The click itself succeeds and the screen counts as announced; the refusal comes with the
    // reporting pass below.
    EXPECT_TRUE(mScreen->IsAnnounced());
    EXPECT_EQ(mScreen->GetOnlineButton()->GetText(), "CANCEL");
    EXPECT_EQ(ButtonX(mScreen->GetOnlineButton()), 64);
    EXPECT_FALSE(mScreen->GetLanButton()->IsVisible());
    ProcessOnlineReporting();
    VX::gConsole = previous;
    ExpectIdle();
    // Looks through all the lines, as others may be printed around it, and wants text and colour
    // to match on the same line.
    bool red = false;
    for (const VX::ConsoleLine& line : console.mLines)
        red = red || (line.mText == "Server no longer listed: The online service is not available" &&
                      line.mColour.r == 255 && line.mColour.g == 0);
    EXPECT_TRUE(red);
}

TEST_F(CreateGameScreenTest, ClosingStoresTheNameAndFreesTheQueryPort)
{
    mScreen->GetNameBox()->SetText("Docks");
    Click(mScreen->GetLanButton());
    ASSERT_TRUE(IsOnlineReportingStarted());
    // Closes the screen while it is still announced, without a cancel, so closing alone has to end
    // the reporting.
    mScreen->Destroy();
    EXPECT_FALSE(IsOnlineReportingStarted());
    // The file is opened after the close, because that is when the name is stored, and read back
    // from there rather than from the screen.
    VX::IniFile* user = VX::IniFile::Open("config/user.ini", false);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->GetValue("Server", "Name", ""), "Docks");
    VX::IniFile::Close(user);
}

TEST(CreateGameScreenPlayersTest, TheMapsPlayerCountIsHeldToTwoToEight)
{
    struct Case
    {
        const char* numPlayers;
        int admitted;
    };
    // Numbers are clamped, so 12 becomes 8 and -3 becomes 2. Text that is not wholly a number
    // counts as the minimum: "4x" gives 2, not 4, and so does an empty value.
    const Case cases[] = {{"", 2}, {"1", 2}, {"2", 2}, {"4", 4}, {"8", 8}, {"12", 8}, {"-3", 2}, {"4x", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(CreateGameScreen::AdmittedPlayers(c.numPlayers), c.admitted) << c.numPlayers;
}
