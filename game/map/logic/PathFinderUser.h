#pragma once

#include <vector>

#include "engine/render/Vec2f.h"

class PathFinder;

// A holder of the shared PathFinder: the first user creates it over gPathGrid,
// the last deletes it.
class PathFinderUser
{
public:
    PathFinderUser();
    ~PathFinderUser();
    PathFinderUser(const PathFinderUser&) = delete;
    PathFinderUser& operator=(const PathFinderUser&) = delete;

    bool FindPath(std::vector<VX::Vec2f>& out, const VX::Vec2f& from, const VX::Vec2f& to, bool uniform,
                  bool simplify);
    static PathFinder* GetPathFinder() { return sPathFinder; }
    static int GetUserCount() { return sUserCount; }

private:
    static int sUserCount;
    static PathFinder* sPathFinder;
};
