#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RenderObject.h"
#include "engine/render/Vec3f.h"

namespace VX
{
class Matrix;
}

// Triangles of several render objects gathered into one vertex list, each object
// placed by its own matrix, its surfaces tagged by the caller.
class GeometryCollector
{
public:
    struct Surface
    {
        std::vector<VX::RenderObjectFace> mFaces;
        uint32_t mTag = 0;
    };

    GeometryCollector() = default;
    ~GeometryCollector();
    GeometryCollector(const GeometryCollector&) = delete;
    GeometryCollector& operator=(const GeometryCollector&) = delete;

    // False (and nothing appended) when the 16-bit face indices could no longer
    // address the combined vertices.
    bool AppendRenderObject(const VX::RenderObject& source, uint32_t tag, const VX::Matrix& placement);

    std::vector<VX::Vec3f> mVertices;
    std::vector<Surface*> mSurfaces;
    int mVertexCount = 0;
};
