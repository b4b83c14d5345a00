#pragma once

#include "game/objects/Ballistic.h"

// A thrown grenade: it bounces about until its fuse runs out. A cluster
// bomb's grenade splits into three smaller ones when it goes off.
class Grenade : public Ballistic
{
    TW_DECLARE_SERIAL(Grenade)

public:
    Grenade();

    // From the start towards the aimed point spread by the spread value; the
    // fuse is drawn after the spread, and the flight ends 0.4 s before it.
    void Throw(const VX::Vec3f& start, const VX::Vec3f& aim, float spread);
    void Detonate() override;

    void Serialize(Archive& archive) override;
    void DeSerialize(Archive& archive) override;

    // How many more times it splits: 1 for a cluster bomb, 0 for a grenade.
    int mSplitCount;
};
