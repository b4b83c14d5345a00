/*
 * Draws a drop-down list with a thin frame, lights the row under the mouse and reports the choice
 * when the list loses the focus. The last mouse height is kept in mPointerY, with -1 for a mouse
 * outside. Draw turns it into the lit row, and LoseFocus reads -1 as nothing chosen.
 */
#include "ui/frontend/PlayerSlotWidget.h"

#include <algorithm>

#include "engine/ui/Font.h"
#include "engine/ui/ListBoxItem.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/MainMenu.h"

PlayerSlotWidget::PlayerSlotWidget(Container* parent, VX::RenderColor background, VX::RenderColor frame, int row)
    : DropDownList(parent, false), mFrameColour(frame), mBackgroundColour(background), mFrame(nullptr),
      mPointerY(-1), mRow(row)
{
    SetColor(mBackgroundColour);
    // Without a parent the frame is in no child list, so Draw paints it by hand and the destructor
    // deletes it.
    mFrame = new VX::Widget(nullptr);
    mFrame->SetColor(mFrameColour);
}

PlayerSlotWidget::~PlayerSlotWidget()
{
    delete mFrame;
}

void PlayerSlotWidget::Draw(int x, int y)
{
    const int rowHeight = GetRowHeight();
    // With rows 20 high, a pointer at 45 gives row 2, counted from the first visible row.
    const int hovered = rowHeight > 0 && mPointerY >= 0 ? mPointerY / rowHeight : -1;

    // One pixel larger on each side and drawn first, so only a border shows around the list.
    mFrame->SetSize(mWidth + 2, mHeight + 2);
    mFrame->Draw(x - 1, y - 1);
    VX::Widget::Draw(x, y);

    const int selected = GetSelectedIndex();
    if (selected >= 0)
    {
        // A selection above the window is jumped to at once; one below it is approached by one row
        // per draw.
        if (selected < mTopRow)
            mTopRow = selected;
        if (selected >= mTopRow + mVisibleRows)
            ++mTopRow;
    }
    if (mFont != nullptr)
    {
        mFont->BeginText();
        int k = 0;
        for (int i = std::max(0, mTopRow); i < GetItemCount() && k < mVisibleRows; ++i, ++k)
        {
            VX::RenderColor colour = mItemColor;
            // Rows away from the pointer are drawn at half brightness: 200 becomes 100.
            if (!(mPointerY >= 0 && k == hovered))
                colour = VX::RenderColor(uint8_t(mItemColor.r / 2), uint8_t(mItemColor.g / 2),
                                         uint8_t(mItemColor.b / 2), 255);
            colour.a = 255;
            mFont->DrawText(x, y + k * rowHeight, mItems[size_t(i)]->text, colour);
        }
        mFont->FlushText();
    }
    SetVisibleRows(mVisibleRows);
}

void PlayerSlotWidget::OnMouseLeave()
{
    mPointerY = -1;
}

void PlayerSlotWidget::OnMouseMove(int, int y)
{
    mPointerY = y;
}

void PlayerSlotWidget::LoseFocus()
{
    // Containers tell every child they pass over that it lost the focus; a
    // closed, hidden list has nothing to report.
    if (GetState() == STATE_CLOSED && !IsVisible())
        return;
    DropDownList::LoseFocus();
    SetVisible(false);
    if (mFont == nullptr || mPointerY == -1)
        return;
    std::string text;
    // Carries two numbers in one: 23 is reported as 2 and 3.
    int value = 0;
    GameSetupScreen* screen = gMainMenu != nullptr ? gMainMenu->GetGameSetupScreen() : nullptr;
    // The choice may rebuild the rows, this list among them: nothing of it is
    // touched afterwards.
    if (GetSelectedText(text, value) && screen != nullptr)
        screen->OnSlotChoice(mRow, value / 10, value % 10);
}
