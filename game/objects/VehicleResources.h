#pragma once

#include <vector>

#include "game/sim/TypeNames.h"

class SceneObject;
class SoundSample;
class WeaponAttackModelObject;
namespace VX
{
class Texture;
}

// What every car shares for the whole program: the engine, crash, scrape,
// skid and fire sounds, the mounted gun with its flash, the fire frames and
// the explosion's pictures. Loaded once at start and freed at shut-down.
struct VehicleSounds
{
    SoundSample* mEngine[7] = {};
    SoundSample* mEngineStop = nullptr;
    SoundSample* mScrape = nullptr;
    SoundSample* mCrash = nullptr;
    SoundSample* mHeavyCrash = nullptr;
    SoundSample* mSkid = nullptr;
    SoundSample* mFire = nullptr;
    // The mounted gun's shot, loaded by its first shot.
    SoundSample* mGun = nullptr;
};

extern VehicleSounds gVehicleSounds;
extern SceneObject* gCarGunObject;
extern WeaponAttackModelObject* gCarGunFlash;
extern std::vector<VX::Texture*> gFireFrames;

bool LoadVehicleResources();
// Also every shared car model.
void FreeVehicleResources();
SoundSample* GetCarGunSound();
// The engine sound of a type; a type without its own has the small car's.
SoundSample* GetEngineSound(EVehicleType type);
