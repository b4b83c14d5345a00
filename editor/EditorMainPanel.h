#pragma once

#include <string>

#include "engine/render/Vec2i.h"

class Button;
class Container;
class DropDownList;
class Label;
namespace VX
{
class Texture;
class Widget;
}

// The information panel along the bottom of the editor: the map's name and its
// modified mark, the map ini it uses, its size, the cell under the mouse with
// its tile object, and the view-mode list. It also builds and frees the status
// strip that shares its band of the screen.
class EditorMainPanel
{
public:
    enum
    {
        PANEL_HEIGHT = 135
    };

    EditorMainPanel() = default;
    virtual ~EditorMainPanel();
    EditorMainPanel(const EditorMainPanel&) = delete;
    EditorMainPanel& operator=(const EditorMainPanel&) = delete;

    bool Init();
    void Destroy();
    void Show(bool show);
    void RefreshMapName();
    void SetIniFileText(const std::string& path);
    void RefreshMapSize();
    void SetCursorPosition(const VX::Vec2i& cell);
    void SetTileId(int id);
    // The value of the chosen view (0 normal, 1 ground only, 2 no buildings);
    // the normal view while nothing is chosen.
    int GetViewMode() const;

    Container* GetPanel() const { return mPanel; }
    Label* GetNameLabel() const { return mNameLabel; }
    Label* GetIniLabel() const { return mIniLabel; }
    Label* GetSizeLabel() const { return mSizeLabel; }
    Label* GetCursorLabel() const { return mCursorLabel; }
    Label* GetTileIdLabel() const { return mTileIdLabel; }
    DropDownList* GetViewList() const { return mViewList; }
    Button* GetIniButton() const { return mIniButton; }

private:
    static void OnIniButtonClick(Button* button, void* userData);
    Label* MakeLabel(int x, int y);
    void PlaceSizeLabel();

    Container* mPanel = nullptr;
    VX::Widget* mBackground = nullptr;
    Label* mNameLabel = nullptr;
    Label* mIniLabel = nullptr;
    Label* mSizeLabel = nullptr;
    Label* mCursorLabel = nullptr;
    Label* mTileIdLabel = nullptr;
    Button* mIniButton = nullptr;
    DropDownList* mViewList = nullptr;
    VX::Texture* mBackgroundTexture = nullptr;
    int mWidth = 0;
};

extern EditorMainPanel gEditorMainPanel;
