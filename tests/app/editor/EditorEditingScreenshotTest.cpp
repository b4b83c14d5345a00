// Editing as a person sees it, drawn by the OpenGL module under a virtual X
// server: a placed shop selected in its yellow outline while the mouse rests
// on a cell of pavement in green, then a shop brush held over the placed one,
// whose cells in the way show the red marker. The pictures are kept as
// build/editor_selection.png and build/editor_brush.png. Without a display the
// test skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/EditorCellBrush.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorModeBar.h"
#include "app/EditorShell.h"
#include "editor/EditorViewport.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"
#include "tests/editor/EditorGameFolder.h"
#include "tests/app/editor/EditorProgramRun.h"
#include "tests/app/editor/EditorRunDriver.h"
#include "tests/app/editor/EditorScreenFrame.h"
#include "tests/app/editor/EditorScreenPoint.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/TempFolder.h"

using namespace EditorTest;

namespace
{

// Pixels that pass, between the bars only.
template <class Test>
int BetweenBars(const ScreenFrame& frame, Test test)
{
    return frame.Count(0, 48, frame.mWidth, frame.mHeight - 135, test);
}

bool Yellow(const unsigned char* p)
{
    return p[0] > 200 && p[1] > 200 && p[2] < 60;
}

bool Green(const unsigned char* p)
{
    return p[0] < 60 && p[1] > 200 && p[2] < 60;
}

bool Red(const unsigned char* p)
{
    return p[0] > 150 && p[1] < 90 && p[2] < 90;
}

class EditingPhotographed : public EditorShell
{
public:
    void Run(const char* mapFile) override
    {
        EditorRunDriver d(gRootContainer);
        auto always = [] { return true; };
        auto frames = std::make_shared<int>(0);
        // The window's own mouse does not move under the virtual server: the
        // viewport is told where the pointer is, as the input layer tells it.
        auto pointAt = [](const VX::Vec2i& cell) {
            int x = 0, y = 0;
            ScreenPointOverCell(cell, x, y);
            EditorViewport::Get()->OnMouseMove(x, y);
        };
        d.Add("a shop placed and selected", [] { return gEditorModeBar.GetBar()->IsVisible(); }, [pointAt] {
            RtsCamera* camera = EditorLauncher::GetCamera();
            camera->Set(camera->GetPosition(), 0.0f, 0.9f, 0.0f, 1.0f);
            camera->LookAt(VX::Vec3f(37.5f, 0.0f, 37.5f));
            camera->mZoomTarget = camera->mZoom;
            camera->mYawTarget = camera->mYaw;
            EditorCellBrush shop;
            shop.SetObject(0);
            shop.Place(*gEditorMapGrid.GetCell(7, 8), 0);
            EditorViewport::Get()->SelectCell(VX::Vec2i(7, 8), 0);
            pointAt(VX::Vec2i(3, 11));
        });
        d.Add("settled", [frames] { return ++*frames > 6; }, [this] {
            mSelectionRead = mSelection.Read();
            mHovered = EditorViewport::Get()->IsHoverOutlineQueued();
            mSelected = EditorViewport::Get()->IsSelectionOutlineQueued();
        });
        d.Add("a shop brush over the shop", always, [pointAt] {
            EditorCellBrush* brush = new EditorCellBrush();
            brush->SetObject(0);
            EditorViewport::Get()->SetBrush(brush);
            EditorViewport::Get()->SetToolState(EditorViewport::TOOL_PLACING);
            pointAt(VX::Vec2i(8, 8));
        });
        auto more = std::make_shared<int>(0);
        d.Add("settled again", [more] { return ++*more > 6; }, [this] {
            mBrushRead = mBrush.Read();
            VX::gSystem->Quit();
        });
        EditorShell::Run(mapFile);
        mGaveUpAt = d.mGaveUpAt;
    }

    ScreenFrame mSelection;
    ScreenFrame mBrush;
    bool mSelectionRead = false;
    bool mBrushRead = false;
    bool mHovered = false;
    bool mSelected = false;
    std::string mGaveUpAt;
};
} // namespace

TEST(EditorEditingScreenshotTest, OutlinesAndTheRedMarkerOfABrushInTheWay)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::TempFolder folder("editoreditingshot");
    LayOutGameFolder(folder, "RendererOGL.so");

    EditingPhotographed editor;
    const int code = RunEditorProgram(editor, "-editor");
    unsetenv("TARNWICK_PROGRAM_DIR");

    ASSERT_EQ(0, code);
    ASSERT_EQ("", editor.mGaveUpAt);
    ASSERT_TRUE(editor.mSelectionRead);
    ASSERT_TRUE(editor.mBrushRead);
    EXPECT_TRUE(editor.mSelection.WritePng(std::string(TARNWICK_BINARY_DIR) + "/editor_selection.png", "EditorEditingScreenshotTest"));
    EXPECT_TRUE(editor.mBrush.WritePng(std::string(TARNWICK_BINARY_DIR) + "/editor_brush.png", "EditorEditingScreenshotTest"));
    EXPECT_TRUE(editor.mHovered);
    EXPECT_TRUE(editor.mSelected);
    // The selected shop's box in yellow and the hovered pavement's in green,
    // each drawn as lines of some length; nothing red while nothing is in the way.
    EXPECT_GT(BetweenBars(editor.mSelection, Yellow), 100);
    EXPECT_GT(BetweenBars(editor.mSelection, Green), 60);
    const int redBefore = BetweenBars(editor.mSelection, Red);
    // The brush in the way: the red marker over the occupied cells.
    EXPECT_GT(BetweenBars(editor.mBrush, Red), redBefore + 500);
    EXPECT_LT(BetweenBars(editor.mBrush, Yellow), 20);
}
