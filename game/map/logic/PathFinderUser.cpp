/*
 * Counts the live users of one path finder and passes requests on to it. The count has no lock, so
 * users must not come and go on several threads at once.
 */
#include "game/map/logic/PathFinderUser.h"

#include "game/map/logic/PathFinder.h"
#include "game/map/logic/PathGrid.h"

int PathFinderUser::sUserCount = 0;
PathFinder* PathFinderUser::sPathFinder = nullptr;

PathFinderUser::PathFinderUser()
{
    if (sUserCount++ == 0)
        sPathFinder = new PathFinder(&gPathGrid);
}

PathFinderUser::~PathFinderUser()
{
    if (--sUserCount == 0)
    {
        delete sPathFinder;
        sPathFinder = nullptr;
    }
}

bool PathFinderUser::FindPath(std::vector<VX::Vec2f>& out, const VX::Vec2f& from, const VX::Vec2f& to, bool uniform,
                              bool simplify)
{
    return sPathFinder->FindPath(out, from, to, uniform, simplify);
}
