#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "editor/EditorDocument.h"
#include "editor/EditorFileMenu.h"
#include "editor/EditorMapGrid.h"
#include "app/EditorShell.h"
#include "editor/NewMapDialog.h"
#include "engine/ui/Container.h"
#include "platform/os/Termination.h"
#include "tests/editor/EditorGameFolder.h"
#include "tests/app/editor/EditorProgramRun.h"
#include "tests/app/editor/EditorRunDriver.h"
#include "tests/support/TempFolder.h"

using namespace EditorTest;
namespace fs = std::filesystem;

namespace
{
// A map maker with an edit not saved and a dialog or question open when the
// program is told to end from outside (a kill, the desktop session closing).
class TerminatedEditor : public EditorShell
{
public:
    explicit TerminatedEditor(bool question) : mQuestion(question) {}

    void Run(const char* mapFile) override
    {
        EditorRunDriver d(gRootContainer);
        auto always = [] { return true; };
        d.Add("an edit", always, [] {
            gEditorMapGrid.GetCell(2, 3)->mSlotObject[1] = 5001;
            gEditorDocument->SetModified(true);
        });
        if (mQuestion)
            d.Add("Exit Kelvo", always, [] { gEditorFileMenu.RequestExit(); });
        else
            d.Add("New Map", always, [] { NewMapDialog::Get().Show(true); });
        d.Add("the kill", [] { return gRootContainer->HasCapture(); }, [this] {
            mCaptured = true;
            mKilledAt = mFrames;
            std::raise(SIGTERM);
        });
        // A request that is not obeyed must not hang the test.
        d.Add("still running", [this] { return mFrames > mKilledAt + 200; }, [] { VX::gSystem->Quit(); });
        d.mOnFrame = [this] { ++mFrames; };
        EditorShell::Run(mapFile);
        mGaveUpAt = d.mGaveUpAt;
    }

    bool mQuestion;
    bool mCaptured = false;
    int mFrames = 0;
    int mKilledAt = 0;
    std::string mGaveUpAt;
};
} // namespace

TEST(EditorTerminationHeadlessRun, AKillWithADialogOpenEndsTheEditorAndKeepsTheWorkInTheRecoverFile)
{
    TestSupport::TempFolder folder("editorterminated");
    LayOutGameFolder(folder, "RendererNull.so");
    for (bool question : {false, true})
    {
        SCOPED_TRACE(question ? "the save question open" : "the New Map dialog open");
        fs::remove("unnamed_recover.kvl");
        TerminatedEditor editor(question);
        const int code = RunEditorProgram(editor, "-editor");
        // Nothing else in this process may see the request.
        const bool requested = OS::TerminationRequested();
        OS::ClearTerminationRequest();
        std::signal(SIGTERM, SIG_DFL);
        EXPECT_TRUE(editor.mCaptured) << editor.mGaveUpAt;
        EXPECT_TRUE(requested);
        EXPECT_EQ(0, code);
        // The loop ends at its next pass, not after some time-out.
        EXPECT_LT(editor.mFrames - editor.mKilledAt, 3);
        const std::string log = TestSupport::ReadFile("console.log");
        EXPECT_NE(std::string::npos, log.find("asked to end with unsaved changes; unnamed_recover.kvl holds them"))
            << log;
        ASSERT_TRUE(fs::exists("unnamed_recover.kvl"));
    }
    unsetenv("TARNWICK_PROGRAM_DIR");
}
