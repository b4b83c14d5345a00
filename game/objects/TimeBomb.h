#pragma once

#include "game/objects/Dynamic.h"

class TimeBombItem;

// A bomb a bomber plants in a building; the dynamite that shows it is a
// TimeBombItem in the world's items. It is a lockstep object: it ends alike
// on every machine.
class TimeBomb : public Dynamic
{
    TW_DECLARE_SERIAL(TimeBomb)

public:
    TimeBomb() = default;
    ~TimeBomb() override = default;

    bool IsFinished() const override { return mFinished; }
    // Ends the bomb early; the world deletes it after its next step.
    void Finish() { mFinished = true; }

    // The item that shows the bomb; the world's items own it.
    TimeBombItem* mItem = nullptr;
    bool mFinished = false;
};
