// The generation of a room map: the partition of the walkable tiles into
// outdoor rooms and the pair records between them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathFinderUser.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/PathNode.h"
#include "game/map/logic/RoomMap.h"

namespace
{
// Keeps the shared PathFinder alive for the rest of the run once a generation
// has needed it.
std::unique_ptr<PathFinderUser> sGenerationUser;

float PathLength(const std::vector<VX::Vec2f>& points)
{
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const float dx = points[i].x - points[i - 1].x;
        const float dy = points[i].y - points[i - 1].y;
        length += std::sqrt(dx * dx + dy * dy);
    }
    return length;
}

struct UnionFind
{
    std::vector<int> mParent;
    std::vector<int> mRank;

    int Find(int i)
    {
        int root = i;
        while (mParent[static_cast<size_t>(root)] != root)
            root = mParent[static_cast<size_t>(root)];
        while (mParent[static_cast<size_t>(i)] != root)
        {
            int next = mParent[static_cast<size_t>(i)];
            mParent[static_cast<size_t>(i)] = root;
            i = next;
        }
        return root;
    }

    // Equal ranks: the tile's root becomes the parent. Labels are -1 - root, so
    // this choice shows in the smoothing's smallest-label tie.
    void Join(int tile, int corner)
    {
        const int r1 = Find(tile);
        const int r2 = Find(corner);
        if (r1 == r2)
            return;
        if (mRank[static_cast<size_t>(r2)] > mRank[static_cast<size_t>(r1)])
        {
            mParent[static_cast<size_t>(r1)] = r2;
        }
        else
        {
            mParent[static_cast<size_t>(r2)] = r1;
            if (mRank[static_cast<size_t>(r1)] == mRank[static_cast<size_t>(r2)])
                ++mRank[static_cast<size_t>(r1)];
        }
    }
};
} // namespace

bool RoomMap::IsDetour(const VX::Vec2i& a, const VX::Vec2i& b) const
{
    // The map has the tile engine's size, so its bounds are the engine's.
    if (gMap == nullptr || !gMap->IsLegal(a) || !gMap->IsLegal(b) || IsBlockedTile(a) || IsBlockedTile(b))
        return false;
    PathFinderUser user;
    std::vector<VX::Vec2f> points;
    const VX::Vec2f from(5.0f * static_cast<float>(a.x) + 2.5f, 5.0f * static_cast<float>(a.y) + 2.5f);
    const VX::Vec2f to(5.0f * static_cast<float>(b.x) + 2.5f, 5.0f * static_cast<float>(b.y) + 2.5f);
    if (!user.FindPath(points, from, to, false, true))
        return false;
    return PathLength(points) >= 6.0f;
}

bool RoomMap::IsDetourBetween(const VX::Vec2i& a, const VX::Vec2i& b)
{
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    const int direction = dy == -1 && dx == 0 ? 0 : dx == -1 && dy == 0 ? 1 : dx == 1 && dy == 0 ? 2
                        : dx == 0 && dy == 1 ? 3 : -1;
    if (direction < 0 || a.x < 0 || a.y < 0 || a.x >= mWidth || a.y >= mHeight || mDetours.empty())
        return IsDetour(a, b);
    int8_t& known = mDetours[4 * (static_cast<size_t>(a.x) + static_cast<size_t>(a.y) * static_cast<size_t>(mWidth)) +
                             static_cast<size_t>(direction)];
    if (known < 0)
        known = IsDetour(a, b) ? 1 : 0;
    return known == 1;
}

void RoomMap::Partition()
{
    const int width = mWidth;
    const int height = mHeight;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The partition changes only rooms that are negative, and a search admits
    // every negative room: a detour answer holds for the whole partition.
    mDetours.assign(4 * count, -1);
    auto index = [width](int x, int y) { return x + y * width; };
    auto blocked = [this](int x, int y) { return IsBlockedTile(VX::Vec2i(x, y)); };
    auto room = [this](int x, int y) { return GetRoom(VX::Vec2i(x, y)); };

    // Every tile without a room starts as a set of its own.
    UnionFind sets;
    sets.mParent.assign(count, 0);
    sets.mRank.assign(count, 0);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (room(x, y) < 0)
                sets.mParent[static_cast<size_t>(index(x, y))] = index(x, y);

    // A tile that the tile before it in x or in y reaches only by a detour is
    // marked (-2), so that no square grows across the detour.
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (blocked(x, y))
                continue;
            const bool d1 = IsDetourBetween(VX::Vec2i(x, y), VX::Vec2i(x, y + 1));
            const bool d2 = IsDetourBetween(VX::Vec2i(x, y), VX::Vec2i(x + 1, y));
            if (d1 && room(x, y + 1) == -1)
                SetRoom(VX::Vec2i(x, y + 1), -2);
            if (d2 && room(x + 1, y) == -1)
                SetRoom(VX::Vec2i(x + 1, y), -2);
        }
    }

    // Every free tile grows the largest square of free tiles it can, which
    // becomes one set; the square's tiles are marked as taken.
    auto free = [&](int x, int y) { return x < width && y < height && !blocked(x, y) && room(x, y) == -1; };
    for (int x = 0; x < width; ++x)
    {
        for (int y = 0; y < height; ++y)
        {
            if (blocked(x, y) || room(x, y) != -1)
                continue;
            int n = 1;
            for (;;)
            {
                bool grows = true;
                for (int j = 0; j <= n && grows; ++j)
                    grows = free(x + n, y + j);
                for (int i = 0; i < n && grows; ++i)
                    grows = free(x + i, y + n);
                if (!grows)
                    break;
                ++n;
            }
            if (n < 2)
                continue;
            SetRoom(VX::Vec2i(x, y), -2);
            for (int i = 0; i < n; ++i)
            {
                for (int j = 0; j < n; ++j)
                {
                    if (i == 0 && j == 0)
                        continue;
                    sets.Join(index(x + i, y + j), index(x, y));
                    SetRoom(VX::Vec2i(x + i, y + j), -2);
                }
            }
        }
    }

    // Each tile without a room is labelled by its set: -1 - the set's root.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (!blocked(x, y) && room(x, y) < 0)
                SetRoom(VX::Vec2i(x, y), -1 - sets.Find(index(x, y)));

    // The path grid's nodes are reset between the marking's detour searches
    // and the smoothing's.
    gPathGrid.ResetNodes();

    // Four passes of majority smoothing: a tile takes the label most of its
    // neighbours hold, straight neighbours counting double and none across a
    // detour.
    for (int pass = 0; pass < 4; ++pass)
    {
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                if (blocked(x, y) || room(x, y) >= 0)
                    continue;
                std::map<int, int> votes;
                for (int dy = -1; dy <= 1; ++dy)
                {
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        if (dx == 0 && dy == 0)
                            continue;
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (blocked(nx, ny) || room(nx, ny) >= 0)
                            continue;
                        int weight = 1;
                        if (dx == 0 || dy == 0)
                        {
                            if (IsDetourBetween(VX::Vec2i(x, y), VX::Vec2i(nx, ny)))
                                continue;
                            weight = 2;
                        }
                        votes[room(nx, ny)] += weight;
                    }
                }
                if (votes.empty())
                    continue;
                // Ascending labels, strictly greater replaces: the smallest label wins ties.
                int best = votes.begin()->first;
                int bestTotal = votes.begin()->second;
                for (const auto& vote : votes)
                {
                    if (vote.second > bestTotal)
                    {
                        best = vote.first;
                        bestTotal = vote.second;
                    }
                }
                SetRoom(VX::Vec2i(x, y), best);
            }
        }
    }

    // The tiles of each label.
    LabelTable table;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (!blocked(x, y) && room(x, y) < 0)
                table[room(x, y)].push_back(VX::Vec2i(x, y));
    int labels = static_cast<int>(table.size());
    VX::System::CPrint("Eliminating rooms...");

    // The smallest labels are merged into their neighbours until no more than
    // the allowed number of outdoor rooms is left, or none merges.
    std::set<int> reported;
    // A label that failed keeps failing until its own tile list grows: its
    // neighbours' labels change only by merges, and a neighbour that was not a
    // candidate is blocked, behind a detour or one of its own tiles.
    std::map<int, size_t> failedAt;
    while (labels > mMaxOutdoorRooms && table.size() > 1)
    {
        std::vector<std::pair<int, size_t>> order;
        for (const auto& entry : table)
            order.push_back(std::make_pair(entry.first, entry.second.size()));
        std::stable_sort(order.begin(), order.end(),
                         [](const std::pair<int, size_t>& a, const std::pair<int, size_t>& b) {
                             return a.second < b.second;
                         });
        bool merged = false;
        for (const auto& candidate : order)
        {
            auto failed = failedAt.find(candidate.first);
            const bool known = failed != failedAt.end() && failed->second == candidate.second;
            if (!known && MergeRoom(candidate.first, table))
            {
                merged = true;
                break;
            }
            failedAt[candidate.first] = candidate.second;
            if (reported.insert(candidate.first).second)
                VX::System::CPrint("Room %d could not be merged (probably isolated)", candidate.first);
        }
        if (!merged)
            break;
        --labels;
    }

    VX::System::CPrint("Resulting number of outdoor rooms: %d", labels);

    // The labels become room numbers after the highest room there is, in
    // column order of first appearance.
    int base = 0;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            base = std::max(base, room(x, y));
    mBase = base;
    std::map<int, int> numbers;
    for (int x = 0; x < width; ++x)
    {
        for (int y = 0; y < height; ++y)
        {
            if (blocked(x, y) || room(x, y) >= 0)
                continue;
            auto it = numbers.find(room(x, y));
            if (it == numbers.end())
                it = numbers.insert(std::make_pair(room(x, y), base + 1 + static_cast<int>(numbers.size()))).first;
            SetRoom(VX::Vec2i(x, y), it->second);
        }
    }

    // The room map goes to rooms.txt; the searches' nodes and the detour answers
    // are dropped.
    DumpRooms();
    gPathGrid.ResetNodes();
    mDetours.clear();
}

bool RoomMap::MergeRoom(int label, LabelTable& table)
{
    auto own = table.find(label);
    if (own == table.end())
        return false;
    static const int kSteps[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    bool found = false;
    int winner = 0;
    size_t winnerCount = 0;
    for (const VX::Vec2i& tile : own->second)
    {
        for (const auto& step : kSteps)
        {
            const VX::Vec2i n(tile.x + step[0], tile.y + step[1]);
            if (IsBlockedTile(n))
                continue;
            const int r = GetRoom(n);
            if (r >= 0 || r == label || IsDetourBetween(tile, n))
                continue;
            auto entry = table.find(r);
            const size_t count = entry != table.end() ? entry->second.size() : 0;
            if (!found || count < winnerCount)
            {
                found = true;
                winner = r;
                winnerCount = count;
            }
        }
    }
    if (!found)
        return false;
    std::vector<VX::Vec2i> tiles;
    tiles.swap(own->second);
    table.erase(own);
    std::vector<VX::Vec2i>& target = table[winner];
    for (const VX::Vec2i& tile : tiles)
    {
        target.push_back(tile);
        SetRoom(tile, winner);
    }
    return true;
}

void RoomMap::ShiftRooms()
{
    mShifted.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), false);
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            const int r = GetRoom(VX::Vec2i(x, y));
            if (r > mBase)
            {
                SetRoom(VX::Vec2i(x, y), r - kShift);
                mShifted[static_cast<size_t>(x + y * mWidth)] = true;
            }
        }
    }
}

void RoomMap::UnshiftRooms()
{
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            const size_t i = static_cast<size_t>(x + y * mWidth);
            if (i < mShifted.size() && mShifted[i])
                SetRoom(VX::Vec2i(x, y), GetRoom(VX::Vec2i(x, y)) + kShift);
        }
    }
    mShifted.clear();
}

void RoomMap::ComputeRoomPaths()
{
    mIsolated = false;
    LabelTable table;
    for (int x = 0; x < mWidth; ++x)
        for (int y = 0; y < mHeight; ++y)
            if (!IsBlockedTile(VX::Vec2i(x, y)))
                table[GetRoom(VX::Vec2i(x, y))].push_back(VX::Vec2i(x, y));
    mBorders.clear();
    VX::System::CPrint("Generating room map solution");
    mRequestCount = 0;
    const double t0 = VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
    int done = 0;
    const int total = static_cast<int>(table.size());
    for (auto a = table.begin(); a != table.end(); ++a)
    {
        for (auto b = a; b != table.end(); ++b)
            ComputePairPath(a->first, a->second, b->first, b->second);
        ++done;
        const double seconds = VX::gTimer != nullptr ? VX::gTimer->GetTime() - t0 : 0.0;
        VX::System::CPrint("%3d rooms processed, %3d to go - %6d total pathfindings, %5.1f total seconds", done,
                           total - done, mRequestCount, seconds);
    }
    mBorders.clear();
    gPathGrid.ResetNodes();
    if (mIsolated)
        VX::System::CPrint("WARNING: Isolated areas exist on the map. Connect them or make them NOWALK");
}

void RoomMap::BorderCells(const std::vector<VX::Vec2i>& tiles, std::vector<VX::Vec2i>& out) const
{
    const int N = PathGrid::kCellsPerTile;
    for (const VX::Vec2i& tile : tiles)
    {
        const int n = gPathGrid.GetPatchSize(VX::Vec2i(N * tile.x, N * tile.y));
        for (int i = 0; i < n; ++i)
        {
            for (int j = 0; j < n; ++j)
            {
                const VX::Vec2i corner(N * tile.x + N * j / n, N * tile.y + N * i / n);
                if (!gPathGrid.IsCellWalkable(corner))
                    continue;
                PathNode* node = gPathGrid.GetNode(corner);
                if (node == nullptr)
                    continue;
                // Every room is below 1 while the pairs are computed, so any
                // edge into another room makes a border cell.
                for (const PathEdge& edge : node->mEdges)
                {
                    PathNode* other = gPathGrid.GetNode(edge.mCell);
                    if (other != nullptr && other->mRoom != node->mRoom && other->mRoom < 1)
                    {
                        out.push_back(corner);
                        break;
                    }
                }
            }
        }
    }
}

void RoomMap::ComputePairPath(int roomA, const std::vector<VX::Vec2i>& tilesA, int roomB,
                              const std::vector<VX::Vec2i>& tilesB)
{
    if (roomA == roomB)
        return;
    auto borders = [this](int room, const std::vector<VX::Vec2i>& tiles) -> const std::vector<VX::Vec2i>& {
        auto known = mBorders.find(room);
        if (known == mBorders.end())
        {
            known = mBorders.insert(std::make_pair(room, std::vector<VX::Vec2i>())).first;
            BorderCells(tiles, known->second);
        }
        return known->second;
    };
    const std::vector<VX::Vec2i>& bordersA = borders(roomA, tilesA);
    const std::vector<VX::Vec2i>& bordersB = borders(roomB, tilesB);
    if (!sGenerationUser)
        sGenerationUser.reset(new PathFinderUser());
    std::set<int> crossed;
    float shortest = 3.4028235e38f;
    bool any = false;
    std::vector<VX::Vec2f> points;
    for (const VX::Vec2i& cA : bordersA)
    {
        for (const VX::Vec2i& cB : bordersB)
        {
            if (!sGenerationUser->FindPath(points, PathCellToWorld(cA, true), PathCellToWorld(cB, true), true, false))
                continue;
            ++mRequestCount;
            any = true;
            for (const VX::Vec2f& point : points)
            {
                const MapElement* element = gMap->GetElement(point);
                if (element == nullptr || element->mCostPatch == nullptr)
                    continue;
                const int r = element->mCostPatch->GetRoom();
                if (r == roomA || r == roomB || r == -1)
                    continue;
                crossed.insert(r < 0 ? r + kShift : r);
            }
            shortest = std::min(shortest, PathLength(points));
            if (mMaxOutdoorRooms == 0)
                break;
        }
        if (any && mMaxOutdoorRooms == 0)
            break;
    }
    const int a = roomA < 0 ? roomA + kShift : roomA;
    const int b = roomB < 0 ? roomB + kShift : roomB;
    if (!crossed.empty())
    {
        RoomPath& record = mPairs[std::make_pair(std::min(a, b), std::max(a, b))];
        record.mDistance = shortest;
        record.mRooms.assign(crossed.begin(), crossed.end());
    }
    if (!any)
    {
        VX::System::CPrint("Warning: No path between room %d and %d", a, b);
        mIsolated = true;
    }
}

void RoomMap::DumpRooms() const
{
    std::FILE* file = std::fopen("rooms.txt", "w");
    if (file == nullptr)
        return;
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            if (IsBlockedTile(VX::Vec2i(x, y)))
                std::fputs("   |", file);
            else
                std::fprintf(file, "%3d|", GetRoom(VX::Vec2i(x, y)));
        }
        std::fputs("\n", file);
    }
    std::fclose(file);
}
