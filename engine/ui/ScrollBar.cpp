/*
 * Keeps a position from 0 to 1 and shows it as the place of a thumb along a track. Arrow clicks,
 * track presses and drags all end in SetPosition, which clamps, moves the thumb and reports to the
 * callback. The setters for track length and offset only store their numbers, so set the size and
 * track first, then the thumb size, then the position. During a drag a separate widget on the root
 * receives the mouse and calls DragTo.
 */
#include "engine/ui/ScrollBar.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollBarDragWidget.h"

namespace
{
float Clamp01(float f) { return std::min(1.0f, std::max(0.0f, f)); }
} // namespace

ScrollBar::ScrollBar(Container* parent)
    : Container(parent, true), mTrack(nullptr), mUpButton(nullptr), mDownButton(nullptr), mThumb(nullptr),
      mCallback(nullptr), mCallbackUserData(nullptr), mThumbSize(1.0f), mTrackOffset(0), mPosition(0.0f),
      mTrackLength(0), mDragOffset(0), mDragWidget(nullptr)
{
    // The arrows go in before the track so that, at the same depth, they are
    // drawn over it and take the releases that click them.
    mUpButton = new Button(this);
    mDownButton = new Button(this);
    mTrack = new VX::Widget(this);
    mThumb = new Button(this);
    mUpButton->SetCallback(&ScrollBar::OnUpClicked, this);
    mDownButton->SetCallback(&ScrollBar::OnDownClicked, this);
    PlaceThumb();
}

ScrollBar::~ScrollBar()
{
    // A bar that goes during a drag takes its drag widget (and the capture) along.
    delete mDragWidget;
    delete mThumb;
    delete mTrack;
    delete mDownButton;
    delete mUpButton;
}

void ScrollBar::SetSize(int width, int height)
{
    mWidth = width;
    mHeight = height;
    mRelativeSize = false;
    mTrack->SetSize(width, height);
    UpdateSize();
}

void ScrollBar::SetCallback(ScrollBarCallback callback, void* userData)
{
    mCallback = callback;
    mCallbackUserData = userData;
}

int ScrollBar::GetThumbHeight() const
{
    int w = 0;
    int h = 0;
    mThumb->GetSize(&w, &h);
    return h;
}

void ScrollBar::SetThumbSize(float f)
{
    mThumbSize = Clamp01(f);
    // Uses the present width and track length, and leaves the thumb's place to the next
    // SetPosition.
    mThumb->SetSize(mWidth, int(float(mTrackLength) * mThumbSize));
    if (mThumbSize < 1.0f)
        Enable();
    else
        Disable();
}

void ScrollBar::PlaceThumb()
{
    // The thumb's top can only move over what it leaves free: a track of 200 with a thumb of 40
    // has 160 of travel, so position 0.25 puts it 40 below the track's start.
    const int travel = mTrackLength - GetThumbHeight();
    SetChildPosition(mThumb, 0, mTrackOffset + int(float(travel) * mPosition), -1);
}

void ScrollBar::ReportPosition()
{
    // A disabled bar still moves its thumb but does not call back.
    if (mEnabled && mCallback)
        mCallback(mPosition, mCallbackUserData);
}

void ScrollBar::SetPosition(float p)
{
    mPosition = Clamp01(p);
    PlaceThumb();
    ReportPosition();
}

void ScrollBar::OnUpClicked(Button*, void* userData)
{
    ScrollBar* bar = static_cast<ScrollBar*>(userData);
    // One click moves by the thumb's share of the track; SetPosition stops it at the ends.
    bar->SetPosition(bar->mPosition - bar->mThumbSize);
}

void ScrollBar::OnDownClicked(Button*, void* userData)
{
    ScrollBar* bar = static_cast<ScrollBar*>(userData);
    bar->SetPosition(bar->mPosition + bar->mThumbSize);
}

float ScrollBar::PositionForThumbTop(int y) const
{
    // A thumb as long as its track (or a bar not yet laid out) has no travel.
    const int travel = mTrackLength - GetThumbHeight();
    if (travel <= 0)
        return 0.0f;
    return Clamp01(float(y) / float(travel));
}

void ScrollBar::DragTo(int screenY, int barTop)
{
    // With the bar's top at 100, a grab 5 into the thumb and a track offset of 16, a mouse at 161
    // means a thumb top of 40 within the track.
    SetPosition(PositionForThumbTop(screenY - barTop - mDragOffset - mTrackOffset));
}

void ScrollBar::OnMouseDown(int button, int x, int y)
{
    int cx = 0;
    int cy = 0;
    // The arrows are tried before the thumb and the track, so a press on one never moves the bar
    // by itself.
    Button* arrows[2] = {mUpButton, mDownButton};
    for (Button* arrow : arrows)
    {
        GetChildPosition(arrow, &cx, &cy);
        if (arrow->IsVisible() && arrow->HitTest(x - cx, y - cy))
        {
            arrow->OnMouseDown(button, x - cx, y - cy);
            return;
        }
    }

    GetChildPosition(mThumb, &cx, &cy);
    if (mThumb->HitTest(x - cx, y - cy))
    {
        if (!gRootContainer || mDragWidget)
            return;
        mDragOffset = y - cy;
        const int mouseY = gInput ? int(gInput->mMouseY) : y;
        // Screen y less the bar's own y is the bar's top on screen, which turns later screen
        // positions back into the bar's.
        mDragWidget = new ScrollBarDragWidget(this, mouseY - y);
        gRootContainer->SetChildPosition(mDragWidget, 0, 0, 0);
        mDragWidget->SetRelativeSize(1.0f, 1.0f);
        gRootContainer->SetCapture(mDragWidget);
        return;
    }

    // A press on the bare track centres the thumb on the mouse, as far as the ends allow.
    SetPosition(PositionForThumbTop(y - GetThumbHeight() / 2 - mTrackOffset));
}
