#pragma once

#include "game/map/objects/TileObject.h"

// A cut-out accessory with a soft shadow painted on the ground under it.
class DropShadowObject : public TileObject
{
public:
    explicit DropShadowObject(VX::VXO& model);
    ~DropShadowObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;
    // The model's "drop_shadow" layer, uploaded; null without one.
    static SceneObject* MakeDropShadowPart(VX::VXO& model);

    SceneObject* mDropShadowPart = nullptr;
};
