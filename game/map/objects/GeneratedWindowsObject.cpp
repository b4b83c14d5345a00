/*
 * Queues a ready-made window part in pass 1, whatever the render options, and skips the shadow
 * pass.
 */
#include "game/map/objects/GeneratedWindowsObject.h"

GeneratedWindowsObject::GeneratedWindowsObject(SceneObject* bodyPart) : TileObject(bodyPart, nullptr)
{
}

GeneratedWindowsObject::~GeneratedWindowsObject() = default;

void GeneratedWindowsObject::Render(const VX::Matrix& world, Tile*, bool shadowPass)
{
    if (shadowPass)
        return;
    Queue(mBodyPart, world, 1, false, false);
}
