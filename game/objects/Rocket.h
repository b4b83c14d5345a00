#pragma once

#include "game/objects/Ballistic.h"

class Character;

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
    // The blast, with the door bomb's sound; the damage lands in the next step.
    void Detonate() override;
    // Nose first along the flight, spinning about its length.
    void Render() override;

    // The "weapon" layer of the rocket's model, and its "attack" layer as the
    // glow; a missing file or layer is reported and fails the loading.
    static bool LoadResources();
    static void FreeResources();
    static SceneObject* sModel;
    static SceneObject* sGlow;

    // The family of the owner at the launch; -1 for none.
    int mOwnerFamily;
    // Whether the rocket leaves a trail: launched in a world, not loaded. The
    // world's presentation makes and owns the trail; the step only says
    // where the rocket puffs and when it is gone.
    bool mTrailShown;
};
