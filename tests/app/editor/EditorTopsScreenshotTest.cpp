// Tops and the vehicle graph as a person sees them, drawn by the OpenGL module
// under a virtual X server: a shop clicked in top mode with its default top
// of four storeys built and the "TopGenerator v1.0" window beside it, then helper mode on the
// graph's view of a calculated lane. The pictures are kept as
// build/editor_tops.png and build/editor_graph.png. Without a display the test
// skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorCellBrush.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorModeBar.h"
#include "app/EditorShell.h"
#include "editor/EditorViewport.h"
#include "editor/HelperPanel.h"
#include "editor/LayerList.h"
#include "editor/TopSettingsWindow.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/DropDownList.h"
#include "engine/ui/LabeledSlider.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/tiles/TileEngine.h"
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
const VX::Vec2i kShop(8, 7);
const int kGraphLayer = 5;


bool TitleBar(const unsigned char* p)
{
    return p[0] > 115 && p[0] < 145 && p[1] > 45 && p[1] < 75 && p[2] > 45 && p[2] < 75;
}

// The connections' blue green as the lamp lights it (the waypoints are greener).
bool Cyan(const unsigned char* p)
{
    return p[0] < 70 && p[1] > 130 && p[2] > 95 && p[2] < p[1];
}

class TopsPhotographed : public EditorShell
{
public:
    void Run(const char* mapFile) override
    {
        EditorRunDriver d(gRootContainer);
        auto pointAt = [](const VX::Vec2i& cell) {
            int x = 0, y = 0;
            ScreenPointOverCell(cell, x, y);
            EditorViewport::Get()->OnMouseMove(x, y);
            return std::make_pair(x, y);
        };
        d.Add("a shop and a lane", [] { return gEditorModeBar.GetBar()->IsVisible(); }, [pointAt] {
            RtsCamera* camera = EditorLauncher::GetCamera();
            // From the eye height the picture's counts were made at, whatever
            // height the editor's settings start it at.
            camera->Set(VX::Vec3f(0.0f, 30.0f, 0.0f), 0.0f, 0.9f, 0.0f, 1.0f);
            camera->LookAt(VX::Vec3f(37.5f, 0.0f, 37.5f));
            camera->mZoomTarget = camera->mZoom;
            camera->mYawTarget = camera->mYaw;
            EditorCellBrush shop;
            shop.SetObject(0);
            shop.Place(*gEditorMapGrid.GetCell(kShop), 0);
            // Indicators up column 11, calculated into a lane.
            gHelperManager->mCurrentLayer = kGraphLayer;
            for (int y = 5; y <= 10; ++y)
            {
                HelperObject indicator(1);
                indicator.mDefinition = gHelperManager->GetHelperDefinitionIndex(kGraphLayer, 1);
                indicator.mPosition = VX::Vec3f(57.5f, 0.0f, float(y) * 5.0f + 2.5f);
                gHelperManager->AddToCurrentLayer(indicator);
            }
            VX::Vec2i first, last;
            gVehicleGraph->Calculate(first, last);
            gEditorModeBar.SelectModeAt(1);
            pointAt(kShop);
        });
        d.Add("the shop clicked", [] { return EditorViewport::Get()->GetMode() == EditorModeBar::MODE_TOP; }, [] {
            EditorViewport::Get()->OnMouseDown(0, 0, 0);
            EditorViewport::Get()->OnMouseUp(0, 0, 0);
        });
        // The window's Default, then four storeys on its slider.
        d.Add("its default top", [] { return TopSettingsWindow::Get().IsShown(); },
              [] { TopSettingsWindow::Get().GetDefaultButton()->OnMouseUp(0, 1, 1); });
        d.Add("four storeys", [] { return EditorViewport::Get()->GetTopCell()->mTopWall == 0; },
              [] { TopSettingsWindow::Get().GetSlider(0)->SetValue(4); });
        auto frames = std::make_shared<int>(0);
        d.Add("settled", [frames] { return EditorViewport::Get()->GetTopCell()->mWallCount == 4 && ++*frames > 6; },
              [this] {
            mTopsRead = mTops.Read();
            mWindowShown = TopSettingsWindow::Get().IsShown();
            std::string text;
            TopSettingsWindow::Get().GetList(TopSettingsWindow::ROW_TOP_WALL)->GetSelectedText(text, mShownWall);
            gEditorModeBar.SelectModeAt(2);
        });
        d.Add("the graph's view", [] { return EditorViewport::Get()->GetMode() == EditorModeBar::MODE_HELPER; }, [] {
            gEditorModeBar.GetHelperPanel()->GetLayerList()->SelectByValue(kGraphLayer);
            gEditorModeBar.GetHelperPanel()->GetViewList()->SelectByValue(HelperPanel::VIEW_GRAPH);
        });
        auto more = std::make_shared<int>(0);
        d.Add("settled again", [more] { return ++*more > 6; }, [this] {
            mGraphRead = mGraph.Read();
            mGraphView = gVehicleGraph->mRenderMode;
            VX::gSystem->Quit();
        });
        EditorShell::Run(mapFile);
        mGaveUpAt = d.mGaveUpAt;
    }

    ScreenFrame mTops;
    ScreenFrame mGraph;
    bool mTopsRead = false;
    bool mGraphRead = false;
    bool mWindowShown = false;
    int mGraphView = -1;
    int mShownWall = -1;
    std::string mGaveUpAt;
};
} // namespace

TEST(EditorTopsScreenshotTest, TheTopGeneratorWindowBesideTheTopAndTheGraphInTheHelperView)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::TempFolder folder("editortopsshot");
    LayOutGameFolder(folder, "RendererOGL.so");

    TopsPhotographed editor;
    const int code = RunEditorProgram(editor, "-editor");
    unsetenv("TARNWICK_PROGRAM_DIR");

    ASSERT_EQ(0, code);
    ASSERT_EQ("", editor.mGaveUpAt);
    ASSERT_TRUE(editor.mTopsRead);
    ASSERT_TRUE(editor.mGraphRead);
    EXPECT_TRUE(editor.mTops.WritePng(std::string(TARNWICK_BINARY_DIR) + "/editor_tops.png", "EditorTopsScreenshotTest"));
    EXPECT_TRUE(editor.mGraph.WritePng(std::string(TARNWICK_BINARY_DIR) + "/editor_graph.png", "EditorTopsScreenshotTest"));
    EXPECT_TRUE(editor.mWindowShown);
    EXPECT_EQ(0, editor.mShownWall) << "the window shows the top it built";
    EXPECT_EQ(HelperPanel::VIEW_GRAPH, editor.mGraphView);
    const ScreenFrame& tops = editor.mTops;
    const ScreenFrame& graph = editor.mGraph;
    // The window's title bar, 328 x 20 at (11, 101), only in top mode.
    EXPECT_GT(tops.Count(11, 101, 339, 121, TitleBar), 4000);
    EXPECT_LT(graph.Count(11, 101, 339, 121, TitleBar), 100);
    // The lane's connections in cyan, only in the graph's view.
    const int width = tops.mWidth, height = tops.mHeight;
    EXPECT_GT(graph.Count(340, 48, width, height - 135, Cyan), 100);
    EXPECT_LT(tops.Count(340, 48, width, height - 135, Cyan), 20);
    // Beside the window the shop stands with its top in top mode and opened
    // without it in helper mode: much of the view differs.
    const int differing = tops.Count(340, 48, width, height - 135, [&](const unsigned char* p) {
        const size_t at = size_t(p - tops.mRgba.data());
        const unsigned char* q = graph.mRgba.data() + at;
        return std::abs(int(p[0]) - int(q[0])) + std::abs(int(p[1]) - int(q[1])) + std::abs(int(p[2]) - int(q[2])) >
               60;
    });
    EXPECT_GT(differing, 1500);
}
