/*
 * Plays a short session in the editor on the null renderer, from its first frame to a quit typed
 * into the console. DrivenEditor queues clicks and a typed line on a run driver, then enters the
 * editor's loop. A hook run on the driver's frames watches the editor's state and sets flags, and
 * these flags both release later steps and serve as the test's results. The test finally reads
 * console.log for the startup script, the command and the closing line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/EditorDocument.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorModeBar.h"
#include "app/EditorShell.h"
#include "editor/EditorViewport.h"
#include "editor/StatusFrame.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"
#include "engine/ui/DropDownList.h"
#include "app/GameMain.h"
#include "game/sim/GameTime.h"
#include "game/map/EditorView.h"
#include "platform/input/ScriptedInput.h"
#include "tests/app/editor/EditorRunDriver.h"
#include "tests/editor/EditorGameFolder.h"
#include "tests/app/editor/EditorProgramRun.h"
#include "tests/support/TempFolder.h"

using namespace EditorTest;

namespace
{
// The middle of a list's row, on screen.
void RowCentre(DropDownList* list, int row, int& x, int& y)
{
    // Row 0 is the list's own closed line and the open rows follow below it. With rows 20 high,
    // row 1 is met 30 below the top; x is 30 in from the left edge.
    list->GetAbsolutePosition(&x, &y);
    x += 30;
    y += list->GetRowHeight() * row + list->GetRowHeight() / 2;
}

// The editor as the program starts it, with a person at the mouse and the
// keyboard: Top Mode from the mode list, No Buildings from the view list, then
// "sys.quit" typed into the console.
class DrivenEditor : public EditorShell
{
public:
    void Run(const char* mapFile) override
    {
        mDriver.reset(new EditorRunDriver(gRootContainer));
        EditorRunDriver& d = *mDriver;
        DropDownList* modes = gEditorModeBar.GetModeList();
        DropDownList* views = gEditorMainPanel.GetViewList();
        d.mOnFrame = [this, &d]() {
            if (d.mFrames == 1)
            {
                // The loop's start: the clock stopped at eight in the morning
                // with 64 ms steps, no edge scrolling, the welcome shown.
                mStartedRight = gGameTime.GetSpeed() == 0.0f && gGameTime.GetStepLength() == 64 &&
                                std::fabs(gGameTime.GetHourOfDay() - 8.0f) < 0.01f &&
                                !EditorLauncher::GetCamera()->mEdgeScrolling &&
                                StatusFrame::Get().GetText() == "Welcome to Kelvo." &&
                                gEditorMainPanel.GetPanel()->IsVisible();
            }
            // Once set, a flag stays set, so a state that lasts a single frame is still caught.
            // The viewport is tested for null before its mode is asked.
            mSawTopMode = mSawTopMode || (EditorViewport::Get() && EditorViewport::Get()->GetMode() == 2);
            mSawNoBuildings = mSawNoBuildings || gEditorView.RenderMode() == EditorView::RENDER_NO_BUILDINGS;
        };
        d.AddClick("open the mode list", [this]() { return gEditorModeBar.GetBar()->IsVisible(); },
                   [modes](int& x, int& y) { RowCentre(modes, 0, x, y); });
        // Waits for the list to be open, as row 1 lies below the closed list and a click there
        // would miss it.
        d.AddClick("pick Top Mode", [modes]() { return modes->GetState() == DropDownList::STATE_OPEN; },
                   [modes](int& x, int& y) { RowCentre(modes, 1, x, y); });
        // Goes on only when the viewport has changed its mode, not merely when the row has been
        // clicked.
        d.AddClick("open the view list", [this]() { return mSawTopMode; },
                   [views](int& x, int& y) { RowCentre(views, 0, x, y); });
        d.AddClick("pick No Buildings", [views]() { return views->GetState() == DropDownList::STATE_OPEN; },
                   [views](int& x, int& y) { RowCentre(views, 1, x, y); });
        d.AddTypedLine("quit", [this]() { return mSawNoBuildings; }, SysQuitKeys());
        EditorShell::Run(mapFile);
        // Copied before the driver goes, since the test reads them after the program has ended.
        mFrames = d.mFrames;
        mDone = d.mDone;
        mGaveUpAt = d.mGaveUpAt;
        mDriver.reset();
    }

    std::unique_ptr<EditorRunDriver> mDriver;
    bool mStartedRight = false;
    bool mSawTopMode = false;
    bool mSawNoBuildings = false;
    int mFrames = 0;
    std::vector<std::string> mDone;
    std::string mGaveUpAt;
};
} // namespace

TEST(EditorHeadlessRun, MousePicksTopModeAndNoBuildingsThenTheConsoleQuits)
{
    TestSupport::TempFolder folder("editorrun");
    LayOutGameFolder(folder, "RendererNull.so");
    // The echoed text is looked for in the log below, which shows that the editor ran this script.
    TestSupport::WriteFile("editor.vxscript", "console.echo editor script ran\n");

    DrivenEditor editor;
    // Written with a capital E here, so the run also covers the option in another case than
    // "-editor".
    int code = RunEditorProgram(editor, "-Editor");
    unsetenv("TARNWICK_PROGRAM_DIR");

    EXPECT_EQ(0, code);
    EXPECT_EQ("", editor.mGaveUpAt) << "the run waited in vain";
    EXPECT_TRUE(editor.mStartedRight);
    EXPECT_TRUE(editor.mSawTopMode);
    EXPECT_TRUE(editor.mSawNoBuildings);
    ASSERT_FALSE(editor.mDone.empty());
    EXPECT_EQ("quit: typed", editor.mDone.back());
    // The document must be released and its global pointer cleared by the time the program
    // returns.
    EXPECT_EQ(nullptr, gEditorDocument);
    std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("editor script ran"));
    EXPECT_NE(std::string::npos, log.find("sys.quit"));
    const std::string closing = "TARNWICK quit properly! \n";
    // Without this check the subtraction below would wrap round on a log shorter than the closing
    // line.
    ASSERT_GE(log.size(), closing.size());
    EXPECT_EQ(closing, log.substr(log.size() - closing.size()));
}
