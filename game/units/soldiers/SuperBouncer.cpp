#include "game/units/soldiers/SuperBouncer.h"

SuperBouncer::SuperBouncer()
{
    Type = SUPERBOUNCER;
    InitType();
}
