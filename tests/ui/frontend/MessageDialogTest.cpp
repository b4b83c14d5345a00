/*
 * Checks the size, keys, buttons and input handling of the message box with a fixed-width test
 * font, so that expected sizes can be worked out by hand. A box is opened by MessageDialog::Show
 * with a kind that selects its buttons and its meaning of Enter and Escape. The answer is left in
 * mResult, which stays -1 until there is one; the box does not delete itself. Its owner does that,
 * and only then do the mouse capture and the keys go back to whoever had them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/WindowFrame.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"

namespace
{
// The three greens are 235, 255 and 255, so comparing the green part alone is enough to recognise
// cream on the buttons.
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);

class MessageDialogTest : public UiTest::UiFixture
{
protected:
    // The test font: lines 16 high (L), 10 pixels per character.
    std::unique_ptr<MessageDialog> Show(const std::string& text, int kind)
    {
        // The caller owns the box. Holding it in a unique_ptr deletes it at the end of each loop
        // pass, before the next box opens on the same root.
        return std::unique_ptr<MessageDialog>(
            MessageDialog::Show(text, kind, gRootContainer, "Test", 16, "Test", 16, kCream, kWhite, kGreen));
    }
};
} // namespace

TEST_F(MessageDialogTest, BoxIsSizedFromTheTextAndCentredOnTheScreen)
{
    const std::string twenty(20, 'x'); // 200 pixels
    struct Case
    {
        int kind;
        int width, height;
        size_t buttons;
    };
    // Width is the text plus four lines of margin: 4 * 16 + 200 = 264. Height is three lines of
    // margin plus one of text, 64, and two more lines when there are buttons, 96. Kind 4 has no
    // buttons and stays at 64.
    const Case cases[] = {
        {0, 4 * 16 + 200, 3 * 16 + 3 * 16, 1},
        {1, 264, 96, 2},
        {3, 264, 96, 3},
        {4, 264, 3 * 16 + 16, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<MessageDialog> dialog = Show(twenty, c.kind);
        int w = 0, h = 0;
        dialog->GetFrame()->GetSize(&w, &h);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
        EXPECT_EQ(c.buttons, dialog->GetButtons().size());
        int x = 0, y = 0;
        gRootContainer->GetChildPosition(dialog->GetFrame(), &x, &y);
        EXPECT_EQ(ScreenWidth() / 2 - c.width / 2, x);
        EXPECT_EQ(ScreenHeight() / 2 - c.height / 2, y);
        EXPECT_EQ(-1, dialog->mResult);
    }
}

TEST_F(MessageDialogTest, TextWiderThanHalfTheScreenWrapsToHalfTheScreen)
{
    std::string words;
    // Stops once the text is more than 100 pixels wider than the limit. On a screen 1024 wide the
    // limit is 512, and 13 words of 50 pixels give 650.
    while (int(words.size()) * 10 <= ScreenWidth() / 2 + 100)
        words += "word ";
    std::unique_ptr<MessageDialog> dialog = Show(words, 0);
    int w = 0, h = 0;
    dialog->GetTextLabel()->GetSize(&w, &h);
    EXPECT_EQ(ScreenWidth() / 2, w);
    // The alignment is a set of bits, so wrapping is tested as one flag among possible others.
    EXPECT_TRUE(dialog->GetTextLabel()->GetAlignment() & Label::ALIGN_WRAP);
    dialog->GetFrame()->GetSize(&w, &h);
    EXPECT_EQ(4 * 16 + ScreenWidth() / 2, w);
}

TEST_F(MessageDialogTest, EnterAndEscapeAnswerOnKeyUpByKind)
{
    struct Case
    {
        int kind;
        int key;
        int result;
    };
    // A yes/no/cancel question takes Enter as YES and Escape as CANCEL.
    const Case cases[] = {
        {0, 28, 0}, {0, 1, -1}, {1, 28, 0}, {1, 1, 1},  {2, 28, 2},
        {2, 1, 3},  {3, 28, 2}, {3, 1, 1}, {4, 28, -1}, {1, 57, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " key " + std::to_string(c.key));
        std::unique_ptr<MessageDialog> dialog = Show("Sure?", c.kind);
        gRootContainer->OnKeyDown(c.key, false, false, false);
        EXPECT_EQ(-1, dialog->mResult); // nothing before the release
        gRootContainer->OnKeyUp(c.key, false, false, false);
        EXPECT_EQ(c.result, dialog->mResult);
    }
}

TEST_F(MessageDialogTest, EnterAnswersTheBoxWhereverTheKeysWereAndTheyGoBackAfter)
{
    // The menus: a layer holding a page with a name input, and a second
    // page beside the layer; the box opens on the layer, as the menus' boxes
    // do. Before, Enter went wherever the keys were (or nowhere), and the
    // box closed only with the mouse.
    enum Keys
    {
        NOWHERE,
        NAME_INPUT_ON_THE_LAYER,
        NAME_INPUT_BESIDE_IT
    };
    for (Keys keys : {NOWHERE, NAME_INPUT_ON_THE_LAYER, NAME_INPUT_BESIDE_IT})
    {
        SCOPED_TRACE(keys);
        Container* layer = new Container(gRootContainer, true);
        Container* page = new Container(layer, true);
        Container* other = new Container(gRootContainer, true);
        EditBox* name = new EditBox(keys == NAME_INPUT_BESIDE_IT ? other : page);
        std::vector<std::string> log;
        // The probe logs what reaches it. As the name input's default button it shows whether the
        // input handled an Enter itself.
        UiTest::ProbeWidget* accept = new UiTest::ProbeWidget(gRootContainer, "accept", &log);
        name->SetDefaultButton(accept);
        name->SetText("Vito");
        if (keys != NOWHERE)
        {
            ASSERT_TRUE((keys == NAME_INPUT_BESIDE_IT ? other : page)->SetFocus(name));
        }

        std::unique_ptr<MessageDialog> dialog(
            MessageDialog::Show("Your profile could not be read.", 0, layer, "Test", 16, "Test", 16, kCream, kWhite,
                                kGreen));
        // Sent to the root, so the keys must find their own way down to the box, whichever widget
        // had the focus before.
        gRootContainer->OnKeyDown(28, false, false, false);
        gRootContainer->OnKeyUp(28, false, false, false);
        EXPECT_EQ(0, dialog->mResult);
        EXPECT_TRUE(log.empty()) << "the name input took the Enter as its own";
        EXPECT_EQ("Vito", name->GetText());
        // The keys go back when the box is deleted, not when it is answered, so this has to come
        // before the focus check.
        dialog.reset();
        // Answered, the name input on the layer has the keys again.
        if (keys == NAME_INPUT_ON_THE_LAYER)
        {
            EXPECT_TRUE(name->IsFocused());
            gRootContainer->OnKeyDown(28, false, false, false);
            EXPECT_EQ(1u, log.size());
        }
        // Deleted by hand, children before the containers that hold them.
        delete accept;
        delete name;
        delete other;
        delete page;
        delete layer;
    }
}

// The box takes over a capture that another widget already held. Answering does not give it back;
// deleting the box does.
TEST_F(MessageDialogTest, ButtonsAnswerAndTheBoxTakesTheParentsMouseUntilDeleted)
{
    UiTest::ProbeWidget* earlier = new UiTest::ProbeWidget(gRootContainer, "earlier", nullptr);
    gRootContainer->SetCapture(earlier);
    // Results in button order, yes, no, cancel, which is not their numeric order.
    const int expected[] = {2, 3, 1};
    std::unique_ptr<MessageDialog> dialog = Show("Save the game?", 3);
    EXPECT_EQ(dialog.get(), gRootContainer->GetCapture());
    ASSERT_EQ(3u, dialog->GetButtons().size());
    for (size_t i = 0; i < 3; ++i)
    {
        MenuButton* button = dialog->GetButtons()[i];
        EXPECT_EQ(kCream.g, button->GetTextColor().g);
        button->OnMouseDown(0, 1, 1);
        button->OnMouseUp(0, 1, 1);
        // The box stays open after an answer, and a later click overwrites the earlier one, so one
        // box serves all three buttons.
        EXPECT_EQ(expected[i], dialog->mResult);
    }
    dialog.reset();
    EXPECT_EQ(earlier, gRootContainer->GetCapture());
    // Clear the capture first, so that the root does not keep a pointer to the deleted probe.
    gRootContainer->SetCapture(nullptr);
    delete earlier;
}
