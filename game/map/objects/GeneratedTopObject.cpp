/*
 * Draws a generated top and picks it with two separate parts, so the shape that is seen and the
 * shape a ray hits can differ. Both are handed over on construction.
 */
#include "game/map/objects/GeneratedTopObject.h"

#include "engine/render/Matrix.h"
#include "engine/render/SceneObject.h"
#include "game/core/RenderOptions.h"
#include "game/map/helpers/TilePicker.h"

GeneratedTopObject::GeneratedTopObject(SceneObject* bodyPart, SceneObject* pickPart)
    : TileObject(bodyPart, nullptr), mPickPart(pickPart)
{
}

GeneratedTopObject::~GeneratedTopObject()
{
    delete mPickPart;
}

void GeneratedTopObject::Render(const VX::Matrix& world, Tile*, bool shadowPass)
{
    if (!mBodyPart)
        return;
    // A top outside the view may still throw its shadow into it.
    bool asShadow = shadowPass || IsCulled(mBodyPart, world);
    // Pass 5 is for a top that only contributes its shadow; a visible one goes to pass 2 when
    // buildings receive shadows and to pass 1 otherwise.
    int pass = asShadow ? 5 : gRenderOptions.GetBuildingReceiveShadows() ? 2 : 1;
    Queue(mBodyPart, world, pass, gRenderOptions.GetBuildingCastShadows(), asShadow);
}

bool GeneratedTopObject::Pick(const VX::Vec3f& start, const VX::Vec3f& direction, const VX::Matrix& worldToLocal,
                              float, float, float& distance)
{
    if (!mPickPart)
        return false;
    // Two points are transformed, not the direction, so the matrix's translation cancels out. The
    // distance is therefore measured in local space, and a miss leaves the caller's value alone.
    VX::Vec3f end(start.x + 10.0f * direction.x, start.y + 10.0f * direction.y, start.z + 10.0f * direction.z);
    VX::Vec3f localStart = worldToLocal.Transform(start);
    VX::Vec3f localEnd = worldToLocal.Transform(end);
    VX::Vec3f localDirection(localEnd.x - localStart.x, localEnd.y - localStart.y, localEnd.z - localStart.z);
    localDirection.Normalize();
    float hitDistance = 0.0f;
    bool hit = mPickPart->IntersectRay(localStart, localDirection, &hitDistance, -1e20f, 1e20f);
    if (hit)
    {
        distance = hitDistance;
        TilePicker::ReportHit(PICK_BUILDING, hitDistance);
    }
    return hit;
}
