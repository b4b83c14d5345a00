/*
 * Shows a scrolling list of text rows with one selected, chosen by mouse, by arrow keys or from
 * code. The selection is stored as an item id and turned into an index when needed, and mTopRow is
 * the index of the first row shown. Input mostly changes the selection alone; Draw then scrolls to
 * bring it into view. The box's height follows the number of rows, so methods that change the
 * items, the font or the row count end with FitHeight.
 */
#include "engine/ui/ListBox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Timer.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontManager.h"
#include "engine/ui/ListBoxItem.h"

namespace
{
const int KEY_UP = 0xC8;
const int KEY_DOWN = 0xD0;
} // namespace

// Shared by all list boxes and not reset by Clear, so an old id does not come to mean a newer
// item. Ids start at 0, which leaves -1 free for no selection.
int ListBox::sNextItemId = 0;

ListBox::ListBox(Container* parent)
    : VX::Widget(parent), mItemColor(255, 255, 255, 255), mTopRow(0), mSelectedId(-1), mVisibleRows(5),
      mFont(nullptr), mFocused(false)
{
}

ListBox::~ListBox()
{
    FontManager::ReleaseFont(mFont);
    mFont = nullptr;
}

// The scaled line height plus 3 pixels of spacing. Drawing and click handling both use it, so they
// agree on where a row lies; without a font it is 0.
int ListBox::GetRowHeight() const
{
    if (!mFont)
        return 0;
    return int(FontManager::GetTextScale() * mFont->GetLineHeight()) + 3;
}

void ListBox::GetDisplaySize(int* width, int* height) const
{
    *width = mWidth;
    *height = GetRowHeight() * std::min(int(mItems.size()), mVisibleRows);
}

void ListBox::FitHeight()
{
    if (!mFont)
        return;
    int width = 0;
    GetDisplaySize(&width, &mHeight);
}

int ListBox::AddItem(const std::string& text, int value)
{
    const int id = sNextItemId++;
    mItems.push_back(std::unique_ptr<ListBoxItem>(new ListBoxItem(text, id, value)));
    FitHeight();
    return id;
}

void ListBox::Clear()
{
    mItems.clear();
    mTopRow = 0;
    mSelectedId = -1;
    FitHeight();
}

void ListBox::SetFont(const std::string& name, int size, int outlineWidth, const VX::RenderColor& outlineColour)
{
    Font* font = FontManager::GetFont(name, size, false, false);
    if (!font)
        return;
    // Releasing after the new font is obtained keeps the file loaded when the same font is asked
    // for again.
    FontManager::ReleaseFont(mFont);
    mFont = font;
    mFont->SetOutline(outlineWidth, outlineColour);
    FitHeight();
}

void ListBox::SetVisibleRows(int rows)
{
    mVisibleRows = rows;
    FitHeight();
}

ListBox::ItemList::const_iterator ListBox::FindItem(int id) const
{
    return std::find_if(mItems.begin(), mItems.end(),
                        [id](const std::unique_ptr<ListBoxItem>& item) { return item->id == id; });
}

int ListBox::GetSelectedIndex() const
{
    ItemList::const_iterator it = FindItem(mSelectedId);
    return it == mItems.end() ? -1 : int(it - mItems.begin());
}

bool ListBox::GetSelectedText(std::string& text, int& value) const
{
    ItemList::const_iterator it = FindItem(mSelectedId);
    if (mSelectedId < 0 || it == mItems.end())
        return false;
    text = (*it)->text;
    value = (*it)->value;
    return true;
}

void ListBox::SelectIndex(int index)
{
    if (index < 0 || index >= int(mItems.size()))
        return;
    mSelectedId = mItems[size_t(index)]->id;
}

void ListBox::SelectByValue(int value)
{
    // Searches from the end, so among items with equal values the one added last is selected. If
    // none matches, the selection stays.
    for (ItemList::const_reverse_iterator it = mItems.rbegin(); it != mItems.rend(); ++it)
    {
        if ((*it)->value == value)
        {
            mSelectedId = (*it)->id;
            return;
        }
    }
}

bool ListBox::TakeFocus()
{
    mFocused = true;
    return true;
}

void ListBox::LoseFocus() { mFocused = false; }

void ListBox::OnMouseUp(int, int, int y)
{
    if (!mEnabled)
        return;
    // Cleared first, so a click below the last item leaves nothing selected.
    mSelectedId = -1;
    const int rowHeight = GetRowHeight();
    if (rowHeight <= 0)
        return;
    // With rows 20 pixels high, y 45 is row 2, and with mTopRow 3 that selects item 5. The test
    // above prevents a division by zero when there is no font.
    SelectIndex(y / rowHeight + mTopRow);
}

void ListBox::OnKeyDown(int key, bool, bool, bool)
{
    if (!mEnabled || mItems.empty())
        return;
    const int count = int(mItems.size());
    const int index = GetSelectedIndex();
    if (key == KEY_UP)
    {
        if (index < 0)
            SelectIndex(count - 1);
        else if (index == 0)
        {
            // Going up from the first item wraps to the last. The top row is set one short of the
            // end and Draw adds the final step: 12 items in 5 rows give 6 here and 7 after the
            // next draw.
            SelectIndex(count - 1);
            // A list shorter than its rows has nothing to scroll; a negative top
            // row would shift every click onto the wrong row.
            mTopRow = std::max(0, count - mVisibleRows - 1);
        }
        else
            SelectIndex(index - 1);
    }
    else if (key == KEY_DOWN)
    {
        if (index < 0 || index == count - 1)
            SelectIndex(0);
        else
            SelectIndex(index + 1);
    }
}

void ListBox::Draw(int x, int y)
{
    VX::Widget::Draw(x, y);

    const int selected = GetSelectedIndex();
    if (selected >= 0)
    {
        // Scrolling up jumps straight to the selected row, while scrolling down moves one row per
        // draw. With 5 rows and the top at 0, selecting item 9 takes five draws to settle at 5.
        if (selected < mTopRow)
            mTopRow = selected;
        if (selected >= mTopRow + mVisibleRows)
            ++mTopRow;
    }
    if (!mFont)
        return;

    mFont->BeginText();
    const int rowHeight = GetRowHeight();
    const double t = VX::gTimer ? VX::gTimer->GetTime() : 0.0;
    // Swings between 0.5 and 1 to make the selected row throb while the box has focus; without a
    // timer it stays at 0.75.
    const float pulse = 0.75f + 0.25f * float(std::sin(8.0 * t));
    int k = 0;
    // i walks the items from the top row and k counts the rows drawn, so k gives the vertical
    // position whatever the scroll.
    for (int i = std::max(0, mTopRow); i < int(mItems.size()) && k < mVisibleRows; ++i, ++k)
    {
        const ListBoxItem& item = *mItems[size_t(i)];
        VX::RenderColor colour;
        if (item.id == mSelectedId)
        {
            colour = mItemColor;
            if (mFocused)
                colour = VX::RenderColor(uint8_t(float(mItemColor.r) * pulse), uint8_t(float(mItemColor.g) * pulse),
                                         uint8_t(float(mItemColor.b) * pulse), 255);
        }
        else
            colour = VX::RenderColor(uint8_t(mItemColor.r / 2), uint8_t(mItemColor.g / 2),
                                     uint8_t(mItemColor.b / 2), 255);
        colour.a = 255;
        mFont->DrawText(x, y + k * rowHeight, mFont->ClipText(item.text, mWidth), colour);
    }
    mFont->FlushText();
    FitHeight();
}
