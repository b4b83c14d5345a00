/*
 * Finds routes over a PathGrid with A*. FindPath moves both ends onto walkable cells, asks the
 * route memory, and otherwise goes through Search, Run and ExtractPath before turning the cells
 * into world points. Search has to succeed before Run, because it sets the goal, the first open
 * node, the allowed rooms and the search id. That id stamps nodes and rooms alike, so neither
 * needs clearing between two searches on one grid build. Paths are held goal first, with the start
 * cell left out.
 */
#include "game/map/logic/PathFinder.h"

#include <cmath>
#include <cstdint>

#include "engine/core/System.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/PathNode.h"
#include "game/map/logic/RoomMap.h"

namespace
{
float Length(const VX::Vec2f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

inline int Estimate(const VX::Vec2i& cell, const VX::Vec2i& goal)
{
    const int dx = cell.x > goal.x ? cell.x - goal.x : goal.x - cell.x;
    const int dy = cell.y > goal.y ? cell.y - goal.y : goal.y - cell.y;
    const int diff = dx > dy ? dx - dy : dy - dx;
    const int low = dx < dy ? dx : dy;
    return static_cast<int>(static_cast<double>(diff) + static_cast<double>(low) * 1.41) * 10;
}

VX::Vec2f WorldCentre(const PathGrid& grid, const VX::Vec2i& cell)
{
    return CellsToWorld(grid.GetCellCentre(cell));
}
} // namespace

namespace
{
// Bounds the memory of routes; past either, it starts afresh.
const std::size_t kMaxRoutes = 16384;
const std::size_t kMaxRouteCells = 1u << 20;
} // namespace

PathFinder::PathFinder(PathGrid* grid)
    : mFound(false), mRunning(false), mUniform(false), mSimplify(false), mSearchId(0), mGrid(grid),
      mGridBuild(grid != nullptr ? grid->GetBuildCount() : 0), mExpanded(0), mRouteMemory(true), mRouteCells(0),
      mRoutesRevision(0), mRoutesRoomMap(nullptr), mRoutesRoomMapReady(false), mRoutesCellSize(0.0f)
{
}

std::size_t PathFinder::RouteKeyHash::operator()(const RouteKey& key) const
{
    // The casts to uint32_t keep a negative coordinate from filling the upper bits. Multiplying
    // between the fields makes their order count, so a route and its way back do not simply share
    // a hash.
    std::size_t h = static_cast<std::size_t>(static_cast<uint32_t>(key.mStart.x));
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(key.mStart.y);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(key.mGoal.x);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(key.mGoal.y);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(key.mFlags);
    return h ^ (h >> 29);
}

void PathFinder::SetRouteMemory(bool on)
{
    // Switching either way drops what was kept, so the memory starts empty when it is turned on.
    mRouteMemory = on;
    mRoutes.clear();
    mRouteCells = 0;
}

const PathFinder::Route* PathFinder::RecallRoute(const RouteKey& key, const VX::Vec2i& start, const VX::Vec2i& goal)
{
    // Only a search that Search would start, on the city's own graph: the
    // room lookups read the city map, and an overlay is a passing change.
    if (!mRouteMemory || mGrid != &gPathGrid || mGrid->IsOverlayActive() || start == goal ||
        !mGrid->IsCellWalkable(start) || !mGrid->IsCellWalkable(goal))
        return nullptr;
    // The points are in world units, at the map's tile size.
    const float cellSize = CellsToWorld(VX::Vec2f(1.0f, 1.0f)).x;
    const bool ready = gRoomMap != nullptr && gRoomMap->IsReady();
    // The routes hold for one graph revision, one room map in one state of readiness and one cell
    // size. If any of these differs, all routes go and the new values are noted. The answer is
    // then a miss, but KeepRoute can store the coming result under the new values.
    if (mGrid->GetRevision() != mRoutesRevision || gRoomMap != mRoutesRoomMap || ready != mRoutesRoomMapReady ||
        cellSize != mRoutesCellSize)
    {
        mRoutes.clear();
        mRouteCells = 0;
        mRoutesRevision = mGrid->GetRevision();
        mRoutesRoomMap = gRoomMap;
        mRoutesRoomMapReady = ready;
        mRoutesCellSize = cellSize;
        return nullptr;
    }
    // The pointer leads into mRoutes, so it must be used before the memory is next cleared.
    const auto it = mRoutes.find(key);
    return it != mRoutes.end() ? &it->second : nullptr;
}

void PathFinder::KeepRoute(const RouteKey& key, bool found, const std::vector<VX::Vec2f>& points)
{
    // The revision is compared again because the search has run since RecallRoute noted it; a
    // result from a graph that changed meanwhile is not stored.
    if (!mRouteMemory || mGrid != &gPathGrid || mGrid->IsOverlayActive() || mGrid->GetRevision() != mRoutesRevision ||
        CellsToWorld(VX::Vec2f(1.0f, 1.0f)).x != mRoutesCellSize)
        return;
    const std::size_t cells = found ? mPath.size() : 0;
    // Nothing is evicted singly. With 1048570 cells kept, a route of 10 would pass the limit of
    // 1048576 and empties the memory first. A refused route adds no cells but still takes one of
    // the 16384 places.
    if (mRoutes.size() >= kMaxRoutes || mRouteCells + cells > kMaxRouteCells)
    {
        mRoutes.clear();
        mRouteCells = 0;
    }
    Route& route = mRoutes[key];
    route.mFound = found;
    route.mExpanded = mExpanded;
    if (found)
    {
        route.mPath = mPath;
        route.mPoints = points;
    }
    mRouteCells += cells;
}

int PathFinder::Heuristic(const VX::Vec2i& cell, const VX::Vec2i& goal)
{
    return Estimate(cell, goal);
}

// The points come goal first: out[0] is the end of the trip and the last point is the first step
// after the start. False means that an end could not be placed or no route was found, and out is
// then empty. Two ends on the same cell count as success, with the target as the only point, or
// with no point if the goal had to be moved.
bool PathFinder::FindPath(std::vector<VX::Vec2f>& out, const VX::Vec2f& from, const VX::Vec2f& to, bool uniform,
                          bool simplify)
{
    out.clear();
    VX::Vec2f from2 = from;
    VX::Vec2f to2 = to;
    DoorRedirect(from2, to2);
    VX::Vec2i start = WorldToPathCell(from2);
    VX::Vec2i goal = WorldToPathCell(to2);
    if (!mGrid->IsCellInside(start) || !mGrid->IsCellInside(goal))
        return false;
    bool adjusted = false;
    // Each successful call sets the flag anew, so after both it speaks for the goal alone; a start
    // that was moved leaves no trace in it.
    if (!SnapEndCell(start, adjusted) || !SnapEndCell(goal, adjusted))
        return false;
    // Both options change the result and so belong to the key: uniform adds 1 and simplify 2,
    // which keeps the four combinations apart.
    const RouteKey key{start, goal, (uniform ? 1 : 0) | (simplify ? 2 : 0)};
    if (const Route* known = RecallRoute(key, start, goal))
    {
        // Left as the search would leave it.
        mOpenList.Clear();
        mRunning = false;
        mSimplify = simplify;
        mUniform = uniform;
        mGoal = goal;
        mExpanded = known->mExpanded;
        mFound = known->mFound;
        if (!mFound)
            return false;
        mPath = known->mPath;
        out = known->mPoints;
    }
    else
    {
        if (!Search(start, goal, uniform, simplify))
        {
            // Search refuses equal ends because there is nothing to walk between them; for the
            // caller this is a success.
            if (start == goal)
            {
                if (!adjusted)
                    out.push_back(to2);
                return true;
            }
            return false;
        }
        // Ends that no chain of steps joins are refused without a search,
        // which would visit every cell it can reach before giving up.
        // The nodes it would have made are still made, before the graph
        // next changes.
        if (!mGrid->MayJoin(start, goal))
        {
            mOpenList.Clear();
            mRunning = false;
            mFound = false;
            mExpanded = 0;
            mGrid->OweRefusedSearch(start, mAllowedList);
            KeepRoute(key, false, out);
            return false;
        }
        if (!Run(false))
        {
            // The parts are worked out at the first failed search: a walk
            // over the whole graph, as the failed search itself nearly was;
            // from then on they follow the graph's changes.
            if (!mGrid->HasCurrentParts() && !mGrid->IsOverlayActive())
                mGrid->BuildParts();
            KeepRoute(key, false, out);
            return false;
        }
        const std::vector<VX::Vec2i>& cells = mPath;
        const size_t n = cells.size();
        out.reserve(n);
        // Built back to front, then reversed: the same points as inserting each at the front.
        for (size_t k = n - 1; n > 0 && k >= 1; --k)
        {
            VX::Vec2f p = WorldCentre(*mGrid, cells[k]);
            if (simplify)
            {
                const VX::Vec2f q = WorldCentre(*mGrid, cells[k - 1]);
                const VX::Vec2f d = q - p;
                const float length = Length(d);
                // Shifts the point toward the next cell on the way to the goal by 0.3125 for each
                // unit of patch scale, so a scale of 2 moves it 0.625 world units. The length test
                // keeps two equal centres from dividing by zero.
                const float s = static_cast<float>(mGrid->GetPatchScale(WorldToPathCell(p)));
                if (length > 0.0f)
                {
                    p.x += d.x * s * 0.3125f / length;
                    p.y += d.y * s * 0.3125f / length;
                }
            }
            out.push_back(p);
        }
        if (n > 0)
        {
            out.push_back(WorldCentre(*mGrid, cells[0]));
            for (size_t i = 0, j = out.size() - 1; i < j; ++i, --j)
                std::swap(out[i], out[j]);
        }
        // The points but the first depend on the cells alone; the first is
        // the request's own end.
        KeepRoute(key, true, out);
    }
    // The code below reads out[0] and cells[0], so an empty path has to end here.
    if (mPath.empty())
    {
        out.clear();
        return false;
    }
    // A recalled route and a new one meet here, both with out[0] at the centre of the goal cell.
    // It is replaced only now, after KeepRoute, so that the memory does not hand one request's
    // exact target to another that shares its cells.
    const VX::Vec2f c = out[0];
    const std::vector<VX::Vec2i>& cells = mPath;
    if (!adjusted)
    {
        out[0] = to2;
    }
    else
    {
        const VX::Vec2f d = to2 - c;
        const float length = Length(d);
        // The goal was moved, so the last point stays near the centre of the cell found and only
        // leans toward the target. A scale of 1 gives a reach of 0.2125 and a scale of 2 gives
        // 0.525; a negative reach would lean away from the target and is raised to 0.
        float reach = static_cast<float>(mGrid->GetPatchScale(cells[0])) * 0.625f * 0.5f - 0.1f;
        reach = reach > 0.0f ? reach : 0.0f;
        VX::Vec2f result = c;
        if (length > 0.0f)
        {
            result.x += d.x / length * reach;
            result.y += d.y / length * reach;
        }
        out[0] = result;
    }
    return true;
}

// Replaces the cell by the corner cell of its patch. If that corner is not walkable, the nearest
// walkable cell is sought and the corner of its patch taken, with adjusted set to true. On failure
// both arguments keep their values.
bool PathFinder::SnapEndCell(VX::Vec2i& cell, bool& adjusted) const
{
    const CostPatch* patch = mGrid->GetCostPatch(cell);
    if (patch == nullptr)
        return false;
    const VX::Vec2i corner = patch->GetCellCorner(cell);
    if (mGrid->IsCellWalkable(corner))
    {
        cell = corner;
        adjusted = false;
        return true;
    }
    VX::Vec2i found;
    if (!mGrid->FindNearestWalkableCell(cell, found))
        return false;
    const CostPatch* foundPatch = mGrid->GetCostPatch(found);
    if (foundPatch == nullptr)
        return false;
    cell = foundPatch->GetCellCorner(found);
    adjusted = true;
    return true;
}

// The -1 for a cell without map element or patch is harmless to the corridor: AllowRoom ignores
// it, and Run lets nodes with a negative room through.
int PathFinder::RoomAt(const VX::Vec2i& cell) const
{
    if (gMap == nullptr)
        return -1;
    const MapElement* element = gMap->GetElement(PathCellToWorld(cell, false));
    return element != nullptr && element->mCostPatch != nullptr ? element->mCostPatch->GetRoom() : -1;
}

void PathFinder::AllowRoom(int room)
{
    if (room < 0)
        return;
    if (static_cast<size_t>(room) >= mAllowedRooms.size())
        mAllowedRooms.resize(static_cast<size_t>(room) + 1, 0);
    // A room is allowed when its entry equals the current search id, so a new id closes all rooms
    // at once. The test before the stamp keeps a room named twice from entering the list twice.
    // Room 7 in an array of 3 grows it to 8, and the new zeros match no id, as ids start at 1.
    if (mAllowedRooms[static_cast<size_t>(room)] != mSearchId)
        mAllowedList.push_back(room);
    mAllowedRooms[static_cast<size_t>(room)] = mSearchId;
}

// Prepares a search without expanding anything; Run does that. When it returns false, mRunning is
// false as well, so a Run after it ends at once.
bool PathFinder::Search(const VX::Vec2i& start, const VX::Vec2i& goal, bool uniform, bool simplify)
{
    mOpenList.Clear();
    mFound = false;
    mRunning = false;
    mSimplify = simplify;
    if (!mGrid->IsCellWalkable(start))
    {
        VX::System::CPrint("Invalid start location.");
        return false;
    }
    if (!mGrid->IsCellWalkable(goal) || start == goal)
        return false;
    // Every build starts the search ids at 1 again: entries left from the last
    // grid would match new ids and widen the corridor.
    if (mGrid->GetBuildCount() != mGridBuild)
    {
        mAllowedRooms.clear();
        mGridBuild = mGrid->GetBuildCount();
    }
    mSearchId = mGrid->NextSearchId();
    mAllowedList.clear();
    mGoal = goal;
    PathNode* node = mGrid->GetNode(start);
    node->mSearchId = mSearchId;
    node->mState = PathNode::STATE_OPEN;
    node->mG = 0;
    node->mParent = nullptr;
    node->mF = Heuristic(start, goal);
    mOpenList.Push(node);
    mUniform = uniform;
    mRunning = true;
    mFound = false;
    // The corridor is made of the two end rooms and the rooms that the room map lists between
    // them. Run skips neighbours in other rooms unless it is told to take all.
    const int startRoom = RoomAt(start);
    const int goalRoom = RoomAt(goal);
    AllowRoom(startRoom);
    if (goalRoom != startRoom)
        AllowRoom(goalRoom);
    if (gRoomMap != nullptr)
    {
        for (int room : gRoomMap->GetRoomPath(startRoom, goalRoom).mRooms)
            AllowRoom(room);
    }
    return true;
}

// Expands the node with the lowest f until the goal itself is popped. Merely reaching the goal
// does not end the search, since a cheaper way to it may still turn up. Both outcomes clear
// mRunning, so each Run needs its own successful Search.
bool PathFinder::Run(bool allRooms)
{
    mExpanded = 0;
    if (!mRunning)
        return false;
    // Locals, so that the writes to the nodes do not make the compiler fetch
    // them again for every edge.
    const int searchId = mSearchId;
    const VX::Vec2i goal = mGoal;
    const bool uniform = mUniform;
    const int* allowed = mAllowedRooms.data();
    const size_t allowedCount = mAllowedRooms.size();
    PathNode* const* table = mGrid->GetMainNodeTable();
    // The table is laid out row by row in path cells, not tiles: with a stride of 40, cell (3,2)
    // is entry 83. An empty entry, or no table at all, leads to GetNode below.
    const int stride = PathGrid::kCellsPerTile * mGrid->GetWidth();
    while (!mOpenList.IsEmpty())
    {
        PathNode* node = mOpenList.Pop();
        ++mExpanded;
        if (const PathEdge* next = mOpenList.GetTopEdges())
            __builtin_prefetch(next);
        if (node->mCell == goal)
        {
            ExtractPath(node);
            mOpenList.Clear();
            mRunning = false;
            mFound = true;
            return true;
        }
        bool rebuild = false;
        const PathEdge* edges = node->mEdges.begin();
        const size_t edgeCount = node->mEdges.size();
        PathNode* const parent = node->mParent;
        const int nodeG = node->mG;
        // The neighbours lie anywhere in memory: asking for all of them first
        // lets their loads overlap instead of waiting one after the other.
        if (table != nullptr)
        {
            for (size_t i = 0; i < edgeCount; ++i)
                __builtin_prefetch(table[static_cast<size_t>(edges[i].mCell.x) +
                                         static_cast<size_t>(stride) * static_cast<size_t>(edges[i].mCell.y)]);
        }
        for (size_t i = 0; i < edgeCount; ++i)
        {
            const PathEdge& edge = edges[i];
            PathNode* n = table != nullptr ? table[static_cast<size_t>(edge.mCell.x) +
                                                   static_cast<size_t>(stride) * static_cast<size_t>(edge.mCell.y)]
                                           : nullptr;
            if (n == nullptr)
            {
                n = mGrid->GetNode(edge.mCell);
                if (n == nullptr)
                    continue;
            }
            // A node still carries the values of the last search that touched it. They are reset
            // at the first meeting in this one; the largest int as g lets any real cost win.
            // Without this an old g or parent would leak into the new path.
            if (n->mSearchId != searchId)
            {
                n->mSearchId = searchId;
                n->mState = PathNode::STATE_UNTOUCHED;
                n->mG = 2147483647;
                n->mF = 0;
                n->mParent = nullptr;
            }
            if (n == parent)
                continue;
            const int room = n->mRoom;
            // A room number past the end of the array was not allowed in this search, so the size
            // is tested before the entry is read.
            if (!allRooms && room >= 0 &&
                (static_cast<size_t>(room) >= allowedCount || allowed[static_cast<size_t>(room)] != searchId))
                continue;
            const int g = nodeG + (uniform ? edge.mUniformCost : edge.mTerrainCost);
            // Closed nodes are not excluded: one reached at a lower g goes through the else branch
            // below and is pushed again, because Pop has taken it out of the heap.
            if (n->mState == PathNode::STATE_UNTOUCHED || g < n->mG)
            {
                n->mParent = node;
                n->mG = g;
                // The new f has to be in the node before KeyChanged or Push, as both copy it from
                // there into the heap entry.
                n->mF = g + Estimate(n->mCell, goal);
                if (n->mState == PathNode::STATE_OPEN)
                {
                    mOpenList.KeyChanged(n);
                    rebuild = true;
                }
                else
                {
                    n->mState = PathNode::STATE_OPEN;
                    mOpenList.Push(n);
                }
            }
        }
        // KeyChanged replaces keys in place without moving entries, so the order is mended once
        // after all edges. It must happen before the next Pop, which trusts slot 1 to be the
        // smallest and forgets the written slots.
        if (rebuild)
            mOpenList.Repair();
        node->mState = PathNode::STATE_CLOSED;
    }
    mOpenList.Clear();
    mRunning = false;
    mFound = false;
    return false;
}

void PathFinder::ExtractPath(PathNode* goal)
{
    mPath.clear();
    bool haveLast = false;
    VX::Vec2i last;
    int lastSize = 0;
    // Follows the parents back from the goal. The start has no parent, which ends the walk and
    // keeps it out of the path.
    for (PathNode* current = goal; current != nullptr && current->mParent != nullptr; current = current->mParent)
    {
        const VX::Vec2i p = current->mCell;
        const int size = mGrid->GetPatchSize(p);
        // Drops a cell lying in a straight row or column between the last kept cell and its
        // parent, if all three patches have the same size. From goal (5,0) over (4,0), (3,0) and
        // (3,1) to start (3,2), only (5,0) and the turn (3,0) remain. Diagonal runs keep all their
        // cells, since neither coordinate stays equal.
        if (mSimplify && haveLast)
        {
            const VX::Vec2i q = current->mParent->mCell;
            const bool sameSize = size == lastSize && size == mGrid->GetPatchSize(q);
            const bool straight = (p.x == last.x && p.x == q.x) || (p.y == last.y && p.y == q.y);
            if (sameSize && straight)
                continue;
        }
        mPath.push_back(p);
        if (mSimplify)
        {
            haveLast = true;
            last = p;
            lastSize = size;
        }
    }
}

bool PathFinder::GetPath(std::vector<VX::Vec2i>& out) const
{
    // A failed search can leave an earlier route in mPath, so mFound decides and out stays
    // untouched.
    if (!mFound)
        return false;
    out = mPath;
    return true;
}

namespace
{
const float kSqrt2 = 1.41421356f;
} // namespace

// A distance in world units for comparing targets without a search. Offsets of 4 and 3 give 1 + 3
// * 1.414, about 5.24. The room distance replaces this only when it is longer, as when walls force
// a detour; without a ready room map or a patch at both ends the plain value stands.
float PathFinder::EstimateDistance(const VX::Vec2f& a, const VX::Vec2f& b)
{
    float dx = std::fabs(a.x - b.x);
    float dy = std::fabs(a.y - b.y);
    float lo = dx < dy ? dx : dy;
    float hi = dx < dy ? dy : dx;
    float e = hi - lo + kSqrt2 * lo;
    if (gRoomMap == nullptr || !gRoomMap->IsReady())
        return e;
    const CostPatch* patchA = gPathGrid.GetCostPatch(WorldToPathCell(a));
    const CostPatch* patchB = gPathGrid.GetCostPatch(WorldToPathCell(b));
    if (patchA == nullptr || patchB == nullptr)
        return e;
    // With a room distance of 30, a plain distance of 10 gives 29.998 and one of 20 gives 29.999.
    float r = gRoomMap->GetRoomPath(patchA->GetRoom(), patchB->GetRoom()).mDistance;
    // Just below the room distance, so that of two candidates behind the same
    // wall the nearer one in a straight line still wins.
    if (r > e)
        return r + (e - r) * 0.0001f;
    return e;
}
