#pragma once

class Character;

// Moves and turns its character. Only the immediate turn exists so far; the
// smooth turn and the path following come with the steering.
class LocomotionController
{
public:
    explicit LocomotionController(Character* owner);

    // Without smoothing the character faces the angle at once; a smooth turn
    // does the same until the steering turns it gradually.
    void SetTargetAngle(float angle, bool smooth);
    // The distance at which the goal counts as reached.
    void SetArrivalRadius(float radius) { mArrivalRadius = radius; }
    float GetArrivalRadius() const { return mArrivalRadius; }
    // Ends the walk; nothing walks a character yet, so there is nothing to end.
    void Stop() {}

private:
    Character* mOwner;
    float mArrivalRadius = 1.0f;
};
