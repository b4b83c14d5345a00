#pragma once

#include "engine/ui/Container.h"

class Button;
class ScrollBarDragWidget;

// Receives the bar's position, 0 at the top to 1 at the bottom.
typedef void (*ScrollBarCallback)(float position, void* userData);

// A vertical bar with a thumb whose size and position are fractions of its
// track, two arrow buttons, paging by a press on the track and thumb dragging.
// The parts are public so that screens can size, place and dress them; the bar
// owns and deletes them.
class ScrollBar : public Container
{
public:
    explicit ScrollBar(Container* parent);
    ~ScrollBar() override;

    void SetSize(int width, int height) override;
    void OnMouseDown(int button, int x, int y) override;

    // Clamped to 0..1; a thumb that fills its track disables the bar.
    void SetThumbSize(float f);
    // Clamped to 0..1; places the thumb and reports the position.
    void SetPosition(float p);
    void SetTrackLength(int length) { mTrackLength = length; }
    void SetTrackOffset(int offset) { mTrackOffset = offset; }
    void SetCallback(ScrollBarCallback callback, void* userData);

    float GetPosition() const { return mPosition; }
    float GetThumbSize() const { return mThumbSize; }
    int GetTrackLength() const { return mTrackLength; }
    int GetTrackOffset() const { return mTrackOffset; }
    ScrollBarDragWidget* GetDragWidget() const { return mDragWidget; }

    VX::Widget* mTrack;
    Button* mUpButton;
    Button* mDownButton;
    Button* mThumb;

private:
    friend class ScrollBarDragWidget;

    static void OnUpClicked(Button* button, void* userData);
    static void OnDownClicked(Button* button, void* userData);
    void PlaceThumb();
    void ReportPosition();
    int GetThumbHeight() const;
    // The position a thumb top at y (in the track's travel) stands for.
    float PositionForThumbTop(int y) const;
    void DragTo(int screenY, int barTop);

    ScrollBarCallback mCallback;
    void* mCallbackUserData;
    float mThumbSize;
    int mTrackOffset;
    float mPosition;
    int mTrackLength;
    int mDragOffset;
    ScrollBarDragWidget* mDragWidget;
};
