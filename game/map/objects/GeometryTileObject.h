#pragma once

#include "game/map/objects/TileObject.h"

// A tile object over geometry built in code (the tile engine's coloured quads,
// the editor's markers), drawn in one fixed pass and never casting a shadow.
class GeometryTileObject : public TileObject
{
public:
    GeometryTileObject(SceneObject* bodyPart, int pass);
    ~GeometryTileObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;

    int mPass;
};
