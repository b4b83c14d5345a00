#include "editor/EditorViewport.h"

#include "editor/EditorDocument.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorModeBar.h"
#include "editor/EditorModePanel.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
EditorViewport* sViewport = nullptr;
// Behind every panel.
const int kBackDepth = 2147483646;
} // namespace

EditorViewport::EditorViewport(Container* parent) : VX::Widget(parent), mHoverTile(-1, -1) {}

void EditorViewport::Create()
{
    Destroy();
    sViewport = new EditorViewport(gRootContainer);
    if (gRootContainer)
        gRootContainer->SetChildPosition(sViewport, 0, 0, kBackDepth);
    sViewport->SetRelativeSize(1.0f, 1.0f);
    sViewport->SetColor(VX::RenderColor(0, 0, 0, 0));
    sViewport->SetTextColor(VX::RenderColor(0, 0, 0, 0));
    sViewport->SetVisible(true);
}

void EditorViewport::Destroy()
{
    delete sViewport;
    sViewport = nullptr;
}

EditorViewport* EditorViewport::Get()
{
    return sViewport;
}

bool EditorViewport::HitTest(int x, int y)
{
    return Widget::HitTest(x, y);
}

void EditorViewport::Draw(int, int) {}

void EditorViewport::PrepareFrame()
{
    Update();
    if (RtsCamera* camera = EditorLauncher::GetCamera())
        camera->Update();
    ReportHover();
}

void EditorViewport::Update()
{
    gEditorModeBar.HideAllPanels();
    int mode = 0;
    if (gEditorModeBar.GetMode(mode))
    {
        if (mode != mMode)
        {
            mToolState = 1;
            if (mode == EditorModeBar::MODE_TOP && gTileEngine != nullptr)
                gTileEngine->GenerateAllTops(false);
        }
        mMode = mode;
        if (EditorModePanel* panel = gEditorModeBar.GetPanel(mMode))
            panel->Update();
        // Only top mode shows the buildings' tops.
        if (gTileEngine != nullptr)
            gTileEngine->SetRemoveTops(mMode != EditorModeBar::MODE_TOP);
    }
    if (gEditorDocument)
        gEditorDocument->SetRenderMode(gEditorMainPanel.GetViewMode());
}

void EditorViewport::ReportHover()
{
    // Without the picker nothing lies under the mouse.
    const VX::Vec2i outside(-1, -1);
    if (mHoverReported && mHoverTile.x == outside.x && mHoverTile.y == outside.y)
        return;
    mHoverReported = true;
    mHoverTile = outside;
    gEditorMainPanel.SetCursorPosition(mHoverTile);
}
