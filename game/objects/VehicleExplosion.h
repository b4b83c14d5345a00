#pragma once

#include <vector>

#include "engine/render/Vec3f.h"

class SoundSample;
namespace VX
{
class Texture;
}

// A wrecked car's blast where it is thrown into the air: forty pieces of
// debris, the shake, the blast damage and the bang, and its fire sprites,
// three ground rings and black smoke, which the world's presentation makes
// after the step. The debris and the damage are lockstep and draw the
// synchronised generator; everything else only shows. Every machine runs it.
void PlayVehicleExplosion(VX::Vec3f position);
// The wreck's landing: twenty pieces of debris on every machine, and where
// this machine's player sees the spot, a small shake and the dust the
// presentation raises after the step.
void PlayVehicleCrash(VX::Vec3f position);
// Damage falling off linearly to 0 at radius, to every vehicle (once) and
// every living character in the cells the blast sees; the survivors are
// thrown back on screen.
void ApplyBlastDamage(VX::Vec3f centre, float radius, float maxDamage);

// The class-wide pictures and the bang, with the vehicle resources.
bool LoadVehicleEffectResources();
void FreeVehicleEffectResources();
const std::vector<VX::Texture*>& GetVehicleExplosionFrames();
VX::Texture* GetVehicleShockwaveTexture();
SoundSample* GetVehicleExplosionSound();
