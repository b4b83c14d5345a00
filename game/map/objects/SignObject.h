#pragma once

#include "game/map/objects/TileObject.h"

// A shop sign: the whole model as one piece, drawn only where it hangs on a
// building; it never blocks paths or shots.
class SignObject : public TileObject
{
public:
    explicit SignObject(VX::VXO& model);
    ~SignObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;

protected:
    // A sign on a street tile has nothing to hang on.
    static bool IsShown(const Tile* owner, bool shadowPass);
};
