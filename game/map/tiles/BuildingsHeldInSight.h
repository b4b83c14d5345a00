#pragma once

#include <set>

class Building;

// The buildings in which a living unit of a family stands: his own eyes are
// inside, whatever the sight lists say of each room. The characters, who know
// where each of them stands, install the question when the program starts;
// before that no one stands in any building.
class BuildingsHeldInSight
{
public:
    using Query = std::set<const Building*> (*)(int slot);

    static std::set<const Building*> Of(int slot);
    static void Install(Query query);
};
