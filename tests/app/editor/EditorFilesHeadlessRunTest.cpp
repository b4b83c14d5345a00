/*
 * Runs the whole editor on the null renderer and checks the files it leaves on disk. FilesEditor
 * queues waits, clicks and keystrokes on a run driver and then enters the editor's loop; a step
 * acts once its condition holds, so the order of queueing is the order of play. What the run saw
 * is copied into the shell's fields, which the tests compare with the saved maps and console.log.
 * StreetsKvl builds map files by hand, whole or damaged, for the runs that open a map from the
 * command line, where StartedEditor looks at one frame and quits. The last test replays the
 * FilesEditor run and hands its export to the game.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorDocument.h"
#include "editor/EditorFileDialog.h"
#include "editor/EditorFileMenu.h"
#include "editor/EditorMapGrid.h"
#include "app/EditorShell.h"
#include "editor/NewMapDialog.h"
#include "editor/StatusFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "app/GameMain.h"
#include "platform/input/ScriptedInput.h"
#include "tests/editor/EditorGameFolder.h"
#include "tests/app/editor/EditorHeadlessPlay.h"
#include "tests/app/editor/EditorProgramRun.h"
#include "tests/app/editor/EditorRunDriver.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/MenuButton.h"
#include "tests/support/TempFolder.h"

using namespace EditorTest;
namespace fs = std::filesystem;

namespace
{
// The widget's top-left corner plus half its size, in whole pixels: at x = 100 with a width of 31
// it gives 115.
void Centre(VX::Widget* widget, int& x, int& y)
{
    int w = 0, h = 0;
    widget->GetAbsolutePosition(&x, &y);
    widget->GetSize(&w, &h);
    x += w / 2;
    y += h / 2;
}

// Captions are compared exactly, case included. A null dialog gives null, so the call can serve as
// a waiting condition before the question has opened.
Button* FindButton(MessageDialog* dialog, const std::string& caption)
{
    if (dialog == nullptr)
        return nullptr;
    for (MenuButton* button : dialog->GetButtons())
        if (button->GetText() == caption)
            return button;
    return nullptr;
}

// A map maker at the running editor: a new 20 x 12 map on our ini, saved
// through the menu's dialog, loaded by the console and saved again there, then
// cropped and Exit answered with Yes.
class FilesEditor : public EditorShell
{
public:
    // Queues the session first, since EditorShell::Run returns only when the editor has quit. The
    // steps hold references to the driver and the dialogs, so these must outlive the loop.
    void Run(const char* mapFile) override
    {
        mDriver.reset(new EditorRunDriver(gRootContainer));
        EditorRunDriver& d = *mDriver;
        NewMapDialog& newMap = NewMapDialog::Get();
        EditorFileDialog& files = EditorFileDialog::Get();
        auto type = [](const std::string& text, bool enter) {
            for (int code : Keys(text))
            {
                PlatformInput::ScriptedInput::PressKey(code);
                PlatformInput::ScriptedInput::ReleaseKey(code);
            }
            if (enter)
            {
                PlatformInput::ScriptedInput::PressKey(0x1C);
                PlatformInput::ScriptedInput::ReleaseKey(0x1C);
            }
        };
        auto always = [] { return true; };
        // The widget is looked up when the click needs its position, not when the step is queued:
        // the Yes button does not exist until Exit has asked its question.
        auto click = [&d](const std::string& name, std::function<bool()> ready, std::function<VX::Widget*()> what) {
            d.AddClick(name, ready, [what](int& x, int& y) { Centre(what(), x, y); });
        };

        click("New Map", always, [] { return gEditorFileMenu.GetNewButton(); });
        d.Add("width typed", [&newMap] { return newMap.IsShown(); }, [type] { type("20", false); });
        // Waiting for the box to read "20" makes sure the typed keys have arrived before the focus
        // moves to the height box.
        click("height box", [&newMap] { return newMap.GetWidthBox()->GetText() == "20"; },
              [&newMap] { return newMap.GetHeightBox(); });
        d.Add("height typed", always, [type] { type("12", false); });
        click("Select map-inifile", [&newMap] { return newMap.GetHeightBox()->GetText() == "12"; },
              [&newMap] { return newMap.GetSelectButton(); });
        d.Add("into maps", [&files] { return files.IsShown(); }, [type] { type("maps", true); });
        // The length is tested first because size() - 5 would wrap round on a shorter path and
        // substr would throw. For "/tmp/x/maps", 11 characters long, the last five from index 6
        // are "/maps".
        d.Add("the ini chosen", [&files] { return files.GetFolder().size() > 5 &&
                                                  files.GetFolder().substr(files.GetFolder().size() - 5) == "/maps"; },
              [type] { type("basemap.ini", true); });
        // The grid taking the typed size is the sign that the new map has replaced the one the
        // editor opened with.
        click("Save Map", [] { return gEditorMapGrid.GetWidth() == 20 && gEditorMapGrid.GetHeight() == 12; },
              [] { return gEditorFileMenu.GetSaveButton(); });
        d.Add("into maps again", [&files] { return files.IsShown(); }, [type] { type("maps", true); });
        d.Add("the name typed", [&files] { return files.GetFolder().substr(files.GetFolder().size() - 5) == "/maps"; },
              [type] { type("city", true); });
        // Queued after each console line, once that line's effect is seen, so that the next step
        // does not begin with the console still open.
        auto closeConsole = [] {
            PlatformInput::ScriptedInput::PressKey(41);
            PlatformInput::ScriptedInput::ReleaseKey(41);
        };
        d.AddTypedLine("loadmap", [] { return gEditorDocument->mNamed && fs::exists("maps/city.kvl"); },
                       Keys("loadmap maps/city.kvl"));
        d.Add("loaded", [] { return gEditorDocument->GetFileName() == "maps/city.kvl"; }, closeConsole);
        d.AddTypedLine("savemap", always, Keys("savemap maps/again.kvl"));
        // The bytes are taken now because the Yes on Exit later writes the cropped map over this
        // same file.
        d.Add("saved", [] { return fs::exists("maps/again.rkm"); }, [this, closeConsole] {
            mSavedByConsole = TestSupport::ReadFile("maps/again.kvl");
            closeConsole();
        });
        // Both corners belong to the crop, so 0 to 9 leaves 10 x 10 cells. The edit also marks the
        // document modified, which the Exit question depends on.
        d.AddTypedLine("an edit", always, Keys("cropmap 0 0 9 9"));
        d.Add("edited", [] { return gEditorDocument->IsModified(); }, closeConsole);
        click("Exit Kelvo", always, [] { return gEditorFileMenu.GetExitButton(); });
        click("Yes", [] { return FindButton(gEditorFileMenu.GetQuestion(), "YES") != nullptr; },
              [] { return FindButton(gEditorFileMenu.GetQuestion(), "YES"); });
        // The name is noted frame by frame because the document is gone once the program has
        // ended; the last one noted is the name the map had at Exit.
        d.mOnFrame = [this] {
            if (gEditorDocument != nullptr)
                mLastName = gEditorDocument->GetFileName();
        };
        EditorShell::Run(mapFile);
        // The results are copied out before the driver is destroyed, as the test reads them after
        // the run.
        mDone = d.mDone;
        mGaveUpAt = d.mGaveUpAt;
        mDriver.reset();
    }

    std::unique_ptr<EditorRunDriver> mDriver;
    // Finished steps in order; the click on Yes ends with the entry "Yes: release".
    std::vector<std::string> mDone;
    std::string mGaveUpAt;
    std::string mLastName;
    std::string mSavedByConsole;
};
} // namespace

TEST(EditorFilesHeadlessRun, NewMapSavedLoadedSavedAgainEditedAndSavedOnExit)
{
    TestSupport::TempFolder folder("editorfilesrun");
    LayOutGameFolder(folder, "RendererNull.so");
    fs::create_directories("maps");
    fs::copy_file("data/maps/little_italy/basemap.ini", "maps/basemap.ini");

    FilesEditor editor;
    const int code = RunEditorProgram(editor, "-editor");
    unsetenv("TARNWICK_PROGRAM_DIR");

    EXPECT_EQ(0, code);
    EXPECT_EQ("", editor.mGaveUpAt) << "the run waited in vain";
    ASSERT_FALSE(editor.mDone.empty());
    EXPECT_EQ("Yes: release", editor.mDone.back());
    // The map the console saved is the menu's map byte for byte.
    const std::string first = TestSupport::ReadFile("maps/city.kvl");
    const std::string& again = editor.mSavedByConsole;
    // The header up to the size takes 36 bytes: 12 before the ini's name, 16 for
    // "maps/basemap.ini", then width at 28 and height at 32. The assertion keeps the substr calls
    // below within the string.
    ASSERT_GT(first.size(), 36u);
    // Compared inside EXPECT_TRUE so that a failure does not print two binary maps.
    EXPECT_TRUE(first == again) << "the console's save differs from the menu's";
    EXPECT_EQ("maps/basemap.ini", first.substr(12, 16)) << "the ini is kept relative to the game folder";
    EXPECT_TRUE(fs::exists("maps/city.vis"));
    // Yes on Exit saved the edit under the last name.
    EXPECT_EQ("maps/again.kvl", editor.mLastName);
    const std::string last = TestSupport::ReadFile("maps/again.kvl");
    ASSERT_GT(last.size(), 36u);
    // Width and height as little-endian integers, 10 each. The length 8 is given because the
    // literal would otherwise end at its first zero byte.
    EXPECT_EQ(std::string("\x0a\0\0\0\x0a\0\0\0", 8), last.substr(28, 8)) << "the cropped map was saved on Exit";
    const std::string log = TestSupport::ReadFile("console.log");
    const std::string closing = "TARNWICK quit properly! \n";
    ASSERT_GE(log.size(), closing.size());
    EXPECT_EQ(closing, log.substr(log.size() - closing.size()));
}

namespace
{
// A .kvl of all streets written field by field as the file lays them out.
std::string StreetsKvl(int width, int height, const std::string& ini)
{
    std::string out;
    // Lowest byte first: 5001 is 0x1389 and goes out as 89 13 00 00. The cast to unsigned makes -1
    // four bytes of FF.
    auto i32 = [&out](int32_t v) {
        for (int b = 0; b < 4; ++b)
            out.push_back(char(uint32_t(v) >> (8 * b)));
    };
    auto f32 = [&i32](float f) {
        int32_t v = 0;
        std::memcpy(&v, &f, 4);
        i32(v);
    };
    i32(4);
    out += "KMAP";
    i32(int32_t(ini.size()));
    out += ini;
    i32(width);
    i32(height);
    // One zero byte for each cell, ahead of the cell records: 21 bytes for a 7 x 3 map.
    out.append(size_t(width * height), '\0');
    // Row by row, 291 bytes a cell. A 7 x 3 map on "maps/basemap.ini" thus has 36 + 21 + 21 * 291
    // + 8 = 6176 bytes.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            out.push_back('\0');
            i32(-1);
            i32(x);
            i32(y);
            // The cell's centre on a grid of 5 units: column 6 lies at 32.5.
            f32(x * 5.0f + 2.5f);
            f32(y * 5.0f + 2.5f);
            for (int s = 0; s < 10; ++s)
            {
                i32(s == 0 ? 5001 : -1);
                for (int v = 0; v < 4; ++v)
                    f32(0.0f);
            }
            f32(0.0f);
            i32(0);
            for (int v : {-1, -1, 0, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1})
                i32(v);
            out.append(10, '\0');
        }
    i32(0);
    i32(0);
    return out;
}

// Looks at the first frame of the loop, then quits.
class StartedEditor : public EditorShell
{
public:
    void Run(const char* mapFile) override
    {
        EditorRunDriver driver(gRootContainer);
        driver.mOnFrame = [this] {
            // A width of -1 means nothing has been noted yet. Later frames, should the loop draw
            // more after Quit, leave the first frame's values alone.
            if (mWidth >= 0)
                return;
            mWidth = gEditorMapGrid.GetWidth();
            mHeight = gEditorMapGrid.GetHeight();
            mName = gEditorDocument->GetFileName();
            mModified = gEditorDocument->IsModified();
            mStatus = StatusFrame::Get().GetText();
            VX::gSystem->Quit();
        };
        EditorShell::Run(mapFile);
    }
    int mWidth = -1;
    int mHeight = -1;
    std::string mName;
    std::string mStatus;
    // Starts as true, so the test's check for an unmodified map fails if no frame was ever seen.
    bool mModified = true;
};
} // namespace

TEST(EditorFilesHeadlessRun, TheMapNamedOnTheCommandLineIsLoadedOnceTheEditorRuns)
{
    TestSupport::TempFolder folder("editorstartmap");
    LayOutGameFolder(folder, "RendererNull.so");
    fs::create_directories("maps");
    fs::copy_file("data/maps/little_italy/basemap.ini", "maps/basemap.ini");
    TestSupport::WriteFile("maps/start.kvl", StreetsKvl(7, 3, "maps/basemap.ini"));
    // The records start at byte 57 and take 291 each, so a cut at 500 ends the file inside the
    // second cell.
    TestSupport::WriteFile("maps/broken.kvl", StreetsKvl(7, 3, "maps/basemap.ini").substr(0, 500));
    // Saved with an ini that did not travel with it.
    TestSupport::WriteFile("maps/lost.kvl", StreetsKvl(7, 3, "data/maps/elsewhere/lost.ini"));
    // Index 4 is the K of "KMAP", just behind the leading integer.
    std::string magic = StreetsKvl(7, 3, "maps/basemap.ini");
    magic[4] = 'X';
    TestSupport::WriteFile("maps/magic.kvl", magic);
    // A height of a thousand million cells, and a file that holds three rows.
    std::string huge = StreetsKvl(7, 3, "maps/basemap.ini");
    // 12 + 16 + 4 = 32, where the height begins. Its top byte is at + 3, so 0x40 there turns 3
    // into 0x40000003, or 1073741827 rows; times the width of 7 this no longer fits in 32 bits.
    const size_t heightAt = 12 + std::string("maps/basemap.ini").size() + 4;
    huge[heightAt + 3] = 0x40;
    TestSupport::WriteFile("maps/huge.kvl", huge);
    struct Case
    {
        const char* file;
        int width, height;
        const char* name;
        const char* status;
    };
    // A file that fails keeps the new map, under the new map's name, and says why.
    const Case cases[] = {
        {"maps/start.kvl", 7, 3, "maps/start.kvl", "Welcome to Kelvo."},
        {"maps/broken.kvl", 15, 15, "unnamed.kvl", "ERROR: File is not an .kvl file!!"},
        {"maps/magic.kvl", 15, 15, "unnamed.kvl", "ERROR: File is not an .kvl file!!"},
        {"maps/huge.kvl", 15, 15, "unnamed.kvl", "ERROR: File is not an .kvl file!!"},
        {"maps/lost.kvl", 15, 15, "unnamed.kvl",
         "ERROR: The map inifile must be in the same directory as the .kvl file.   (check: maps/lost.ini)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // A new shell for each file: one already used has its width set, would return early from
        // its frame hook and would not call Quit.
        StartedEditor editor;
        const int code = RunEditorProgram(editor, c.file);
        // A map that fails to load is reported in the status line, not by the exit code.
        EXPECT_EQ(0, code);
        EXPECT_EQ(c.width, editor.mWidth);
        EXPECT_EQ(c.height, editor.mHeight);
        EXPECT_EQ(c.name, editor.mName);
        EXPECT_EQ(c.status, editor.mStatus);
        EXPECT_FALSE(editor.mModified);
    }
    unsetenv("TARNWICK_PROGRAM_DIR");
}


// The map the editor saved and exported is a city the game plays: the menu's
// instant start opens a skirmish on it, and the game plays 300 steps past its
// pre-simulation before the program quits.
TEST(EditorFilesHeadlessRun, TheExportedMapPlaysASkirmishOf300Steps)
{
    TestSupport::TempFolder folder("editorexportplay");
    LayOutHeadlessEditorFolder(folder, "vx.consolecommand(\"game.skirmish maps/city.ini 300\")\n");
    fs::create_directories("maps");
    fs::copy_file("data/maps/little_italy/basemap.ini", "maps/basemap.ini");

    FilesEditor editor;
    // Asserted, not expected, because the game below needs the files of a completed run. The crop
    // was saved as maps/again, so maps/city is still the 20 x 12 map.
    ASSERT_EQ(0, RunEditorProgram(editor, "-editor"));
    ASSERT_EQ("", editor.mGaveUpAt) << "the editor's run waited in vain";
    ASSERT_TRUE(fs::exists("maps/city.rkm"));
    ASSERT_TRUE(fs::exists("maps/city.vis"));

    // The export is the map's tile map; its visibility lies beside it.
    const GamePlayed game = PlayExport(folder, "maps/city.ini", "maps/city.rkm", "City");
    const int code = game.mCode;
    // PlayExport removes the editor's console.log before it starts the game, so these lines come
    // from the game alone.
    const std::string& log = game.mLog;
    EXPECT_EQ(0, code) << game.mOutput << log;
    EXPECT_EQ(std::string::npos, log.find("ERROR AT GAMESTART")) << log;
    EXPECT_EQ(std::string::npos, log.find("did not load")) << log;
    EXPECT_EQ(std::string::npos, log.find("out of sync")) << log;
    EXPECT_NE(std::string::npos, log.find("Game::Run(): 300 steps played past the pre-simulation, quitting\n"))
        << log;
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly! \n"));
}
