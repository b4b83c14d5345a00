/*
 * Builds the editor's top strip and owns the three mode panels behind it. The panels are created
 * with the bar object and live as long as it does, while Init and Destroy make and free the
 * widgets, so the strip can be rebuilt many times. The mode list's items carry the EMode values
 * that GetMode returns and GetPanel turns into a panel.
 */
#include "editor/EditorModeBar.h"

#include <string>

#include "editor/HelperPanel.h"
#include "editor/EditorStyle.h"
#include "editor/EditorTileBrowser.h"
#include "editor/TopGeneratorPanel.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/DropDownList.h"

EditorModeBar gEditorModeBar;

EditorModeBar::EditorModeBar()
    : mHelperPanel(new HelperPanel()), mTilePanel(new EditorTileBrowser()), mTopPanel(new TopGeneratorPanel())
{
}

// Frees the list and background before the bar that contains them.
EditorModeBar::~EditorModeBar()
{
    // At exit the panels' dialogs may be gone before the bar: the panels free
    // only their own widgets.
    delete mHelperPanel;
    delete mTilePanel;
    delete mTopPanel;
    mHelperPanel = nullptr;
    mTilePanel = nullptr;
    mTopPanel = nullptr;
    delete mModeList;
    delete mBackground;
    delete mBar;
    if (mBackgroundTexture && VX::gTextureManager)
        VX::gTextureManager->DestroyTexture(mBackgroundTexture);
}

// Starts with Destroy, so a repeated call leaks no widgets or texture. The bar ends up hidden
// until Show is called.
bool EditorModeBar::Init()
{
    Destroy();
    int w = 0, h = 0;
    if (gRootContainer)
        gRootContainer->GetSize(&w, &h);
    mBackgroundTexture =
        VX::gTextureManager ? VX::gTextureManager->LoadTexture("data/user_interface/editor/topbottom2.png") : nullptr;

    mBar = new Container(gRootContainer, true);
    mBar->SetSize(w, BAR_HEIGHT);
    if (gRootContainer)
        gRootContainer->SetChildPosition(mBar, 0, 0, -1);

    mBackground = new VX::Widget(mBar);
    mBackground->SetRelativeSize(1.0f, 1.0f);
    mBar->SetChildPosition(mBackground, 0, 0, -1);
    mBackground->SetColor(VX::RenderColor(255, 255, 255, 255));
    if (mBackgroundTexture)
    {
        mBackground->SetTexture(mBackgroundTexture);
        mBackground->SetTextureRect(0, 0, 2, 48);
        mBackground->SetTextureMode(5);
    }

    mModeList = new DropDownList(mBar, true);
    mModeList->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    mModeList->SetSize(gEditorStyle.modeListWidth, 100);
    mModeList->SetColor(gEditorStyle.listColour);
    mModeList->SetTextColor(VX::RenderColor(245, 245, 245, 255));
    mModeList->SetOpenRows(3);
    mModeList->AddItem("  Tile Mode", MODE_TILE);
    mModeList->AddItem("  Top Mode", MODE_TOP);
    mModeList->AddItem("  Helper Mode", MODE_HELPER);
    mBar->SetChildPosition(mModeList, gEditorStyle.modeListX, gEditorStyle.barY, -3);
    mModeList->SelectIndex(0);
    mModeList->SetVisible(true);
    mBar->SetVisible(false);
    return true;
}

// Frees the widgets but keeps the panel objects, which the other methods use without a null check.
// The pointers are nulled so that a second call, or Show, does nothing to freed widgets.
void EditorModeBar::Destroy()
{
    mHelperPanel->Destroy();
    mTilePanel->Destroy();
    mTopPanel->Destroy();
    delete mModeList;
    mModeList = nullptr;
    delete mBackground;
    mBackground = nullptr;
    delete mBar;
    mBar = nullptr;
    if (mBackgroundTexture && VX::gTextureManager)
        VX::gTextureManager->DestroyTexture(mBackgroundTexture);
    mBackgroundTexture = nullptr;
}

void EditorModeBar::Show(bool show)
{
    if (mBar)
        mBar->SetVisible(show);
}

void EditorModeBar::RebuildPanels()
{
    mHelperPanel->Init();
    mTopPanel->Init();
    mTilePanel->Destroy();
    mTilePanel->Init();
    SelectModeAt(0);
}

// The position is the order of the AddItem calls, not the mode value: position 1 is top mode,
// whose value is 2, and position 2 is helper mode, whose value is 1.
void EditorModeBar::SelectModeAt(int position)
{
    if (mModeList && position >= 0 && position < 3)
        mModeList->SelectIndex(position);
}

// The text is only needed for the call; the item's value is written to mode.
bool EditorModeBar::GetMode(int& mode) const
{
    std::string text;
    return mModeList && mModeList->GetSelectedText(text, mode);
}

EditorModePanel* EditorModeBar::GetPanel(int mode) const
{
    switch (mode)
    {
    case MODE_TILE: return mTilePanel;
    case MODE_HELPER: return mHelperPanel;
    case MODE_TOP: return mTopPanel;
    default: return nullptr;
    }
}

void EditorModeBar::HideAllPanels()
{
    mTilePanel->Hide();
    mHelperPanel->Hide();
    mTopPanel->Hide();
}
