#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RenderColor.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec3f.h"

namespace VX
{
class Matrix;
class Texture;

// One triangle as three 16-bit vertex indices, wound a, b, c. Arrays of faces are
// contiguous, so the renderer reads them as an index list.
struct RenderObjectFace
{
    uint16_t a, b, c;

    RenderObjectFace() : a(0), b(0), c(0) {}
    RenderObjectFace(uint16_t fa, uint16_t fb, uint16_t fc) : a(fa), b(fb), c(fc) {}
};

// A texture, three colours and the triangles drawn with them. The three colours
// mean what the renderer module makes of them. The surface's texture reference is
// released by the render object that owns the surface, not by the surface.
class RenderObjectSurface
{
public:
    RenderObjectSurface(Texture* texture, RenderColor colour1, RenderColor colour2, RenderColor colour3)
        : mTexture(texture), mColor1(colour1), mColor2(colour2), mColor3(colour3)
    {
    }

    std::vector<RenderObjectFace> mFaces;
    Texture* mTexture;
    RenderColor mColor1;
    RenderColor mColor2;
    RenderColor mColor3;
    // Whether the model's material names a texture, loaded or not: what the
    // game decides from a surface must not depend on a machine's textures.
    bool mNamesTexture = false;
};

// The engine's mesh: four parallel vertex arrays of one capacity and a list of
// owned surfaces. The renderer modules read the arrays and surfaces through the
// inline accessors below, so those stay free of out-of-line code.
class RenderObject
{
public:
    // A face index addresses at most this many vertices.
    enum
    {
        MAX_VERTICES = 65536
    };

    explicit RenderObject(int numVertices = 0);
    ~RenderObject();
    RenderObject(const RenderObject&) = delete;
    RenderObject& operator=(const RenderObject&) = delete;

    // Grows at least to twice the capacity and shrinks only below half of it, so
    // meshes resized every frame do not reallocate every frame.
    void SetNumVertices(int n);
    int GetNumVertices() const { return mNumVertices; }
    int GetCapacity() const { return mCapacity; }

    void SetNormalsEnabled(bool on) { mNormalsEnabled = on; }
    void SetColorsEnabled(bool on) { mColorsEnabled = on; }
    void SetTextureCoordsEnabled(bool on) { mTextureCoordsEnabled = on; }
    bool IsNormalsEnabled() const { return mNormalsEnabled; }
    bool IsColorsEnabled() const { return mColorsEnabled; }
    bool IsTextureCoordsEnabled() const { return mTextureCoordsEnabled; }

    // A renderer that keeps no copy is fatal: nothing could be drawn.
    void Upload(bool dynamic, bool keepLocalCopy);
    // The renderer re-reads the whole object; the range is not passed on.
    void VerticesModified(int first, int count);
    void Free();
    // Also without a handle: objects never uploaded are drawn from their arrays.
    void Render();

    // Appends other's vertices (under m when given) and triangles. With weld,
    // vertices that match one this object had before the call are shared.
    void Add(RenderObject* other, bool weld, const Matrix* m);

    // The nearest front-facing triangle hit by origin + t * direction with
    // tMin <= t < tMax.
    bool HitTriangles(const Vec3f& origin, const Vec3f& direction, float* t, float tMin, float tMax) const;
    static bool IntersectTriangle(const Vec3f& origin, const Vec3f& direction, const Vec3f& a, const Vec3f& b,
                                  const Vec3f& c, float* t);
    void CalcAABB(Vec3f& min, Vec3f& max) const;

    Vec3f* GetPositions() const { return mPositions; }
    Vec3f* GetNormals() const { return mNormals; }
    RenderColor* GetColors() const { return mColors; }
    Vec2f* GetTextureCoords() const { return mTextureCoords; }
    std::vector<RenderObjectSurface*>& GetSurfaces() { return mSurfaces; }
    const std::vector<RenderObjectSurface*>& GetSurfaces() const { return mSurfaces; }
    void* GetRendererHandle() const { return mRendererHandle; }

    Vec3f* mPositions = nullptr;
    Vec3f* mNormals = nullptr;
    RenderColor* mColors = nullptr;
    Vec2f* mTextureCoords = nullptr;
    // Compared with squared distances by Add.
    float mWeldTolerance = 0.001f;
    std::vector<RenderObjectSurface*> mSurfaces;

private:
    RenderObjectSurface* FindOrAddSurface(const RenderObjectSurface& like);
    void FreeArrays();

    void* mRendererHandle = nullptr;
    int mCapacity = 0;
    int mNumVertices = 0;
    bool mColorsEnabled = false;
    bool mNormalsEnabled = false;
    bool mTextureCoordsEnabled = false;
};

} // namespace VX
