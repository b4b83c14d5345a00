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

private:
    Character* mOwner;
};
