#pragma once

#include "engine/render/Vec2f.h"
#include "game/objects/Ballistic.h"

class Character;
class TimeBombItem;

// A bomb a bomber plants in a building. It ticks where it was put, shown by
// its dynamite in the world's items, until its fuse runs out and blows the
// building up; a building that falls before that takes the bomb with it
// unexploded.
class TimeBomb : public Ballistic
{

public:
    // The class registry's bomb: no owner, no item.
    TimeBomb();
    // Lays its dynamite into the world's items at the point.
    TimeBomb(const Character* owner, const VX::Vec2f& groundPosition, float fuseSeconds);
    // Takes its dynamite out of the world when it still shows.
    ~TimeBomb() override;

    bool IsFinished() const override { return mFinished; }
    void Update() override;
    void Detonate() override;
    // Ends the bomb early; the world deletes it after its next step.
    void Finish() { mFinished = true; }


    // The item that shows the bomb; the world's items own it.
    TimeBombItem* mItem;
    bool mFinished;
    bool mInteriorCleared;

private:
    void RemoveItem();
    // Three seconds after the blast: the bodies and the business's staff go,
    // a family's capo and lieutenants stay where they fell.
    void ClearInterior();
};
