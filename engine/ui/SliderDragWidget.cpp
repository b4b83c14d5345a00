/*
 * Turns screen mouse positions into the slider's own during a thumb drag, and on release deletes
 * itself before the slider settles on a step.
 */
#include "engine/ui/SliderDragWidget.h"

#include "engine/ui/Container.h"
#include "engine/ui/Slider.h"

SliderDragWidget::SliderDragWidget(Slider* slider, int sliderLeft)
    : VX::Widget(gRootContainer), mSlider(slider), mSliderLeft(sliderLeft)
{
}

SliderDragWidget::~SliderDragWidget()
{
    if (gRootContainer && gRootContainer->GetCapture() == this)
        gRootContainer->SetCapture(nullptr);
    if (mSlider && mSlider->mDragWidget == this)
        mSlider->mDragWidget = nullptr;
}

void SliderDragWidget::Draw(int, int) {}

void SliderDragWidget::OnMouseMove(int x, int)
{
    if (mSlider)
        mSlider->DragTo(x - mSliderLeft);
}

void SliderDragWidget::OnMouseUp(int, int, int)
{
    Slider* slider = mSlider;
    if (slider)
        slider->mDragOffset = 0;
    // The slider's pointer was copied because no member may be touched after this. Deleting first
    // also means that the callback EndDrag makes finds the drag over and the capture released.
    delete this;
    if (slider)
        slider->EndDrag();
}
