#pragma once

#include "game/map/objects/SignObject.h"

// A sign that hangs from a bracket and swings with the game clock.
class RotatingSignObject : public SignObject
{
public:
    explicit RotatingSignObject(VX::VXO& model);
    ~RotatingSignObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;
    // Adds this frame's swing to matrix; variant 0 is the only one there is.
    virtual void ApplySwing(int variant, VX::Matrix& matrix);
};
