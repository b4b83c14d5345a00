#pragma once

#include "engine/render/RenderColor.h"
#include "game/objects/Dynamic.h"

namespace VX
{
class Texture;
}

// The particles of rising smoke. Holds the settings the world and the tile
// engine give it; it emits and draws no particles.
class SmokeParticleSystem : public Dynamic
{
public:
    SmokeParticleSystem(float tuning0, float tuning1, float tuning2, const VX::RenderColor& colour, unsigned char flag)
        : mTuning{tuning0, tuning1, tuning2}, mColour(colour), mFlag(flag)
    {
    }

    float mTuning[3];
    VX::RenderColor mColour;
    unsigned char mFlag;
    bool mEmission = true;
    float mRate = 0.0f;
    float mSize = 0.0f;
    float mLifetime = 0.0f;
    VX::Texture* mSecondQuadTexture = nullptr;
};
