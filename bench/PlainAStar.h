/*
 * Searches the program-wide path grid cell by cell, without any of PathFinder's structures but
 * with its heuristic. Find keeps cost, parent and closed marks in flat arrays that outlive the
 * call; each call raises a search number, and a cell whose stamp differs from it counts as unseen,
 * so nothing is cleared between queries. Length then follows the parents back from the goal.
 * gPathGrid must be filled and cover the width and height given.
 */
#pragma once

// The plain A* the path benchmarks compare the game's PathFinder with.
#include <cmath>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "engine/render/Vec2i.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathFinder.h"
#include "game/map/logic/PathGrid.h"

namespace BenchSupport
{

// The plain A* over all path cells: 8 neighbours, the grid's walkability and
// the navigation graph's step costs between fine cells, the same heuristic,
// a binary heap with stale entries skipped.
class PlainAStar
{
public:
    // Over a grid of width x height path cells.
    PlainAStar(int width, int height)
        : mWidth(width), mHeight(height), mG(static_cast<size_t>(width) * static_cast<size_t>(height), 0),
          mStamp(mG.size(), 0), mClosed(mG.size(), 0), mParent(mG.size(), -1)
    {
    }

    // Start and goal must lie inside the grid, since they index the arrays unchecked. An
    // unreachable goal costs the most: every cell reachable from the start is expanded before the
    // answer is false.
    bool Find(const VX::Vec2i& start, const VX::Vec2i& goal, int& expanded, double& length)
    {
        ++mSearch;
        expanded = 0;
        length = 0.0;
        typedef std::pair<int, int> Entry; // (f, cell index)
        // The lowest f comes out first, and equal f go by the lower cell index, so the order of
        // expansion is repeatable.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        const int startIndex = Index(start);
        const int goalIndex = Index(goal);
        Touch(startIndex);
        mG[static_cast<size_t>(startIndex)] = 0;
        open.push(Entry(PathFinder::Heuristic(start, goal), startIndex));
        static const int kSteps[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
        while (!open.empty())
        {
            const int index = open.top().second;
            open.pop();
            // A cell is pushed again whenever a cheaper way to it turns up; its older entries stay
            // in the heap and are dropped here.
            if (mClosed[static_cast<size_t>(index)] == mSearch)
                continue;
            mClosed[static_cast<size_t>(index)] = mSearch;
            ++expanded;
            if (index == goalIndex)
            {
                length = Length(startIndex, goalIndex);
                return true;
            }
            const VX::Vec2i cell(index % mWidth, index / mWidth);
            const int g = mG[static_cast<size_t>(index)];
            for (const auto& step : kSteps)
            {
                const VX::Vec2i next(cell.x + step[0], cell.y + step[1]);
                if (next.x < 0 || next.y < 0 || next.x >= mWidth || next.y >= mHeight || !gPathGrid.IsCellWalkable(next))
                    continue;
                // With cost 4 all round, a straight step costs 40 and a diagonal one 40 + 12 + 12
                // = 64.
                int cost = 10 * Cost(next);
                if (step[0] != 0 && step[1] != 0)
                {
                    const VX::Vec2i a(next.x, cell.y);
                    const VX::Vec2i b(cell.x, next.y);
                    // Both cells beside a diagonal must be walkable, so a path never cuts a
                    // corner.
                    if (!gPathGrid.IsCellWalkable(a) || !gPathGrid.IsCellWalkable(b))
                        continue;
                    cost += 3 * Cost(a) + 3 * Cost(b);
                }
                const int nextIndex = Index(next);
                Touch(nextIndex);
                // Touch gave an unseen cell the largest int as its cost, so the first way to it is
                // taken.
                if (mClosed[static_cast<size_t>(nextIndex)] == mSearch || g + cost >= mG[static_cast<size_t>(nextIndex)])
                    continue;
                mG[static_cast<size_t>(nextIndex)] = g + cost;
                mParent[static_cast<size_t>(nextIndex)] = index;
                open.push(Entry(g + cost + PathFinder::Heuristic(next, goal), nextIndex));
            }
        }
        return false;
    }

private:
    int Index(const VX::Vec2i& cell) const { return cell.x + cell.y * mWidth; }
    // Ask only for cells that IsCellWalkable has accepted, as Find does: the patch pointer is used
    // unchecked.
    static int Cost(const VX::Vec2i& cell) { return gPathGrid.GetCostPatch(cell)->GetCost(cell); }
    void Touch(int index)
    {
        if (mStamp[static_cast<size_t>(index)] != mSearch)
        {
            mStamp[static_cast<size_t>(index)] = mSearch;
            mG[static_cast<size_t>(index)] = 2147483647;
            mParent[static_cast<size_t>(index)] = -1;
        }
    }
    // Adds up world distance, not cost: a straight step counts one kCellSize, a diagonal one about
    // 1.41. The start gives 0.
    double Length(int start, int goal) const
    {
        double length = 0.0;
        for (int at = goal; at != start && mParent[static_cast<size_t>(at)] >= 0; at = mParent[static_cast<size_t>(at)])
        {
            const int from = mParent[static_cast<size_t>(at)];
            const int dx = at % mWidth - from % mWidth;
            const int dy = at / mWidth - from / mWidth;
            length += std::sqrt(static_cast<double>(dx * dx + dy * dy)) * Map::kCellSize;
        }
        return length;
    }

    int mWidth;
    int mHeight;
    std::vector<int> mG;
    std::vector<int> mStamp;
    std::vector<int> mClosed;
    std::vector<int> mParent;
    int mSearch = 0;
};

} // namespace BenchSupport
