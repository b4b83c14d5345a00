#pragma once

#include "engine/ui/Widget.h"

class ScrollBar;

// Covers the whole screen and holds the root's mouse capture while a scroll
// bar's thumb is dragged; it draws nothing and goes away on the release.
class ScrollBarDragWidget : public VX::Widget
{
public:
    ScrollBarDragWidget(ScrollBar* scrollBar, int barTop);
    ~ScrollBarDragWidget() override;

    void Draw(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;

    int GetBarTop() const { return mBarTop; }

private:
    ScrollBar* mScrollBar;
    int mBarTop;
};
