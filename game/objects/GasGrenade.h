#pragma once

#include "game/objects/Ballistic.h"

class Character;
class MapElement;
class SoundSample;

// A thrown gas grenade: it bursts at its first bounce and for 8 seconds
// paralyses, pulse by pulse, every character near it in its own building or
// street; gas from inside a building also leaks out of its front.
class GasGrenade : public Ballistic
{

public:
    GasGrenade();
    GasGrenade(const Character* owner, int value);

    // As a grenade is thrown.
    void Throw(const VX::Vec3f& start, const VX::Vec3f& aim, float spread);
    bool IsFinished() const override { return mFinished; }
    // The gas, then the flight.
    void Update() override;
    // The burst: the cloud and its sound; the gas follows from the next step.
    void Detonate() override;
    void Render() override;


    // One pulse: who stands in the gas now is paralysed for 1 to 2 s.
    void Pulse();

    // Its model and sound; whatever does not load stays empty, and loading
    // succeeds.
    static bool LoadResources();
    static void FreeResources();
    static SceneObject* sModel;
    static SoundSample* sSound;

    int mValue;
    bool mFinished;
    int mLastPulseTime;
    int mGasStartTime;
    bool mGasStarted;
    float mGasRadius;

private:
    void Gas(MapElement* element, const Building* building, bool compareBuilding);
};
