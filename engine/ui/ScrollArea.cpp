/*
 * Shows part of a tall content by moving the whole area up inside its parent and limiting drawing
 * and mouse input to the view. ResetScroll records the unscrolled place, and SetScrollPosition
 * derives each later place from it, so the reset has to come first. Draw and InView both use the
 * resulting mScrollOffset.
 */
#include "engine/ui/ScrollArea.h"

#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"

ScrollArea::ScrollArea(Container* parent)
    : Container(parent, false), mViewWidth(100), mViewHeight(100), mScrollFraction(0.0f), mViewLeft(0),
      mViewTop(0), mOriginX(0), mCurrentY(0), mOriginZ(0), mOriginY(0), mScrollOffset(0)
{
}

int ScrollArea::GetKind() { return VX::WIDGET_KIND_SCROLL_AREA; }

void ScrollArea::SetViewSize(int width, int height)
{
    mViewWidth = width;
    mViewHeight = height;
}

void ScrollArea::GetViewSize(int* width, int* height) const
{
    *width = mViewWidth;
    *height = mViewHeight;
}

void ScrollArea::ResetScroll()
{
    if (mParent)
        mParent->GetChildPositionZ(this, &mOriginX, &mOriginY, &mOriginZ);
    // The view's screen place is taken only here and does not follow later moves of the parent.
    GetAbsolutePosition(&mViewLeft, &mViewTop);
    mCurrentY = mOriginY;
    mScrollFraction = 0.0f;
    mScrollOffset = 0;
    if (mParent)
        mParent->SetChildPosition(this, mOriginX, mOriginY, mOriginZ);
}

void ScrollArea::SetScrollPosition(float f)
{
    mScrollFraction = f;
    // Content 500 high in a view of 100 has 400 to scroll, so 0.5 gives an offset of 200 and puts
    // the area 200 above its origin.
    mScrollOffset = int(float(mHeight - mViewHeight) * f);
    mCurrentY = mOriginY - mScrollOffset;
    if (mParent)
        mParent->SetChildPosition(this, mOriginX, mCurrentY, mOriginZ);
}

bool ScrollArea::InView(int x, int y) const
{
    // The point is relative to the moved area, so the visible band slides down the content: with a
    // view 100 high and an offset of 50, y from 51 to 149 passes.
    return x > 0 && y > mScrollOffset && x < mViewWidth && y < mViewHeight + mScrollOffset;
}

bool ScrollArea::HitTest(int x, int y) { return InView(x, y) && Container::HitTest(x, y); }

void ScrollArea::OnMouseMove(int x, int y)
{
    if (InView(x, y))
        Container::OnMouseMove(x, y);
}

void ScrollArea::Draw(int x, int y)
{
    if (!mVisible || !gRenderer)
        return;
    // An empty view shows nothing, and would make the projection divide by zero.
    if (mViewWidth <= 0 || mViewHeight <= 0)
        return;
    int vw = 0;
    int vh = 0;
    gRenderer->GetSurfaceSize(&vw, &vh);
    if (vw <= 0 || vh <= 0)
        return;
    // The viewport's y is counted from the bottom of the surface, the view's from the top.
    gRenderer->SetViewport(mViewLeft, vh - mViewHeight - mViewTop, mViewWidth, mViewHeight);

    const int mx = mViewWidth / 2 + mViewLeft;
    const int my = mViewHeight / 2 + mViewTop;
    VX::Matrix projection;
    // Children place themselves as if for the whole surface, so this undoes the squeeze into the
    // viewport. On a surface 800 wide, a view 200 wide at 100 has its centre at -0.5; the shift of
    // 0.5 brings that to 0 and the factor 4 spreads the view over the full width.
    projection.Scale(float(vw) / float(mViewWidth), float(vh) / float(mViewHeight), 1.0f);
    projection.Translate(1.0f - 2.0f * float(mx) / float(vw), 2.0f * float(my) / float(vh) - 1.0f, 0.0f);
    gRenderer->SetMatrix(&projection, Renderer::MATRIX_PROJECTION);

    for (ChildList::reverse_iterator it = mChildren.rbegin(); it != mChildren.rend(); ++it)
    {
        VX::Widget* child = it->child;
        if (!child->IsVisible())
            continue;
        int cw = 0;
        int ch = 0;
        child->GetSize(&cw, &ch);
        const int cx = it->x;
        const int cy = it->y;
        if (cx < mWidth && cy < mHeight && cx + cw > 0 && cy + ch > mScrollOffset && cx - cw < mViewWidth &&
            cy - ch < mViewHeight + mScrollOffset)
            child->Draw(x + cx, y + cy);
    }

    // Put the full surface back, or whatever is drawn next would still be confined to this view.
    const VX::Matrix identity;
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_WORLD);
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_PROJECTION);
    gRenderer->SetViewport(0, 0, vw, vh);
}
