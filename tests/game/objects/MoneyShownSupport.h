#pragma once

#include <vector>

#include "game/objects/MoneyNotification.h"
#include "game/sim/World.h"

namespace MoneyShownSupport
{
// The money notices the world's view holds, in the order they were made.
inline std::vector<const MoneyNotification*> MoneyShown(const World& world)
{
    std::vector<const MoneyNotification*> shown;
    for (const Dynamic* dynamic : world.GetVisualDynamics())
        if (const MoneyNotification* money = dynamic_cast<const MoneyNotification*>(dynamic))
            shown.push_back(money);
    return shown;
}
} // namespace MoneyShownSupport
