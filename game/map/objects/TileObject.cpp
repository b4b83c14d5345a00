/*
 * Holds what the kinds of tile object share: ownership of the parts, queueing to the scene
 * renderer, cached bounds, picking and the sampled height grid. Derived classes load their layers
 * through the helpers here and override Render where the default of body plus glass does not fit.
 * Heights are either a grid or, when the grid is null, one uniform value, so readers have to check
 * the grid first. An object holds no position; the matrix arrives with each call.
 */
#include "game/map/objects/TileObject.h"

#include <cmath>
#include <utility>

#include "engine/core/System.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShadowVolume.h"
#include "engine/render/VXO.h"
#include "game/core/RenderOptions.h"
#include "game/map/tiles/TileEngine.h"

TileObject::TileObject() = default;

TileObject::TileObject(SceneObject* bodyPart, SceneObject* glassPart) : mBodyPart(bodyPart), mGlassPart(glassPart)
{
}

TileObject::~TileObject()
{
    delete mBodyPart;
    delete mGlassPart;
    delete mEditorOnlyPart;
    delete[] mHeightGrid;
    delete mPathObject;
    // The part only borrows mCollisionObject. Detaching it first leaves a single delete of that
    // object, the one below.
    if (mCollisionPart)
        mCollisionPart->mRenderObject = nullptr;
    delete mCollisionPart;
    delete mCollisionObject;
}

void TileObject::BuildHeightGrid(int, int)
{
}

float* TileObject::GetHeightGrid()
{
    return mHeightGrid;
}

void TileObject::GetHeightGridSize(int& width, int& height)
{
    // A null grid reports -1 by -1, even though sampling leaves its counts behind when it finds a
    // level surface. Callers then use GetUniformHeight.
    if (!mHeightGrid)
    {
        mHeightGridWidth = -1;
        mHeightGridHeight = -1;
    }
    width = mHeightGridWidth;
    height = mHeightGridHeight;
}

float TileObject::GetUniformHeight()
{
    return mUniformHeight;
}

void TileObject::Render(const VX::Matrix& world, Tile*, bool shadowPass)
{
    if (!mBodyPart && !mGlassPart)
        return;
    // Without a shadow volume there is nothing to cast, so the glass is skipped in this pass too.
    if (shadowPass && (!mBodyPart || !mBodyPart->GetShadowVolume()))
        return;
    if (mBodyPart)
        Queue(mBodyPart, world, shadowPass ? 5 : 2, CastsShadows(), mCloseShadows || shadowPass);
    if (mGlassPart)
        Queue(mGlassPart, world, 4, false, mCloseShadows);
}

SceneObject* TileObject::GetBoundsObject()
{
    return mBodyPart ? mBodyPart : mGlassPart;
}

void TileObject::GetBounds(VX::Vec3f& min, VX::Vec3f& max)
{
    // The box is measured once and kept, so later changes to the part do not show. Without a
    // render object the stored corners stay as they were, and the search is not repeated.
    if (!mBoundsValid)
    {
        SceneObject* object = GetBoundsObject();
        if (object && object->GetRenderObject())
            object->CalcAABB(mBoundsMin, mBoundsMax);
        mBoundsValid = true;
    }
    min = mBoundsMin;
    max = mBoundsMax;
}

bool TileObject::Pick(const VX::Vec3f& start, const VX::Vec3f& direction, const VX::Matrix& worldToLocal,
                      float& distance, float low, float high)
{
    if (!mCollisionPart)
        return false;
    // The ray moves into model space rather than the model into the world, so low, high and the
    // returned distance are all in local units.
    VX::Vec3f localStart = worldToLocal.Transform(start);
    VX::Vec3f localDirection = worldToLocal.TransformDir(direction);
    return mCollisionPart->IntersectRay(localStart, localDirection, &distance, low, high);
}

void TileObject::LoadPathAndCollision(VX::VXO& model)
{
    delete mPathObject;
    mPathObject = model.MakeRenderObject("path", nullptr);
    // May run again on a loaded object: the wrapper is detached and deleted before the render
    // object it points to, then a new one is made.
    if (mCollisionPart)
        mCollisionPart->mRenderObject = nullptr;
    delete mCollisionPart;
    mCollisionPart = nullptr;
    delete mCollisionObject;
    mCollisionObject = model.MakeRenderObject("collision", nullptr);
    RebuildCollisionPart();
}

void TileObject::LoadEditorOnlyLayer(VX::VXO& model)
{
    VX::RenderObject* layer = model.MakeRenderObject("editoronly", nullptr);
    // A model without the layer leaves an earlier editor part in place.
    if (!layer)
        return;
    layer->Upload(false, false);
    delete mEditorOnlyPart;
    mEditorOnlyPart = new SceneObject(layer, nullptr);
}

void TileObject::RenderEditorOnly(const VX::Matrix& world)
{
    if (mEditorOnlyPart)
        Queue(mEditorOnlyPart, world, 3, false, false);
}

void TileObject::SampleHeightGrid(const VX::RenderObject& object, float x0, float x1, float z0, float z1, double nx,
                                  double nz)
{
    // Clearing everything first means a refused grid leaves size 0 and height 0 instead of old
    // values.
    FreeHeightGrid();
    mHeightGridWidth = 0;
    mHeightGridHeight = 0;
    mUniformHeight = 0.0f;
    // Written as negations so that NaN fails too.
    if (!(nx >= 1.0 && nx <= MAX_HEIGHT_SAMPLES) || !(nz >= 1.0 && nz <= MAX_HEIGHT_SAMPLES))
    {
        VX::System::CPrint("TileObject::SampleHeightGrid(): %g by %g height samples, no height grid", nx, nz);
        return;
    }
    const int width = int(nx), height = int(nz);
    mHeightGridWidth = width;
    mHeightGridHeight = height;
    mHeightGrid = new float[size_t(width) * size_t(height)];
    const float stepX = (x1 - x0) / float(width);
    const float stepZ = (z1 - z0) / float(height);
    const VX::Vec3f down(0.0f, -1.0f, 0.0f);
    for (int i = 0; i < width; ++i)
    {
        // The outermost rays move inward by a hundredth of a step, since a ray exactly on the edge
        // of the box could miss the triangles there. With x0 = -2.5 and a step of 0.25, the first
        // starts at x = -2.4975.
        float ox = i == width - 1 ? -0.01f : i == 0 ? 0.01f : 0.0f;
        for (int j = 0; j < height; ++j)
        {
            float oz = j == height - 1 ? -0.01f : j == 0 ? 0.01f : 0.0f;
            VX::Vec3f start(x0 + (float(i) + ox) * stepX, 10.0f, z0 + (float(j) + oz) * stepZ);
            float distance = 0.0f;
            bool hit = object.HitTriangles(start, down, &distance, -1e20f, 1e20f);
            // Rays start at height 10, so a hit at distance 9.8 means a height of 0.2. Samples
            // along x lie next to each other in memory.
            mHeightGrid[i + j * width] = hit ? 10.0f - distance : 0.0f;
        }
    }
    const float firstSample = mHeightGrid[0];
    // One sample further than 0.001 from the first keeps the grid, and the uniform height then
    // stays 0. Otherwise a single number replaces the array.
    for (int k = 0; k < width * height; ++k)
        if (std::fabs(mHeightGrid[k] - firstSample) > 0.001f)
            return;
    mUniformHeight = firstSample;
    FreeHeightGrid();
}

void TileObject::FreeHeightGrid()
{
    delete[] mHeightGrid;
    // The null pointer tells readers that there is no grid and keeps the destructor from deleting
    // the array twice.
    mHeightGrid = nullptr;
}

void TileObject::RebuildCollisionPart()
{
    if (mCollisionPart)
        mCollisionPart->mRenderObject = nullptr;
    delete mCollisionPart;
    mCollisionPart = mCollisionObject ? new SceneObject(mCollisionObject, nullptr) : nullptr;
}

bool TileObject::CastsShadows() const
{
    return mStreetAccessory ? gRenderOptions.GetAccessoriesCastShadows() : gRenderOptions.GetBuildingCastShadows();
}

void TileObject::Queue(SceneObject* part, const VX::Matrix& world, int pass, bool castShadows, bool closeShadows)
{
    // Null parts are dropped here, so callers can pass on parts whose layer the model lacked.
    if (part && gSceneRenderer)
        gSceneRenderer->AddObject(part, &world, pass, castShadows, closeShadows);
}

bool TileObject::IsCulled(SceneObject* part, const VX::Matrix& world)
{
    // With nothing to test, the part counts as visible.
    if (!part || !part->GetRenderObject() || !gSceneRenderer)
        return false;
    VX::Vec3f min, max;
    part->CalcAABB(min, max);
    // Two corners describe the box as long as the matrix turns it by quarter steps about the
    // vertical axis. A half turn takes x from -1..2 to 1..-2, which the swap puts back in order as
    // -2..1.
    min = world.Transform(min);
    max = world.Transform(max);
    if (min.x > max.x)
        std::swap(min.x, max.x);
    if (min.z > max.z)
        std::swap(min.z, max.z);
    return gSceneRenderer->IsBoxCulled(min, max);
}
