#pragma once

#include "game/map/objects/TileObject.h"

// A tree: one model serves a whole street, each tile drawing it at its own size
// and heading and swaying out of step with its neighbours.
class TreeObject : public TileObject
{
public:
    explicit TreeObject(VX::VXO& model);
    ~TreeObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;

    // The smallest height scale; the tallest tree is the model's own size.
    float mSizeBase = 1.0f;
};
