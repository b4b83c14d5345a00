#pragma once

#include "game/map/objects/TileObject.h"

// A street lamp: by day the post with its unlit lamp; at night the lit lamp,
// a point light below it and a pool of light on the ground.
class LightPostObject : public TileObject
{
public:
    explicit LightPostObject(VX::VXO& model);
    ~LightPostObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;
    SceneObject* GetBoundsObject() override;

    SceneObject* mLitPart = nullptr;
    SceneObject* mUnlitPart = nullptr;
    SceneObject* mDropShadowPart = nullptr;
};
