#include "game/core/CreateStartUnits.h"

#include "engine/core/System.h"

void CreateStartUnits(const char* name, int familyIndex, const VX::Vec2f&, bool, bool)
{
    // The starting characters are read from the unit data, which the game does
    // not load yet. The family then starts with the capo that World::Init gives
    // every family without one.
    VX::System::CPrint("CreateStartUnits(): no starting units for %s (family %d) yet", name != nullptr ? name : "",
                       familyIndex);
}
