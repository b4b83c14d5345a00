#include "game/units/soldiers/FakeCop.h"

FakeCop::FakeCop() : Soldier(FAKECOP)
{
    Type = FAKECOP;
    // Its own looks, whatever it was given.
    VisualType = FAKECOP;
    InitType();
}
