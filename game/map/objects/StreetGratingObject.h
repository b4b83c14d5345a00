#pragma once

#include "game/map/objects/StreetObject.h"

// A street piece with a grating that gives off steam into the tile engine's
// smoke effect: one particle per period of frames, the period chosen so that the
// time between particles stays near 100 ms at any frame rate.
class StreetGratingObject : public StreetObject
{
public:
    explicit StreetGratingObject(VX::VXO& model);

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;
    // The particles to emit this frame; every tile that shows the object in one
    // frame gets the same count.
    int GetEmitCount();

    int mEmitCounter = 1;
    float mEmitRate = 0.01f; // particles per millisecond of frame time
    int mEmitStamp = -1;
    int mEmitCount = 0;
};
