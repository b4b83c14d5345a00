// The start markers of a map as a person sees them in the editor's helper
// mode, drawn by the OpenGL module under a virtual X server: each marker shows
// its number beside it, for marker 0 is the first colour's. The picture is
// kept as build/editor_start_markers.png. Without a display the test skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "app/EditorShell.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorModeBar.h"
#include "editor/EditorViewport.h"
#include "editor/HelperPanel.h"
#include "editor/LayerList.h"
#include "engine/core/System.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"
#include "engine/ui/DropDownList.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/HelperObjectLayer.h"
#include "tests/app/editor/EditorProgramRun.h"
#include "tests/app/editor/EditorRunDriver.h"
#include "tests/app/editor/EditorScreenFrame.h"
#include "tests/app/editor/EditorScreenPoint.h"
#include "tests/editor/EditorGameFolder.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/TempFolder.h"

using namespace EditorTest;

namespace
{
// Two markers on the pavement of the new map, far enough apart that their
// numbers cannot be taken for each other's.
const float kMarkers[2][2] = {{22.5f, 32.5f}, {52.5f, 42.5f}};

bool White(const unsigned char* p)
{
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

class MarkersPhotographed : public EditorShell
{
public:
    void Run(const char* mapFile) override
    {
        EditorRunDriver d(gRootContainer);
        HelperObjectLayer* layer = nullptr;
        d.Add("two start markers", [] { return gEditorModeBar.GetBar()->IsVisible(); }, [this, &layer] {
            RtsCamera* camera = EditorLauncher::GetCamera();
            camera->Set(VX::Vec3f(0.0f, 30.0f, 0.0f), 0.0f, 0.9f, 0.0f, 1.0f);
            camera->LookAt(VX::Vec3f(37.5f, 0.0f, 37.5f));
            camera->mZoomTarget = camera->mZoom;
            camera->mYawTarget = camera->mYaw;
            camera->mEdgeScrolling = false;
            layer = dynamic_cast<HelperObjectLayer*>(gHelperManager->FindLayer("StartingPosition"));
            if (layer == nullptr)
                return;
            mLayer = layer->mLayerIndex;
            gHelperManager->mCurrentLayer = mLayer;
            for (const auto& at : kMarkers)
            {
                HelperObject start(0);
                start.mDefinition = gHelperManager->GetHelperDefinitionIndex(mLayer, 0);
                start.mPosition = VX::Vec3f(at[0], 0.0f, at[1]);
                gHelperManager->AddToCurrentLayer(start);
            }
            gEditorModeBar.SelectModeAt(2);
        });
        d.Add("the start layer chosen", [] { return EditorViewport::Get()->GetMode() == EditorModeBar::MODE_HELPER; },
              [this] { gEditorModeBar.GetHelperPanel()->GetLayerList()->SelectByValue(mLayer); });
        auto frames = std::make_shared<int>(0);
        d.Add("settled", [frames] { return ++*frames > 6; }, [this, &layer] {
            for (int i = 0; i < 2; ++i)
                ScreenPointOverGround(kMarkers[i][0], kMarkers[i][1], mAt[i].first, mAt[i].second);
            mNumbered = mWith.Read();
            // The same view with the numbers left out.
            if (layer != nullptr)
                layer->mShowNumbers = false;
        });
        auto more = std::make_shared<int>(0);
        d.Add("settled without numbers", [more] { return ++*more > 6; }, [this, &layer] {
            mBare = mWithout.Read();
            if (layer != nullptr)
                layer->mShowNumbers = true;
            VX::gSystem->Quit();
        });
        EditorShell::Run(mapFile);
        mGaveUpAt = d.mGaveUpAt;
    }

    ScreenFrame mWith;
    ScreenFrame mWithout;
    bool mNumbered = false;
    bool mBare = false;
    int mLayer = -1;
    std::pair<int, int> mAt[2];
    std::string mGaveUpAt;
};
} // namespace

TEST(EditorStartMarkersScreenshotTest, EachStartMarkerShowsItsNumber)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    TestSupport::TempFolder folder("editormarkersshot");
    LayOutGameFolder(folder, "RendererOGL.so");

    MarkersPhotographed editor;
    const int code = RunEditorProgram(editor, "-editor");
    unsetenv("TARNWICK_PROGRAM_DIR");

    ASSERT_EQ(0, code);
    ASSERT_EQ("", editor.mGaveUpAt);
    ASSERT_GE(editor.mLayer, 0);
    ASSERT_TRUE(editor.mNumbered);
    ASSERT_TRUE(editor.mBare);
    EXPECT_TRUE(editor.mWith.WritePng(std::string(TARNWICK_BINARY_DIR) + "/editor_start_markers.png",
                                      "EditorStartMarkersScreenshotTest"));
    // Near each marker the number's white letters, which the same view
    // without numbers lacks.
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE("marker " + std::to_string(i));
        const int x = editor.mAt[i].first, y = editor.mAt[i].second;
        const int with = editor.mWith.Count(x - 60, y - 80, x + 60, y + 40, White);
        const int without = editor.mWithout.Count(x - 60, y - 80, x + 60, y + 40, White);
        EXPECT_GT(with - without, 30) << "at (" << x << ", " << y << "): " << with << " white pixels, " << without
                                      << " without the numbers";
    }
}
