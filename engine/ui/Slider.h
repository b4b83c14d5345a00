#pragma once

#include "engine/ui/Container.h"

class Button;
class SliderDragWidget;

// Receives the step the slider stands at.
typedef void (*SliderCallback)(int step, void* userData);

// A horizontal track with a thumb that snaps to a fixed number of steps; it is
// dragged with the mouse or stepped by presses on the track. The slider owns
// its track and thumb.
class Slider : public Container
{
public:
    explicit Slider(Container* parent);
    ~Slider() override;

    void OnMouseDown(int button, int x, int y) override;

    void Setup(int width, int height, int thumbWidth, int steps, bool continuous);
    int GetStep();
    // Places the thumb without clamping and without calling back.
    void SetStep(int step);
    void SetCallback(SliderCallback callback, void* userData);
    // Off shows the thumb red in the middle of the track.
    void SetOnState(bool on);
    void SetThumbColor(VX::RenderColor color);
    void SetTrackColor(VX::RenderColor color);
    // x in the slider's own pixels; moves the thumb without snapping.
    void DragTo(int x);

    float GetStepWidth() const { return mStepWidth; }
    int GetSteps() const { return mSteps; }
    VX::Widget* GetTrack() const { return mTrack; }
    Button* GetThumb() const { return mThumb; }
    SliderDragWidget* GetDragWidget() const { return mDragWidget; }

private:
    friend class SliderDragWidget;

    // The step a thumb x snaps to.
    int StepForX(int x) const;
    int GetThumbX();
    int GetThumbWidth() const;
    // Puts the thumb on the step nearest to its present x.
    void Snap();
    void ReportStep();
    void EndDrag();

    VX::Widget* mTrack;
    Button* mThumb;
    SliderCallback mCallback;
    void* mCallbackUserData;
    bool mContinuous;
    int mSteps;
    float mStepWidth;
    int mDragOffset;
    SliderDragWidget* mDragWidget;
};
