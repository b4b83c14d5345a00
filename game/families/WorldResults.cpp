// Whether the world still runs: it is read from the families' results, which
// every player's family holds.

#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"

namespace
{
const int kResultAge = 3000;
} // namespace

bool World::EveryPlayerHasOldResult() const
{
    if (mPlayerSetups.empty())
        return true;
    int now = gGameTime.GetTime();
    for (size_t i = 0; i < mPlayerSetups.size() && i < static_cast<size_t>(Family::kNumFamilies); ++i)
    {
        const Family& family = gFamilies[i];
        if (family.GetResult() == 0 || now < family.GetResultTime() + kResultAge)
            return false;
    }
    return true;
}

bool World::IsRunning() const
{
    return !EveryPlayerHasOldResult();
}
