/*
 * Turns the path meshes of objects on one square tile, 5 units wide and centred on the origin,
 * into a coarse map of blocked and free blocks. AddObject marks fine cells by vertical ray tests,
 * and the marks of several objects add up in one cell array. FindFreeLayout then counts marked
 * cells per block and writes 255 for a blocked one and the caller's value for the others, so the
 * objects have to be added first. DrawLayout takes its layout from the tile engine, not from this
 * grid's cells.
 */
#include "game/map/tiles/TileFreeSpaceGrid.h"

#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "game/map/EditorView.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
// Clamps before the cast, because converting an out-of-range double to int is undefined. The
// negated comparison also sends NaN to 0. n must be at least 1.
int ClampCell(double value, int n)
{
    if (!(value > 0.0))
        return 0;
    if (value > static_cast<double>(n - 1))
        return n - 1;
    return static_cast<int>(value);
}
} // namespace

TileFreeSpaceGrid::TileFreeSpaceGrid() : TileFreeSpaceGrid(16) {}

// A size outside 1 to 1024 becomes 0, an empty grid for which AddObject does nothing and
// FindFreeLayout returns false.
TileFreeSpaceGrid::TileFreeSpaceGrid(int n) : mN(n > 0 && n <= 1024 ? n : 0)
{
    mCells.assign(static_cast<size_t>(mN) * static_cast<size_t>(mN), 0);
}

TileFreeSpaceGrid::~TileFreeSpaceGrid() = default;

void TileFreeSpaceGrid::AddObject(int objectId, const VX::Matrix& placement)
{
    TileObject* object = gTileObjectCatalog != nullptr ? gTileObjectCatalog->GetObject(objectId) : nullptr;
    if (object == nullptr || object->mPathObject == nullptr || mN <= 0)
        return;
    VX::RenderObject placed;
    placed.Add(object->mPathObject, false, &placement);
    if (placed.GetNumVertices() == 0)
        return;
    VX::Vec3f lo, hi;
    placed.CalcAABB(lo, hi);
    // Cells per unit. With mN 16 this is 3.2, so a box from x = -1 to 1 gives 1.5 * 3.2 = 4.8,
    // floored to 4, and 3.5 * 3.2 = 11.2, raised to 12. The box only narrows the search; the ray
    // test decides each cell.
    double scale = static_cast<double>(static_cast<float>(mN) * 0.2f);
    int i0 = ClampCell(VX::Floor((lo.x + 2.5f) * scale), mN);
    int j0 = ClampCell(VX::Floor((lo.z + 2.5f) * scale), mN);
    int i1 = ClampCell(VX::Ceil((hi.x + 2.5f) * scale), mN);
    int j1 = ClampCell(VX::Ceil((hi.z + 2.5f) * scale), mN);
    float step = 5.0f / static_cast<float>(mN);
    for (int i = i0; i <= i1; ++i)
    {
        for (int j = j0; j <= j1; ++j)
        {
            // The ray runs through the cell's centre. With mN 16 the step is 0.3125, so cell 4 is
            // tested at 4.5 * 0.3125 - 2.5 = -1.09375.
            VX::Vec3f origin((static_cast<float>(i) + 0.5f) * step - 2.5f, 1.0f,
                             (static_cast<float>(j) + 0.5f) * step - 2.5f);
            float t = 0.0f;
            // The whole vertical line counts: objects above or below still block.
            if (placed.HitTriangles(origin, VX::Vec3f(0.0f, -1.0f, 0.0f), &t, -1e20f, 1e20f))
                Cell(i, j) = -1;
        }
    }
}

// The early false returns leave level and cells as the caller passed them; both are written only
// at the end.
bool TileFreeSpaceGrid::FindFreeLayout(int maxLevel, uint8_t value, int& level, std::vector<uint8_t>& cells) const
{
    if (mN <= 0)
        return false;
    bool anyOccupied = false;
    for (int cell : mCells)
        anyOccupied = anyOccupied || cell != 0;
    // Only a level that splits the grid into equal blocks gives a layout.
    if (!anyOccupied || maxLevel <= 0 || maxLevel > mN || mN % maxLevel != 0)
        return false;
    const int L = maxLevel;
    const int s = mN / L;
    std::vector<int> counts(static_cast<size_t>(L * L), 0);
    for (int j = 0; j < mN; ++j)
    {
        for (int i = 0; i < mN; ++i)
        {
            if (mCells[static_cast<size_t>(i + j * mN)] != 0)
                ++counts[static_cast<size_t>(i / s + (j / s) * L)];
        }
    }
    // The share of a block's cells that must be exceeded to block it. With mN 16, level 4 has 16
    // cells per block and a threshold of 4, so 5 marked cells block it; level 8 has 4 cells and a
    // threshold of 0, so one is enough. At other levels the factor 1 can't be exceeded, and only
    // the fallback below blocks a block.
    float f = L == 2 ? 0.6f : L == 4 ? 0.25f : L == 8 ? 0.1f : 1.0f;
    int threshold = static_cast<int>(static_cast<float>(s * s) * f);
    std::vector<uint8_t> layout(static_cast<size_t>(L * L), value);
    bool anyBlocked = false;
    for (size_t b = 0; b < layout.size(); ++b)
    {
        if (counts[b] > threshold)
        {
            layout[b] = 255;
            anyBlocked = true;
        }
    }
    int outLevel = L;
    if (anyBlocked && L == 4)
    {
        std::vector<uint8_t> merged;
        const int quadrants[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        bool mergeable = true;
        // A 4x4 layout shrinks to 2x2 when each quadrant is wholly blocked or wholly free.
        // Quadrant {1, 0} reads entries 2, 3, 6 and 7. A mixed quadrant adds nothing to merged, so
        // merged is complete only while mergeable holds.
        for (const auto& q : quadrants)
        {
            int blocked = 0;
            for (int dz = 0; dz < 2; ++dz)
                for (int dx = 0; dx < 2; ++dx)
                    blocked += layout[static_cast<size_t>(q[0] * 2 + dx + (q[1] * 2 + dz) * 4)] == 255 ? 1 : 0;
            if (blocked == 4)
                merged.push_back(255);
            else if (blocked == 0)
                merged.push_back(value);
            else
                mergeable = false;
        }
        if (mergeable)
        {
            layout = merged;
            outLevel = 2;
        }
    }
    if (!anyBlocked)
    {
        // The layout always carries the obstacle, however small.
        size_t best = 0;
        // The strict comparison keeps the first block when counts tie.
        for (size_t b = 1; b < counts.size(); ++b)
        {
            if (counts[b] > counts[best])
                best = b;
        }
        layout[best] = 255;
    }
    bool hasBlocked = false;
    for (uint8_t byte : layout)
        hasBlocked = hasBlocked || byte == 255;
    level = outLevel;
    cells = layout;
    return hasBlocked;
}

void TileFreeSpaceGrid::DrawLayout(const VX::Vec3f& corner, const VX::Vec2i& tilePos) const
{
    // The overlay draws the editor's marker models, which live in the editor
    // document; without an editor there is nothing to draw with.
    if (!gEditorView.IsEditorRunning() || gTileEngine == nullptr)
        return;
    int level = 0;
    std::vector<uint8_t> cells;
    if (!gTileEngine->FindTileFreeLayout(4, 1, level, cells, tilePos) || level <= 0)
        return;
    // At level 2 a block is 2.5 units wide, so the markers stand 1.25 and 3.75 units from the
    // corner on each axis, with a scale of 7.8.
    const float block = 5.0f / float(level);
    const float scale = 16.0f / float(level) - 0.2f;
    for (int bz = 0; bz < level; ++bz)
    {
        for (int bx = 0; bx < level; ++bx)
        {
            const size_t index = size_t(bx) + size_t(bz) * size_t(level);
            if (index >= cells.size())
                continue;
            TileObject* model = gEditorView.MarkerModel(cells[index] == 255 ? 4 : 5);
            if (model == nullptr)
                continue;
            VX::Matrix m;
            m.Translate(corner.x + (float(bx) + 0.5f) * block, 0.5f, corner.z + (float(bz) + 0.5f) * block);
            m.Scale(scale, 1.0f, scale);
            model->Render(m, nullptr, false);
        }
    }
}
