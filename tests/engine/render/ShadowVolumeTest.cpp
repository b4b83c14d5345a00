/*
 * Checks how a shadow volume is derived from a mesh: pairing triangle sides into edges, marking
 * triangles lit, extruding corners away from the light onto a plane, and sorting the resulting
 * walls into a front and a back list by the eye's position. The meshes are made by hand so that
 * edge and triangle counts can be worked out on paper. A mesh is declared before the volume built
 * on it and so outlives it. Last, the lists are drawn through the null renderer and compared with
 * its recording.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/RenderObject.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/ShadowVolume.h"
#include "engine/render/VertexAnimation.h"
#include "engine/render/VertexAnimationWriter.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/support/TempFolder.h"

using VX::RenderObject;
using VX::RenderObjectFace;
using VX::Vec3f;

namespace
{

std::unique_ptr<RenderObject> MakeMesh(const std::vector<Vec3f>& positions,
                                       const std::vector<RenderObjectFace>& faces)
{
    std::unique_ptr<RenderObject> mesh(new RenderObject(int(positions.size())));
    for (size_t i = 0; i < positions.size(); ++i)
        mesh->mPositions[i] = positions[i];
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, {}, {}, {});
    surface->mFaces = faces;
    mesh->mSurfaces.push_back(surface);
    return mesh;
}

// The unit cube around the origin, 8 shared corners, wound outward.
std::unique_ptr<RenderObject> MakeCube()
{
    std::vector<Vec3f> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vec3f(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f));
    // Each side as a quad a, b, c, d counter-clockwise seen from outside.
    const int sides[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    std::vector<RenderObjectFace> faces;
    for (const auto& s : sides)
    {
        faces.push_back(RenderObjectFace(uint16_t(s[0]), uint16_t(s[1]), uint16_t(s[2])));
        // Both halves use the diagonal a-c, in opposite directions, so it pairs like a real edge
        // of the cube.
        faces.push_back(RenderObjectFace(uint16_t(s[0]), uint16_t(s[2]), uint16_t(s[3])));
    }
    return MakeMesh(corners, faces);
}

const float kGround[4] = {0, 1, 0, 5}; // y = -5

// The length of the result does not matter, since just the sign of a dot product with it is
// tested.
Vec3f Normal(const ShadowVolume& volume, const RenderObjectFace& face)
{
    const Vec3f* p = volume.GetVolume()->mPositions;
    Vec3f n;
    return n.Cross(p[face.a], p[face.b], p[face.c]);
}

} // namespace

TEST(ShadowVolumeTest, ACubePairsEighteenEdges)
{
    std::unique_ptr<RenderObject> cube = MakeCube();
    ShadowVolume volume(cube.get());
    EXPECT_EQ(volume.GetTriangles().size(), 12u);
    // 12 triangles have 36 sides, and a closed mesh shares each between two: 36 / 2 = 18, the
    // cube's 12 edges and 6 diagonals.
    ASSERT_EQ(volume.GetEdges().size(), 18u);
    for (const ShadowVolume::Edge& edge : volume.GetEdges())
        EXPECT_GE(edge.mT1, 0) << edge.mP << "-" << edge.mQ;
    EXPECT_EQ(volume.GetVolume()->GetNumVertices(), 16);
    EXPECT_FALSE(volume.GetVolume()->IsNormalsEnabled());
    EXPECT_EQ(volume.GetVolume()->GetRendererHandle(), nullptr);
}

TEST(ShadowVolumeTest, ACubeLitFromEachSideCastsFourSilhouetteEdges)
{
    struct Case
    {
        const char* name;
        // The direction the light travels when directional is true, otherwise the lamp's position.
        Vec3f light;
        bool directional;
        Vec3f eye;
    } cases[] = {
        {"sun from above", {0, -1, 0}, true, {0, 10, 10}},
        {"sun from the side", {-1, 0, 0}, true, {10, 3, 1}},
        {"sun from the front", {0, 0, -1}, true, {-10, 2, 5}},
        {"lamp above", {0, 8, 0}, false, {4, 6, 4}},
        {"lamp above off the middle", {0.5f, 6, 0.3f}, false, {0, 9, 9}},
    };
    std::unique_ptr<RenderObject> cube = MakeCube();
    for (const Case& c : cases)
    {
        ShadowVolume volume(cube.get());
        volume.Update(c.light, kGround, c.eye, c.directional, false);
        int lit = 0;
        for (const ShadowVolume::Triangle& triangle : volume.GetTriangles())
            lit += triangle.mLit;
        EXPECT_EQ(lit, 2) << c.name << ": one side faces the light";
        const auto& front = volume.GetFrontSurface()->mFaces;
        const auto& back = volume.GetBackSurface()->mFaces;
        // The lit side is bounded by 4 edges, its diagonal lying between two lit triangles, and an
        // edge gives a wall of 2 triangles: 4 * 2 = 8.
        EXPECT_EQ(front.size() + back.size(), 8u) << c.name;
        // Every side joins source and extruded corners, and after the back list's
        // reversal every stored triangle faces the eye.
        for (const auto* list : {&front, &back})
            for (const RenderObjectFace& face : *list)
            {
                // Indices from 8 up are extruded corners. A wall triangle mixes both kinds; 0 or 3
                // would mean a cap.
                int extruded = (face.a >= 8) + (face.b >= 8) + (face.c >= 8);
                EXPECT_TRUE(extruded == 1 || extruded == 2) << c.name;
                const Vec3f& a = volume.GetVolume()->mPositions[face.a];
                // Zero must pass: the suns from the side and the front run along the plane, so
                // their extruded corners stay put and the walls have no area.
                EXPECT_GE(Normal(volume, face).Dot(Vec3f(c.eye.x - a.x, c.eye.y - a.y, c.eye.z - a.z)), 0.0f) << c.name;
            }
        // With caps the two lit triangles close the volume.
        volume.Update(c.light, kGround, c.eye, c.directional, true);
        // A second Update() on the same volume replaces the lists: 8 wall triangles and 2 cap
        // triangles, not 8 more.
        EXPECT_EQ(volume.GetFrontSurface()->mFaces.size() + volume.GetBackSurface()->mFaces.size(), 10u) << c.name;
    }
}

TEST(ShadowVolumeTest, ExtrudesOntoThePlaneUnlessTheLightRunsAlongIt)
{
    std::unique_ptr<RenderObject> cube = MakeCube();
    ShadowVolume volume(cube.get());
    volume.Update(Vec3f(0.5f, -1, 0), kGround, Vec3f(0, 10, 0), true, false);
    // The array is fetched once and read again after later Update() calls, which therefore have to
    // write the corners in place.
    const Vec3f* p = volume.GetVolume()->mPositions;
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(p[i + 8].y, -5.0f) << i;
        // A corner at y = 1 drops 6 to the plane and moves 0.5 * 6 = 3 in x; one at y = -1 moves
        // 2.
        EXPECT_FLOAT_EQ(p[i + 8].x - p[i].x, 0.5f * (p[i].y + 5)) << i;
    }
    volume.Update(Vec3f(1, 0, 0), kGround, Vec3f(0, 10, 0), true, false);
    // A light parallel to the plane meets it nowhere, so the extruded corners stay on the mesh's
    // own.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p[i + 8].x, p[i].x) << i;
    // A point light pushes each corner away from itself.
    volume.Update(Vec3f(0, 3, 0), kGround, Vec3f(0, 10, 0), false, false);
    EXPECT_FLOAT_EQ(p[8 + 7].x, 1.0f * 8 / 2) << "(1, 1, 1) seen from (0, 3, 0) lands 8 / 2 out";
}

TEST(ShadowVolumeTest, OpenDetachedAndSharedThreeWaysEdges)
{
    const std::vector<Vec3f> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
    // Edges pair when two triangles run along them in opposite directions. Both triangles of the
    // second case go from 0 to 1, so nothing pairs and 2 * 3 = 6 edges remain; with the second one
    // turned round, as 1, 0, 3, one pair leaves 5.
    struct Case
    {
        const char* name;
        std::vector<RenderObjectFace> faces;
        size_t edges;
        int paired;
    } cases[] = {
        {"one triangle", {{0, 1, 2}}, 3, 0},
        {"neighbours wound alike", {{0, 1, 2}, {0, 1, 3}}, 6, 0},
        {"neighbours wound consistently", {{0, 1, 2}, {1, 0, 3}}, 5, 1},
        {"three on one edge", {{0, 1, 2}, {1, 0, 3}, {1, 0, 4}}, 8, 2},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<RenderObject> mesh = MakeMesh(points, c.faces);
        ShadowVolume volume(mesh.get());
        EXPECT_EQ(volume.GetEdges().size(), c.edges) << c.name;
        int paired = 0;
        for (const ShadowVolume::Edge& edge : volume.GetEdges())
            paired += edge.mT1 >= 0;
        EXPECT_EQ(paired, c.paired) << c.name;
    }
    // The third triangle pairs with a copy of the shared edge.
    std::unique_ptr<RenderObject> fan = MakeMesh(points, {{0, 1, 2}, {1, 0, 3}, {1, 0, 4}});
    ShadowVolume volume(fan.get());
    // The first two triangles make edges 0 to 4, so the copy made for the third one is number 5.
    const ShadowVolume::Edge& copy = volume.GetEdges()[5];
    EXPECT_EQ(copy.mP, 0);
    EXPECT_EQ(copy.mQ, 1);
    EXPECT_EQ(copy.mT0, 0);
    EXPECT_EQ(copy.mT1, 2);

    // A lone lit triangle: each of its edges is on the silhouette.
    std::unique_ptr<RenderObject> single = MakeMesh(points, {{0, 1, 2}});
    ShadowVolume lone(single.get());
    lone.Update(Vec3f(0, 0, -1), kGround, Vec3f(0, 0, 10), true, false);
    EXPECT_TRUE(lone.GetTriangles()[0].mLit);
    // An edge without a neighbour counts as a silhouette edge: 3 edges * 2 triangles = 6.
    EXPECT_EQ(lone.GetFrontSurface()->mFaces.size() + lone.GetBackSurface()->mFaces.size(), 6u);
}

TEST(ShadowVolumeTest, FollowsAnAnimatedMesh)
{
    TestSupport::TempFolder folder("shadow_animation");
    // The triangle turns over between its two keyframes.
    VX::VertexAnimationWriter writer;
    writer.mKeyframes.resize(2);
    writer.mKeyframes[0].mPositions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Corners 1 and 2 change places, which reverses the winding and turns the normal from +z to
    // -z.
    writer.mKeyframes[1].mPositions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    writer.mKeyframes[1].mTime = 1;
    std::vector<uint8_t> bytes = writer.Write(1.0f / 1024);
    TestSupport::WriteFile("turn.vta", std::string(bytes.begin(), bytes.end()));
    std::unique_ptr<VertexAnimation> turn(VertexAnimation::Load("turn.vta", nullptr));
    ASSERT_NE(turn, nullptr);

    std::unique_ptr<RenderObject> mesh = MakeMesh(writer.mKeyframes[0].mPositions, {{0, 1, 2}});
    ShadowVolume volume(mesh.get());
    const Vec3f light(0, 0, -1);
    for (float time : {0.0f, 1.0f})
    {
        volume.ApplyAnimation(turn.get(), time, true);
        volume.Update(light, kGround, Vec3f(0, 0, 10), true, false);
        EXPECT_EQ(volume.GetTriangles()[0].mLit, time == 0.0f) << time;
        EXPECT_FLOAT_EQ(volume.GetTriangles()[0].mNormal.z, time == 0.0f ? 1.0f : -1.0f) << time;
    }
    // Weight 1 leaves the first pose, at time 0, in full. No Update() follows, so the blend has to
    // refresh the normals by itself.
    volume.ApplyAnimationBlend(turn.get(), 0, true, 1.0f, turn.get(), 1, true);
    EXPECT_FLOAT_EQ(volume.GetTriangles()[0].mNormal.z, 1.0f);
}

TEST(ShadowVolumeTest, DrawsItsListsFromItsOwnArraysThroughTheNullRenderer)
{
    TestSupport::TempFolder folder("shadow_null");
    std::filesystem::create_directories("Renderers");
    // The module, the settings and the search path must be in place before InitializeRenderer()
    // looks for them.
    std::filesystem::copy_file(std::string(TARNWICK_GAME_DIR) + "/Renderers/RendererNull.so",
                               "Renderers/RendererNull.so");
    TestSupport::WriteFile("config/system.ini", "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n");
    VX::RendererFactory::SetSearchPath("Renderers/");
    ASSERT_TRUE(VX::RendererFactory::InitializeRenderer(true));
    RendererNullRecording* recording = GetRendererNullRecording();
    ASSERT_NE(recording, nullptr);
    recording->mEnabled = true;
    {
        // The inner block ends the cube and the volume before CleanUpRenderer() takes the renderer
        // away.
        std::unique_ptr<RenderObject> cube = MakeCube();
        ShadowVolume volume(cube.get());
        volume.Update(Vec3f(0, -1, 0), kGround, Vec3f(0, 10, 10), true, true);
        volume.RenderFront();
        volume.RenderBack();
        const auto draws = recording->Find("DrawRenderObject");
        const auto surfaces = recording->Find("DrawRenderObjectSurface");
        ASSERT_EQ(draws.size(), 2u);
        ASSERT_EQ(surfaces.size(), 2u);
        EXPECT_EQ(draws[0]->mArguments, (std::vector<int>{0, 16, 1}));
        EXPECT_EQ(draws[0]->mPositions[8].y, -5.0f);
        EXPECT_EQ(size_t(surfaces[0]->mArguments[0]), volume.GetFrontSurface()->mFaces.size());
        EXPECT_EQ(size_t(surfaces[1]->mArguments[0]), volume.GetBackSurface()->mFaces.size());
        // The two colours tell the lists apart, confirming that the front one was drawn first.
        EXPECT_EQ(int(surfaces[0]->mColours[0]), int(VX::RenderColor(128, 0, 0, 100)));
        EXPECT_EQ(int(surfaces[1]->mColours[0]), int(VX::RenderColor(0, 128, 0, 100)));
    }
    VX::RendererFactory::CleanUpRenderer();
}
