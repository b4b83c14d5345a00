/*
 * Lets the user pick one of a number of steps by moving a thumb along a track. The step is not
 * stored: GetStep works it out from the thumb's x, so moving the thumb changes the answer. Setup
 * fixes the spacing that StepForX and SetStep rely on and must come before them. Track presses
 * snap and report at once, while drags move freely through DragTo and snap in EndDrag.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/ui/Button.h"
#include "engine/ui/SliderDragWidget.h"

Slider::Slider(Container* parent)
    : Container(parent, true), mTrack(nullptr), mThumb(nullptr), mCallback(nullptr), mCallbackUserData(nullptr),
      mContinuous(false), mSteps(0), mStepWidth(0.0f), mDragOffset(0), mDragWidget(nullptr)
{
    mTrack = new VX::Widget(this);
    mThumb = new Button(this);
    SetChildPosition(mThumb, 0, 0, -1);
    mThumb->SetColor(VX::RenderColor(0, 255, 0, 255));
}

Slider::~Slider()
{
    // A slider that goes during a drag takes its drag widget (and the capture) along.
    delete mDragWidget;
    delete mThumb;
    delete mTrack;
}

void Slider::SetCallback(SliderCallback callback, void* userData)
{
    mCallback = callback;
    mCallbackUserData = userData;
}

int Slider::GetThumbWidth() const
{
    int w = 0;
    int h = 0;
    mThumb->GetSize(&w, &h);
    return w;
}

int Slider::GetThumbX()
{
    int x = 0;
    int y = 0;
    GetChildPosition(mThumb, &x, &y);
    return x;
}

int Slider::StepForX(int x) const
{
    // Before Setup, or with a thumb as wide as the track, there is one place only.
    if (mSteps <= 1 || !(mStepWidth > 0.0f))
        return 0;
    // Rounds to the nearest step: with 20 pixels a step, x 49 gives 2 and x 50 gives 3. The clamp
    // is done in double because converting a value outside int's range is undefined.
    const double step = std::floor(double(x) / double(mStepWidth) + 0.5);
    return int(std::min(std::max(step, 0.0), double(mSteps - 1)));
}

int Slider::GetStep() { return StepForX(GetThumbX()); }

void Slider::SetStep(int step) { SetChildPosition(mThumb, int(float(step) * mStepWidth), 0, 0); }

void Slider::Snap()
{
    const int step = StepForX(GetThumbX());
    SetStep(step);
    // SetStep drops the fraction of a pixel, which rounding makes good from 2 pixels a step
    // upwards. With 0.5 a step, step 1 lands on x 0 and reads back as 0, and the message is
    // printed.
    const int after = GetStep();
    if (after != step)
        VX::System::CPrint("Doh!, before: %d, after: %d", step, after);
}

void Slider::ReportStep()
{
    if (mEnabled && mCallback)
        mCallback(GetStep(), mCallbackUserData);
}

void Slider::Setup(int width, int height, int thumbWidth, int steps, bool continuous)
{
    mWidth = width;
    mHeight = height;
    mRelativeSize = false;
    mTrack->SetSize(width, height);
    UpdateSize();
    mSteps = steps;
    mThumb->SetSize(steps > 1 ? thumbWidth : width, height);
    // The thumb's left edge travels width - thumbWidth: 200 wide with a thumb of 20 and 10 steps
    // gives 20 a step. With one step the thumb fills the track.
    mStepWidth = steps > 1 ? float(width - thumbWidth) / float(steps - 1) : float(width - thumbWidth);
    Snap();
    mContinuous = continuous;
}

void Slider::SetOnState(bool on)
{
    // Switching on changes the colour only; the thumb stays where it is until it is moved.
    if (on)
    {
        mThumb->SetColor(VX::RenderColor(0, 255, 0, 255));
        return;
    }
    mThumb->SetColor(VX::RenderColor(255, 0, 0, 255));
    SetChildPosition(mThumb, (mWidth - GetThumbWidth()) / 2, 0, 0);
}

void Slider::SetThumbColor(VX::RenderColor color) { mThumb->SetColor(color); }
void Slider::SetTrackColor(VX::RenderColor color) { mTrack->SetColor(color); }

void Slider::OnMouseDown(int, int x, int y)
{
    int tx = 0;
    int ty = 0;
    GetChildPosition(mThumb, &tx, &ty);
    if (mThumb->HitTest(x - tx, y - ty))
    {
        if (!gRootContainer || mDragWidget)
            return;
        mDragOffset = x - tx;
        const int mouseX = gInput ? int(gInput->mMouseX) : x;
        mDragWidget = new SliderDragWidget(this, mouseX - x);
        gRootContainer->SetChildPosition(mDragWidget, 0, 0, INT_MAX);
        mDragWidget->SetRelativeSize(1.0f, 1.0f);
        gRootContainer->SetCapture(mDragWidget);
        return;
    }
    const int stride = int(mStepWidth);
    // The stride is cut to whole pixels and Snap makes up the rest: at 22.5 a step, 22 + 22 is 44,
    // which snaps to step 2 at 45. Past an end, Snap brings the thumb back.
    SetChildPosition(mThumb, x < tx + GetThumbWidth() ? tx - stride : tx + stride, 0, 0);
    Snap();
    ReportStep();
}

void Slider::DragTo(int x)
{
    // The inner max keeps the upper limit at 0 when the thumb is wider than the slider.
    const int thumbX = std::min(std::max(x - mDragOffset, 0), std::max(0, mWidth - GetThumbWidth()));
    SetChildPosition(mThumb, thumbX, 0, 0);
    if (mContinuous && mEnabled && mCallback)
        mCallback(StepForX(thumbX), mCallbackUserData);
}

void Slider::EndDrag()
{
    Snap();
    ReportStep();
}
