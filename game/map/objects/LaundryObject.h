#pragma once

#include "game/map/objects/TileObject.h"

// A washing line across a street tile, hung between the buildings on either side
// and swaying with the game clock; it never blocks paths or shots.
class LaundryObject : public TileObject
{
public:
    explicit LaundryObject(VX::VXO& model);
    ~LaundryObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;
};
