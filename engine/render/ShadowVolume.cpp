/*
 * Keeps the geometry of one stencil shadow and rebuilds its outline for each light and eye. The
 * constructor copies the positions, records the triangles and pairs their edges once; Update then
 * extrudes the vertices, marks the lit triangles and refills the two face lists that RenderFront
 * and RenderBack draw. Both lists index one position array in mVolume, where vertex i + n is the
 * extrusion of vertex i. The animation methods neither extrude nor refill the lists, so Update has
 * to follow them before the next draw.
 */
#include "engine/render/ShadowVolume.h"

#include <unordered_map>
#include <utility>

#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "engine/render/VertexAnimation.h"

namespace
{

// Gives an edge the same key in both directions by putting the smaller index in the high half: 5
// to 2 and 2 to 5 both give 2 * 65536 + 5 = 131077. This relies on non-negative 16-bit indices,
// which MAX_VERTICES ensures.
int32_t EdgeKey(uint16_t p, uint16_t q)
{
    int32_t a = int16_t(p), b = int16_t(q);
    if (a > b)
        std::swap(a, b);
    return int32_t(uint32_t(a) * 65536u) | b;
}

VX::Vec3f Sub(const VX::Vec3f& a, const VX::Vec3f& b)
{
    return VX::Vec3f(a.x - b.x, a.y - b.y, a.z - b.z);
}

} // namespace

// Without a usable source the object stays empty but valid: there are no vertices, triangles or
// edges, so Update has nothing to loop over.
ShadowVolume::ShadowVolume(VX::RenderObject* source)
{
    mFrontSurface = new VX::RenderObjectSurface(nullptr, VX::RenderColor(128, 0, 0, 100),
                                                VX::RenderColor(255, 255, 255, 255), VX::RenderColor(0, 0, 0, 255));
    mBackSurface = new VX::RenderObjectSurface(nullptr, VX::RenderColor(0, 128, 0, 100),
                                               VX::RenderColor(255, 255, 255, 255), VX::RenderColor(0, 0, 0, 255));
    mVolume = new VX::RenderObject(0);
    mVolume->mSurfaces.push_back(mFrontSurface);
    if (!source)
        return;

    int n = source->GetNumVertices();
    size_t faces = 0;
    for (const VX::RenderObjectSurface* surface : source->mSurfaces)
        faces += surface->mFaces.size();
    // Indices are signed 16-bit inside the volume; a larger source gets no shadow.
    if (n > MAX_VERTICES || faces > size_t(MAX_TRIANGLES))
    {
        VX::System::CPrint("ShadowVolume::ShadowVolume(): %d vertices and %d triangles are more than a shadow holds", n,
                           int(faces));
        return;
    }

    // The first half holds the source positions, the second their extrusions.
    mNumSourceVertices = n;
    mVolume->SetNumVertices(2 * n);
    for (int i = 0; i < n; ++i)
        mVolume->mPositions[i] = source->mPositions[i];

    // One record per source triangle, in surface and face order.
    mTriangles.reserve(faces);
    for (const VX::RenderObjectSurface* surface : source->mSurfaces)
        for (const VX::RenderObjectFace& face : surface->mFaces)
        {
            // An index of n or more would name an extrusion or run past the array, so such a face
            // is dropped.
            if (face.a >= n || face.b >= n || face.c >= n)
                continue;
            Triangle triangle;
            triangle.mA = face.a;
            triangle.mB = face.b;
            triangle.mC = face.c;
            mTriangles.push_back(triangle);
        }
    RecalcNormals();
    PairEdges();
}

ShadowVolume::~ShadowVolume()
{
    // The two surfaces belong to the shadow volume, not to its render object.
    mVolume->mSurfaces.clear();
    delete mVolume;
    delete mFrontSurface;
    delete mBackSurface;
}

// An edge keeps the direction in which mT0 runs it, and a neighbour with the same winding runs it
// the other way. Triangles (0,1,2) and (2,1,3) give five edges: the second finds 1-2 open with mP
// = 1, not its own start 2, becomes its mT1, then opens 1-3 and 3-2.
void ShadowVolume::PairEdges()
{
    std::unordered_map<int32_t, size_t> open;
    open.reserve(mTriangles.size() * 3);
    for (size_t i = 0; i < mTriangles.size(); ++i)
    {
        const Triangle& triangle = mTriangles[i];
        const uint16_t corners[3][2] = {
            {triangle.mA, triangle.mB}, {triangle.mB, triangle.mC}, {triangle.mC, triangle.mA}};

        // A neighbour that runs a shared edge the same way has the other winding:
        // this triangle then keeps open edges of its own.
        bool detached = false;
        for (const auto& edge : corners)
        {
            auto found = open.find(EdgeKey(edge[0], edge[1]));
            if (found != open.end() && mEdges[found->second].mP == edge[0])
                detached = true;
        }

        for (const auto& edge : corners)
        {
            int32_t key = EdgeKey(edge[0], edge[1]);
            auto found = open.find(key);
            if (found == open.end() || detached)
            {
                Edge fresh;
                fresh.mP = edge[0];
                fresh.mQ = edge[1];
                fresh.mT0 = uint16_t(i);
                fresh.mT1 = -1;
                mEdges.push_back(fresh);
                // Edges of a detached triangle stay out of the map, so no later triangle pairs
                // with them and their mT1 remains -1.
                if (!detached)
                    open.emplace(key, mEdges.size() - 1);
                continue;
            }
            size_t used = found->second;
            if (mEdges[used].mT1 != -1)
            {
                // A third triangle on the same edge pairs with a copy of it.
                Edge copy = mEdges[used];
                mEdges.push_back(copy);
                used = mEdges.size() - 1;
            }
            mEdges[used].mT1 = int16_t(i);
        }
    }
}

// Only the signs of dot products with these normals matter, so unit length is not needed. They
// must be rebuilt whenever the source half of the positions moves.
void ShadowVolume::RecalcNormals()
{
    const VX::Vec3f* p = mVolume->mPositions;
    for (Triangle& triangle : mTriangles)
        triangle.mNormal.Cross(p[triangle.mA], p[triangle.mB], p[triangle.mC]);
}

// Takes the two triangles of one flat quad and lets the first decide for both. A back side swaps
// its last two corners, which reverses the winding; an eye exactly in the quad's plane gives 0 and
// counts as back.
void ShadowVolume::AddSide(const uint16_t first[3], const uint16_t second[3], const VX::Vec3f& eye)
{
    const VX::Vec3f* p = mVolume->mPositions;
    VX::Vec3f normal;
    normal.Cross(p[first[0]], p[first[1]], p[first[2]]);
    if (normal.Dot(Sub(eye, p[first[0]])) > 0.0f)
    {
        mFrontSurface->mFaces.push_back(VX::RenderObjectFace(first[0], first[1], first[2]));
        mFrontSurface->mFaces.push_back(VX::RenderObjectFace(second[0], second[1], second[2]));
    }
    else
    {
        mBackSurface->mFaces.push_back(VX::RenderObjectFace(first[0], first[2], first[1]));
        mBackSurface->mFaces.push_back(VX::RenderObjectFace(second[0], second[2], second[1]));
    }
}

void ShadowVolume::Update(const VX::Vec3f& light, const float* plane, const VX::Vec3f& eye, bool directional,
                          bool caps)
{
    if (!plane)
        return;
    const int n = mNumSourceVertices;
    VX::Vec3f* p = mVolume->mPositions;
    const VX::Vec3f normal(plane[0], plane[1], plane[2]);
    const float offset = plane[3];

    // Every vertex slides along its light ray onto the plane.
    for (int i = n - 1; i >= 0; --i)
    {
        VX::Vec3f ray = directional ? light : Sub(p[i], light);
        float h = ray.Dot(normal);
        // Solves normal . (p + t * ray) + offset = 0. With plane (0, 1, 0, 0), light (0, 10, 0)
        // and vertex (1, 5, 0), ray is (1, -5, 0), h is -5 and t is 1, giving (2, 0, 0). A ray
        // parallel to the plane has h = 0 and leaves the extrusion on its vertex.
        float t = h == 0.0f ? 0.0f : -(p[i].Dot(normal) + offset) / h;
        p[i + n] = VX::Vec3f(p[i].x + t * ray.x, p[i].y + t * ray.y, p[i].z + t * ray.z);
    }

    // Which triangles face the light.
    for (Triangle& triangle : mTriangles)
        triangle.mLit = directional ? triangle.mNormal.Dot(light) < 0.0f
                                    : triangle.mNormal.Dot(Sub(light, p[triangle.mA])) > 0.0f;

    // The sides over the silhouette.
    mFrontSurface->mFaces.clear();
    mBackSurface->mFaces.clear();
    for (const Edge& edge : mEdges)
    {
        bool l0 = mTriangles[edge.mT0].mLit;
        // A missing neighbour counts as unlit, so the rim of an open mesh gets a side only where
        // its one triangle is lit.
        bool l1 = edge.mT1 >= 0 && mTriangles[size_t(edge.mT1)].mLit;
        if (l0 == l1)
            continue;
        uint16_t a = edge.mP, b = edge.mQ;
        uint16_t a2 = uint16_t(a + n), b2 = uint16_t(b + n);
        // The side has to run the shared edge against the lit triangle to keep one winding over
        // the whole volume. A lit mT0 runs a to b, so the quad returns from b to a; a lit mT1
        // reverses this.
        if (l0)
        {
            const uint16_t first[3] = {a, a2, b2}, second[3] = {a, b2, b};
            AddSide(first, second, eye);
        }
        else
        {
            const uint16_t first[3] = {a, b, b2}, second[3] = {a, b2, a2};
            AddSide(first, second, eye);
        }
    }

    // The lit triangles close the volume.
    if (!caps)
        return;
    for (const Triangle& triangle : mTriangles)
    {
        if (!triangle.mLit)
            continue;
        if (triangle.mNormal.Dot(Sub(eye, p[triangle.mA])) > 0.0f)
            mFrontSurface->mFaces.push_back(VX::RenderObjectFace(triangle.mA, triangle.mB, triangle.mC));
        else
            mBackSurface->mFaces.push_back(VX::RenderObjectFace(triangle.mA, triangle.mC, triangle.mB));
    }
}

// Leaves just the front surface in mVolume, so one draw covers one half and the caller can change
// render state before the other.
void ShadowVolume::RenderFront()
{
    mVolume->mSurfaces.assign(1, mFrontSurface);
    mVolume->Render();
}

void ShadowVolume::RenderBack()
{
    mVolume->mSurfaces.assign(1, mBackSurface);
    mVolume->Render();
}

// The edges need no new pairing after a move, because they hold indices and not positions; the
// normals do change.
void ShadowVolume::ApplyAnimation(VertexAnimation* animation, float time, bool clamp)
{
    if (!animation)
        return;
    animation->Apply(mVolume, time, clamp);
    RecalcNormals();
}

void ShadowVolume::ApplyAnimationBlend(VertexAnimation* animation, float time, bool clamp, float weight,
                                       VertexAnimation* other, float otherTime, bool otherClamp)
{
    if (!animation)
        return;
    animation->ApplyBlend(mVolume, time, clamp, weight, other, otherTime, otherClamp);
    RecalcNormals();
}
