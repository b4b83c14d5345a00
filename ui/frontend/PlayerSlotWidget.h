#pragma once

#include "engine/ui/DropDownList.h"

// One of the three drop-down lists of a game-setup row (team, kind, hero). It
// draws a grey frame around itself, lights the item under the pointer and,
// when it closes with the pointer over it, reports the chosen item's value to
// the setup screen: value / 10 is the list's category (1 team, 2 kind,
// 3 hero), value % 10 the choice.
class PlayerSlotWidget : public DropDownList
{
public:
    PlayerSlotWidget(Container* parent, VX::RenderColor background, VX::RenderColor frame, int row);
    ~PlayerSlotWidget() override;

    void Draw(int x, int y) override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    void LoseFocus() override;

    int GetRow() const { return mRow; }
    int GetPointerY() const { return mPointerY; }

private:
    VX::RenderColor mFrameColour;
    VX::RenderColor mBackgroundColour;
    VX::Widget* mFrame;
    int mPointerY;
    int mRow;
};
