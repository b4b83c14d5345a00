#pragma once

#include "engine/ui/Widget.h"

// The game view's input surface: an invisible widget over the whole screen
// behind every other HUD widget, so whatever mouse input no panel takes lands
// here. It draws the rubber band, hands clicks to the local player's
// controller, finds once per frame what lies under the mouse and which
// context action a right click would take there, and routes key presses.
class WorldInputOverlay : public VX::Widget
{
public:
    // Replaces any earlier overlay with a new one in the HUD layer and takes
    // over the key callback.
    static void Init();
    static void Destroy();
    // The key callback: Escape, Return, and the hot keys.
    static bool OnKey(int key);

    // Once per drawn frame.
    void Update();
    // The band's area in pixels of a 1024 x 768 screen.
    long long GetDragArea() const;

    void Draw(int x, int y) override;
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnMouseMove(int x, int y) override;

    bool IsDragging() const { return mDragging; }
    bool IsInputSuspended() const { return mInputSuspended; }

private:
    explicit WorldInputOverlay(Container* parent);
    void UpdateRubberBand();
    void FindContextAction();
    void PickUnderMouse();
    void HoldWalkingCharacter();

    bool mMoved;
    int mMouseX;
    int mMouseY;
    bool mInputSuspended;
    double mLastLeftRelease;
    double mLastRightRelease;
    bool mDragging;
    int mDragStartX;
    int mDragStartY;
    int mDragEndX;
    int mDragEndY;
    // The character last under the pointer: where the pointer stood then,
    // when and how far along the ray he was.
    int mHeldCharacterId = -1;
    int mHeldMouseX = 0;
    int mHeldMouseY = 0;
    double mHeldSince = 0.0;
    float mHeldDistance = -1.0f;
};

extern WorldInputOverlay* gWorldInputOverlay;
