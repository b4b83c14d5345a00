/*
 * Drives the layer name and top style dialogs by calling their buttons' OnMouseUp directly,
 * without the input layer. Each test creates its dialog, shows it, and checks that it captures the
 * input while open and is hidden after an answer. The dialogs are shared instances, so a test ends
 * by destroying what it created.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/LayerNameDialog.h"
#include "editor/TopStyleDialog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "tests/editor/EditorEngineFixture.h"

using namespace EditorTest;

namespace
{
class EditorDialogsTest : public EditorEngineFixture
{
protected:
    void SetUp() override
    {
        EditorEngineFixture::SetUp();
        ASSERT_TRUE(StartEditor());
    }
};

// Starts with a text that no button sends, because Cancel passes an empty name.
std::string sRenamedTo = "<none>";
void Rename(const std::string& name)
{
    sRenamedTo = name;
}
} // namespace

TEST_F(EditorDialogsTest, TheLayerNameGoesToTheLayerListAndCancelSendsNoName)
{
    LayerNameDialog& dialog = LayerNameDialog::Get();
    dialog.Create();
    dialog.SetRenameHandler(Rename);
    int w = 0, h = 0;
    dialog.GetContainer()->GetSize(&w, &h);
    EXPECT_EQ(260, w);
    EXPECT_EQ(96, h);
    EXPECT_FALSE(dialog.IsShown());
    dialog.SetText("StartingPosition");
    dialog.Show(true);
    EXPECT_EQ(dialog.GetContainer(), gRootContainer->GetCapture());
    EXPECT_EQ(dialog.GetNameBox(), dialog.GetContainer()->GetFocus());
    dialog.GetNameBox()->SetText("Harbour starts");
    dialog.GetOkButton()->OnMouseUp(0, 1, 1);
    EXPECT_EQ("Harbour starts", sRenamedTo);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_NE(dialog.GetContainer(), gRootContainer->GetCapture());
    // Opened a second time, so that Cancel has to replace the name that OK just sent.
    dialog.Show(true);
    dialog.GetCancelButton()->OnMouseUp(0, 1, 1);
    EXPECT_EQ("", sRenamedTo);
    EXPECT_FALSE(dialog.IsShown());
    // The dialog object outlives the test, so the handler is taken back before the widgets are
    // destroyed.
    dialog.SetRenameHandler(nullptr);
    dialog.Destroy();
    EXPECT_EQ(nullptr, dialog.GetContainer());
}

TEST_F(EditorDialogsTest, EveryTopStyleButtonHidesTheDialog)
{
    TopStyleDialog& dialog = TopStyleDialog::Get();
    dialog.Create();
    int w = 0, h = 0;
    dialog.GetContainer()->GetSize(&w, &h);
    EXPECT_EQ(466, w);
    EXPECT_EQ(81, h);
    const char* captions[] = {"Italian style", "Vegas style", "Poor style", "Docks style"};
    for (int style = 0; style < TopStyleDialog::NUM_STYLES; ++style)
    {
        SCOPED_TRACE(captions[style]);
        ASSERT_NE(nullptr, dialog.GetStyleButton(style));
        EXPECT_EQ(captions[style], dialog.GetStyleButton(style)->GetText());
        dialog.Show(true);
        EXPECT_EQ(dialog.GetContainer(), gRootContainer->GetCapture());
        dialog.GetStyleButton(style)->OnMouseUp(0, 1, 1);
        EXPECT_FALSE(dialog.IsShown());
    }
    dialog.Show(true);
    // The capture starts after Show, so it holds only what Cancel itself prints, which must be
    // nothing.
    testing::internal::CaptureStdout();
    dialog.GetCancelButton()->OnMouseUp(0, 1, 1);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(dialog.IsShown());
    dialog.Destroy();
}
