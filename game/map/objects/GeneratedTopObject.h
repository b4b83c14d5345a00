#pragma once

#include "game/map/objects/TileObject.h"

// A generated building top: a body with a shadow volume, and the top's shadow
// geometry as a separate part to pick against.
class GeneratedTopObject : public TileObject
{
public:
    // Takes ownership of both parts.
    GeneratedTopObject(SceneObject* bodyPart, SceneObject* pickPart);
    ~GeneratedTopObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;
    using TileObject::Pick;
    // The two unnamed arguments are not used; the distance is set on a hit.
    bool Pick(const VX::Vec3f& start, const VX::Vec3f& direction, const VX::Matrix& worldToLocal, float, float,
              float& distance);

    SceneObject* mPickPart;
};
