/*
 * Passes the question on to one installed function and answers with an empty set while there is
 * none; a later Install replaces the earlier function.
 */
#include "game/map/tiles/BuildingsHeldInSight.h"

namespace
{
BuildingsHeldInSight::Query sQuery = nullptr;
} // namespace

std::set<const Building*> BuildingsHeldInSight::Of(int slot)
{
    return sQuery != nullptr ? sQuery(slot) : std::set<const Building*>();
}

void BuildingsHeldInSight::Install(Query query)
{
    sQuery = query;
}
