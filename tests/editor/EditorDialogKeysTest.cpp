#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "editor/EditorDocument.h"
#include "editor/EditorFileDialog.h"
#include "editor/EditorFileMenu.h"
#include "editor/EditorModeBar.h"
#include "editor/LayerNameDialog.h"
#include "editor/NewMapDialog.h"
#include "editor/StatusFrame.h"
#include "editor/TopStyleDialog.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "platform/input/ScriptedInput.h"
#include "tests/editor/EditorEngineFixture.h"
#include "tests/support/ScanCodes.h"
#include "ui/frontend/MessageDialog.h"

using namespace EditorTest;
namespace Scripted = PlatformInput::ScriptedInput;

namespace
{
const int kTab = 0x0F;
const int kEnter = 0x1C;
const int kEscape = 0x01;
const int kLeftShift = 0x2A;

// The keys and the mouse as a person works them, through the input layer:
// every event waits in the device's buffer and one engine pass delivers them.
class EditorDialogKeysTest : public EditorEngineFixture
{
protected:
    void SetUp() override
    {
        EditorEngineFixture::SetUp();
        Scripted::Reset();
        ASSERT_TRUE(StartEditor());
        gEditorFileMenu.Show(true);
    }

    void TearDown() override
    {
        Scripted::Reset();
        EditorEngineFixture::TearDown();
    }

    static void Pass()
    {
        VX::gSystem->Update();
        gEditorFileMenu.Update();
        NewMapDialog::Get().Update();
    }

    static void Tap(int key)
    {
        Scripted::PressKey(key);
        Scripted::ReleaseKey(key);
        Pass();
    }

    static void Type(const std::string& text)
    {
        for (int key : TestSupport::ScanCodes(text))
        {
            Scripted::PressKey(key);
            Scripted::ReleaseKey(key);
        }
        Pass();
    }

    // The pointer moved onto the widget's middle and clicked there, move and
    // click in one pass, as a quick hand does within one frame.
    static void ClickOn(VX::Widget* widget)
    {
        int x = 0, y = 0, w = 0, h = 0;
        widget->GetAbsolutePosition(&x, &y);
        widget->GetSize(&w, &h);
        Scripted::MoveMouse(x + w / 2 - int(gInput->mMouseX), y + h / 2 - int(gInput->mMouseY));
        Scripted::PressMouseButton(0);
        Scripted::ReleaseMouseButton(0);
        Pass();
    }

    static int Mode()
    {
        int mode = -1;
        gEditorModeBar.GetMode(mode);
        return mode;
    }
};

std::string sRenamedTo = "<none>";
void Rename(const std::string& name)
{
    sRenamedTo = name;
}
} // namespace

TEST_F(EditorDialogKeysTest, TheNewMapDialogIsWorkedWithTheMouseAndTheKeysAndKeepsItsLettersFromTheHotKeys)
{
    NewMapDialog& dialog = NewMapDialog::Get();
    const int mode = Mode();
    ClickOn(gEditorFileMenu.GetNewButton());
    ASSERT_TRUE(dialog.IsShown());

    // Digits and letters are the editor's mode and browser keys; here they are the box's.
    Type("31h");
    EXPECT_EQ("31h", dialog.GetWidthBox()->GetText());
    EXPECT_EQ(mode, Mode());
    Tap(0x0E);
    Tap(0x0E);
    Type("2");
    EXPECT_EQ("32", dialog.GetWidthBox()->GetText());

    // Tab to the height, Shift+Tab back, a click on the height box.
    Tap(kTab);
    Type("9");
    EXPECT_EQ("9", dialog.GetHeightBox()->GetText());
    Scripted::PressKey(kLeftShift);
    Tap(kTab);
    Scripted::ReleaseKey(kLeftShift);
    Pass();
    Type("0");
    EXPECT_EQ("320", dialog.GetWidthBox()->GetText());
    ClickOn(dialog.GetHeightBox());
    Type("1");
    EXPECT_EQ("91", dialog.GetHeightBox()->GetText());

    // Enter is "Select map-inifile": the sizes are checked first.
    Tap(kEnter);
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_FALSE(EditorFileDialog::Get().IsShown());
    ClickOn(dialog.GetWidthBox());
    Tap(0x0E);
    Tap(0x0E);
    Tap(0x0E);
    Type("20");
    Tap(kEnter);
    EXPECT_TRUE(dialog.IsChoosingIni());
    ASSERT_TRUE(EditorFileDialog::Get().IsShown());
    // Escape takes the ini dialog back, and the new-map question with it.
    Tap(kEscape);
    EXPECT_FALSE(EditorFileDialog::Get().IsShown());
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_FALSE(gRootContainer->HasCapture());

    // Shown again, Escape closes it; what is typed afterwards is the editor's.
    ClickOn(gEditorFileMenu.GetNewButton());
    ASSERT_TRUE(dialog.IsShown());
    ClickOn(dialog.GetCancelButton());
    EXPECT_FALSE(dialog.IsShown());
    ClickOn(gEditorFileMenu.GetNewButton());
    ASSERT_TRUE(dialog.IsShown());
    Tap(kEscape);
    EXPECT_FALSE(dialog.IsShown());
    const std::string width = dialog.GetWidthBox()->GetText();
    Type("3");
    EXPECT_EQ(width, dialog.GetWidthBox()->GetText());
    EXPECT_NE(mode, Mode());
}

TEST_F(EditorDialogKeysTest, EnterAndEscapeAnswerEveryDialogAsItsButtonsDo)
{
    namespace fs = std::filesystem;
    LayerNameDialog& layerName = LayerNameDialog::Get();
    layerName.Create();
    layerName.SetRenameHandler(Rename);
    TopStyleDialog& topStyle = TopStyleDialog::Get();
    topStyle.Create();
    EditorFileDialog& files = EditorFileDialog::Get();
    struct Case
    {
        const char* what;
        std::function<void()> open;
        int key;
        std::function<bool()> answered;
        bool panel; // one of the editor's own panels, not a message box
    };
    const Case cases[] = {
        {"the layer name, Enter", [&] { layerName.SetText("Harbour"); layerName.Show(true); }, kEnter,
         [&] { return !layerName.IsShown() && sRenamedTo == "Harbour"; }, true},
        {"the layer name, Escape", [&] { layerName.SetText("Harbour"); layerName.Show(true); }, kEscape,
         [&] { return !layerName.IsShown() && sRenamedTo.empty(); }, true},
        {"the top style, Escape", [&] { topStyle.Show(true); }, kEscape, [&] { return !topStyle.IsShown(); }, true},
        {"the save dialog, Enter on a new name",
         [&] {
             ClickOn(gEditorFileMenu.GetSaveButton());
             files.GetNameBox()->SetText("keyed");
         },
         kEnter, [&] { return !files.IsShown() && fs::exists("keyed.kvl"); }, true},
        {"the load dialog, Escape", [&] { ClickOn(gEditorFileMenu.GetLoadButton()); }, kEscape,
         [&] { return !files.IsShown() && StatusFrame::Get().GetText() == "Map loading cancelled."; }, true},
        {"the exit question, Escape",
         [&] {
             gEditorDocument->SetModified(true);
             ClickOn(gEditorFileMenu.GetExitButton());
         },
         kEscape, [&] { return !gRootContainer->HasCapture() && !VX::gSystem->WantsToQuit(); }, false},
        {"the exit question, Enter", [&] { ClickOn(gEditorFileMenu.GetExitButton()); }, kEnter,
         [&] { return VX::gSystem->WantsToQuit() && !gEditorDocument->IsModified(); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sRenamedTo = "<none>";
        c.open();
        Pass();
        EXPECT_TRUE(gRootContainer->HasCapture());
        const int mode = Mode();
        // A release whose press the panel never saw answers nothing.
        if (c.panel)
        {
            Scripted::ReleaseKey(c.key);
            Pass();
            EXPECT_TRUE(gRootContainer->HasCapture());
        }
        Tap(c.key);
        Pass();
        EXPECT_TRUE(c.answered());
        EXPECT_EQ(mode, Mode());
    }
    layerName.SetRenameHandler(nullptr);
    layerName.Destroy();
    topStyle.Destroy();
}

TEST_F(EditorDialogKeysTest, ReplacingAFileNeedsAnEnterOfItsOwn)
{
    // The Enter that asks whether to replace must not answer that question.
    gEditorDocument->SetFileName("kept.kvl");
    ASSERT_TRUE(gEditorDocument->Save(false));
    const auto written = std::filesystem::last_write_time("kept.kvl");
    ClickOn(gEditorFileMenu.GetSaveButton());
    EditorFileDialog& files = EditorFileDialog::Get();
    ASSERT_TRUE(files.IsShown());
    // The dialog offers the map's own name.
    EXPECT_EQ("kept.kvl", files.GetNameBox()->GetText());
    Tap(kEnter);
    ASSERT_NE(nullptr, files.GetQuestion());
    EXPECT_EQ(-1, files.GetQuestion()->mResult);
    Pass();
    EXPECT_TRUE(files.IsShown());
    EXPECT_EQ(written, std::filesystem::last_write_time("kept.kvl"));
    Tap(kEnter);
    Pass();
    EXPECT_FALSE(files.IsShown());
    EXPECT_TRUE(gEditorDocument->mNamed);
}
