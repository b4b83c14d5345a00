#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Vec3f.h"

namespace VX
{
class RenderObject;
class RenderObjectSurface;
}
class VertexAnimation;

// The stencil shadow of a mesh: a copy of its positions, each extruded along its
// light ray onto a plane, and the sides over the silhouette between lit and unlit
// triangles, split into the ones facing the eye (front) and the others (back,
// wound the other way). Built once; updated for light, eye and plane per frame.
class ShadowVolume
{
public:
    struct Triangle
    {
        bool mLit = false;
        VX::Vec3f mNormal; // (b - a) x (c - a), not normalised
        uint16_t mA = 0, mB = 0, mC = 0;
    };
    struct Edge
    {
        uint16_t mP = 0, mQ = 0;
        uint16_t mT0 = 0;
        int16_t mT1 = -1; // -1: the edge borders one triangle only
    };

    // Indices are used as signed 16-bit values.
    enum
    {
        MAX_VERTICES = 32767,
        MAX_TRIANGLES = 32767
    };

    // Reads the source's positions and faces; the caller keeps the source.
    explicit ShadowVolume(VX::RenderObject* source);
    ~ShadowVolume();
    ShadowVolume(const ShadowVolume&) = delete;
    ShadowVolume& operator=(const ShadowVolume&) = delete;

    // light: a position, or with directional the direction the light travels;
    // plane: unit normal x, y, z and offset d of n . x + d = 0; all in the
    // source's coordinates.
    void Update(const VX::Vec3f& light, const float* plane, const VX::Vec3f& eye, bool directional, bool caps);
    void RenderFront();
    void RenderBack();
    void ApplyAnimation(VertexAnimation* animation, float time, bool clamp);
    void ApplyAnimationBlend(VertexAnimation* animation, float time, bool clamp, float weight, VertexAnimation* other,
                             float otherTime, bool otherClamp);

    const std::vector<Triangle>& GetTriangles() const { return mTriangles; }
    const std::vector<Edge>& GetEdges() const { return mEdges; }
    VX::RenderObject* GetVolume() const { return mVolume; }
    VX::RenderObjectSurface* GetFrontSurface() const { return mFrontSurface; }
    VX::RenderObjectSurface* GetBackSurface() const { return mBackSurface; }

private:
    void PairEdges();
    void RecalcNormals();
    void AddSide(const uint16_t first[3], const uint16_t second[3], const VX::Vec3f& eye);

    std::vector<Triangle> mTriangles;
    std::vector<Edge> mEdges;
    VX::RenderObject* mVolume = nullptr;
    VX::RenderObjectSurface* mFrontSurface = nullptr;
    VX::RenderObjectSurface* mBackSurface = nullptr;
    int mNumSourceVertices = 0;
};
