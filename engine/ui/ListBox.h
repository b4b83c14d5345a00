#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

class Font;
class ListBoxItem;

// A column of text rows in one font with a selected row that pulses while the
// list has the focus. Its height follows the number of rows it shows.
class ListBox : public VX::Widget
{
public:
    typedef std::vector<std::unique_ptr<ListBoxItem>> ItemList;

    explicit ListBox(Container* parent);
    ~ListBox() override;

    void Draw(int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    bool TakeFocus() override;
    void LoseFocus() override;

    // Returns the new item's id; ids are unique across every list of the program.
    int AddItem(const std::string& text, int value);
    void Clear();
    void SetFont(const std::string& name, int size, int outlineWidth, const VX::RenderColor& outlineColour);
    Font* GetFont() const { return mFont; }
    // The colour of the rows.
    void SetTextColor(const VX::RenderColor& color) { mItemColor = color; }
    void SetVisibleRows(int rows);
    int GetVisibleRows() const { return mVisibleRows; }
    void SetTopRow(int row) { mTopRow = row; }
    int GetTopRow() const { return mTopRow; }
    ItemList::const_iterator FindItem(int id) const;
    ItemList::const_iterator End() const { return mItems.end(); }
    bool GetSelectedText(std::string& text, int& value) const;
    // -1 without a selection.
    int GetSelectedId() const { return mSelectedId; }
    int GetSelectedIndex() const;
    void SelectIndex(int index);
    void SelectByValue(int value);
    void GetDisplaySize(int* width, int* height) const;
    int GetItemCount() const { return int(mItems.size()); }
    const ItemList& GetItems() const { return mItems; }
    bool IsFocused() const { return mFocused; }
    // The font's line height (scaled) plus a small gap; 0 without a font.
    int GetRowHeight() const;

protected:
    // Rows shown times the row height; only with a font.
    void FitHeight();

    ItemList mItems;
    VX::RenderColor mItemColor;
    int mTopRow;
    int mSelectedId;
    int mVisibleRows;
    Font* mFont;
    bool mFocused;

private:
    static int sNextItemId;
};
