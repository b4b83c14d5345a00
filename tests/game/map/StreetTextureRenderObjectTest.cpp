/*
 * Checks how street dirt is computed from ground meshes, mostly on small shapes whose answers can
 * be worked out by hand. Ground goes through FindBoundaryEdges, ChainOutline and OffsetOutline,
 * and BuildBand turns the inner and outer outlines into a mesh coloured by Grey. FindGroups, which
 * joins neighbouring tiles into blocks, is compared with a slower scan written here. The last test
 * also needs the texture manager and the shipped data directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/RenderObject.h"
#include "engine/render/TextureManager.h"
#include "game/map/buildings/StreetTextureRenderObject.h"
#include "tests/game/map/TileObjectFixture.h"

namespace
{
typedef StreetTextureRenderObject Dirt;

// A 5 by 5 ground square of two triangles at the origin.
VX::RenderObject* Square(float x0, float z0, float x1, float z1)
{
    VX::RenderObject* square = new VX::RenderObject(4);
    const VX::Vec3f corners[4] = {VX::Vec3f(x0, 0.0f, z0), VX::Vec3f(x1, 0.0f, z0), VX::Vec3f(x1, 0.0f, z1),
                                  VX::Vec3f(x0, 0.0f, z1)};
    for (int i = 0; i < 4; ++i)
        square->GetPositions()[i] = corners[i];
    VX::RenderColor white(255, 255, 255, 255);
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, white, white, white);
    // Both faces use the diagonal between corners 0 and 2, so of their six sides only the four
    // outer ones occur once and form the boundary.
    surface->mFaces.push_back(VX::RenderObjectFace(0, 1, 2));
    surface->mFaces.push_back(VX::RenderObjectFace(0, 2, 3));
    square->GetSurfaces().push_back(surface);
    return square;
}

float Distance(const VX::Vec3f& a, const VX::Vec3f& b)
{
    return std::sqrt(a.DistSquared(b));
}

// The blocks as a scan from the first candidate finds them, again and again.
std::vector<std::vector<int>> RescanGroups(std::vector<int> candidates, int width)
{
    std::vector<std::vector<int>> groups;
    while (!candidates.empty())
    {
        std::vector<int> group = {candidates.front()};
        candidates.erase(candidates.begin());
        for (size_t k = 0; k < candidates.size();)
        {
            bool touches = false;
            // Index i stands for column i % width and row i / width. Differences adding up to 1
            // mean a shared edge; tiles 0 and 5 in a grid 4 wide give 1 + 1 = 2, only a corner.
            for (int member : group)
                touches = touches || std::abs(candidates[k] % width - member % width) +
                                             std::abs(candidates[k] / width - member / width) <= 1;
            if (!touches)
            {
                ++k;
                continue;
            }
            group.push_back(candidates[k]);
            candidates.erase(candidates.begin() + static_cast<long>(k));
            // Start over, since the new member may touch a candidate already passed. With tiles 0,
            // 2, 3, 4, 5 in a grid 3 wide, 2 is rejected until 5 has joined, which gives the order
            // 0, 3, 4, 5, 2.
            k = 0;
        }
        groups.push_back(group);
    }
    return groups;
}
} // namespace

TEST(StreetTextureRenderObjectTest, ASquareGivesAFourPointOutlineWithWideAndNarrowCorners)
{
    std::unique_ptr<VX::RenderObject> square(Square(0.0f, 0.0f, 5.0f, 5.0f));
    std::vector<Dirt::OutlineEdge> edges = Dirt::FindBoundaryEdges(*square);
    ASSERT_EQ(edges.size(), 4u) << "the diagonal is shared";
    std::vector<VX::Vec3f> outline = Dirt::ChainOutline(edges, 0.01f);
    ASSERT_EQ(outline.size(), 4u);
    for (const VX::Vec3f& p : outline)
        EXPECT_FLOAT_EQ(p.y, 0.01f);
    std::vector<VX::Vec3f> outer = Dirt::OffsetOutline(outline, 1.0f);
    ASSERT_EQ(outer.size(), 4u);
    // Both are 0.707, half the root of 2, times a factor: 2.0 gives 1.414 on the wide side, 0.7
    // gives 0.495 on the narrow side.
    const float wide = std::sqrt(2.0f), narrow = 0.7f * 0.5f * std::sqrt(2.0f);
    // The winding decides which way the band goes: all corners alike, and outwards
    // (2.0) for this one.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Distance(outline[i], outer[i]), wide, 1e-5f) << i;
    std::vector<VX::Vec3f> reversed(outline.rbegin(), outline.rend());
    std::vector<VX::Vec3f> inner = Dirt::OffsetOutline(reversed, 1.0f);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Distance(reversed[i], inner[i]), narrow, 1e-5f) << "about 0.495, " << i;
    // A straight stretch moves out by the width.
    std::vector<VX::Vec3f> line = {VX::Vec3f(0, 0, 0), VX::Vec3f(5, 0, 0), VX::Vec3f(10, 0, 0), VX::Vec3f(10, 0, 5),
                                   VX::Vec3f(0, 0, 5)};
    // Point 1 lies midway between two neighbours on the same line, so neither corner factor
    // applies to it.
    EXPECT_NEAR(Distance(line[1], Dirt::OffsetOutline(line, 1.0f)[1]), 1.0f, 1e-6f);
}

TEST(StreetTextureRenderObjectTest, AnOpenOutlineOrNoGroundGivesNone)
{
    // The two edges end at (5, 0, 5) and never lead back to the start, so there is no loop to
    // return.
    std::vector<Dirt::OutlineEdge> open = {{VX::Vec3f(0, 0, 0), VX::Vec3f(5, 0, 0)},
                                           {VX::Vec3f(5, 0, 0), VX::Vec3f(5, 0, 5)}};
    EXPECT_TRUE(Dirt::ChainOutline(open, 0.01f).empty());
    EXPECT_TRUE(Dirt::ChainOutline({}, 0.01f).empty());
    VX::RenderObject empty(0);
    EXPECT_TRUE(Dirt::FindBoundaryEdges(empty).empty());
}

TEST(StreetTextureRenderObjectTest, GreyIsTheNoiseOfTheGroundPoint)
{
    struct Case
    {
        float x, z;
        int grey;
    };
    // 1 x 1 x 5761210 = 5761210, & 127 = 58: 258 wraps to 2. 0.5 x 3 = 1.5:
    // 8641815 & 127 = 23. -5761210 & 127 = 70 in two's complement. Seven tiles
    // out the double product still has its low bits; a float one is a multiple
    // of 128 there and would give 200.
    const Case cases[] = {{0.0f, 123.0f, 200}, {77.0f, 0.0f, 200}, {1.0f, 1.0f, 2},
                          {0.5f, 3.0f, 223},   {-1.0f, 1.0f, 14},    {37.3f, 81.9f, 48}};
    // The expected values are 200 plus the masked bits, modulo 256: the last case, 48, comes from
    // 200 + 104 = 304.
    for (const Case& c : cases)
        EXPECT_EQ(Dirt::Grey(c.x, c.z), c.grey) << c.x << ", " << c.z;
}

TEST(StreetTextureRenderObjectTest, BlocksJoinAtEdgesNotCorners)
{
    // 4 wide: tiles 0 and 5 meet at a corner; 0, 1 and 5 form one block.
    EXPECT_EQ(Dirt::FindGroups({0, 5}, 4), (std::vector<std::vector<int>>{{0}, {5}}));
    EXPECT_EQ(Dirt::FindGroups({0, 1, 5}, 4), (std::vector<std::vector<int>>{{0, 1, 5}}));
    // The end of one row does not touch the start of the next.
    EXPECT_EQ(Dirt::FindGroups({3, 4}, 4), (std::vector<std::vector<int>>{{3}, {4}}));
}

TEST(StreetTextureRenderObjectTest, TheFrontierFindsWhatTheRescanFinds)
{
    // A fixed seed gives the same 40 grids on every run, so a failing round can be repeated.
    std::mt19937 random(29);
    for (int round = 0; round < 40; ++round)
    {
        const int width = 3 + static_cast<int>(random() % 14), height = 3 + static_cast<int>(random() % 14);
        const unsigned density = 30 + random() % 50;
        std::vector<int> candidates;
        for (int i = 0; i < width * height; ++i)
            if (random() % 100 < density)
                candidates.push_back(i);
        // Vector equality also compares order, so FindGroups must return the blocks, and the tiles
        // within each, in the sequence of the scan.
        ASSERT_EQ(Dirt::FindGroups(candidates, width), RescanGroups(candidates, width))
            << width << " by " << height << ", round " << round;
    }
}

TEST(StreetTextureRenderObjectTest, TheBandRunsGreyAtTheWallToClearOutside)
{
    Dirt dirt;
    // The square starts at 1 because Grey is 200 wherever x or z is 0, which would make three
    // corners alike. From 1 to 6 the corners give 2, 36, 240 and 36.
    std::unique_ptr<VX::RenderObject> square(Square(1.0f, 1.0f, 6.0f, 6.0f));
    std::vector<VX::Vec3f> outline = Dirt::ChainOutline(Dirt::FindBoundaryEdges(*square), dirt.mOutlineHeight);
    std::vector<VX::Vec3f> outer = Dirt::OffsetOutline(outline, 1.0f);
    std::unique_ptr<VX::RenderObject> band(dirt.BuildBand(outline, outer));
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(band->GetNumVertices(), 8);
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t grey = Dirt::Grey(outline[static_cast<size_t>(i)].x, outline[static_cast<size_t>(i)].z);
        EXPECT_EQ(band->GetColors()[i].r, grey);
        EXPECT_EQ(band->GetColors()[i].a, grey);
        EXPECT_EQ(band->GetColors()[4 + i].a, 0);
        EXPECT_FLOAT_EQ(band->GetPositions()[4 + i].x, outer[static_cast<size_t>(i)].x);
    }
    ASSERT_EQ(band->GetSurfaces().size(), 1u);
    // Vertices 0 to 3 are the outline and 4 to 7 the outer ring, with i opposite 4 + i. Four quads
    // of two triangles make the 8 faces.
    const std::vector<VX::RenderObjectFace>& faces = band->GetSurfaces()[0]->mFaces;
    ASSERT_EQ(faces.size(), 8u);
    // The last quad closes the loop back to point 0.
    EXPECT_EQ(faces[6].a, 3);
    EXPECT_EQ(faces[6].b, 7);
    EXPECT_EQ(faces[6].c, 4);
    EXPECT_EQ(faces[7].c, 0);
    // Empty or unequal outlines give no mesh, so callers must expect null.
    EXPECT_EQ(dirt.BuildBand({}, {}), nullptr);
    EXPECT_EQ(dirt.BuildBand(outline, {}), nullptr);
}

TEST(StreetTextureRenderObjectTest, DropShadowsFadeAtTheirRim)
{
    // A fan of four triangles round a centre vertex: the corners are the rim.
    VX::RenderObject fan(5);
    const VX::Vec3f points[5] = {VX::Vec3f(2, 0, 3), VX::Vec3f(0, 0, 0), VX::Vec3f(4, 0, 0), VX::Vec3f(4, 0, 6),
                                 VX::Vec3f(0, 0, 6)};
    for (int i = 0; i < 5; ++i)
        fan.GetPositions()[i] = points[i];
    VX::RenderColor white(255, 255, 255, 255);
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, white, white, white);
    // For k = 4 the last index is 4 % 4 + 1 = 1, which closes the fan. Each spoke belongs to two
    // faces, so only the outer sides are boundary.
    for (uint16_t k = 1; k <= 4; ++k)
        surface->mFaces.push_back(VX::RenderObjectFace(0, k, static_cast<uint16_t>(k % 4 + 1)));
    fan.GetSurfaces().push_back(surface);
    Dirt().ShadeDropShadows(fan);
    EXPECT_EQ(fan.GetColors()[0].r, Dirt::Grey(2.0f, 3.0f));
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(fan.GetColors()[i].a, 0) << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(fan.GetPositions()[i].y, 0.01f) << i;
    VX::RenderObject bare(3);
    Dirt().ShadeDropShadows(bare);
    EXPECT_FLOAT_EQ(bare.GetPositions()[0].y, 0.0f) << "no surface, nothing shaded";
}

class StreetNoiseTest : public TileObjectFixtures::TileObjectFixture
{
};

// The city names a ".tga"; our content is its DDS twin, made by the DDS maker.
TEST_F(StreetNoiseTest, TheBandIsTexturedWithTheShippedPavementNoise)
{
    // Makes relative "data/" paths reach the shipped content. This overload throws if the working
    // directory already has an entry named "data".
    std::filesystem::create_directory_symlink(std::filesystem::path(TARNWICK_GAME_DIR) / "data", "data");
    ASSERT_TRUE(VX::TextureManager::Initialize());
    Dirt dirt;
    std::vector<VX::Vec3f> outline = {VX::Vec3f(0, 0, 0), VX::Vec3f(5, 0, 0), VX::Vec3f(5, 0, 5)};
    std::unique_ptr<VX::RenderObject> band(dirt.BuildBand(outline, Dirt::OffsetOutline(outline, 1.0f)));
    ASSERT_NE(band, nullptr);
    EXPECT_NE(band->GetSurfaces()[0]->mTexture, nullptr);
    EXPECT_FLOAT_EQ(band->GetTextureCoords()[1].x, 5.0f * 0.3f);
    // The band's surface refers to a texture of the manager, so the band must go before the
    // manager shuts down.
    band.reset();
    VX::TextureManager::Deinitialize();
}
