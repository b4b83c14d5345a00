/*
 * Drives the lobby's password dialog by calling its key, mouse and frame handlers directly. The
 * dialog is given only the hash of "abc" and judges the typed text by its hash when OK is clicked.
 * A match accepts and ends the dialog; a mismatch hides it behind a message box until a later
 * Frame() finds that box answered. The fixture builds the UI layers before the dialog and removes
 * them after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/EditBox.h"
#include "game/families/Family.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/support/EnglishTexts.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/UILayers.h"
#include "ui/lobby/PasswordDialog.h"

namespace
{

// DirectInput scan codes of the letters the tests type.
int ScanCode(char c)
{
    switch (c)
    {
    case 'a': return 0x1E;
    case 'b': return 0x30;
    case 'c': return 0x2E;
    case 'x': return 0x2D;
    // Any other letter becomes code 0, so a test that types a new one needs its scan code added
    // here.
    default: return 0;
    }
}

class PasswordDialogTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        StartInput();
        ASSERT_TRUE(TestSupport::UseEnglish());
        UILayers::Create();
        mDialog = new PasswordDialog();
        gPasswordDialog = mDialog;
        mDialog->Init(StringHash("abc"));
        // The fixture has its test font only.
        mDialog->GetField()->SetFont("Test", 16, 0, VX::RenderColor(0, 0, 0, 255));
    }
    void TearDown() override
    {
        // Goes before the layers, since the dialog's end releases the capture it holds on a layer.
        // After the last test the pointer is null and the delete does nothing.
        delete mDialog;
        UILayers::Destroy();
        UiFixture::TearDown();
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            mDialog->GetField()->OnKeyDown(ScanCode(c), false, false, false);
    }
    // Calls the button directly, past the layer's capture, so a working Click() does not show that
    // a real mouse click would arrive.
    void Click(MenuButton* button) { button->OnMouseUp(0, 0, 0); }

    PasswordDialog* mDialog = nullptr;
};

} // namespace

TEST_F(PasswordDialogTest, StringHashIsTheProgramsOwnOverSignedCharacters)
{
    // The value equals 97*13*13 + 98*13 + 99, from the codes of the three letters.
    EXPECT_EQ(StringHash("abc"), 17766);
    EXPECT_EQ(StringHash(""), 0);
    // Characters above 127 count as negative bytes.
    EXPECT_EQ(StringHash("\xE9"), -23);
}

TEST_F(PasswordDialogTest, TheMatchingPasswordIsAcceptedAndShownMasked)
{
    Type("abc");
    EXPECT_EQ(mDialog->GetField()->GetShownText(), "***");
    mDialog->GetField()->OnKeyDown(0x1C, false, false, false); // Enter clicks OK
    EXPECT_TRUE(mDialog->IsAccepted());
    EXPECT_FALSE(mDialog->IsRunning());
    EXPECT_EQ(mDialog->GetText(), "abc");
}

TEST_F(PasswordDialogTest, AWrongPasswordHidesTheDialogUntilTheBoxIsAnswered)
{
    Type("abx");
    Click(mDialog->GetOkButton());
    EXPECT_FALSE(mDialog->IsAccepted());
    ASSERT_NE(mDialog->GetIncorrectBox(), nullptr);
    EXPECT_FALSE(mDialog->GetContainer()->IsVisible());
    mDialog->Frame();
    EXPECT_NE(mDialog->GetIncorrectBox(), nullptr) << "the box stays until answered";

    // Stands in for the player's click on the box; the dialog notices the result only in its next
    // Frame().
    mDialog->GetIncorrectBox()->mResult = 0;
    mDialog->Frame();
    EXPECT_EQ(mDialog->GetIncorrectBox(), nullptr);
    EXPECT_TRUE(mDialog->GetContainer()->IsVisible());
    // The refused text is gone: the next one typed is not appended to it.
    EXPECT_EQ(mDialog->GetText(), "");
    EXPECT_EQ(mDialog->GetField()->GetShownText(), "");

    // Had the refused text stayed, the field would now hold "abxabc" and the right password would
    // fail.
    Type("abc");
    Click(mDialog->GetOkButton());
    EXPECT_TRUE(mDialog->IsAccepted());
}

TEST_F(PasswordDialogTest, CancelAndAnEmptyEntryNeverAccept)
{
    // Empty text hashes to 0, not 17766, so OK brings up the box, which has to be answered before
    // typing goes on.
    Click(mDialog->GetOkButton());
    EXPECT_FALSE(mDialog->IsAccepted()) << "the empty text hashes to 0";
    mDialog->GetIncorrectBox()->mResult = 0;
    mDialog->Frame();
    Type("abc");
    // The right password is in the field, yet without OK it counts for nothing.
    Click(mDialog->GetCancelButton());
    EXPECT_FALSE(mDialog->IsAccepted());
    EXPECT_FALSE(mDialog->IsRunning());
}

// The dialog holds the layer's capture while it asks; gone, it leaves none
// behind, or the screen under it would take no click again.
TEST_F(PasswordDialogTest, TheClosedDialogLeavesTheLayerTakingClicks)
{
    Container* root = UILayers::GetLayer(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetCapture(), mDialog->GetContainer());
    // Takes both ways through the dialog: "abx" raises the box and has it answered, then "abc" is
    // accepted without one.
    for (const char* typed : {"abx", "abc"})
    {
        Type(typed);
        Click(mDialog->GetOkButton());
        if (mDialog->GetIncorrectBox() != nullptr)
        {
            mDialog->GetIncorrectBox()->mResult = 0;
            mDialog->Frame();
        }
    }
    EXPECT_TRUE(mDialog->IsAccepted());
    // Deleted here rather than in TearDown() so that the capture can be read while the layer still
    // exists.
    delete mDialog;
    mDialog = nullptr;
    gPasswordDialog = nullptr;
    EXPECT_EQ(root->GetCapture(), nullptr);
}
