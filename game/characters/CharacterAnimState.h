#pragma once

#include <vector>

#include "engine/render/Vec3f.h"

namespace VX
{
class RenderObject;
}
class ShadowVolume;
class VertexAnimation;

// One animation state of a character type: its vertex animation with the
// timing, attack moments, weapon sockets, blood placement and bounds read from
// the type's character.ini. The times decide when shots fall and which hand
// fires, so they are lockstep data: computed once at load, alike everywhere.
class CharacterAnimState
{
public:
    CharacterAnimState(int numAttacks);
    ~CharacterAnimState();
    CharacterAnimState(const CharacterAnimState&) = delete;
    CharacterAnimState& operator=(const CharacterAnimState&) = delete;

    // Poses target at t ms into this state, cross-faded with weight blend from
    // previous standing at previousT ms.
    void Apply(VX::RenderObject* target, int t, int lastT, float blend, const CharacterAnimState* previous,
               int previousT) const;
    void ApplyShadow(ShadowVolume* target, int t, int lastT, float blend, const CharacterAnimState* previous,
                     int previousT) const;

    // A non-looping state never starts a new cycle.
    int GetCycleTime() const { return mLooping ? mDuration : 10000000; }
    int GetAttackTime(int n) const;
    // The socket attack n fires from; never negative.
    int GetSocket(int n) const;
    // The weapon the hands show at t ms, 0 outside the socket window.
    int GetWeaponAt(int t) const;
    int GetBlendTime() const { return mBlendTime; }
    void GetBounds(VX::Vec3f& min, VX::Vec3f& max, VX::Vec3f& centre, float& radius) const;

    // Derives the times from the frame numbers at fps; false (nothing changed)
    // when fps is not a positive, finite rate.
    bool ComputeTimes(float fps);

    VertexAnimation* mAnimation = nullptr;
    VertexAnimation* mShadowAnimation = nullptr;
    std::vector<int> mAttackTimes;
    int mCycles = -1;
    int mDuration = 0;
    int mNumAttacks = 0;
    float mRate = 1.0f;
    float mStartTime = 0.0f;
    float mSocketStartTime = 0.0f;
    float mSocketEndTime = 0.0f;
    bool mLooping = true;
    int mWeapon = 0;
    int mSockets = 0;
    int mAttackOffset = 0;
    VX::Vec3f mBoundsMin;
    VX::Vec3f mBoundsMax;
    VX::Vec3f mBoundsCenter;
    float mBoundsRadius = 0.0f;
    int mBlendTime = 100;
    float mFps = 24.0f;
    std::vector<int> mAttackFrames;
    int mBloodFrame = 50;
    int mStartFrame = 0;
    float mSocketStartFrame = -10000.0f;
    float mSocketEndFrame = 10000.0f;
    VX::Vec3f mBloodOffset;
    int mBloodTime = 0;
    int mTopVertex = 0;
    float mSocketHeight = 0.0f;
    VX::Vec3f mCameraPos;
};
