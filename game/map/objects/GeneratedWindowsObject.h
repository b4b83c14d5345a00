#pragma once

#include "game/map/objects/TileObject.h"

// A generated row of lit windows on a building top; drawn lit, casting nothing.
class GeneratedWindowsObject : public TileObject
{
public:
    explicit GeneratedWindowsObject(SceneObject* bodyPart);
    ~GeneratedWindowsObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;
};
