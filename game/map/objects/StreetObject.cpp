/*
 * Builds the ground piece of a street from the named layers of a model, filling gaps with
 * fallbacks: a flat square for the fog outline, the body itself for the heights. All loading
 * happens in the constructor, and the body comes first because the height step may need it.
 * Afterwards Render only queues the body, while the kerb points and the ground plane answer
 * collision and picking queries.
 */
#include "game/map/objects/StreetObject.h"

#include <limits>
#include <memory>

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/VXO.h"
#include "game/map/helpers/TilePicker.h"

namespace
{
const VX::RenderColor kWhite(255, 255, 255, 255);
}

StreetObject::StreetObject(VX::VXO& model)
{
    mEditorValue = 0;
    if (VX::RenderObject* body = model.MakeRenderObject("object", nullptr))
    {
        body->Upload(false, false);
        mBodyPart = new SceneObject(body, nullptr);
    }
    LoadKerbs(model);
    LoadFogOutline(model);
    LoadPathAndCollision(model);
    LoadHeights(model);
}

StreetObject::~StreetObject()
{
    delete mFogObject;
}

void StreetObject::LoadKerbs(VX::VXO& model)
{
    // Only the first surface of the layer is read, and its render object is dropped once the
    // points are copied out.
    std::unique_ptr<VX::RenderObject> kerb(model.MakeRenderObject("kerb collision", nullptr));
    if (!kerb || kerb->GetSurfaces().empty())
        return;
    const VX::Vec3f* p = kerb->GetPositions();
    const int count = kerb->GetNumVertices();
    for (const VX::RenderObjectFace& face : kerb->GetSurfaces()[0]->mFaces)
    {
        if (face.a >= count || face.b >= count || face.c >= count)
            continue;
        const VX::Vec3f &a = p[face.a], &b = p[face.b], &c = p[face.c];
        // The first raised corner decides: the kerb is the edge of the other two.
        const VX::Vec3f *from = nullptr, *to = nullptr;
        // With only b raised, the segment runs from c to a. Following the corner order keeps the
        // direction of each segment consistent with the winding of its face. A face with no corner
        // above 0.05 gives no segment.
        if (a.y > 0.05f)
            from = &b, to = &c;
        else if (b.y > 0.05f)
            from = &c, to = &a;
        else if (c.y > 0.05f)
            from = &a, to = &b;
        if (!from)
            continue;
        mKerbPoints.push_back(VX::Vec2f(from->x, from->z));
        mKerbPoints.push_back(VX::Vec2f(to->x, to->z));
    }
}

void StreetObject::LoadFogOutline(VX::VXO& model)
{
    // This object owns the outline, and after this method the pointer is never null.
    mFogObject = model.MakeRenderObject("fow", nullptr);
    if (!mFogObject)
    {
        // The fallback is a 5 by 5 square at height 0, centred on the origin and split along the
        // diagonal from corner 0 to corner 2.
        mFogObject = new VX::RenderObject(4);
        const VX::Vec3f corners[4] = {{-2.5f, 0, -2.5f}, {-2.5f, 0, 2.5f}, {2.5f, 0, 2.5f}, {2.5f, 0, -2.5f}};
        for (int i = 0; i < 4; ++i)
        {
            mFogObject->mPositions[i] = corners[i];
            mFogObject->mNormals[i] = VX::Vec3f(0, 1, 0);
            mFogObject->mColors[i] = kWhite;
        }
        VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, kWhite, kWhite, kWhite);
        surface->mFaces.push_back(VX::RenderObjectFace(0, 1, 2));
        surface->mFaces.push_back(VX::RenderObjectFace(0, 2, 3));
        mFogObject->mSurfaces.push_back(surface);
        mFogObject->SetTextureCoordsEnabled(true);
        mFogObject->SetNormalsEnabled(false);
        mFogObject->SetColorsEnabled(false);
    }
    // Surfaces from a model's own layer may bring other colours, so they are made white like the
    // fallback.
    for (VX::RenderObjectSurface* surface : mFogObject->GetSurfaces())
        surface->mColor1 = surface->mColor2 = surface->mColor3 = kWhite;
}

// Runs during construction, when the call to SampleHeights reaches this class's version even if a
// derived class overrides it.
void StreetObject::LoadHeights(VX::VXO& model)
{
    std::unique_ptr<VX::RenderObject> layer(model.MakeRenderObject("outside height", nullptr));
    if (!layer)
        layer.reset(model.MakeRenderObject("height", nullptr));
    if (layer)
        SampleHeights(*layer);
    else if (mBodyPart && mBodyPart->GetRenderObject())
        SampleHeights(*mBodyPart->GetRenderObject());
}

void StreetObject::SampleHeights(VX::RenderObject& object)
{
    VX::Vec3f min, max;
    object.CalcAABB(min, max);
    // Truncated toward zero, as whole samples; a NaN or huge box is refused by
    // the sampler before anything is allocated.
    double nx = double(max.x - min.x) * 4.0, nz = double(max.z - min.z) * 4.0;
    nx = nx >= 0.0 && nx < 1e9 ? double(long(nx)) : nx;
    nz = nz >= 0.0 && nz < 1e9 ? double(long(nz)) : nz;
    SampleHeightGrid(object, min.x, max.x, min.z, max.z, nx, nz);
}

void StreetObject::Render(const VX::Matrix& world, Tile*, bool shadowPass)
{
    if (shadowPass)
        return;
    Queue(mBodyPart, world, 2, false, mCloseShadows);
}

const std::vector<VX::Vec2f>* StreetObject::GetKerbCollision() const
{
    return mKerbPoints.empty() ? nullptr : &mKerbPoints;
}

bool StreetObject::PickGround(const VX::Vec3f& start, const VX::Vec3f& direction, const VX::Matrix& worldToLocal,
                              float& t)
{
    VX::Vec3f end(start.x + 10.0f * direction.x, start.y + 10.0f * direction.y, start.z + 10.0f * direction.z);
    // Both ends are transformed as points and the direction is rebuilt from them, so t is measured
    // in the piece's local units.
    VX::Vec3f s = worldToLocal.Transform(start);
    VX::Vec3f e = worldToLocal.Transform(end);
    VX::Vec3f d(e.x - s.x, e.y - s.y, e.z - s.z);
    d.Normalize();
    // A ray along the ground never meets it.
    if (!(d.y != 0.0f))
    {
        t = std::numeric_limits<float>::infinity();
        return false;
    }
    // From height 10 straight down, d.y is -1 and t becomes 10. t is written even when the point
    // then falls outside the square, so callers must go by the return value.
    t = -s.y / d.y;
    float x = s.x + t * d.x, z = s.z + t * d.z;
    // Written as a negation so that NaN coordinates count as a miss. The limits themselves are
    // outside.
    if (!(x > -5.0f && x < 5.0f && z > -5.0f && z < 5.0f))
        return false;
    TilePicker::ReportHit(PICK_SURFACE, t);
    return true;
}
