/*
 * Opens and closes a list by changing its visible rows and, unless it keeps its position, moving
 * it up in its parent. TakeFocus opens it and sets STATE_OPENING; the release that follows only
 * advances to STATE_OPEN, so the click that opened the list picks nothing. The next release goes
 * to ListBox and then closes the list through LoseFocus.
 */
#include "engine/ui/DropDownList.h"

#include <algorithm>

#include "engine/ui/Container.h"

DropDownList::DropDownList(Container* parent, bool keepPosition)
    : ListBox(parent), mOpenRows(5), mState(STATE_CLOSED), mKeepPosition(keepPosition), mShifted(false),
      mShiftAmount(0)
{
    mVisibleRows = 1;
}

void DropDownList::SetOpenRows(int rows)
{
    mOpenRows = rows;
    if (mFocused)
        SetVisibleRows(rows);
}

void DropDownList::MoveBy(int dy)
{
    if (!mParent)
        return;
    int x = 0;
    int y = 0;
    int z = 0;
    mParent->GetChildPositionZ(this, &x, &y, &z);
    mParent->SetChildPosition(this, x, y + dy, z);
}

bool DropDownList::TakeFocus()
{
    if (!mEnabled)
    {
        mFocused = true;
        return false;
    }
    mFocused = true;
    mVisibleRows = mOpenRows;
    mTopRow = std::max(0, mTopRow - mVisibleRows);
    // Taking the focus again while open must not move the list twice.
    if (!mKeepPosition && !mShifted)
    {
        mShifted = true;
        // An empty list has no rows to open over; it must not move down.
        mShiftAmount = GetRowHeight() * std::max(0, std::min(int(mItems.size()), mVisibleRows) - 1);
        MoveBy(-mShiftAmount);
    }
    mState = STATE_OPENING;
    return true;
}

void DropDownList::LoseFocus()
{
    if (!mKeepPosition && mShifted)
    {
        mShifted = false;
        MoveBy(mShiftAmount);
        mShiftAmount = 0;
    }
    SetVisibleRows(1);
    mFocused = false;
    mState = STATE_CLOSED;
}

void DropDownList::OnMouseUp(int button, int x, int y)
{
    if (!mEnabled)
        return;
    // Copied first, so that the steps below follow the state at the release even if the handling
    // changes it.
    const int state = mState;
    if (state == STATE_OPEN)
        ListBox::OnMouseUp(button, x, y);
    GetDisplaySize(&mWidth, &mHeight);
    if (state == STATE_OPEN)
    {
        // The container hands the loss of focus on to us, its focus child.
        if (mParent)
            mParent->LoseFocus();
        else
            LoseFocus();
    }
    else if (state == STATE_OPENING)
        mState = STATE_OPEN;
}
