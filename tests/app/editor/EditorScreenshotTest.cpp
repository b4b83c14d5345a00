// The editor as a person sees it after start, drawn by the OpenGL module under
// a virtual X server and read back from the frame: both bars, the panel's
// texts, the status strip and the new map's streets between the bars. The
// picture is kept as build/editor.png for the README; the file dialog over
// the editor as build/editor_filedialog.png. Without a display the tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorFileDialog.h"
#include "editor/EditorFileMenu.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorModeBar.h"
#include "app/EditorShell.h"
#include "editor/LayerNameDialog.h"
#include "editor/NewMapDialog.h"
#include "editor/TopStyleDialog.h"
#include "editor/StatusFrame.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "app/GameMain.h"
#include "platform/input/ScriptedInput.h"
#include "tests/app/editor/EditorRunDriver.h"
#include "tests/app/editor/EditorScreenFrame.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/LayoutCheck.h"
#include "tests/editor/EditorGameFolder.h"
#include "tests/app/editor/EditorProgramRun.h"
#include "tests/support/TempFolder.h"

using namespace EditorTest;

namespace
{

bool White(const unsigned char* p)
{
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

bool Lit(const unsigned char* p)
{
    return p[0] + p[1] + p[2] > 30;
}

// The editor's first frames with the camera drawn back to its widest view, so
// the whole new map shows; one frame is kept once its texts are in place, and
// then the program is asked to quit, as "sys.quit" does.
class PhotographedEditor : public EditorShell
{
public:
    void Run(const char* mapFile) override
    {
        EditorRunDriver driver(gRootContainer);
        driver.mOnFrame = [this, &driver]() {
            RtsCamera* camera = EditorLauncher::GetCamera();
            if (driver.mFrames == 3 && camera)
            {
                // From the eye height the picture's counts were made at, whatever
                // height the editor's settings start it at.
                camera->Set(VX::Vec3f(0.0f, 30.0f, 0.0f), 0.0f, 0.8f, 0.0f, 1.2f);
                camera->LookAt(VX::Vec3f(37.5f, 0.0f, 37.5f));
                // Held there: no easing back to the old zoom and no edge
                // scrolling from wherever the pointer sits, however long a
                // frame of a loaded machine takes.
                camera->mZoomTarget = camera->mZoom;
                camera->mYawTarget = camera->mYaw;
                camera->mEdgeScrolling = false;
            }
            if (mShot.mWidth > 0 || driver.mFrames < 8 || !gEditorModeBar.GetBar()->IsVisible())
                return;
            mRead = mShot.Read();
            mLayoutFaults = TestSupport::CheckLayout(gRootContainer);
            mSizeText = gEditorMainPanel.GetSizeLabel()->GetText();
            mSizeWidth = gEditorMainPanel.GetSizeLabel()->GetTextWidth();
            VX::gSystem->Quit();
        };
        EditorShell::Run(mapFile);
    }

    ScreenFrame mShot;
    bool mRead = false;
    std::vector<TestSupport::LayoutFault> mLayoutFaults;
    std::string mSizeText;
    int mSizeWidth = 0;
};
} // namespace

TEST(EditorScreenshotTest, BarsTextsAndStreetsOfANewMap)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::TempFolder folder("editorshot");
    LayOutGameFolder(folder, "RendererOGL.so");

    PhotographedEditor editor;
    const int code = RunEditorProgram(editor, "-editor");
    unsetenv("TARNWICK_PROGRAM_DIR");

    ASSERT_EQ(0, code);
    ASSERT_TRUE(editor.mRead);
    const ScreenFrame& shot = editor.mShot;
    const int w = shot.mWidth, h = shot.mHeight;
    ASSERT_GT(w, 600);
    ASSERT_GT(h, 400);
    EXPECT_TRUE(shot.WritePng(std::string(TARNWICK_BINARY_DIR) + "/editor.png", "EditorScreenshotTest"));
    // No text outgrows its widget, no two controls lie over each other and
    // every button shows its label or picture.
    EXPECT_TRUE(editor.mLayoutFaults.empty()) << TestSupport::DescribeFaults(editor.mLayoutFaults);

    // Both bars are their steel across the whole width.
    const int barWidth = w - 240; // right of the lists, left of the size line
    auto steel = [](const unsigned char* p) { return p[2] > 30 && p[2] >= p[0]; };
    EXPECT_GT(shot.Count(120, 30, 120 + barWidth / 2, 40, steel), barWidth / 2 * 10 * 9 / 10);
    EXPECT_GT(shot.Count(w / 2 - 100, h - 60, w / 2 + 100, h - 40, steel), 200 * 20 * 9 / 10);
    // The map name and the ini line, the right-aligned size line and the
    // status strip's welcome are white text on the bars.
    EXPECT_GT(shot.Count(5, h - 135 + 5, 260, h - 135 + 22, White), 40);
    EXPECT_GT(shot.Count(5, h - 135 + 30, 360, h - 135 + 47, White), 40);
    EXPECT_EQ("Map Size :: 15 x 15", editor.mSizeText);
    EXPECT_GT(shot.Count(w - 10 - editor.mSizeWidth, h - 135 + 5, w - 10, h - 135 + 22, White), 20);
    EXPECT_EQ(0, shot.Count(w - 9, h - 135 + 5, w, h - 135 + 22, White));
    EXPECT_GT(shot.Count(7 + 6, h - 7 - 18, 7 + 200, h - 7, White), 20);
    // The mode list shows "  Tile Mode" at the top.
    EXPECT_GT(shot.Count(10, 7, 110, 25, White), 20);
    // Between the bars the 15 x 15 map of pavement lies in the middle of the
    // view, lit, with the dark beyond its edges around it.
    const int top = 48, bottom = h - 135;
    EXPECT_TRUE(Lit(shot.At(w / 2, (top + bottom) / 2)));
    const int inside = shot.Count(w / 2 - 40, (top + bottom) / 2 - 40, w / 2 + 40, (top + bottom) / 2 + 40, Lit);
    EXPECT_GT(inside, 80 * 80 * 95 / 100);
    const int lit = shot.Count(0, top, w, bottom, Lit);
    EXPECT_GT(lit, w * (bottom - top) / 10);
    EXPECT_LT(lit, w * (bottom - top) * 9 / 10);
    // The view is not squashed: the map's lit part is about as wide as it is
    // deep on the screen (the camera looks down at a slant, so somewhat less deep).
    int left = w, right = 0, upper = bottom, lower = top;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < w; ++x)
            if (Lit(shot.At(x, y)))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                upper = std::min(upper, y);
                lower = std::max(lower, y);
            }
    EXPECT_GT(right - left, 0);
    EXPECT_GT(lower - upper, (right - left) / 4);
}

namespace
{
// The save dialog of the file menu over the editor, a few frames after Save Map
// was clicked, with one name typed.
class DialogEditor : public EditorShell
{
public:
    void Run(const char* mapFile) override
    {
        EditorRunDriver driver(gRootContainer);
        driver.mOnFrame = [this, &driver]() {
            EditorFileDialog& files = EditorFileDialog::Get();
            if (driver.mFrames == 3)
            {
                gEditorFileMenu.OnButtonClick(0, gEditorFileMenu.GetSaveButton());
                files.GetNameBox()->SetText("harbour");
            }
            if (mShot.mWidth > 0 || driver.mFrames < 8 || !files.IsShown())
                return;
            mRead = mShot.Read();
            files.GetContainer()->GetAbsolutePosition(&mX, &mY);
            files.GetContainer()->GetSize(&mW, &mH);
            files.GetOkButton()->GetAbsolutePosition(&mOkX, &mOkY);
            mEntries = files.GetEntries().size();
            files.Cancel();
            VX::gSystem->Quit();
        };
        EditorShell::Run(mapFile);
    }

    ScreenFrame mShot;
    bool mRead = false;
    int mX = 0, mY = 0, mW = 0, mH = 0, mOkX = 0, mOkY = 0;
    size_t mEntries = 0;
};
} // namespace

TEST(EditorScreenshotTest, TheFileDialogOverTheEditor)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::TempFolder folder("editordialogshot");
    LayOutGameFolder(folder, "RendererOGL.so");
    std::filesystem::create_directories("maps");
    TestSupport::WriteFile("harbour.kvl", "x");

    DialogEditor editor;
    const int code = RunEditorProgram(editor, "-editor");
    unsetenv("TARNWICK_PROGRAM_DIR");

    ASSERT_EQ(0, code);
    ASSERT_TRUE(editor.mRead);
    const ScreenFrame& shot = editor.mShot;
    EXPECT_TRUE(shot.WritePng(std::string(TARNWICK_BINARY_DIR) + "/editor_filedialog.png", "EditorScreenshotTest"));
    ASSERT_GT(editor.mW, 300);
    ASSERT_LE(editor.mX + editor.mW, shot.mWidth);
    ASSERT_LE(editor.mY + editor.mH, shot.mHeight);
    // The folders and the map are listed: the parent, config, data, maps,
    // Renderers and harbour.kvl at least.
    EXPECT_GE(editor.mEntries, 5u);
    // The title and the typed name are white text on the dialog, the list's
    // entries light text on the list.
    EXPECT_GT(shot.Count(editor.mX + 10, editor.mY + 8, editor.mX + 300, editor.mY + 25, White), 30);
    auto light = [](const unsigned char* p) { return p[0] > 100 && p[1] > 100 && p[2] > 100; };
    EXPECT_GT(shot.Count(editor.mX + 10, editor.mY + 48, editor.mX + 200, editor.mY + 268, light), 150);
    EXPECT_GT(shot.Count(editor.mX + 95, editor.mY + 276, editor.mX + editor.mW - 10, editor.mY + 292, White), 20);
    // The OK button in the editor's button colour.
    auto button = [](const unsigned char* p) {
        return std::abs(p[0] - 67) < 12 && std::abs(p[1] - 81) < 12 && std::abs(p[2] - 93) < 12;
    };
    EXPECT_GT(shot.Count(editor.mOkX, editor.mOkY, editor.mOkX + 70, editor.mOkY + 16, button), 70 * 16 / 3);
}

namespace
{
// The editor's dialogs opened one after another in the running editor, each
// as its button opens it: New Map and Save Map from the file menu, the layer
// name box as the helper list shows it, the top style question as the top
// generator asks it. Each dialog's own tree is checked a few frames after it
// opened, then it is closed; the last one kept as build/editor_<dialog>.png.
// Before them the editor's own bars and panels are checked as a whole. The
// window is set to the asked size before the editor lays itself out.
class DialogLayoutEditor : public EditorShell
{
public:
    DialogLayoutEditor(int width, int height) : mWidth(width), mHeight(height) {}

    bool InitLauncher() override
    {
        VX::gRenderer->SetDisplayMode(1, mWidth, mHeight, 0);
        if (gRootContainer)
            gRootContainer->UpdateSize();
        return EditorShell::InitLauncher();
    }

    struct Step
    {
        const char* name;
        Container* (*open)();
        void (*close)();
    };

    void Run(const char* mapFile) override
    {
        static const Step steps[] = {
            {"newmap",
             []() -> Container* {
                 gEditorFileMenu.OnButtonClick(0, gEditorFileMenu.GetNewButton());
                 return NewMapDialog::Get().GetContainer();
             },
             []() { NewMapDialog::Get().Show(false); }},
            {"save",
             []() -> Container* {
                 gEditorFileMenu.OnButtonClick(0, gEditorFileMenu.GetSaveButton());
                 EditorFileDialog::Get().GetNameBox()->SetText("harbour");
                 return EditorFileDialog::Get().GetContainer();
             },
             []() { EditorFileDialog::Get().Cancel(); }},
            {"layername",
             []() -> Container* {
                 LayerNameDialog& dialog = LayerNameDialog::Get();
                 dialog.SetText("Street lamps");
                 if (dialog.GetContainer() != nullptr)
                     dialog.GetContainer()->SetVisible(true);
                 return dialog.GetContainer();
             },
             []() { LayerNameDialog::Get().Finish(false); }},
            {"topstyle",
             []() -> Container* {
                 TopStyleDialog::Get().Show(true);
                 return TopStyleDialog::Get().GetContainer();
             },
             []() { TopStyleDialog::Get().ChooseStyle(-1); }},
        };
        EditorRunDriver driver(gRootContainer);
        driver.mOnFrame = [this, &driver]() {
            if (driver.mFrames == 3)
            {
                VX::gRenderer->GetScreenSize(&mShownWidth, &mShownHeight);
                // Where the bars end: at the window's far edges when the
                // editor laid itself out for the window it has.
                int x = 0, y = 0, w = 0, h = 0;
                gEditorModeBar.GetBar()->GetAbsolutePosition(&x, &y);
                gEditorModeBar.GetBar()->GetSize(&w, &h);
                mModeBarRight = x + w;
                gEditorMainPanel.GetPanel()->GetAbsolutePosition(&x, &y);
                gEditorMainPanel.GetPanel()->GetSize(&w, &h);
                mPanelRight = x + w;
                mPanelBottom = y + h;
                Result result;
                result.name = "editor";
                result.shown = gEditorModeBar.GetBar()->IsVisible();
                result.faults = TestSupport::CheckLayout(gRootContainer);
                mResults.push_back(result);
            }
            const int step = (driver.mFrames - 4) / 4;
            const int phase = (driver.mFrames - 4) % 4;
            if (driver.mFrames < 4 || step >= int(sizeof(steps) / sizeof(steps[0])))
            {
                if (driver.mFrames >= 4)
                    VX::gSystem->Quit();
                return;
            }
            if (phase == 0)
                mOpen = steps[step].open();
            else if (phase == 3)
            {
                Result result;
                result.name = steps[step].name;
                result.shown = mOpen != nullptr && mOpen->IsVisible();
                if (result.shown)
                    result.faults = TestSupport::CheckLayout(mOpen);
                if (mShot.Read())
                    mShot.WritePng(std::string(TARNWICK_BINARY_DIR) + "/editor_" + result.name +
                                       (mWidth == 1024 ? "" : "_" + std::to_string(mWidth)) + ".png",
                                   "EditorScreenshotTest");
                mResults.push_back(result);
                steps[step].close();
                mOpen = nullptr;
            }
        };
        EditorShell::Run(mapFile);
    }

    struct Result
    {
        std::string name;
        bool shown = false;
        std::vector<TestSupport::LayoutFault> faults;
    };
    std::vector<Result> mResults;
    Container* mOpen = nullptr;
    ScreenFrame mShot;
    int mWidth, mHeight;
    int mShownWidth = 0, mShownHeight = 0;
    int mModeBarRight = 0, mPanelRight = 0, mPanelBottom = 0;
};

struct EditorSize
{
    int width, height;
};

class EditorDialogScreenshotTest : public ::testing::TestWithParam<EditorSize>
{
};
} // namespace

// At each size the display options offer on a 1280 x 1024 desktop.
TEST_P(EditorDialogScreenshotTest, EveryDialogHoldsItsTextsAndControlsApart)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::TempFolder folder("editordialoglayout");
    LayOutGameFolder(folder, "RendererOGL.so");
    std::filesystem::create_directories("maps");

    DialogLayoutEditor editor(GetParam().width, GetParam().height);
    const int code = RunEditorProgram(editor, "-editor");
    unsetenv("TARNWICK_PROGRAM_DIR");

    ASSERT_EQ(0, code);
    EXPECT_EQ(GetParam().width, editor.mShownWidth);
    EXPECT_EQ(GetParam().height, editor.mShownHeight);
    EXPECT_EQ(GetParam().width, editor.mModeBarRight);
    EXPECT_EQ(GetParam().width, editor.mPanelRight);
    EXPECT_EQ(GetParam().height, editor.mPanelBottom);
    ASSERT_EQ(5u, editor.mResults.size());
    for (const DialogLayoutEditor::Result& result : editor.mResults)
    {
        EXPECT_TRUE(result.shown) << result.name << " did not open";
        EXPECT_TRUE(result.faults.empty()) << result.name << ":\n" << TestSupport::DescribeFaults(result.faults);
    }
}

INSTANTIATE_TEST_SUITE_P(DisplaySizes, EditorDialogScreenshotTest,
                         ::testing::Values(EditorSize{800, 600}, EditorSize{1024, 768}, EditorSize{1280, 720},
                                           EditorSize{1280, 1024}),
                         [](const ::testing::TestParamInfo<EditorSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
