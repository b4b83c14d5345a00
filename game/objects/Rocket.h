#pragma once

#include "game/objects/Ballistic.h"

class Character;
class SmokeParticleSystem;

// A bazooka's rocket: 20 units a second along a low arc, smoke behind it,
// going off at its first impact or next to an enemy near the ground. It has
// no class record of its own: saved, it comes back as a plain Ballistic.
class Rocket : public Ballistic
{
public:
    // The owner's id and family are taken now: the owner may be gone before
    // the rocket lands.
    explicit Rocket(const Character* owner);
    ~Rocket() override;

    void Launch(const VX::Vec3f& start, const VX::Vec3f& aim, float spread);
    void Update() override;

    // The family of the owner at the launch; -1 for none.
    int mOwnerFamily;
    // The trail, owned by the world's visual list.
    SmokeParticleSystem* mTrail;
};
