/*
 * Edits the top settings of a building cell through lists and sliders and rebuilds the top after a
 * change. ShowForCell copies a cell's settings into the controls and remembers what they then
 * show. Poll, called regularly, compares the controls with that memory and runs Apply on a
 * difference. Apply writes the controls to the cell picked in the viewport, regenerates its top
 * and calls ShowForCell again, so the next Poll finds nothing new. Init has to build the controls
 * first; the sizes of the vectors serve as the test for that.
 */
#include "editor/TopSettingsWindow.h"

#include <cstdio>
#include <cstdlib>

#include "editor/EditorDocument.h"
#include "editor/EditorMapCell.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorStyle.h"
#include "editor/EditorViewport.h"
#include "editor/SecondLastWord.h"
#include "engine/core/System.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/DropDownList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabeledSlider.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/TileEngine.h"
#include "game/map/tiles/TopGenerator.h"

namespace
{
const float kPi = 3.14159265f;
const int kMargin = 20;
const int kControlX = 110;
const int kListWidth = 200;
const int kSliderWidth = 150;
// A slider offers the counts 0 to 5.
const int kSteps = 6;
// The top pieces live in their own catalogue range.
const int kFirstPiece = 1000;
// One past the last id searched, 1999.
const int kEndPiece = 2000;

// A label's text and its y in the window; the list or slider it names is placed at the same y.
struct Caption
{
    const char* mText;
    int mY;
};

// The order matters: first the lists in row order, then the sliders, which find theirs at
// NUM_LISTS + index. A caption out of order would name the wrong control.
const Caption kCaptions[12] = {{"ShopWalls:", 40},  {"TopWalls:", 65},   {"Roof:", 90},        {"Windows:", 115},
                               {"Stair:", 140},     {"MiscFront:", 165}, {"MiscRight:", 190},  {"MiscBack:", 215},
                               {"MiscLeft:", 240},  {"MiscCorner:", 265}, {"Wall Count:", 305}, {"Stair Count:", 330}};

// Five values share a style: value / 5 picks the format and the value itself fills in the number,
// so 7 gives "  Vegas_7".
const char* const kShopWallStyles[4] = {"  Italian_%d", "  Vegas_%d", "  Poor_%d", "  Docks_%d"};

// The slot each piece row sets: front, right, back, left, corner.
const int kRowSlots[5] = {1, 3, 4, 2, 5};

// A text too long for the buffer is cut by snprintf, not written past its end.
std::string Format(const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// Callers give value a default first, since a null list leaves it untouched.
bool SelectedValue(const DropDownList* list, int& value)
{
    std::string text;
    return list != nullptr && list->GetSelectedText(text, value);
}

// Shows value; -1 is the "  None" at the top, and a value no item carries
// leaves the list as it was.
void SelectValue(DropDownList* list, int value)
{
    if (list == nullptr)
        return;
    if (value == -1)
        list->SelectIndex(0);
    else
        list->SelectByValue(value);
}

// The first five rows have fields of their own in the cell. The misc rows read a numbered slot:
// ROW_MISC_FRONT + 2 gives index 2 of kRowSlots, slot 4, the back.
int CellSetting(const EditorMapCell& cell, int row)
{
    switch (row)
    {
    case TopSettingsWindow::ROW_SHOP_WALL: return cell.mShopWall;
    case TopSettingsWindow::ROW_TOP_WALL: return cell.mTopWall;
    case TopSettingsWindow::ROW_ROOF: return cell.mRoof;
    case TopSettingsWindow::ROW_WINDOWS: return cell.mWindows;
    case TopSettingsWindow::ROW_STAIR: return cell.mFireStair;
    default: return cell.GetSlotObject(kRowSlots[row - TopSettingsWindow::ROW_MISC_FRONT]);
    }
}

void ShowStatus(const char* text)
{
    if (gEditorDocument != nullptr)
        gEditorDocument->ShowMessage(std::string(text), 10.0);
}

// Null unless the picked cell is a building, so callers need a single test.
EditorMapCell* TopCell()
{
    EditorViewport* viewport = EditorViewport::Get();
    EditorMapCell* cell = viewport ? viewport->GetTopCell() : nullptr;
    return cell != nullptr && cell->mIsBuilding ? cell : nullptr;
}

// x is the offset from the left and from the top alike. The caller keeps the widget and has to
// delete it.
VX::Widget* Paint(Container* window, int x, int width, int height, const VX::RenderColor& colour, int z)
{
    VX::Widget* widget = new VX::Widget(window);
    widget->SetSize(width, height);
    widget->SetColor(colour);
    window->SetChildPosition(widget, x, x, z);
    return widget;
}

Label* MakeLabel(Container* window, const char* text, const VX::RenderColor& colour, int x, int y)
{
    Label* label = new Label(window);
    label->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    label->SetTextColor(colour);
    label->SetColor(VX::RenderColor(0, 0, 0, 0));
    label->SetAlignment(0);
    label->SetText(text);
    // Measured after the font and the text are set, as the width depends on both.
    label->SetSize(label->GetTextWidth() + 4, gEditorStyle.fontSize + 4);
    window->SetChildPosition(label, x, y, -10);
    return label;
}
} // namespace

TopSettingsWindow::~TopSettingsWindow()
{
    Destroy();
}

TopSettingsWindow& TopSettingsWindow::Get()
{
    static TopSettingsWindow window;
    return window;
}

// Tests against the vector's size instead of NUM_LISTS, so it gives null before Init and after
// Destroy as well.
DropDownList* TopSettingsWindow::GetList(int row) const
{
    return row >= 0 && size_t(row) < mLists.size() ? mLists[size_t(row)] : nullptr;
}

LabeledSlider* TopSettingsWindow::GetSlider(int index) const
{
    return index >= 0 && size_t(index) < mSliders.size() ? mSliders[size_t(index)] : nullptr;
}

// The way back through kRowSlots: slot 4 is found at index 2, so it gives ROW_MISC_FRONT + 2, and
// slot 2 gives ROW_MISC_FRONT + 3. A slot without a piece row, such as 0 for the stair, gives -1.
int TopSettingsWindow::RowOfSlot(int slot)
{
    for (int i = 0; i < 5; ++i)
        if (kRowSlots[i] == slot)
            return ROW_MISC_FRONT + i;
    return -1;
}

DropDownList* TopSettingsWindow::MakeList(int row, int y)
{
    DropDownList* list = new DropDownList(mWindow, true);
    list->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    list->SetSize(kListWidth, 20);
    list->SetColor(gEditorStyle.listColour);
    list->SetTextColor(gEditorStyle.textColour);
    list->SetOpenRows(22);
    // Has to stay the first item, because SelectValue picks it by index 0.
    list->AddItem("  None", -1);
    // Rows further down lie behind, so an open list covers the closed ones below.
    mWindow->SetChildPosition(list, kControlX, y, row - 30);
    return list;
}

void TopSettingsWindow::Init()
{
    Destroy();
    mLists.assign(NUM_LISTS, nullptr);
    mShownValues.assign(NUM_LISTS, 0);
    mSliders.assign(NUM_SLIDERS, nullptr);
    mShownSliderTexts.assign(NUM_SLIDERS, std::string());
    // -1 stands for nothing placed yet, so the first side or piece chosen counts as a change.
    mLastStairSide = -1;
    for (int& piece : mLastPieces)
        piece = -1;
    if (gRootContainer == nullptr)
        return;

    mWindow = new Container(gRootContainer, true);
    mWindow->SetSize(WIDTH, HEIGHT);
    gRootContainer->SetChildPosition(mWindow, 10, 100, 0);
    mWindow->SetVisible(false);
    // A lower z lies in front. The frame at -4 fills the window, the inner area at -5 leaves one
    // pixel of it visible on each side, and the title bar at -6 covers the top of both. Labels and
    // buttons at -10 lie over all three.
    mFrame = Paint(mWindow, 0, WIDTH, HEIGHT, VX::RenderColor(200, 200, 200, 255), -4);
    mInnerArea = Paint(mWindow, 1, WIDTH - 2, HEIGHT - 2, gEditorStyle.pressedColour, -5);
    mTitleBar = Paint(mWindow, 1, WIDTH - 2, 20, VX::RenderColor(130, 60, 60, 255), -6);

    const int buttonY = HEIGHT - kMargin - gEditorStyle.buttonHeight;
    auto makeButton = [this, buttonY](const char* text, int x) {
        Button* button = new Button(mWindow);
        button->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
        button->SetTextColor(gEditorStyle.textColour);
        button->SetColor(gEditorStyle.buttonColour);
        button->SetText(text);
        button->SetSize(70, gEditorStyle.buttonHeight);
        button->SetPressCallback(EditorButtonPressed, button);
        button->SetCallback(OnButtonClick, this);
        mWindow->SetChildPosition(button, x, buttonY, -10);
        return button;
    };
    mClearButton = makeButton("Clear", kMargin);
    // Half the button's width of 70 is taken off the middle to centre it.
    mDefaultButton = makeButton("Default", WIDTH / 2 - 35);

    mTitleLabel = new Label(mWindow);
    mTitleLabel->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    mTitleLabel->SetTextColor(VX::RenderColor(250, 250, 250, 255));
    mTitleLabel->SetColor(VX::RenderColor(0, 0, 0, 0));
    mTitleLabel->SetAlignment(0);
    mTitleLabel->SetText("TopGenerator v1.0");
    mTitleLabel->SetSize(mTitleLabel->GetTextWidth() + 4, gEditorStyle.fontSize + 4);
    mWindow->SetChildPosition(mTitleLabel, kMargin, 5, -10);

    for (const Caption& caption : kCaptions)
        mLabels.push_back(MakeLabel(mWindow, caption.mText, VX::RenderColor(200, 200, 200, 255), kMargin, caption.mY));

    for (int row = 0; row < NUM_LISTS; ++row)
        mLists[size_t(row)] = MakeList(row, kCaptions[row].mY);
    for (int value = 0; value < 20; ++value)
        mLists[ROW_SHOP_WALL]->AddItem(Format(kShopWallStyles[value / 5], value), value);
    const TopGenerator* generator = gTileEngine ? gTileEngine->GetTopGenerator() : nullptr;
    // The record's number becomes the item's value, so gaps in the numbering shift nothing.
    // Without a generator the loop does not run and the wall, roof and window lists offer just
    // "None".
    for (int id = 0; generator != nullptr && id <= TopGenerator::MAX_RECORD; ++id)
    {
        const TopGenerator::WallRecord* wall = generator->GetWall(id);
        if (wall != nullptr && !wall->mFileName.empty())
            mLists[ROW_TOP_WALL]->AddItem("  " + SecondLastWord(wall->mFileName), id);
        const TopGenerator::RoofRecord* roof = generator->GetRoof(id);
        if (roof != nullptr && !roof->mFileName.empty())
            mLists[ROW_ROOF]->AddItem("  " + SecondLastWord(roof->mFileName), id);
        const std::string* windows = generator->GetWindows(id);
        if (windows != nullptr && !windows->empty())
            mLists[ROW_WINDOWS]->AddItem("  " + SecondLastWord(*windows), id);
    }
    const char* const sides[4] = {"  Front", "  Left", "  Right", "  Back"};
    // The names have to keep the order of the side values, which index them from 1. Apply also
    // relies on these values matching the slots 1 to 4, as it passes a slot's number as its side.
    for (int side = SIDE_FRONT; side <= SIDE_BACK; ++side)
        mLists[ROW_STAIR]->AddItem(sides[side - 1], side);
    for (int id = kFirstPiece; id < kEndPiece; ++id)
    {
        // A single pass over the catalogue fills all five misc lists, so a piece can be chosen for
        // the front, a side, the back or the corner alike.
        const TileObjectDef* definition = TileObjectCatalog::FindDefinition(id);
        if (definition == nullptr || definition->mFileName.empty())
            continue;
        const std::string text = "  " + SecondLastWord(definition->mFileName);
        for (int row = ROW_MISC_FRONT; row <= ROW_MISC_CORNER; ++row)
            mLists[size_t(row)]->AddItem(text, id);
    }
    for (DropDownList* list : mLists)
        list->SelectIndex(0);
    // The remembered values started at 0 while "None" is -1. Unless they are read back here, the
    // first Poll would take the difference for a user's choice and apply it.
    for (int row = 0; row < NUM_LISTS; ++row)
        SelectedValue(mLists[size_t(row)], mShownValues[size_t(row)]);

    std::vector<std::string> steps;
    // The blanks only indent the text; atoi skips them when Apply turns "  3" back into 3.
    for (int step = 0; step < kSteps; ++step)
        steps.push_back(Format("  %d", step));
    for (int index = 0; index < NUM_SLIDERS; ++index)
    {
        LabeledSlider* slider = new LabeledSlider(mWindow);
        slider->Setup(kSliderWidth, gEditorStyle.fontSize, 10, steps, gEditorStyle.fontName, gEditorStyle.fontSize);
        slider->SetValue(0);
        mWindow->SetChildPosition(slider, kControlX, kCaptions[NUM_LISTS + index].mY, index - 20);
        mSliders[size_t(index)] = slider;
        mShownSliderTexts[size_t(index)] = slider->GetText();
    }
}

void TopSettingsWindow::Destroy()
{
    // The root container must not keep its focus on a window that is about to be freed.
    if (mWindow != nullptr && gRootContainer != nullptr && gRootContainer->GetFocus() == mWindow)
        gRootContainer->SetFocus(nullptr);
    // The window's children first: a container leaves them to whoever made them.
    delete mFrame;
    delete mInnerArea;
    delete mTitleBar;
    delete mTitleLabel;
    delete mClearButton;
    delete mDefaultButton;
    for (Label* label : mLabels)
        delete label;
    for (DropDownList* list : mLists)
        delete list;
    for (LabeledSlider* slider : mSliders)
        delete slider;
    delete mWindow;
    // Cleared so that a second Destroy, from Init or the destructor, frees nothing twice.
    mFrame = mInnerArea = mTitleBar = nullptr;
    mTitleLabel = nullptr;
    mClearButton = mDefaultButton = nullptr;
    mWindow = nullptr;
    mLabels.clear();
    // Empty vectors fail the size tests in ShowForCell, Poll and Apply, which then do nothing
    // until the next Init.
    mLists.clear();
    mSliders.clear();
    mShownValues.clear();
    mShownSliderTexts.clear();
}

void TopSettingsWindow::Show(bool show)
{
    if (mWindow != nullptr)
        mWindow->SetVisible(show);
}

bool TopSettingsWindow::IsShown() const
{
    return mWindow != nullptr && mWindow->IsVisible();
}

void TopSettingsWindow::ShowForCell(const VX::Vec2i& pos)
{
    const EditorMapCell* cell = gEditorMapGrid.GetCell(pos);
    if (cell == nullptr || mLists.size() != NUM_LISTS || mSliders.size() != NUM_SLIDERS)
        return;
    ++mShowCount;
    for (int row = 0; row < NUM_LISTS; ++row)
        SelectValue(mLists[size_t(row)], CellSetting(*cell, row));
    // A count of -1, not set yet, shows as 0, the slider's lowest step.
    mSliders[0]->SetValue(cell->mWallCount == -1 ? 0 : cell->mWallCount);
    mSliders[1]->SetValue(cell->mStairCount == -1 ? 0 : cell->mStairCount);
    // Read back from the lists, not copied from the cell: a value that no item carries leaves its
    // list unchanged, and remembering the cell's value would make Poll report a change nobody
    // made.
    for (int row = 0; row < NUM_LISTS; ++row)
        SelectedValue(mLists[size_t(row)], mShownValues[size_t(row)]);
    for (int index = 0; index < NUM_SLIDERS; ++index)
        mShownSliderTexts[size_t(index)] = mSliders[size_t(index)]->GetText();
}

void TopSettingsWindow::Poll()
{
    if (!IsShown() || mLists.size() != NUM_LISTS || mSliders.size() != NUM_SLIDERS)
        return;
    bool changed = false;
    // Stops at the first difference. That is enough, since Apply reads all the controls and its
    // ShowForCell remembers them all again.
    for (int row = 0; row < NUM_LISTS && !changed; ++row)
    {
        int value = -1;
        SelectedValue(mLists[size_t(row)], value);
        if (value != mShownValues[size_t(row)])
        {
            mShownValues[size_t(row)] = value;
            changed = true;
        }
    }
    for (int index = 0; index < NUM_SLIDERS && !changed; ++index)
    {
        const std::string text = mSliders[size_t(index)]->GetText();
        if (text != mShownSliderTexts[size_t(index)])
        {
            mShownSliderTexts[size_t(index)] = text;
            changed = true;
        }
    }
    if (changed)
        Apply();
}

// Works out where a piece stands relative to its building and how it is turned, from the
// building's size and the side. The height is the definition's top offset on each side.
void TopSettingsWindow::PiecePlacement(const EditorMapCell& cell, int side, float& x, float& y, float& z,
                                       float& angle)
{
    const TileObjectDef* definition = TileObjectCatalog::FindDefinition(cell.mBuildingObject);
    // Sizes count in steps of 5: a width of 3 gives w = 15, which puts a piece on the right at x =
    // 12.5. A building without a definition counts as size 0.
    const float w = definition ? float(definition->mShopSizeWidth) * 5.0f : 0.0f;
    const float d = definition ? float(definition->mShopSizeHeight) * 5.0f : 0.0f;
    y = definition ? definition->mTopOffset : 0.0f;
    switch (side)
    {
    case SIDE_FRONT: x = 2.5f, z = d - 2.5f, angle = 0.0f; break;
    case SIDE_LEFT: x = -2.5f, z = 2.5f, angle = -kPi / 2.0f; break;
    case SIDE_RIGHT: x = w - 2.5f, z = 2.5f, angle = kPi / 2.0f; break;
    case SIDE_BACK: x = 2.5f, z = -2.5f, angle = kPi; break;
    // The corner, for which Apply passes slot 5 as the side. With w = 15 and d = 10, shape 1 puts
    // it at x = 10, z = 5, turned by a positive eighth of a circle; other shapes put it at x = 0,
    // z = 5, turned the other way.
    default:
        if (definition != nullptr && definition->mShopShape == 1)
            x = w - 5.0f, z = d - 5.0f, angle = kPi / 4.0f;
        else
            x = 0.0f, z = d - 5.0f, angle = -kPi / 4.0f;
        break;
    }
}

// Slot and side are separate because the stair keeps slot 0 on whichever side it stands, while
// slots 1 to 5 pass their own number for both.
void TopSettingsWindow::PlaceSlot(EditorMapCell& cell, int slot, int object, int side)
{
    float x = 0.0f, y = 0.0f, z = 0.0f, angle = 0.0f;
    PiecePlacement(cell, side, x, y, z, angle);
    cell.SetSlot(object, x, y, z, angle, slot);
}

void TopSettingsWindow::Apply()
{
    // The target is the cell picked now, not the one ShowForCell last got.
    EditorMapCell* cell = TopCell();
    if (cell == nullptr || mLists.size() != NUM_LISTS || mSliders.size() != NUM_SLIDERS)
        return;
    int values[NUM_LISTS];
    bool allSelected = true;
    for (int row = 0; row < NUM_LISTS; ++row)
    {
        values[row] = -1;
        if (!SelectedValue(mLists[size_t(row)], values[row]))
        {
            // Set again in case the failed call wrote to it. A row without a selection counts as
            // "None", and the other rows are still applied.
            values[row] = -1;
            allSelected = false;
        }
    }
    if (!allSelected)
        VX::System::CPrint("topinfo is not ok");
    const int wallCount = std::atoi(mSliders[0]->GetText().c_str());
    const int stairCount = std::atoi(mSliders[1]->GetText().c_str());

    cell->mShopWall = values[ROW_SHOP_WALL];
    cell->mTopWall = values[ROW_TOP_WALL];
    cell->mRoof = values[ROW_ROOF];
    cell->mWindows = values[ROW_WINDOWS];
    cell->mFireStair = values[ROW_STAIR];
    cell->mWallCount = wallCount;
    cell->mStairCount = stairCount;

    const int side = values[ROW_STAIR];
    // A stair needs both a side and a count other than 0. A new count on the same side does not
    // place it again: the count already went into the cell above.
    if (side != -1 && stairCount != 0)
    {
        if (stairCount > 0 && side != mLastStairSide)
        {
            mLastStairSide = side;
            PlaceSlot(*cell, 0, -1, side);
        }
    }
    else
    {
        cell->ClearSlot(0);
        // Forgotten so that choosing the same side again later places the stair anew.
        mLastStairSide = -1;
    }

    // Null when the tile is no building; each chosen piece below is then placed from the start.
    BuildingTile* tile = gTileEngine ? dynamic_cast<BuildingTile*>(gTileEngine->GetTile(cell->mGridPos)) : nullptr;
    for (int slot = 1; slot <= 5; ++slot)
    {
        const int v = values[RowOfSlot(slot)];
        int& last = mLastPieces[slot - 1];
        const TopPiece* piece = tile ? tile->GetTopPiece(slot) : nullptr;
        if (v == -1)
        {
            cell->ClearSlot(slot);
        }
        else if (piece == nullptr || piece->mId < 0)
        {
            // The slot holds no piece yet, so it needs a position and an angle along with the
            // object.
            last = v;
            PlaceSlot(*cell, slot, v, slot);
        }
        else if (v != last)
        {
            // A piece stands here already, so its object is exchanged without working out a new
            // placement.
            last = v;
            cell->SetSlotObject(slot, v);
        }
    }

    const VX::Vec2i pos = cell->mGridPos;
    cell->Apply(false);
    // Looked up again after the cell was applied, so that the top is generated on the tile now at
    // this position and not through the earlier pointer.
    tile = gTileEngine ? dynamic_cast<BuildingTile*>(gTileEngine->GetTile(pos)) : nullptr;
    // Without a building tile GenerateTop is not called, and the status reports a failure.
    const bool built = tile != nullptr && gTileEngine->GenerateTop(tile, false);
    ShowStatus(built ? "New top generated." : "Could not generate top");
    ShowForCell(pos);
}

void TopSettingsWindow::OnButtonClick(Button* button, void* userData)
{
    EditorButtonReleased(button);
    TopSettingsWindow* window = static_cast<TopSettingsWindow*>(userData);
    EditorMapCell* cell = TopCell();
    // Both buttons work on the picked cell, so without a picked building a click changes nothing.
    if (window == nullptr || cell == nullptr)
        return;
    const VX::Vec2i pos = cell->mGridPos;
    if (button == window->mClearButton)
        cell->ClearTop();
    else if (button == window->mDefaultButton)
        cell->GenerateTop(true, 0, -1);
    // Shows what the button left in the cell and remembers it, so that Poll does not mistake the
    // new list values for a user's choice and apply them over the result.
    window->ShowForCell(pos);
}
