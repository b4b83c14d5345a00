#pragma once

#include <string>
#include <vector>

#include "engine/render/Vec2i.h"

class Button;
class Container;
class DropDownList;
class EditorMapCell;
class Label;
class LabeledSlider;
namespace VX
{
class Widget;
}

// The "TopGenerator v1.0" window of top mode: the top settings of the building
// last clicked (walls, roof, windows, fire stair, the pieces on its top and the
// storey counts), each change applied to the building and its top rebuilt at
// once.
class TopSettingsWindow
{
public:
    // The rows of the window, in the order they stand.
    enum ERow
    {
        ROW_SHOP_WALL = 0,
        ROW_TOP_WALL = 1,
        ROW_ROOF = 2,
        ROW_WINDOWS = 3,
        ROW_STAIR = 4,
        ROW_MISC_FRONT = 5,
        ROW_MISC_RIGHT = 6,
        ROW_MISC_BACK = 7,
        ROW_MISC_LEFT = 8,
        ROW_MISC_CORNER = 9,
        NUM_LISTS = 10,
        NUM_SLIDERS = 2,
        // The pieces' sides, as the stair list's values and slot numbers name them.
        SIDE_FRONT = 1,
        SIDE_LEFT = 2,
        SIDE_RIGHT = 3,
        SIDE_BACK = 4,
        SIDE_CORNER = 5,
        WIDTH = 330,
        HEIGHT = 400
    };

    TopSettingsWindow() = default;
    virtual ~TopSettingsWindow();
    TopSettingsWindow(const TopSettingsWindow&) = delete;
    TopSettingsWindow& operator=(const TopSettingsWindow&) = delete;

    static TopSettingsWindow& Get();

    void Init();
    void Destroy();
    void Show(bool show);
    bool IsShown() const;
    // The controls show the settings of the building cell at pos.
    void ShowForCell(const VX::Vec2i& pos);
    // Every frame: a control the user changed is applied to the top cell.
    void Poll();
    void Apply();

    // A piece's place on the building of the cell, for side 1 to 5.
    static void PiecePlacement(const EditorMapCell& cell, int side, float& x, float& y, float& z, float& angle);
    // The list row of the piece slot 1 to 5; -1 for any other slot.
    static int RowOfSlot(int slot);

    Container* GetWindow() const { return mWindow; }
    DropDownList* GetList(int row) const;
    LabeledSlider* GetSlider(int index) const;
    Button* GetClearButton() const { return mClearButton; }
    Button* GetDefaultButton() const { return mDefaultButton; }
    Label* GetTitle() const { return mTitleLabel; }
    int GetShowCount() const { return mShowCount; }

private:
    static void OnButtonClick(Button* button, void* userData);
    DropDownList* MakeList(int row, int y);
    void PlaceSlot(EditorMapCell& cell, int slot, int object, int side);

    Container* mWindow = nullptr;
    VX::Widget* mInnerArea = nullptr;
    VX::Widget* mTitleBar = nullptr;
    VX::Widget* mFrame = nullptr;
    Label* mTitleLabel = nullptr;
    Button* mClearButton = nullptr;
    Button* mDefaultButton = nullptr;
    std::vector<Label*> mLabels;
    std::vector<DropDownList*> mLists;
    std::vector<LabeledSlider*> mSliders;
    std::vector<int> mShownValues;
    std::vector<std::string> mShownSliderTexts;
    int mLastStairSide = -1;
    int mLastPieces[5] = {-1, -1, -1, -1, -1};
    // How often the controls were loaded from a cell, so a test can see that a
    // change of cell refreshes them once.
    int mShowCount = 0;
};
