#include "game/units/ControllableUnits.h"

#include "game/characters/Character.h"

namespace
{
const int kFewest = 2;
const int kMost = 12;
const float kExperiencePerUnit = 1000.0f;
} // namespace

int GetMaxControllableUnits(const Character& capo)
{
    const float xp = capo.GetCombatXP();
    // Compared before the conversion, so that no experience overflows the count.
    if (!(xp >= kExperiencePerUnit))
        return kFewest;
    if (xp >= kExperiencePerUnit * static_cast<float>(kMost - kFewest))
        return kMost;
    return kFewest + static_cast<int>(xp / kExperiencePerUnit);
}
