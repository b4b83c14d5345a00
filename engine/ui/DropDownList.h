#pragma once

#include "engine/ui/ListBox.h"

// A list box that shows one row while closed and opens to several rows when it
// takes the focus; unless told to keep its position it opens upward over the
// closed row. A first click opens it, the second picks a row and closes it.
class DropDownList : public ListBox
{
public:
    enum EState
    {
        STATE_CLOSED = 0,
        STATE_OPENING = 1,
        STATE_OPEN = 2,
    };

    DropDownList(Container* parent, bool keepPosition);

    bool TakeFocus() override;
    void LoseFocus() override;
    void OnMouseUp(int button, int x, int y) override;

    void SetOpenRows(int rows);
    int GetOpenRows() const { return mOpenRows; }
    int GetState() const { return mState; }
    bool IsShifted() const { return mShifted; }

private:
    void MoveBy(int dy);

    int mOpenRows;
    int mState;
    bool mKeepPosition;
    bool mShifted;
    // How far the list moved up to open, so that closing puts it back exactly
    // even when its items changed while it was open.
    int mShiftAmount;
};
