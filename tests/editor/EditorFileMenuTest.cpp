/*
 * Presses the editor's file menu buttons and checks what reaches the disk, the document and the
 * status line. A click does no more than open a dialog or a question, or act at once where nothing
 * needs asking. The answer is left in that dialog or message box, and the menu acts on it when its
 * Update next runs, so a test must click, answer and then update, in that order. Paths are
 * relative to the working folder, which browsing in the dialog must not change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/EditorFileDialog.h"
#include "editor/EditorFileMenu.h"
#include "editor/NewMapDialog.h"
#include "editor/StatusFrame.h"
#include "engine/core/System.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "ui/frontend/MessageDialog.h"
#include "tests/editor/EditorMapFileFixture.h"

using namespace EditorTest;
namespace fs = std::filesystem;

namespace
{
class EditorFileMenuTest : public EditorMapFileFixture
{
protected:
    // The dialog is one shared object used for saving, loading and choosing an ini, so a test that
    // leaves it open would pass that state on.
    EditorFileDialog& Files() { return EditorFileDialog::Get(); }

    // Calls the menu's handler directly with 0 for the left and 1 for the right mouse button,
    // without going through mouse input.
    void Click(Button* button, int mouseButton = 0) { gEditorFileMenu.OnButtonClick(mouseButton, button); }

    // Types a name into the open file dialog and presses OK, then lets the menu
    // take the answer.
    void Choose(const std::string& name)
    {
        // An ASSERT in a helper leaves just the helper; the calling test runs on, so later
        // failures there may follow from this one.
        ASSERT_TRUE(Files().IsShown());
        Files().GetNameBox()->SetText(name);
        Files().Accept();
        gEditorFileMenu.Update();
    }

    // Stands in for a press on the message box: the result is written into it and the menu reads
    // it in Update. The tests use 1 for Cancel, 2 for Yes, 3 for No and 0 for a plain message.
    void Answer(int result)
    {
        ASSERT_NE(nullptr, gEditorFileMenu.GetQuestion());
        gEditorFileMenu.GetQuestion()->mResult = result;
        gEditorFileMenu.Update();
    }

    std::string Status() const { return StatusFrame::Get().GetText(); }
};
} // namespace

TEST_F(EditorFileMenuTest, TheFirstSaveAsksForANameAndLaterLeftClicksSaveAtOnce)
{
    MakeSmallMap();
    gEditorDocument->SetModified(true);
    // Taken before the dialog browses, so that the check below can compare the working folder with
    // what it was.
    const fs::path folder = fs::current_path();
    Click(gEditorFileMenu.GetSaveButton());
    ASSERT_TRUE(Files().IsShown());
    EXPECT_EQ(EditorFileMenu::PENDING_SAVE_DIALOG, gEditorFileMenu.GetPending());
    // The other buttons wait while a dialog is open.
    Click(gEditorFileMenu.GetLoadButton());
    EXPECT_EQ(EditorFileMenu::PENDING_SAVE_DIALOG, gEditorFileMenu.GetPending());
    // The dialog enters maps and the name is typed without an extension, so "city" has to become
    // maps/city.kvl, with the export city.rkm beside it.
    Files().EnterFolder("maps");
    Choose("city");
    const std::string saved = (folder / "maps" / "city.kvl").string();
    EXPECT_TRUE(fs::exists("maps/city.kvl"));
    EXPECT_TRUE(fs::exists("maps/city.rkm"));
    EXPECT_EQ("Map saved as '" + saved + "'", Status());
    // The document keeps the full path, so a later quick save doesn't depend on the folder the
    // dialog last showed.
    EXPECT_EQ(saved, gEditorDocument->GetFileName());
    EXPECT_TRUE(gEditorDocument->mNamed);
    EXPECT_FALSE(gEditorDocument->IsModified());
    EXPECT_EQ(folder, fs::current_path()) << "the dialog's browsing leaves the working folder";

    // Named: a left click saves without a dialog.
    fs::remove("maps/city.kvl");
    // The file has just been removed and the mark set again, so both the new file and the cleared
    // mark can come from this click alone.
    gEditorDocument->SetModified(true);
    Click(gEditorFileMenu.GetSaveButton());
    EXPECT_FALSE(Files().IsShown());
    EXPECT_TRUE(fs::exists("maps/city.kvl"));
    EXPECT_FALSE(gEditorDocument->IsModified());
    // A right click always asks.
    Click(gEditorFileMenu.GetSaveButton(), 1);
    EXPECT_TRUE(Files().IsShown());
    // Cancel closes the dialog, but the menu reports it and drops its pending state in the Update
    // that follows.
    Files().Cancel();
    gEditorFileMenu.Update();
    EXPECT_EQ("Map not saved!", Status());
    EXPECT_EQ(EditorFileMenu::PENDING_NONE, gEditorFileMenu.GetPending());
}

TEST_F(EditorFileMenuTest, AnExportThatFailsStaysTheMessageOfTheSaveDialog)
{
    MakeSmallMap();
    // A folder stands where the export file has to go, so it can't be opened for writing. The
    // folder inside it keeps it from being empty, so a plain remove would fail too.
    fs::create_directories("maps/harbour.rkm/inside");
    Click(gEditorFileMenu.GetSaveButton());
    Files().EnterFolder("maps");
    Choose("harbour");
    // The map itself is written although its export fails, and the usual "Map saved as" text must
    // not cover the error.
    EXPECT_TRUE(fs::exists("maps/harbour.kvl"));
    EXPECT_EQ("ERROR: Export file not written: " + (fs::current_path() / "maps" / "harbour.rkm").string(), Status());
}

TEST_F(EditorFileMenuTest, AQuickSaveThatFailsIsReportedAndTheMarkStays)
{
    MakeSmallMap();
    // Marked as named by hand, so the left click takes the quick save instead of the dialog. The
    // folder "nowhere" doesn't exist, which makes the write fail.
    gEditorDocument->mNamed = true;
    gEditorDocument->SetFileName("nowhere/city.kvl");
    gEditorDocument->SetModified(true);
    Click(gEditorFileMenu.GetSaveButton());
    EXPECT_EQ("ERROR: Map not saved!", Status());
    EXPECT_TRUE(gEditorDocument->IsModified());
}

TEST_F(EditorFileMenuTest, TheSaveDialogAddsTheExtensionAndAsksBeforeReplacing)
{
    MakeSmallMap();
    // Recognisable contents tell an untouched file from a replaced one.
    TestSupport::WriteFile("maps/old.kvl", "old bytes");
    Click(gEditorFileMenu.GetSaveButton());
    Files().EnterFolder("maps");
    // A name that reaches into another folder is no name of this folder.
    Files().GetNameBox()->SetText("../escaped");
    // Accept refuses the name and keeps the dialog open; the check for escaped.kvl at the end of
    // these steps shows that nothing was written one folder up.
    Files().Accept();
    EXPECT_TRUE(Files().IsShown());
    // "old" becomes old.kvl, which exists, so the dialog puts up a question of its own and the
    // menu has no answer to take yet.
    Choose("old");
    ASSERT_NE(nullptr, Files().GetQuestion());
    Files().GetQuestion()->mResult = 3; // No
    // The dialog has to read its question's result before the menu can see whether a file was
    // chosen, so the two updates run in this order.
    Files().Update();
    gEditorFileMenu.Update();
    EXPECT_TRUE(Files().IsShown());
    EXPECT_EQ("old bytes", TestSupport::ReadFile("maps/old.kvl"));
    // After No the typed name is still in the box, so accepting again asks the same question.
    Files().Accept();
    ASSERT_NE(nullptr, Files().GetQuestion());
    Files().GetQuestion()->mResult = 2; // Yes
    Files().Update();
    gEditorFileMenu.Update();
    EXPECT_FALSE(Files().IsShown());
    // A written map carries "KMAP" in bytes 4 to 7, so the comparison skips the first four.
    EXPECT_EQ("KMAP", TestSupport::ReadFile("maps/old.kvl").substr(4, 4));
    EXPECT_FALSE(fs::exists("escaped.kvl"));

    struct Name
    {
        const char* typed;
        const char* expected;
    };
    // A lone dot at the end counts as no extension and isn't doubled: "city." gives "city.kvl".
    // Another extension, as in "city.map", is kept.
    const Name names[] = {{"city", "city.kvl"}, {"city.", "city.kvl"}, {"city.kvl", "city.kvl"},
                          {"city.map", "city.map"}};
    for (const Name& n : names)
        EXPECT_EQ(n.expected, EditorFileDialog::WithExtension(n.typed, "kvl")) << n.typed;
    // A backslash is refused as well as a slash, although Linux allows it within a file name.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b"})
        EXPECT_FALSE(EditorFileDialog::IsPlainName(bad)) << bad;
}

TEST_F(EditorFileMenuTest, LoadNeedsAnExistingFileAndListsFoldersAndMaps)
{
    MakeSmallMap();
    gEditorDocument->SetFileName("maps/here.kvl");
    ASSERT_TRUE(gEditorDocument->Save(false));
    fs::create_directories("maps/sub");
    TestSupport::WriteFile("maps/notes.txt", "x");
    // The saved map is 2 cells wide and this one 4, so a width of 2 at the end proves that the
    // file was loaded.
    gEditorDocument->NewMap(4, 4);
    Click(gEditorFileMenu.GetLoadButton());
    Files().EnterFolder("maps");
    const auto& entries = Files().GetEntries();
    // The parent entry comes first, then the folder, then the map; notes.txt is left out.
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("..", entries[0].mName);
    EXPECT_EQ("sub", entries[1].mName);
    EXPECT_TRUE(entries[1].mFolder);
    EXPECT_EQ("here.kvl", entries[2].mName);
    Choose("missing.kvl");
    EXPECT_TRUE(Files().IsShown()) << "open needs a file that is there";
    Choose("here.kvl");
    EXPECT_EQ("Map loaded successfully.", Status());
    EXPECT_EQ(2, gEditorMapGrid.GetWidth());

    Click(gEditorFileMenu.GetLoadButton());
    Files().Cancel();
    gEditorFileMenu.Update();
    EXPECT_EQ("Map loading cancelled.", Status());
}

TEST_F(EditorFileMenuTest, ExitAsksOnlyForAModifiedMap)
{
    struct Case
    {
        const char* what;
        bool modified;
        int answer;      // -1: no question
        bool writable;
        bool quits;
        const char* status;
    };
    // In the last row Yes leads to a failed save: the question gives way to an error message, and
    // once that is answered the editor still runs with the map modified.
    const Case cases[] = {
        {"unmodified", false, -1, true, true, ""},
        {"Yes saves and quits", true, 2, true, true, ""},
        {"No quits", true, 3, true, true, ""},
        {"Cancel stays", true, 1, true, false, ""},
        {"Yes that cannot save stays", true, 2, false, false, "Map not saved!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Rows that quit leave the request raised, so it is lowered here; otherwise "Cancel stays"
        // would see the request of the row before.
        VX::gSystem->Quit(false);
        StatusFrame::Get().Show("", 1.0);
        gEditorDocument->NewMap(3, 3);
        gEditorDocument->SetFileName(c.writable ? "maps/exit.kvl" : "nowhere/exit.kvl");
        // Removes what an earlier Yes row saved, so the last check of the row speaks for this row
        // alone.
        fs::remove("maps/exit.kvl");
        gEditorDocument->SetModified(c.modified);
        Click(gEditorFileMenu.GetExitButton());
        if (c.answer >= 0)
        {
            ASSERT_NE(nullptr, gEditorFileMenu.GetQuestion());
            EXPECT_EQ("Do you want to save changes?", gEditorFileMenu.GetQuestion()->GetTextLabel()->GetText());
            EXPECT_EQ("Kelvo :: Map not saved!", gEditorFileMenu.GetQuestionTitle()->GetText());
            EXPECT_EQ(MessageDialog::KIND_YES_NO_CANCEL, gEditorFileMenu.GetQuestion()->GetDialogKind());
            EXPECT_FALSE(VX::gSystem->WantsToQuit());
            Answer(c.answer);
        }
        if (!c.writable)
        {
            ASSERT_NE(nullptr, gEditorFileMenu.GetQuestion());
            EXPECT_EQ("File could not be written!", gEditorFileMenu.GetQuestion()->GetTextLabel()->GetText());
            EXPECT_EQ("Kelvo :: Error saving map!", gEditorFileMenu.GetQuestionTitle()->GetText());
            // This message offers no choice, so 0 is enough to close it.
            Answer(0);
            EXPECT_TRUE(gEditorDocument->IsModified());
        }
        EXPECT_EQ(nullptr, gEditorFileMenu.GetQuestion());
        EXPECT_EQ(c.quits, VX::gSystem->WantsToQuit());
        EXPECT_EQ(c.status, Status());
        // The file may exist only after Yes with a writable folder; answer 3 quits without writing
        // one.
        EXPECT_EQ(c.answer == 2 && c.writable, fs::exists("maps/exit.kvl"));
    }
    VX::gSystem->Quit(false);
}

TEST_F(EditorFileMenuTest, ClosingTheWindowAsksAsExitDoes)
{
    // Once a handler is set, a request to close goes to it instead of quitting, and the handler
    // decides as the Exit button does.
    VX::gSystem->SetCloseHandler(EditorFileMenu::OnCloseRequest);
    gEditorDocument->SetModified(true);
    VX::gSystem->RequestClose();
    EXPECT_FALSE(VX::gSystem->WantsToQuit());
    ASSERT_NE(nullptr, gEditorFileMenu.GetQuestion());
    // Closing again while it asks keeps the one question.
    MessageDialog* question = gEditorFileMenu.GetQuestion();
    VX::gSystem->RequestClose();
    // The same pointer shows that the second request didn't replace the box and lose the answer it
    // waits for.
    EXPECT_EQ(question, gEditorFileMenu.GetQuestion());
    Answer(1);
    EXPECT_FALSE(VX::gSystem->WantsToQuit());
    gEditorDocument->SetModified(false);
    VX::gSystem->RequestClose();
    EXPECT_TRUE(VX::gSystem->WantsToQuit());
    VX::gSystem->Quit(false);
    // Without the editor's handler the window's close quits at once.
    VX::gSystem->SetCloseHandler(nullptr);
    // The map is modified again, so quitting at once can't be put down to there being nothing to
    // save.
    gEditorDocument->SetModified(true);
    VX::gSystem->RequestClose();
    EXPECT_TRUE(VX::gSystem->WantsToQuit());
    VX::gSystem->Quit(false);
    gEditorFileMenu.Update();
}

TEST_F(EditorFileMenuTest, NewMapSizesAreCheckedBeforeTheIniIsChosen)
{
    NewMapDialog& dialog = NewMapDialog::Get();
    const char* widthMessage = "Invalid width specified. Maximum map size input here is 98 x 98. Enter new map size.";
    const char* heightMessage =
        "Invalid height specified. Maximum map size input here is 98 x 98. Enter new map size.";
    struct Case
    {
        const char* width;
        const char* height;
        const char* status; // null: the ini dialog opens
    };
    // Sizes from 1 to 98 pass. "12abc" is accepted for its leading number, while "abc" is refused
    // as a height. In the row "0" by "abc" both are wrong and the height's message is the one
    // left.
    const Case cases[] = {
        {"98", "98", nullptr}, {"99", "20", widthMessage}, {"20", "0", heightMessage},
        {"0", "abc", heightMessage}, {"12abc", "7", nullptr}, {"-3", "5", widthMessage},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        StatusFrame::Get().Show("", 1.0);
        Click(gEditorFileMenu.GetNewButton());
        ASSERT_TRUE(dialog.IsShown());
        // While it is shown, the dialog's container holds the root's mouse capture; it has to give
        // it up on closing.
        EXPECT_EQ(dialog.GetContainer(), gRootContainer->GetCapture());
        dialog.GetWidthBox()->SetText(c.width);
        dialog.GetHeightBox()->SetText(c.height);
        dialog.SelectMapIni();
        if (c.status != nullptr)
        {
            EXPECT_EQ(c.status, Status());
            EXPECT_TRUE(dialog.IsShown());
            EXPECT_FALSE(Files().IsShown());
            // A refused size leaves the dialog open for another try, so it is closed by hand
            // before the next row.
            dialog.Show(false);
            continue;
        }
        ASSERT_TRUE(Files().IsShown());
        // Cancelling the choice of the ini ends the whole new map: the size dialog closes too and
        // releases the capture.
        Files().Cancel();
        gEditorFileMenu.Update();
        EXPECT_EQ("Ini fileMap loading cancelled.", Status());
        EXPECT_FALSE(dialog.IsShown());
        EXPECT_NE(dialog.GetContainer(), gRootContainer->GetCapture());
    }

    // Both wrong: both messages, the height's last.
    Click(gEditorFileMenu.GetNewButton());
    dialog.GetWidthBox()->SetText("0");
    dialog.GetHeightBox()->SetText("100");
    dialog.SelectMapIni();
    EXPECT_EQ(heightMessage, Status());
    dialog.Show(false);

    // The ini chosen: a new map of that size with the ini's catalogue.
    Click(gEditorFileMenu.GetNewButton());
    // Width and height differ, so a mix-up of the two would show.
    dialog.GetWidthBox()->SetText("20");
    dialog.GetHeightBox()->SetText("12");
    dialog.SelectMapIni();
    Files().EnterFolder("maps");
    Choose("basemap.ini");
    EXPECT_EQ(20, gEditorMapGrid.GetWidth());
    EXPECT_EQ(12, gEditorMapGrid.GetHeight());
    EXPECT_EQ((fs::current_path() / "maps" / "basemap.ini").string(), gEditorDocument->GetMapIniName());
    EXPECT_FALSE(dialog.IsShown());
}

TEST_F(EditorFileMenuTest, TheSaveDialogOpensOnTheMapsFolderWithItsName)
{
    MakeSmallMap();
    fs::create_directories("maps/harbour");
    const fs::path file = fs::current_path() / "maps" / "harbour" / "quay.kvl";
    // The folder exists but quay.kvl doesn't: the dialog takes folder and name from the document's
    // path, not from a file on disk. With mNamed false a left click opens the dialog.
    gEditorDocument->SetFileName(file.string());
    gEditorDocument->mNamed = false;
    Click(gEditorFileMenu.GetSaveButton());
    ASSERT_TRUE(Files().IsShown());
    // The folders are compared as text, so the dialog has to give a normalized path without a
    // slash at the end.
    EXPECT_EQ(file.parent_path().lexically_normal().string(), Files().GetFolder());
    EXPECT_EQ("quay.kvl", Files().GetNameBox()->GetText());
    Files().Hide();
}
