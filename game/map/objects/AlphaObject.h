#pragma once

#include "game/map/objects/TileObject.h"

class AlphaTestObject;

// A cut-out accessory (fences, railings): its "object" layer drawn with the alpha
// test; it blocks paths and shots.
class AlphaObject : public TileObject
{
public:
    explicit AlphaObject(VX::VXO& model);
    ~AlphaObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;

    // The "object" layer, uploaded, alpha-tested at reference, with a shadow
    // volume of the "shadow" layer when asked for and the model has one; null
    // without an "object" layer.
    static AlphaTestObject* MakeBody(VX::VXO& model, float reference, bool withShadow);
};
