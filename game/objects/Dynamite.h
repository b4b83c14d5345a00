#pragma once

#include "game/objects/Ballistic.h"

// A thrown stick of dynamite: a short fuse, a heavy blast.
class Dynamite : public Ballistic
{
    TW_DECLARE_SERIAL(Dynamite)

public:
    Dynamite();

    // As a grenade's throw, with a fuse of 1.7 to 2.2 s and the flight ending
    // 0.2 s before it.
    void Throw(const VX::Vec3f& start, const VX::Vec3f& aim, float spread);
};
