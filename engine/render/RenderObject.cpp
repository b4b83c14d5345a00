/*
 * Keeps a mesh as four parallel vertex arrays plus surfaces that list triangles by vertex index,
 * and lets it be resized, merged, drawn and hit by rays. SetNumVertices is where the arrays are
 * reallocated, so pointers into them last only until it next does so. Upload obtains the renderer
 * handle that the later renderer calls pass along and that Free and the destructor give back. Add
 * makes room first, then copies or shares vertices, and last copies the triangles into matching
 * surfaces found by FindOrAddSurface.
 */
#include "engine/render/RenderObject.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/System.h"
#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"

namespace VX
{

namespace
{

// Moves the first oldCount elements into a new zeroed array and deletes the old one. oldCount must
// not exceed capacity; SetNumVertices ensures this by keeping at most n elements.
template <typename T>
T* GrowArray(T* old, int oldCount, int capacity)
{
    T* fresh = new T[size_t(capacity)];
    std::memset(static_cast<void*>(fresh), 0, sizeof(T) * size_t(capacity));
    if (old && oldCount > 0)
        std::memcpy(static_cast<void*>(fresh), old, sizeof(T) * size_t(oldCount));
    delete[] old;
    return fresh;
}

bool SameColour(const RenderColor& a, const RenderColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

RenderObject::RenderObject(int numVertices)
{
    if (numVertices > 0)
        SetNumVertices(numVertices);
}

RenderObject::~RenderObject()
{
    // The renderer gets its handle back while the arrays and surfaces still exist, since it is
    // also passed this object.
    if (mRendererHandle && gRenderer)
        gRenderer->FreeRenderObject(this, mRendererHandle);
    mRendererHandle = nullptr;
    FreeArrays();
    for (RenderObjectSurface* surface : mSurfaces)
    {
        if (surface->mTexture && gTextureManager)
            gTextureManager->DestroyTexture(surface->mTexture);
        delete surface;
    }
    mSurfaces.clear();
}

void RenderObject::FreeArrays()
{
    delete[] mPositions;
    delete[] mNormals;
    delete[] mColors;
    delete[] mTextureCoords;
    mPositions = mNormals = nullptr;
    mColors = nullptr;
    mTextureCoords = nullptr;
}

void RenderObject::SetNumVertices(int n)
{
    if (n < 0)
        n = 0;
    // With a capacity of 100, counts from 51 to 99 change only the number. 50 reallocates down to
    // 50, 120 up to 200, and 300 to exactly 300. Vertices that come into use on this short path
    // are not cleared: they hold whatever the array last had there.
    if (n < mCapacity && n > mCapacity / 2)
    {
        mNumVertices = n;
        return;
    }
    int capacity = n < mCapacity ? n : std::max(n, 2 * mCapacity);
    int keep = std::min(mNumVertices, n);
    mPositions = GrowArray(mPositions, keep, capacity);
    mNormals = GrowArray(mNormals, keep, capacity);
    mColors = GrowArray(mColors, keep, capacity);
    mTextureCoords = GrowArray(mTextureCoords, keep, capacity);
    mCapacity = capacity;
    mNumVertices = n;
}

void RenderObject::Upload(bool dynamic, bool keepLocalCopy)
{
    // A null handle, from a missing renderer or a failed upload, leads to the fatal exit below.
    mRendererHandle = gRenderer ? gRenderer->UploadRenderObject(this, dynamic, keepLocalCopy) : nullptr;
    if (mRendererHandle)
        return;
    std::string reason = gRenderer ? gRenderer->GetLastError() : std::string("no renderer");
    System::CPrint("RenderObject::Upload(): %s", reason.c_str());
    System::FatalErrorExit();
}

void RenderObject::VerticesModified(int first, int count)
{
    if (mRendererHandle && gRenderer)
        gRenderer->RenderObjectModified(this, mRendererHandle);
}

void RenderObject::Free()
{
    if (gRenderer)
        gRenderer->FreeRenderObject(this, mRendererHandle);
    mRendererHandle = nullptr;
}

void RenderObject::Render()
{
    if (gRenderer)
        gRenderer->DrawRenderObject(this, mRendererHandle);
}

RenderObjectSurface* RenderObject::FindOrAddSurface(const RenderObjectSurface& like)
{
    for (RenderObjectSurface* surface : mSurfaces)
        if (surface->mTexture == like.mTexture && surface->mNamesTexture == like.mNamesTexture &&
            SameColour(surface->mColor1, like.mColor1) &&
            SameColour(surface->mColor2, like.mColor2) && SameColour(surface->mColor3, like.mColor3))
            return surface;
    // The new surface takes the texture that CopyTexture returns, because the destructor will pass
    // it to DestroyTexture.
    Texture* texture = like.mTexture;
    if (texture && gTextureManager)
        texture = gTextureManager->CopyTexture(texture);
    RenderObjectSurface* surface = new RenderObjectSurface(texture, like.mColor1, like.mColor2, like.mColor3);
    surface->mNamesTexture = like.mNamesTexture;
    mSurfaces.push_back(surface);
    return surface;
}

void RenderObject::Add(RenderObject* other, bool weld, const Matrix* m)
{
    // Adding an object to itself is refused: resizing would change the very arrays and count being
    // read.
    if (!other || other == this)
        return;
    const int oldCount = mNumVertices;
    const int otherCount = other->mNumVertices;
    // Face indices and the remap table are 16-bit: a merge that could need more
    // vertices than they address is refused rather than wrapped.
    if (oldCount + otherCount > MAX_VERTICES)
    {
        System::CPrint("RenderObject::Add(): %d + %d vertices exceed %d", oldCount, otherCount, int(MAX_VERTICES));
        return;
    }

    // Where each of other's vertices ends up.
    std::vector<uint16_t> remap(size_t(otherCount), 0);
    // Room for the case where nothing welds, so the loop can write without further checks. The
    // surplus is given back after it.
    SetNumVertices(oldCount + otherCount);
    int next = oldCount;
    for (int k = 0; k < otherCount; ++k)
    {
        Vec3f p = m ? m->Transform(other->mPositions[k]) : other->mPositions[k];
        Vec3f n = m ? m->TransformDir(other->mNormals[k]) : other->mNormals[k];
        const RenderColor& colour = other->mColors[k];
        const Vec2f& uv = other->mTextureCoords[k];
        int match = -1;
        // Only vertices this object had before the call are candidates.
        for (int i = 0; weld && i < oldCount && match < 0; ++i)
        {
            // The tolerance is a squared distance: 0.001 joins points less than about 0.032 apart.
            // The other attributes must be exactly equal, and count only when this object has them
            // enabled.
            if (!(mPositions[i].DistSquared(p) < mWeldTolerance))
                continue;
            if (mColorsEnabled && !SameColour(mColors[i], colour))
                continue;
            if (mTextureCoordsEnabled && (mTextureCoords[i].x != uv.x || mTextureCoords[i].y != uv.y))
                continue;
            if (mNormalsEnabled && (mNormals[i].x != n.x || mNormals[i].y != n.y || mNormals[i].z != n.z))
                continue;
            match = i;
        }
        if (match < 0)
        {
            // next never runs past the reserved room, as it grows by at most one for each of
            // other's vertices. If 4 vertices are added to 10 and one of them welds, next ends at
            // 13 and the count drops from 14 to 13.
            match = next++;
            mPositions[match] = p;
            mNormals[match] = n;
            mColors[match] = colour;
            mTextureCoords[match] = uv;
        }
        remap[size_t(k)] = uint16_t(match);
    }
    if (next != mNumVertices)
        SetNumVertices(next);

    // Triangles go to the first surface that looks the same.
    for (const RenderObjectSurface* source : other->mSurfaces)
    {
        // Done for surfaces without triangles as well, so their look is carried over too.
        RenderObjectSurface* target = FindOrAddSurface(*source);
        target->mFaces.reserve(target->mFaces.size() + source->mFaces.size());
        for (const RenderObjectFace& face : source->mFaces)
        {
            // A face that points past other's vertices has nothing to map to.
            if (face.a >= otherCount || face.b >= otherCount || face.c >= otherCount)
                continue;
            target->mFaces.push_back(RenderObjectFace(remap[face.a], remap[face.b], remap[face.c]));
        }
    }
}

// The Moeller-Trumbore test, with u and v left scaled by det so that the division waits until a
// hit is certain. For a (0,0,0), b (1,0,0), c (0,1,0), origin (0.25,0.25,5) and direction
// (0,0,-1), det is 1, u and v are 0.25 and t is 5. t is not limited to a range and is negative for
// a triangle behind the origin.
bool RenderObject::IntersectTriangle(const Vec3f& origin, const Vec3f& direction, const Vec3f& a, const Vec3f& b,
                                     const Vec3f& c, float* t)
{
    Vec3f e1(b.x - a.x, b.y - a.y, b.z - a.z);
    Vec3f e2(c.x - a.x, c.y - a.y, c.z - a.z);
    Vec3f p;
    p.Cross(direction, e2);
    float det = e1.Dot(p);
    // Rejects triangles seen from behind, where det is negative, and those nearly parallel to the
    // ray. det also scales with the triangle's area and the direction's length.
    if (det < 1e-6f)
        return false;
    Vec3f tv(origin.x - a.x, origin.y - a.y, origin.z - a.z);
    float u = tv.Dot(p);
    if (u < 0.0f || u > det)
        return false;
    Vec3f q;
    q.Cross(tv, e1);
    float v = direction.Dot(q);
    if (v < 0.0f || u + v > det)
        return false;
    if (t)
        *t = e2.Dot(q) / det;
    return true;
}

// Repeats the steps of IntersectTriangle in the loop, with the distance tested before v so that
// triangles beyond the best hit drop out early. t counts in lengths of direction and is left alone
// when nothing is hit.
bool RenderObject::HitTriangles(const Vec3f& origin, const Vec3f& direction, float* t, float tMin, float tMax) const
{
    const float none = 1e20f;
    float best = none;
    float max = tMax;
    for (const RenderObjectSurface* surface : mSurfaces)
    {
        for (const RenderObjectFace& face : surface->mFaces)
        {
            if (face.a >= mNumVertices || face.b >= mNumVertices || face.c >= mNumVertices)
                continue;
            const Vec3f& a = mPositions[face.a];
            const Vec3f& b = mPositions[face.b];
            const Vec3f& c = mPositions[face.c];
            Vec3f e1(b.x - a.x, b.y - a.y, b.z - a.z);
            Vec3f e2(c.x - a.x, c.y - a.y, c.z - a.z);
            Vec3f p;
            p.Cross(direction, e2);
            float det = e1.Dot(p);
            if (det < 1e-6f)
                continue;
            Vec3f tv(origin.x - a.x, origin.y - a.y, origin.z - a.z);
            float u = tv.Dot(p);
            if (u < 0.0f || u > det)
                continue;
            Vec3f q;
            q.Cross(tv, e1);
            float hit = e2.Dot(q) / det;
            if (hit < tMin || hit >= max)
                continue;
            float v = direction.Dot(q);
            if (v < 0.0f || u + v > det)
                continue;
            // Lowering max means a later triangle must be strictly nearer; at equal distance the
            // first one found wins.
            best = max = hit;
        }
    }
    if (best == none)
        return false;
    if (t)
        *t = best;
    return true;
}

void RenderObject::CalcAABB(Vec3f& min, Vec3f& max) const
{
    // Without vertices the box stays inverted, with min above max, which callers can use to tell
    // that it is empty.
    min = Vec3f(9999999.0f, 9999999.0f, 9999999.0f);
    max = Vec3f(-9999999.0f, -9999999.0f, -9999999.0f);
    for (int i = 0; i < mNumVertices; ++i)
    {
        const Vec3f& p = mPositions[i];
        min.x = std::min(min.x, p.x);
        min.y = std::min(min.y, p.y);
        min.z = std::min(min.z, p.z);
        max.x = std::max(max.x, p.x);
        max.y = std::max(max.y, p.y);
        max.z = std::max(max.z, p.z);
    }
}

} // namespace VX
