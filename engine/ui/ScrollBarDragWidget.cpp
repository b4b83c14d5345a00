/*
 * Passes mouse moves to the scroll bar during a thumb drag and ends the drag by deleting itself,
 * so it must be created with new.
 */
#include "engine/ui/ScrollBarDragWidget.h"

#include "engine/ui/Container.h"
#include "engine/ui/ScrollBar.h"

ScrollBarDragWidget::ScrollBarDragWidget(ScrollBar* scrollBar, int barTop)
    : VX::Widget(gRootContainer), mScrollBar(scrollBar), mBarTop(barTop)
{
}

ScrollBarDragWidget::~ScrollBarDragWidget()
{
    if (gRootContainer && gRootContainer->GetCapture() == this)
        gRootContainer->SetCapture(nullptr);
    // Clearing the bar's pointer lets the next drag start and keeps the bar's destructor from
    // deleting this twice.
    if (mScrollBar && mScrollBar->mDragWidget == this)
        mScrollBar->mDragWidget = nullptr;
}

void ScrollBarDragWidget::Draw(int, int) {}

void ScrollBarDragWidget::OnMouseMove(int, int y)
{
    if (mScrollBar)
        mScrollBar->DragTo(y, mBarTop);
}

void ScrollBarDragWidget::OnMouseUp(int, int, int)
{
    if (mScrollBar)
        mScrollBar->mDragOffset = 0;
    delete this;
}
