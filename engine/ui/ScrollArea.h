#pragma once

#include "engine/ui/Container.h"

// A container that shows only a window (the view) of its content and scrolls
// by moving itself up inside its parent. Its own size is the whole content's;
// its subtree is drawn through a viewport and a projection limited to the view.
class ScrollArea : public Container
{
public:
    explicit ScrollArea(Container* parent);

    int GetKind() override;
    void Draw(int x, int y) override;
    bool HitTest(int x, int y) override;
    void OnMouseMove(int x, int y) override;

    void SetViewSize(int width, int height);
    void GetViewSize(int* width, int* height) const;
    // Takes the present place in the parent as the unscrolled origin; call it
    // once the area is placed.
    void ResetScroll();
    // 0 shows the top of the content, 1 its bottom; not clamped.
    void SetScrollPosition(float f);
    float GetScrollPosition() const { return mScrollFraction; }
    int GetScrollOffset() const { return mScrollOffset; }

private:
    // Inside the band of the content that the view shows.
    bool InView(int x, int y) const;

    int mViewWidth;
    int mViewHeight;
    float mScrollFraction;
    int mViewLeft;
    int mViewTop;
    int mOriginX;
    int mCurrentY;
    int mOriginZ;
    int mOriginY;
    int mScrollOffset;
};
