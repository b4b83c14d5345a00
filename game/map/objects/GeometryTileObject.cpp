/*
 * Queues a ready-made part in the pass chosen at construction, and skips the shadow pass.
 */
#include "game/map/objects/GeometryTileObject.h"

GeometryTileObject::GeometryTileObject(SceneObject* bodyPart, int pass) : TileObject(bodyPart, nullptr), mPass(pass)
{
}

GeometryTileObject::~GeometryTileObject() = default;

void GeometryTileObject::Render(const VX::Matrix& world, Tile*, bool shadowPass)
{
    if (shadowPass)
        return;
    Queue(mBodyPart, world, mPass, false, false);
}
