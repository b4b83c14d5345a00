#pragma once

#include "game/map/objects/TileObject.h"

// A night glow (a lit window, the halo of a lamp): drawn additively while the
// tile's lamps are on, nothing by day.
class AdditiveObject : public TileObject
{
public:
    explicit AdditiveObject(VX::VXO& model);
    ~AdditiveObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;
    SceneObject* GetBoundsObject() override;

    SceneObject* mGlowPart = nullptr;
};
