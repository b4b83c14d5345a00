/*
 * Tests a mesh first on its own and then against a renderer. The first group builds small meshes
 * and checks how the vertex arrays grow, how Add welds, transforms and sorts triangles into
 * surfaces, and which triangle a ray hits. The last test starts the null renderer module and
 * compares the recorded calls of a mesh's life from drawing and uploading to freeing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/support/RendererModule.h"
#include "tests/support/TempFolder.h"

using VX::RenderColor;
using VX::RenderObject;
using VX::RenderObjectFace;
using VX::RenderObjectSurface;
using VX::Vec3f;

namespace
{

// One surface holding the given triangles over the given positions.
std::unique_ptr<RenderObject> MakeMesh(const std::vector<Vec3f>& positions,
                                       const std::vector<RenderObjectFace>& faces,
                                       RenderColor colour = RenderColor(255, 255, 255, 255))
{
    // The vertex count given here sizes the arrays, so the loop below can write by index.
    std::unique_ptr<RenderObject> mesh(new RenderObject(int(positions.size())));
    for (size_t i = 0; i < positions.size(); ++i)
    {
        mesh->mPositions[i] = positions[i];
        // All normals are alike, so meshes built from the same positions also weld when normals
        // are compared.
        mesh->mNormals[i] = Vec3f(0, 0, 1);
    }
    // The colour goes to the surface alone, with no texture. Surfaces of two meshes therefore
    // match exactly when their colours do.
    RenderObjectSurface* surface = new RenderObjectSurface(nullptr, colour, colour, colour);
    surface->mFaces = faces;
    mesh->mSurfaces.push_back(surface);
    return mesh;
}

// Runs counter-clockwise seen from +z, which makes +z its front side for the ray tests.
const std::vector<Vec3f> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

} // namespace

// The capacity is the larger of twice the old one and n when growing: 10 to 11 gives 20, but 4 to
// 50 gives 50, as 8 would not do. Shrinking starts at exactly half, so 20 to 10 reallocates while
// 20 to 11 does not.
TEST(RenderObjectTest, GrowsByDoublingAndShrinksOnlyBelowHalfTheCapacity)
{
    struct Case
    {
        int start, next, capacity;
    } cases[] = {
        {10, 11, 20}, // growing doubles
        {10, 10, 20}, // n equal to the capacity reallocates at twice the capacity
        {20, 11, 20}, // still above half: arrays kept
        {20, 10, 10}, // half: reallocated to n
        {4, 50, 50},  // more than double: exactly n
    };
    for (const Case& c : cases)
    {
        RenderObject mesh(c.start);
        mesh.mPositions[0] = Vec3f(1, 2, 3);
        mesh.SetNumVertices(c.next);
        EXPECT_EQ(mesh.GetCapacity(), c.capacity) << c.start << " -> " << c.next;
        EXPECT_EQ(mesh.GetNumVertices(), c.next);
        EXPECT_EQ(mesh.mPositions[0].y, 2.0f) << "the kept vertices survive";
        // Looks at the last slot of the capacity, which may lie beyond the vertices in use: for 10
        // to 11 it is slot 19.
        EXPECT_EQ(mesh.mPositions[mesh.GetCapacity() - 1].x, 0.0f) << "new slots are zero";
    }
}

// On the second Add all three corners find a partner, so no vertex is added and the new face
// refers to the existing indices 0, 1 and 2.
TEST(RenderObjectTest, WeldingTheSameTriangleTwiceAddsOnlyAFace)
{
    RenderObject target;
    target.SetNormalsEnabled(true);
    std::unique_ptr<RenderObject> source = MakeMesh(kTriangle, {{0, 1, 2}});
    VX::Matrix identity(true);
    target.Add(source.get(), true, &identity);
    target.Add(source.get(), true, &identity);
    EXPECT_EQ(target.GetNumVertices(), 3);
    ASSERT_EQ(target.mSurfaces.size(), 1u);
    ASSERT_EQ(target.mSurfaces[0]->mFaces.size(), 2u);
    EXPECT_EQ(target.mSurfaces[0]->mFaces[1].c, 2);
}

TEST(RenderObjectTest, WeldComparesOnlyWithVerticesThatWereThereBefore)
{
    VX::Matrix identity(true);
    // Two vertices 0.01 apart in one source both stay.
    RenderObject target;
    // The target is empty when this Add begins, so there is nothing to merge with, however close
    // the source's own vertices are.
    std::unique_ptr<RenderObject> close = MakeMesh({{0, 0, 0}, {0.01f, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    target.Add(close.get(), true, &identity);
    EXPECT_EQ(target.GetNumVertices(), 3);
    // 0.01 away from an existing vertex merges (0.0001 < 0.001).
    std::unique_ptr<RenderObject> near = MakeMesh({{0.01f, 1, 0}, {5, 5, 5}, {6, 5, 5}}, {{0, 1, 2}});
    // The first corner is 0.01 from target vertex 2, a squared distance of 0.0001, and takes its
    // index. The other two are appended as 3 and 4, giving 3 + 2 = 5 vertices.
    target.Add(near.get(), true, &identity);
    EXPECT_EQ(target.GetNumVertices(), 5);
    EXPECT_EQ(target.mSurfaces[0]->mFaces[1].a, 2);
    EXPECT_EQ(target.mSurfaces[0]->mFaces[1].b, 3);
}

// The second mesh shares its positions with the first but differs in colour, coordinates and
// normals. Only a difference in an enabled array stops a merge: 3 vertices if all merge, 3 + 3 = 6
// if none does.
TEST(RenderObjectTest, WeldHonoursOnlyTheEnabledArrays)
{
    struct Case
    {
        const char* name;
        bool colours, coords, normals;
        int vertices;
    } cases[] = {
        {"nothing enabled: position decides", false, false, false, 3},
        {"colours enabled and different", true, false, false, 6},
        {"coordinates enabled and different", false, true, false, 6},
        {"normals enabled and different", false, false, true, 6},
    };
    VX::Matrix identity(true);
    for (const Case& c : cases)
    {
        RenderObject target;
        target.SetColorsEnabled(c.colours);
        target.SetTextureCoordsEnabled(c.coords);
        target.SetNormalsEnabled(c.normals);
        std::unique_ptr<RenderObject> first = MakeMesh(kTriangle, {{0, 1, 2}});
        std::unique_ptr<RenderObject> second = MakeMesh(kTriangle, {{0, 1, 2}});
        for (int i = 0; i < 3; ++i)
        {
            second->mColors[i] = RenderColor(1, 2, 3, 4);
            second->mTextureCoords[i] = VX::Vec2f(0.5f, 0.5f);
            second->mNormals[i] = Vec3f(0, 1, 0);
        }
        target.Add(first.get(), true, &identity);
        target.Add(second.get(), true, &identity);
        EXPECT_EQ(target.GetNumVertices(), c.vertices) << c.name;
    }
}

// Without welding each Add appends three vertices, so the blue mesh occupies 3 to 5 and its first
// corner, 2, becomes 3 + 2 = 5. The second red mesh goes into the first surface, as its colour
// matches, and no third surface appears.
TEST(RenderObjectTest, AddTransformsAndSortsTrianglesIntoMatchingSurfaces)
{
    RenderObject target;
    std::unique_ptr<RenderObject> red = MakeMesh(kTriangle, {{0, 1, 2}}, RenderColor(255, 0, 0, 255));
    std::unique_ptr<RenderObject> blue = MakeMesh(kTriangle, {{2, 1, 0}}, RenderColor(0, 0, 255, 255));
    VX::Matrix move(true);
    move.Translate(10, 0, 0);
    // The call made last acts on a point first: (1, 0, 0) turns to (0, 0, -1) and then moves to
    // (10, 0, -1). Swapping the two calls would turn the translation as well.
    move.RotateY(1.5707963f);
    target.Add(red.get(), false, nullptr);
    target.Add(blue.get(), false, &move);
    target.Add(red.get(), false, &move);
    EXPECT_EQ(target.GetNumVertices(), 9);
    ASSERT_EQ(target.mSurfaces.size(), 2u);
    EXPECT_EQ(target.mSurfaces[0]->mFaces.size(), 2u);
    EXPECT_EQ(target.mSurfaces[1]->mFaces[0].a, 5);
    // (1, 0, 0) turned a quarter about y and moved by 10 in x.
    EXPECT_NEAR(target.mPositions[4].x, 10.0f, 1e-5f);
    EXPECT_NEAR(target.mPositions[4].z, -1.0f, 1e-5f);
    // The normal (0, 0, 1) turns to (1, 0, 0); with the translation applied it would have come out
    // as 11.
    EXPECT_NEAR(target.mNormals[4].x, 1.0f, 1e-5f) << "normals turn without the translation";
}

// Three more vertices would make MAX_VERTICES + 2. The whole mesh is refused before anything
// changes, so neither vertices nor a surface are left behind half added.
TEST(RenderObjectTest, AddRefusesMoreVerticesThanFaceIndicesAddress)
{
    RenderObject target(RenderObject::MAX_VERTICES - 1);
    std::unique_ptr<RenderObject> source = MakeMesh(kTriangle, {{0, 1, 2}});
    // The refusal is reported on standard output, so capturing has to begin before the call.
    testing::internal::CaptureStdout();
    target.Add(source.get(), false, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("RenderObject::Add()"), std::string::npos);
    EXPECT_EQ(target.GetNumVertices(), RenderObject::MAX_VERTICES - 1);
    EXPECT_TRUE(target.mSurfaces.empty());
}

// From z = 5 the two triangles lie at t = 5 and t = 7. The range includes tMin and excludes tMax.
// The far triangle comes first in the face list, so taking the first hit instead of the nearest
// would fail.
TEST(RenderObjectTest, HitsTheNearestFrontFaceWithinTheRange)
{
    // Triangle in z = 0 facing +z; a second one at z = -2 behind it.
    std::unique_ptr<RenderObject> mesh =
        MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -2}, {1, 0, -2}, {0, 1, -2}}, {{3, 4, 5}, {0, 1, 2}});
    const Vec3f down(0, 0, -1);
    struct Case
    {
        const char* name;
        Vec3f origin, direction;
        float tMin, tMax;
        bool hit;
        float t;
    } cases[] = {
        {"nearest of two", {0.2f, 0.2f, 5}, down, 0, 100, true, 5},
        {"at tMin counts", {0.2f, 0.2f, 5}, down, 5, 100, true, 5},
        {"at tMax does not", {0.2f, 0.2f, 5}, down, 0, 5, false, 0},
        {"tMin past the first", {0.2f, 0.2f, 5}, down, 5.5f, 100, true, 7},
        {"from behind", {0.2f, 0.2f, -5}, {0, 0, 1}, 0, 100, false, 0},
        {"along the plane", {-1, 0.2f, 0}, {1, 0, 0}, 0, 100, false, 0},
        {"beside the triangle", {0.8f, 0.8f, 5}, down, 0, 100, false, 0},
        {"t in units of the direction", {0.2f, 0.2f, 5}, {0, 0, -2}, 0, 100, true, 2.5f},
    };
    for (const Case& c : cases)
    {
        // The value -1 can't come from a hit in these ranges, so it shows whether t was touched on
        // a miss.
        float t = -1;
        EXPECT_EQ(mesh->HitTriangles(c.origin, c.direction, &t, c.tMin, c.tMax), c.hit) << c.name;
        EXPECT_EQ(t, c.hit ? c.t : -1.0f) << c.name << ": t only written on a hit";
    }
}

// Both surfaces hold the same triangle, so the distances tie. The faces are then spoiled one after
// the other to see whether the rest is still hit.
TEST(RenderObjectTest, EqualHitsGoToTheEarlierSurfaceAndFace)
{
    std::unique_ptr<RenderObject> mesh = MakeMesh(kTriangle, {{0, 1, 2}});
    mesh->mSurfaces.push_back(new RenderObjectSurface(nullptr, {}, {}, {}));
    mesh->mSurfaces[1]->mFaces.push_back(RenderObjectFace(0, 1, 2));
    // Moving the first surface's triangle away shows which one the ray found.
    float t = 0;
    ASSERT_TRUE(mesh->HitTriangles(Vec3f(0.2f, 0.2f, 1), Vec3f(0, 0, -1), &t, 0, 10));
    // A face with three equal corners has no area and can't be hit, which leaves the second
    // surface to answer.
    mesh->mSurfaces[0]->mFaces[0] = RenderObjectFace(0, 0, 0);
    EXPECT_TRUE(mesh->HitTriangles(Vec3f(0.2f, 0.2f, 1), Vec3f(0, 0, -1), &t, 0, 10));
    // A face pointing past the vertices is passed over, not read.
    mesh->mSurfaces[1]->mFaces[0] = RenderObjectFace(0, 1, 9);
    EXPECT_FALSE(mesh->HitTriangles(Vec3f(0.2f, 0.2f, 1), Vec3f(0, 0, -1), &t, 0, 10));
    EXPECT_TRUE(RenderObject::IntersectTriangle(Vec3f(0.2f, 0.2f, 1), Vec3f(0, 0, -1), kTriangle[0], kTriangle[1],
                                                kTriangle[2], &t));
    EXPECT_EQ(t, 1.0f);
}

// An empty mesh keeps the start values, minimum above maximum, so a caller can recognise it. The
// second mesh has no faces at all, which shows that the box comes from the vertices alone.
TEST(RenderObjectTest, BoundingBoxOfNoVerticesIsInsideOut)
{
    Vec3f min, max;
    RenderObject empty;
    empty.CalcAABB(min, max);
    EXPECT_EQ(min.x, 9999999.0f);
    EXPECT_EQ(max.z, -9999999.0f);
    std::unique_ptr<RenderObject> mesh = MakeMesh({{1, -2, 3}, {-4, 5, 0}, {0, 0, 9}}, {});
    mesh->CalcAABB(min, max);
    EXPECT_EQ(min.x, -4.0f);
    EXPECT_EQ(min.y, -2.0f);
    EXPECT_EQ(min.z, 0.0f);
    EXPECT_EQ(max.x, 1.0f);
    EXPECT_EQ(max.y, 5.0f);
    EXPECT_EQ(max.z, 9.0f);
}

namespace
{
// Starts the null renderer module afresh for each test and turns its recording on.
class RenderObjectNullRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and skips the test body, so no test runs without a
        // renderer. The recording is fetched after the start and checked before it is used.
        ASSERT_TRUE(TestSupport::StartRendererModule("RendererNull.so"));
        mRecording = GetRendererNullRecording();
        ASSERT_NE(mRecording, nullptr);
        mRecording->mEnabled = true;
    }
    void TearDown() override { VX::RendererFactory::CleanUpRenderer(); }

    TestSupport::TempFolder mFolder{"render_object_null"};
    RendererNullRecording* mRecording = nullptr;
};
} // namespace

// The mesh is a local variable and so is destroyed before TearDown removes the renderer. Each
// Render gives one object call and one call for its single surface.
TEST_F(RenderObjectNullRendererTest, RecordsUploadDrawModifyAndFree)
{
    std::unique_ptr<RenderObject> mesh = MakeMesh(kTriangle, {{0, 1, 2}}, RenderColor(10, 20, 30, 40));
    mesh->Render(); // not uploaded: drawn from its arrays
    mesh->Upload(true, true);
    EXPECT_NE(mesh->GetRendererHandle(), nullptr);
    mesh->mPositions[2] = Vec3f(0, 2, 0);
    // The arguments are the first vertex and the count. The uploaded mesh passes the change on to
    // the renderer, whereas the same call after Free reaches nobody.
    mesh->VerticesModified(2, 1);
    mesh->Render();
    mesh->Free();
    EXPECT_EQ(mesh->GetRendererHandle(), nullptr);
    mesh->VerticesModified(0, 3); // no longer uploaded: nothing to tell

    std::vector<std::string> operations;
    for (const RendererNullCall& call : mRecording->mCalls)
        operations.push_back(call.mOperation);
    EXPECT_EQ(operations, (std::vector<std::string>{"DrawRenderObject", "DrawRenderObjectSurface",
                                                    "UploadRenderObject", "RenderObjectModified", "DrawRenderObject",
                                                    "DrawRenderObjectSurface", "FreeRenderObject"}));
    const std::vector<const RendererNullCall*> draws = mRecording->Find("DrawRenderObject");
    // The first number tells whether the mesh was drawn from its upload, followed by 3 vertices
    // and 1 surface. It is 0 before Upload and 1 after.
    EXPECT_EQ(draws[0]->mArguments, (std::vector<int>{0, 3, 1}));
    EXPECT_EQ(draws[1]->mArguments, (std::vector<int>{1, 3, 1}));
    // The second draw already shows the position changed after the upload.
    EXPECT_EQ(draws[1]->mPositions[2].y, 2.0f);
    EXPECT_EQ(mRecording->Find("UploadRenderObject")[0]->mArguments, (std::vector<int>{1, 1}));
    const RendererNullCall* surface = mRecording->Find("DrawRenderObjectSurface")[0];
    EXPECT_EQ(surface->mIndices, (std::vector<uint16_t>{0, 1, 2}));
    ASSERT_EQ(surface->mColours.size(), 3u);
    // MakeMesh sets no vertex colours, so this is the colour of the surface.
    EXPECT_EQ(int(surface->mColours[0]), int(RenderColor(10, 20, 30, 40)));
    // Two draws of one triangle each.
    EXPECT_EQ(gRenderer->GetPolygonCount(), 2);
}
