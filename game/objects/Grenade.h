#pragma once

#include "game/objects/Ballistic.h"

// A thrown grenade: it bounces about until its fuse runs out and goes off
// with the blast of a stick of dynamite. A cluster bomb's grenade splits into
// three smaller ones when it goes off. It looks like a gas grenade.
class Grenade : public Ballistic
{

public:
    Grenade();

    // From the start towards the aimed point spread by the spread value; the
    // fuse is drawn after the spread, and the flight ends 0.4 s before it.
    void Throw(const VX::Vec3f& start, const VX::Vec3f& aim, float spread);
    // The split, then the blast.
    void Detonate() override;
    void Render() override;


private:
    // The three children, each drawing its flight and fuse in turn.
    void Split(int owner);

public:
    // How many more times it splits: 1 for a cluster bomb, 0 for a grenade.
    int mSplitCount;
};
