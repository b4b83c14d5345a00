#pragma once

class Container;
class DropDownList;
class HelperPanel;
class EditorModePanel;
class EditorTileBrowser;
class TopGeneratorPanel;
namespace VX
{
class Texture;
class Widget;
}

// The strip along the top of the editor with the mode list (tile, top and
// helper mode); the active mode's panel puts its controls to its right.
class EditorModeBar
{
public:
    // The values the mode list's items carry.
    enum EMode
    {
        MODE_TILE = 0,
        MODE_HELPER = 1,
        MODE_TOP = 2
    };
    enum
    {
        BAR_HEIGHT = 48
    };

    EditorModeBar();
    virtual ~EditorModeBar();
    EditorModeBar(const EditorModeBar&) = delete;
    EditorModeBar& operator=(const EditorModeBar&) = delete;

    bool Init();
    void Destroy();
    void Show(bool show);
    // Builds the three panels anew (they fill their lists from the map) and
    // returns to tile mode.
    void RebuildPanels();
    // Selects a list position 0 to 2; any other is ignored.
    void SelectModeAt(int position);
    // The selected item's value; false while nothing is selected.
    bool GetMode(int& mode) const;
    // The panel of a mode value, null for any other value.
    EditorModePanel* GetPanel(int mode) const;
    void HideAllPanels();

    DropDownList* GetModeList() const { return mModeList; }
    Container* GetBar() const { return mBar; }
    EditorTileBrowser* GetTilePanel() const { return mTilePanel; }
    TopGeneratorPanel* GetTopPanel() const { return mTopPanel; }
    HelperPanel* GetHelperPanel() const { return mHelperPanel; }

private:
    DropDownList* mModeList = nullptr;
    Container* mBar = nullptr;
    VX::Widget* mBackground = nullptr;
    VX::Texture* mBackgroundTexture = nullptr;
    HelperPanel* mHelperPanel;
    EditorTileBrowser* mTilePanel;
    TopGeneratorPanel* mTopPanel;
};

extern EditorModeBar gEditorModeBar;
