#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/RenderColor.h"
#include "engine/render/Vec3f.h"

// One light of the scene renderer, exactly as Renderer::SetLight receives it:
// 84 bytes, little-endian. The renderer modules are built apart from the program
// and read this record field by field, so the layout below must never change.
// The fields marked unused are not written by the program; a module may use them.
struct SceneLight
{
    enum
    {
        POINT = 0,
        DIRECTIONAL = 1
    };

    int32_t mType;                 //  0: DIRECTIONAL or POINT
    VX::RenderColor mColor;        //  4: opaque black while darkened
    VX::RenderColor mColorCopy;    //  8: the same, second copy
    VX::RenderColor mSecondColor;  // 12: never darkened
    VX::Vec3f mPosition;           // 16: a directional light's direction of travel
    VX::Vec3f mDirection;          // 28: directional lights only
    float mReach;                  // 40: distance at which the attenuation reaches 25
    float mUnused44;               // 44
    float mConstant;               // 48
    float mLinear;                 // 52
    float mQuadratic;              // 56
    float mUnused60[2];            // 60
    bool mCastsShadows;            // 68
    uint8_t mPadding69[3];         // 69
    int32_t mSlot;                 // 72: hardware slot, -1 when none
    VX::RenderColor mSavedColor;   // 76: the colour the light was added with
    bool mDarkened;                // 80
    uint8_t mPadding81[3];         // 81
};

static_assert(sizeof(SceneLight) == 84, "SceneLight is the 84-byte record the renderer modules read");
static_assert(offsetof(SceneLight, mColor) == 4 && offsetof(SceneLight, mColorCopy) == 8 &&
                  offsetof(SceneLight, mSecondColor) == 12,
              "SceneLight colours");
static_assert(offsetof(SceneLight, mPosition) == 16 && offsetof(SceneLight, mDirection) == 28 &&
                  offsetof(SceneLight, mReach) == 40,
              "SceneLight geometry");
static_assert(offsetof(SceneLight, mConstant) == 48 && offsetof(SceneLight, mLinear) == 52 &&
                  offsetof(SceneLight, mQuadratic) == 56,
              "SceneLight attenuation");
static_assert(offsetof(SceneLight, mCastsShadows) == 68 && offsetof(SceneLight, mSlot) == 72 &&
                  offsetof(SceneLight, mSavedColor) == 76 && offsetof(SceneLight, mDarkened) == 80,
              "SceneLight bookkeeping");
