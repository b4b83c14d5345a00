/*
 * Builds the information band at the foot of the editor screen and pushes texts into it. Init
 * creates the panel first, because the other widgets take it as their parent, and leaves it hidden
 * until Show. The refresh and set methods do nothing without their label, so they can be called
 * before Init and after Destroy. Nothing here watches the document or the tile engine: whoever
 * changes the name, the modified mark or the size has to call the matching refresh.
 */
#include "editor/EditorMainPanel.h"

#include <cstdio>

#include "editor/EditorDocument.h"
#include "editor/EditorFileMenu.h"
#include "editor/EditorStyle.h"
#include "editor/StatusFrame.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/DropDownList.h"
#include "engine/ui/Label.h"
#include "game/map/tiles/TileEngine.h"

EditorMainPanel gEditorMainPanel;

// The launcher frees the widgets while the interface still stands; at program
// end there is nothing left to free.
EditorMainPanel::~EditorMainPanel() = default;

// Takes mPanel as parent, so the panel must exist first. Depth -2 sets the label apart from the
// background, which lies at -1.
Label* EditorMainPanel::MakeLabel(int x, int y)
{
    Label* label = new Label(mPanel);
    label->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    label->SetColor(VX::RenderColor(0, 0, 0, 0));
    label->SetTextColor(gEditorStyle.textColour);
    label->SetSize(1, 1);
    mPanel->SetChildPosition(label, x, y, -2);
    return label;
}

bool EditorMainPanel::Init()
{
    // A second Init would otherwise overwrite the pointers and leak the earlier widgets and
    // texture.
    Destroy();
    int w = 0, h = 0;
    if (gRootContainer)
        gRootContainer->GetSize(&w, &h);
    // Kept for PlaceSizeLabel, which runs again at each size change; without a root container it
    // stays 0.
    mWidth = w;
    // The file menu shares the band, in front of it.
    gEditorFileMenu.Init();
    mBackgroundTexture =
        VX::gTextureManager ? VX::gTextureManager->LoadTexture("data/user_interface/editor/topbottom2.png") : nullptr;

    mPanel = new Container(gRootContainer, true);
    mPanel->SetSize(w, PANEL_HEIGHT);
    if (gRootContainer)
        gRootContainer->SetChildPosition(mPanel, 0, h - PANEL_HEIGHT, -1);

    mBackground = new VX::Widget(mPanel);
    mBackground->SetRelativeSize(1.0f, 1.0f);
    mPanel->SetChildPosition(mBackground, 0, 0, -1);
    mBackground->SetColor(VX::RenderColor(255, 255, 255, 255));
    // Without the texture the background stays a plain white widget, and Init still succeeds.
    if (mBackgroundTexture)
    {
        mBackground->SetTexture(mBackgroundTexture);
        mBackground->SetTextureRect(0, 48, 2, 183);
        mBackground->SetTextureMode(5);
    }

    mNameLabel = MakeLabel(5, 5);
    RefreshMapName();
    mIniLabel = MakeLabel(5, 30);
    mIniLabel->SetText("-using inifile: 'untitled'");
    mCursorLabel = MakeLabel(w / 2, 5);
    mTileIdLabel = MakeLabel(w / 2, 30);
    mSizeLabel = MakeLabel(0, 5);
    mSizeLabel->SetText("Map Size :: 0 x 0");
    PlaceSizeLabel();

    mIniButton = new Button(mPanel);
    mIniButton->SetSize(16, 16);
    mIniButton->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    mIniButton->SetTextColor(gEditorStyle.textColour);
    mIniButton->SetColor(gEditorStyle.buttonColour);
    mIniButton->SetPressCallback(EditorButtonPressed, mIniButton);
    // The callback is static and has no panel to work on, so it gets the button itself as user
    // data.
    mIniButton->SetCallback(OnIniButtonClick, mIniButton);
    mPanel->SetChildPosition(mIniButton, 0, 30, -2);
    mIniButton->SetVisible(false);

    mViewList = new DropDownList(mPanel, true);
    mViewList->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    mViewList->SetColor(gEditorStyle.listColour);
    mViewList->SetTextColor(VX::RenderColor(255, 255, 255, 255));
    mViewList->SetOpenRows(3);
    // The list stores a value with each row, and the rows do not follow the order of the values:
    // the second row gives 2 and the third 1.
    mViewList->AddItem("  Normal View", EditorView::RENDER_NORMAL);
    mViewList->AddItem("  No Buildings", EditorView::RENDER_NO_BUILDINGS);
    mViewList->AddItem("  Ground Only", EditorView::RENDER_GROUND_ONLY);
    mViewList->SelectIndex(0);
    mPanel->SetChildPosition(mViewList, w - 120, 30, -2);
    mViewList->SetSize(110, 20);

    StatusFrame::Get().Create();

    mPanel->SetVisible(false);
    StatusFrame::Get().SetVisible(false);
    return true;
}

// Widgets go before the panel that is their parent, and each pointer is nulled so that a repeated
// call, such as the one at the start of Init, deletes nothing twice.
void EditorMainPanel::Destroy()
{
    gEditorFileMenu.Destroy();
    StatusFrame::Get().Destroy();
    delete mNameLabel;
    mNameLabel = nullptr;
    delete mSizeLabel;
    mSizeLabel = nullptr;
    delete mBackground;
    mBackground = nullptr;
    delete mIniButton;
    mIniButton = nullptr;
    delete mViewList;
    mViewList = nullptr;
    delete mCursorLabel;
    mCursorLabel = nullptr;
    delete mIniLabel;
    mIniLabel = nullptr;
    delete mTileIdLabel;
    mTileIdLabel = nullptr;
    delete mPanel;
    mPanel = nullptr;
    // The texture goes back to its manager after the background that shows it is gone.
    if (mBackgroundTexture && VX::gTextureManager)
        VX::gTextureManager->DestroyTexture(mBackgroundTexture);
    mBackgroundTexture = nullptr;
}

void EditorMainPanel::Show(bool show)
{
    if (mPanel)
        mPanel->SetVisible(show);
    gEditorFileMenu.Show(show);
    StatusFrame::Get().SetVisible(show);
}

void EditorMainPanel::RefreshMapName()
{
    if (!mNameLabel)
        return;
    std::string text = "Map Name :: ";
    if (gEditorDocument)
    {
        // A changed document "town.kvl" shows as "Map Name :: town.kvl*".
        text += gEditorDocument->GetFileName();
        if (gEditorDocument->IsModified())
            text += "*";
    }
    mNameLabel->SetText(text);
}

void EditorMainPanel::SetIniFileText(const std::string& path)
{
    if (!mIniLabel)
        return;
    mIniLabel->SetText("- using inifile: " + path);
    // The button follows the end of the text, so it is moved after the text is set: a text 200
    // wide puts it at 220.
    if (mIniButton && mPanel)
        mPanel->SetChildPosition(mIniButton, mIniLabel->GetTextWidth() + 20, 30, -2);
}

// Keeps the label's right end 10 from the panel's edge: a panel 1024 wide and a text 120 wide give
// x = 894.
void EditorMainPanel::PlaceSizeLabel()
{
    if (mSizeLabel && mPanel)
        mPanel->SetChildPosition(mSizeLabel, mWidth - mSizeLabel->GetTextWidth() - 10, 5, -2);
}

void EditorMainPanel::RefreshMapSize()
{
    if (!mSizeLabel)
        return;
    // The size comes from the tile engine, not from the editor's grid.
    const int width = gTileEngine ? gTileEngine->mWidth : 0;
    const int height = gTileEngine ? gTileEngine->mHeight : 0;
    mSizeLabel->SetText("Map Size :: " + std::to_string(width) + " x " + std::to_string(height));
    PlaceSizeLabel();
}

void EditorMainPanel::SetCursorPosition(const VX::Vec2i& cell)
{
    if (!mCursorLabel)
        return;
    char text[48];
    std::snprintf(text, sizeof(text), "(%d, %d)", cell.x, cell.y);
    mCursorLabel->SetText(text);
}

void EditorMainPanel::SetTileId(int id)
{
    if (mTileIdLabel)
        mTileIdLabel->SetText("TileID: " + std::to_string(id));
}

int EditorMainPanel::GetViewMode() const
{
    std::string text;
    int value = EditorView::RENDER_NORMAL;
    if (!mViewList || !mViewList->GetSelectedText(text, value))
        return EditorView::RENDER_NORMAL;
    return value;
}

void EditorMainPanel::OnIniButtonClick(Button*, void* userData)
{
    // The button stays hidden and changes no map's ini.
    if (Button* button = static_cast<Button*>(userData))
        button->SetColor(gEditorStyle.buttonColour);
}
