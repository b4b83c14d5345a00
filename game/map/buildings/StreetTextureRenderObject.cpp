/*
 * Turns the building tiles of the map into one drawable object per connected block: a grey band
 * along the block's outline, merged with the drop shadows of its buildings. Generate collects the
 * tiles of kind 1, splits them into blocks and hands each block to BuildGroup, which merges ground
 * layers, reduces them to boundary edges, chains those into a loop and fills a strip beside it.
 * mGroups and mGroupObjects run in parallel by block index, so BuildGroup does nothing until
 * Generate has filled both. A null entry in mGroupObjects is a block without geometry.
 */
#include "game/map/buildings/StreetTextureRenderObject.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <set>
#include <utility>

#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Matrix.h"
#include "engine/render/Vec2f.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
// Squared distance under which two points count as one.
const float kSamePoint = 0.0025f;

// Gives a unit vector, or the zero vector for equal points, since normalising that would divide by
// a zero length. OffsetOutline relies on this when an outline has a single point.
VX::Vec3f Direction(const VX::Vec3f& from, const VX::Vec3f& to)
{
    VX::Vec3f d(to.x - from.x, to.y - from.y, to.z - from.z);
    // Two outline points closer than the merge tolerance give no direction.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
        return d;
    return d.Normalize();
}

// Compares both orientations, because two triangles with the same winding run along their common
// edge in opposite directions. The tolerance is a squared distance: 0.0025 means points less than
// 0.05 apart match.
bool SameEdge(const StreetTextureRenderObject::OutlineEdge& e, const VX::Vec3f& a, const VX::Vec3f& b)
{
    return (e.a.DistSquared(a) < kSamePoint && e.b.DistSquared(b) < kSamePoint) ||
           (e.a.DistSquared(b) < kSamePoint && e.b.DistSquared(a) < kSamePoint);
}
} // namespace

const char* const StreetTextureRenderObject::kNoiseTexture =
    "Data/Game_textures/General/Outdoor/Street/Pavement_Noise/pavementnoise.tga";

StreetTextureRenderObject::StreetTextureRenderObject() = default;

// The group objects belong to this class; null entries need no test because deleting null does
// nothing.
StreetTextureRenderObject::~StreetTextureRenderObject()
{
    for (VX::RenderObject* object : mGroupObjects)
        delete object;
}

VX::Vec3f StreetTextureRenderObject::GetCenter()
{
    return VX::Vec3f(0.0f, -200000.0f, 0.0f);
}

void StreetTextureRenderObject::CalcBoundingSphere(VX::Vec3f* centre, float* radius)
{
    if (centre != nullptr)
        *centre = VX::Vec3f(0.0f, 0.0f, 0.0f);
    if (radius != nullptr)
        *radius = 200000.0f;
}

void StreetTextureRenderObject::Render(SceneRenderContext& context)
{
    context.mStack.Apply();
    if (gRenderer != nullptr)
        gRenderer->SetBlendFactors(0, 8);
    // One transform serves the whole list: the layers were already placed by their tiles' matrices
    // when BuildGroup merged them.
    for (VX::RenderObject* object : mGroupObjects)
    {
        if (object != nullptr)
            object->Render();
    }
    // Puts the pair (2, 4) back so that what is drawn next does not inherit the pair set above.
    if (gRenderer != nullptr)
        gRenderer->SetBlendFactors(2, 4);
}

// A full rebuild that may be run again: the old objects are deleted before the list is cleared,
// since the list holds the only pointers this class keeps to them. Without a tile engine both
// lists stay empty.
int StreetTextureRenderObject::Generate()
{
    for (VX::RenderObject* object : mGroupObjects)
        delete object;
    mGroupObjects.clear();
    mGroups.clear();
    if (gTileEngine == nullptr)
        return 0;
    std::vector<int> candidates;
    const int count = static_cast<int>(gTileEngine->mTiles.size());
    for (int i = 0; i < count; ++i)
    {
        const Tile* tile = gTileEngine->mTiles[static_cast<size_t>(i)];
        if (tile != nullptr && tile->mKind == 1)
            candidates.push_back(i);
    }
    mGroups = FindGroups(candidates, gTileEngine->mWidth);
    // Every block gets its null slot before any geometry is built, because BuildGroup rejects an
    // index beyond mGroupObjects. The cast holds since FindGroups returns nothing but the indexes
    // it was given, and those were picked for kind 1 above.
    for (size_t g = 0; g < mGroups.size(); ++g)
    {
        mGroupObjects.push_back(nullptr);
        for (int index : mGroups[g])
            static_cast<BuildingTile*>(gTileEngine->mTiles[static_cast<size_t>(index)])->mDirtGroup = static_cast<int>(g);
    }
    for (int g = 0; g < static_cast<int>(mGroups.size()); ++g)
        BuildGroup(&g);
    return 0;
}

int StreetTextureRenderObject::BuildGroup(int* group)
{
    if (group == nullptr || *group < 0 || *group >= static_cast<int>(mGroups.size()) ||
        static_cast<size_t>(*group) >= mGroupObjects.size())
        return 0;
    // The blocks were fixed when the map was set up; a tile since replaced by
    // something other than a building gives nothing.
    std::vector<BuildingTile*> members;
    for (int index : mGroups[static_cast<size_t>(*group)])
    {
        Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTileByIndex(index) : nullptr;
        if (tile != nullptr && tile->mKind == 1)
            members.push_back(static_cast<BuildingTile*>(tile));
    }

    // Touching buildings share the vertices along their common walls, so only
    // the block's outer edges are used by one triangle.
    VX::RenderObject* ground = new VX::RenderObject();
    // Set before the first Add, with the same value that SameEdge and ChainOutline compare
    // against.
    ground->mWeldTolerance = kSamePoint;
    for (BuildingTile* tile : members)
    {
        VX::Matrix placed;
        VX::RenderObject* layer = tile->GetGroundLayer(placed);
        if (layer != nullptr)
            ground->Add(layer, true, &placed);
    }
    // The outline holds copies of the points, so the merged ground can be deleted right after the
    // band is built. A loop that does not close gives no band, yet the block can still show its
    // shadows.
    const std::vector<VX::Vec3f> outline = ChainOutline(FindBoundaryEdges(*ground), mOutlineHeight);
    VX::RenderObject* band = outline.empty() ? nullptr : BuildBand(outline, OffsetOutline(outline, 1.0f));
    delete ground;

    if (!members.empty())
    {
        VX::RenderObject* shadows = new VX::RenderObject();
        bool any = false;
        for (BuildingTile* tile : members)
        {
            VX::Matrix placed;
            VX::RenderObject* layer = tile->GetDropShadowLayer(placed);
            if (layer == nullptr)
                continue;
            shadows->Add(layer, false, &placed);
            any = true;
        }
        // Shadows without a single triangle add nothing to draw.
        const bool faces = any && !shadows->GetSurfaces().empty() && shadows->GetSurfaces()[0] != nullptr &&
                           !shadows->GetSurfaces()[0]->mFaces.empty();
        if (faces)
        {
            // Shading has to come before the merge: it recolours and lifts every vertex of the
            // object it gets, so on the merged object it would repaint the band and raise it too.
            ShadeDropShadows(*shadows);
            if (band == nullptr)
                band = new VX::RenderObject();
            band->Add(shadows, false, nullptr);
        }
        delete shadows;
    }
    if (band != nullptr)
        band->Upload(false, false);
    // Hands over ownership. A null band also goes in, which removes the drawing a block had before
    // its buildings changed.
    SetGroupObject(*group, band);
    return 0;
}

// Takes ownership in both branches, so the caller must not use or delete the object after a
// rejected index either. The object has to differ from the one in the slot, which is deleted
// first.
void StreetTextureRenderObject::SetGroupObject(int group, VX::RenderObject* object)
{
    if (group < 0 || group >= static_cast<int>(mGroupObjects.size()))
    {
        delete object;
        return;
    }
    delete mGroupObjects[static_cast<size_t>(group)];
    mGroupObjects[static_cast<size_t>(group)] = object;
}

// Maps the texture flat from above using the vertices' own x and z, so the pattern runs on from
// the band into the shadows and from one block to the next. At the default scale of 0.3, x = 10
// gives u = 3. Without a texture the coordinates are switched off and the vertex colours remain.
void StreetTextureRenderObject::Texture(VX::RenderObject& object) const
{
    VX::Texture* texture = VX::gTextureManager != nullptr ? VX::gTextureManager->LoadTexture(kNoiseTexture) : nullptr;
    const VX::Vec3f* positions = object.GetPositions();
    VX::Vec2f* uv = object.GetTextureCoords();
    for (int i = 0; i < object.GetNumVertices() && uv != nullptr; ++i)
        uv[i] = VX::Vec2f(positions[i].x * mTexScaleU, positions[i].z * mTexScaleV);
    if (!object.GetSurfaces().empty())
        object.GetSurfaces()[0]->mTexture = texture;
    object.SetTextureCoordsEnabled(texture != nullptr);
    object.SetNormalsEnabled(false);
    object.SetColorsEnabled(true);
}

// Stores the n wall points first and the n outer points after them, so the outer partner of point
// i is n + i. At the limit of 32767 points the highest index is 65533, which still fits 16 bits.
VX::RenderObject* StreetTextureRenderObject::BuildBand(const std::vector<VX::Vec3f>& outline,
                                                       const std::vector<VX::Vec3f>& outer) const
{
    const size_t n = outline.size();
    // Face indices are 16-bit: a band of more than 32,767 points cannot be drawn.
    if (n == 0 || outer.size() != n || n > 32767)
        return nullptr;
    VX::RenderObject* band = new VX::RenderObject(static_cast<int>(2 * n));
    for (size_t i = 0; i < n; ++i)
    {
        const uint8_t grey = Grey(outline[i].x, outline[i].z);
        band->GetPositions()[i] = outline[i];
        band->GetPositions()[n + i] = outer[i];
        band->GetColors()[i] = VX::RenderColor(grey, grey, grey, grey);
        band->GetColors()[n + i] = VX::RenderColor(0, 0, 0, 0);
    }
    VX::RenderColor white(255, 255, 255, 255);
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, white, white, white);
    for (size_t i = 0; i < n; ++i)
    {
        // The modulo closes the strip. With n = 4 and i = 3 the corners are a = 3, b = 0, outerA =
        // 7 and outerB = 4, giving the triangles (3, 7, 4) and (3, 4, 0).
        const uint16_t a = static_cast<uint16_t>(i), b = static_cast<uint16_t>((i + 1) % n);
        const uint16_t outerA = static_cast<uint16_t>(n + a), outerB = static_cast<uint16_t>(n + b);
        surface->mFaces.push_back(VX::RenderObjectFace(a, outerA, outerB));
        surface->mFaces.push_back(VX::RenderObjectFace(a, outerB, b));
    }
    band->GetSurfaces().push_back(surface);
    Texture(*band);
    return band;
}

// Finds the rim by vertex index, not by position: two vertices at one place with different indexes
// do not join, and the edges there count as rim. Each call adds another 0.01 to the heights, so
// shade an object once.
void StreetTextureRenderObject::ShadeDropShadows(VX::RenderObject& shadows) const
{
    if (shadows.GetSurfaces().empty() || shadows.GetSurfaces()[0] == nullptr)
        return;
    const int count = shadows.GetNumVertices();
    // Edges by index used by one triangle only; their vertices are the rim.
    std::set<std::pair<int, int>> edges;
    for (const VX::RenderObjectFace& face : shadows.GetSurfaces()[0]->mFaces)
    {
        const int pairs[3][2] = {{face.a, face.b}, {face.a, face.c}, {face.b, face.c}};
        for (const int* p : pairs)
        {
            std::pair<int, int> edge(std::min(p[0], p[1]), std::max(p[0], p[1]));
            // Works as a toggle: the first use inserts the edge, the second removes it. Triangles
            // (0, 1, 2) and (0, 2, 3) cancel edge 0-2, and the four edges left make all four
            // vertices rim. Ordering the pair makes the direction of use irrelevant.
            if (!edges.erase(edge))
                edges.insert(edge);
        }
    }
    std::vector<bool> rim(static_cast<size_t>(count), false);
    for (const std::pair<int, int>& edge : edges)
    {
        if (edge.first < count)
            rim[static_cast<size_t>(edge.first)] = true;
        if (edge.second < count)
            rim[static_cast<size_t>(edge.second)] = true;
    }
    VX::Vec3f* positions = shadows.GetPositions();
    VX::RenderColor* colours = shadows.GetColors();
    for (int i = 0; i < count; ++i)
    {
        const uint8_t grey = rim[static_cast<size_t>(i)] ? 0 : Grey(positions[i].x, positions[i].z);
        if (colours != nullptr)
            colours[i] = VX::RenderColor(grey, grey, grey, grey);
        positions[i].y += 0.01f;
    }
    Texture(shadows);
}

// Example with width 3 and candidates 0, 1, 3, 5, 8: from 0 the search reaches 1 and 3, giving {0,
// 1, 3}; the next start is 5, giving {5, 8}. Duplicate candidates vanish in the set, and a width
// of 0 or less is refused before it could divide.
std::vector<std::vector<int>> StreetTextureRenderObject::FindGroups(const std::vector<int>& candidates, int width)
{
    std::vector<std::vector<int>> groups;
    if (width <= 0)
        return groups;
    std::set<int> left(candidates.begin(), candidates.end());
    while (!left.empty())
    {
        // The frontier holds the candidates that touch the block, smallest first:
        // the same choice a scan from the first candidate would make each time.
        std::vector<int> group;
        std::set<int> frontier = {*left.begin()};
        while (!frontier.empty())
        {
            const int index = *frontier.begin();
            frontier.erase(frontier.begin());
            left.erase(index);
            group.push_back(index);
            const int x = index % width, y = index / width;
            const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const int* n : neighbours)
            {
                // The column test stops a step from wrapping into another row: with width 3, tiles
                // 2 and 3 are consecutive but do not touch. The last row needs no test, as an
                // index past it is not among the candidates.
                if (n[0] < 0 || n[0] >= width || n[1] < 0)
                    continue;
                const int next = n[0] + n[1] * width;
                if (left.count(next) != 0)
                    frontier.insert(next);
            }
        }
        groups.push_back(group);
    }
    return groups;
}

// Toggles edges by position, so corners that were not merged into one vertex still cancel. The two
// triangles of a square give six edges; the diagonal comes twice and drops out, leaving four.
// Erasing keeps the order of the rest, which decides where ChainOutline starts.
std::vector<StreetTextureRenderObject::OutlineEdge> StreetTextureRenderObject::FindBoundaryEdges(
    const VX::RenderObject& ground)
{
    std::vector<OutlineEdge> edges;
    const std::vector<VX::RenderObjectSurface*>& surfaces = ground.GetSurfaces();
    const VX::Vec3f* positions = ground.GetPositions();
    if (surfaces.empty() || surfaces[0] == nullptr || positions == nullptr)
        return edges;
    const int count = ground.GetNumVertices();
    for (const VX::RenderObjectFace& face : surfaces[0]->mFaces)
    {
        if (face.a >= count || face.b >= count || face.c >= count)
            continue;
        const uint16_t corners[3][2] = {{face.a, face.b}, {face.b, face.c}, {face.c, face.a}};
        for (const uint16_t* corner : corners)
        {
            const VX::Vec3f& a = positions[corner[0]];
            const VX::Vec3f& b = positions[corner[1]];
            bool shared = false;
            for (size_t k = 0; k < edges.size() && !shared; ++k)
            {
                if (SameEdge(edges[k], a, b))
                {
                    edges.erase(edges.begin() + static_cast<long>(k));
                    shared = true;
                }
            }
            if (!shared)
                edges.push_back(OutlineEdge{a, b});
        }
    }
    return edges;
}

// Takes the edges by value because it uses them up. Edges AB, BC, CD, DA give B, C, D, A: the walk
// starts at the far end of the first edge and stops once it is back at A, so no corner is listed
// twice. Every round removes an edge, which guarantees an end.
std::vector<VX::Vec3f> StreetTextureRenderObject::ChainOutline(std::vector<OutlineEdge> edges, float height)
{
    std::vector<VX::Vec3f> points;
    if (edges.empty())
        return points;
    const VX::Vec3f start = edges[0].a;
    VX::Vec3f current = edges[0].b;
    edges.erase(edges.begin());
    points.push_back(current);
    while (current.DistSquared(start) >= kSamePoint)
    {
        bool found = false;
        for (size_t k = 0; k < edges.size() && !found; ++k)
        {
            if (edges[k].a.DistSquared(current) < kSamePoint)
                current = edges[k].b;
            else if (edges[k].b.DistSquared(current) < kSamePoint)
                current = edges[k].a;
            else
                continue;
            found = true;
            edges.erase(edges.begin() + static_cast<long>(k));
        }
        if (!found)
            return std::vector<VX::Vec3f>();
        points.push_back(current);
    }
    // Flattened last, since the matching above needs the points' own heights.
    for (VX::Vec3f& p : points)
        p.y = height;
    return points;
}

// The band lies on the side (-dz, dx) of the walking direction, so reversing the outline puts it
// on the other side. On a straight stretch both side vectors agree and half their sum times width
// moves the point by exactly width.
std::vector<VX::Vec3f> StreetTextureRenderObject::OffsetOutline(const std::vector<VX::Vec3f>& outline, float width)
{
    std::vector<VX::Vec3f> outer;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i)
    {
        const VX::Vec3f& p = outline[i];
        const VX::Vec3f& next = outline[(i + 1) % n];
        const VX::Vec3f& prev = outline[i == 0 ? n - 1 : i - 1];
        const VX::Vec3f d1 = Direction(p, next), d0 = Direction(prev, p);
        float factor = 1.0f;
        // A dot product below 0.2 means a turn of more than about 78 degrees. With width 1, going
        // +x then +z takes factor 2 and moves the point by (-1, 0, 1), a full width from both
        // walls; going +x then -z takes 0.7 and moves it by (0.35, 0, 0.35).
        if (d0.Dot(d1) < 0.2f)
            factor = d1.z * d0.x >= d0.z * d1.x ? 2.0f : 0.7f;
        const VX::Vec3f s1 = Direction(VX::Vec3f(), VX::Vec3f(-d1.z, 0.0f, d1.x));
        const VX::Vec3f s0 = Direction(VX::Vec3f(), VX::Vec3f(-d0.z, 0.0f, d0.x));
        const float k = factor * width * 0.5f;
        outer.push_back(VX::Vec3f(p.x + k * (s0.x + s1.x), p.y + k * (s0.y + s1.y), p.z + k * (s0.z + s1.z)));
    }
    return outer;
}

// Depends on the position alone, so a rebuilt block gets the same noise. The byte wraps above 255:
// for x = z = 1 the low bits are 58, and 58 + 200 = 258 is stored as 2. Results therefore lie in
// 200 to 255 or 0 to 71.
uint8_t StreetTextureRenderObject::Grey(float x, float z)
{
    const double product = static_cast<double>(x) * static_cast<double>(z) * 5761210.0;
    // Beyond 2^62 (no city reaches it) or not a number: the plain grey.
    const int64_t whole = std::fabs(product) < 4.6e18 ? static_cast<int64_t>(product) : 0;
    return static_cast<uint8_t>((whole & 127) + 200);
}
