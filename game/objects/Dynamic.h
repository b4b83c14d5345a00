#pragma once

// A dynamic object: projectiles, explosions, particle systems, notifications.
// The world keeps each in a slot of one of its two vectors (lockstep or eye only).
class Dynamic
{
public:
    Dynamic() = default;
    virtual ~Dynamic() = default;

    virtual void Update() {}
    // True once the object has done its work; the world then deletes it.
    virtual bool IsFinished() const { return false; }
    // Queues the object for drawing; the kinds of dynamic objects draw themselves.
    virtual void Render() {}

    int mSlot = -1;
};
