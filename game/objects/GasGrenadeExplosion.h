#pragma once

#include <cstdint>
#include <vector>

#include "game/objects/VisualEffect.h"

class Building;
class SmokeParticleSystem;

// The green cloud of a gas grenade: three layers of smoke that spread from
// the burst but shrink where they would reach through a building's wall, and
// a moment of light. It has no frames; it ends once its smoke is gone and
// its light is out.
class GasGrenadeExplosion : public VisualEffect
{
public:
    GasGrenadeExplosion();
    explicit GasGrenadeExplosion(const VX::Vec3f& centre);

    void Advance(float dt) override;
    bool IsFinished() const override;
    void Render() override;
    using VisualEffect::Render;

    // The VisualEffect record, then the light.

    // Whether the cloud may fill the ground point: inside its box, in its
    // own building, or in the street (and a corner building's cut corner)
    // when it started outside.
    bool InArea(float x, float z);

    static const int kSystems = 3;
    // Units from the centre to each side of the box.
    static constexpr float kReach = 20.0f;

    float mLightIntensity;
    Building* mBuilding;
    // Not owned: the world's visual list holds them. They stay until the
    // cloud lets them go, so the cloud never points at a deleted one (a
    // world being cleared deletes them without asking).
    SmokeParticleSystem* mSmoke[kSystems];
    bool mActive;

private:
    void ReleaseSmoke();

    float mLeft;
    float mTop;
    // One answer per whole unit from the box's corner: 0 not yet asked,
    // 1 outside, 2 inside. No two points of different units share one.
    std::vector<uint8_t> mAreaCache;
};
