/*
 * Gathers several render objects into one vertex list, with the faces renumbered to match. Each
 * AppendRenderObject call transforms the vertices by the placement and copies every surface under
 * the given tag. The copied surfaces belong to the collector until its destructor deletes them.
 */
#include "game/map/tiles/GeometryCollector.h"

#include "engine/core/System.h"
#include "engine/render/Matrix.h"

GeometryCollector::~GeometryCollector()
{
    for (Surface* surface : mSurfaces)
        delete surface;
}

bool GeometryCollector::AppendRenderObject(const VX::RenderObject& source, uint32_t tag, const VX::Matrix& placement)
{
    // The first free vertex number, which is added to each face index of the source. The limit is
    // tested before anything is stored, so a refused object leaves the collector as it was.
    int base = mVertexCount;
    int count = source.GetNumVertices();
    // Indices past 65,535 would wrap onto the first vertices and draw garbage.
    if (count < 0 || base + count > VX::RenderObject::MAX_VERTICES)
    {
        VX::System::CPrint("GeometryCollector::AppendRenderObject(): %d more vertices do not fit beside %d", count,
                           base);
        return false;
    }
    const VX::Vec3f* positions = source.GetPositions();
    for (int i = 0; i < count && positions != nullptr; ++i)
        mVertices.push_back(placement.Transform(positions[i]));
    for (const VX::RenderObjectSurface* from : source.GetSurfaces())
    {
        Surface* surface = new Surface();
        surface->mTag = tag;
        surface->mFaces.reserve(from->mFaces.size());
        // With 100 vertices already held, the face (0, 1, 2) becomes (100, 101, 102).
        for (const VX::RenderObjectFace& face : from->mFaces)
            surface->mFaces.push_back(VX::RenderObjectFace(static_cast<uint16_t>(face.a + base),
                                                           static_cast<uint16_t>(face.b + base),
                                                           static_cast<uint16_t>(face.c + base)));
        mSurfaces.push_back(surface);
    }
    // Taken from the list itself, so the next base matches the vertices really stored.
    mVertexCount = static_cast<int>(mVertices.size());
    return true;
}
