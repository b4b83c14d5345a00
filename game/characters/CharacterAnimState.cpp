/*
 * Turns the frame numbers of one state into times, then uses them to time shots, choose sockets
 * and pose a model or its shadow volume. ComputeTimes has to run after the frame fields and the
 * animation are set, because the getters and both Apply methods read the derived times and rate.
 * Callers pass milliseconds since the state began, while the start time and socket window are kept
 * in seconds. A pose time is that moment plus the start time, scaled by the rate.
 */
#include "game/characters/CharacterAnimState.h"

#include <climits>
#include <cmath>

#include "engine/render/ShadowVolume.h"
#include "engine/render/VertexAnimation.h"

namespace
{
// Truncates toward zero; values beyond int saturate instead of being undefined.
int TruncToInt(double value)
{
    // Both range tests are negated so that NaN, which fails every comparison, is caught here and
    // becomes 0.
    if (!(value > double(INT_MIN)))
        return value != value ? 0 : INT_MIN;
    if (!(value < double(INT_MAX)))
        return INT_MAX;
    return int(value);
}
} // namespace

CharacterAnimState::CharacterAnimState(int numAttacks)
    : mAttackTimes(size_t(numAttacks > 0 ? numAttacks : 0), 0),
      mNumAttacks(numAttacks > 0 ? numAttacks : 0),
      mAttackFrames(size_t(numAttacks > 0 ? numAttacks : 0), 0)
{
}

CharacterAnimState::~CharacterAnimState()
{
    // Both animations are owned here, so the two pointers must name different objects or be null.
    delete mAnimation;
    delete mShadowAnimation;
}

bool CharacterAnimState::ComputeTimes(float fps)
{
    if (!(fps > 0.0f) || !std::isfinite(fps))
        return false;
    // A one-frame animation has no rate of its own (0 frames in 0 s): it is
    // played as written.
    float ownRate = mAnimation ? mAnimation->GetFrameRate() : 0.0f;
    if (!(ownRate > 0.0f) || !std::isfinite(ownRate))
        ownRate = 1.0f;
    // At 24 fps an animation made for 12 gets rate 2, so 3 s of it last 1500 ms.
    const float rate = fps / ownRate;
    // A rate beyond float would make every pose time infinite.
    if (!std::isfinite(rate) || !(rate > 0.0f))
        return false;
    mFps = fps;
    mRate = rate;
    float seconds = mAnimation ? mAnimation->GetDuration() : 0.0f;
    mDuration = TruncToInt(double(seconds) * 1000.0 / double(mRate));
    mStartTime = float(mStartFrame) / fps;
    // Counted from the start frame: with start frame 10 and socket frame 34 at 24 fps, the window
    // opens 1 s into the state.
    mSocketStartTime = (mSocketStartFrame - float(mStartFrame)) / fps;
    mSocketEndTime = (mSocketEndFrame - float(mStartFrame)) / fps;
    mBloodTime = TruncToInt(double(mBloodFrame) * 1000.0 / double(fps));
    for (int i = 0; i < mNumAttacks; ++i)
        mAttackTimes[size_t(i)] = TruncToInt((double(mAttackFrames[size_t(i)]) - double(mStartFrame)) * 1000.0 / double(fps));
    return true;
}

int CharacterAnimState::GetAttackTime(int n) const
{
    // The largest int marks "no such attack", which ends a caller's loop over the attack times.
    if (n < 0 || n >= mNumAttacks)
        return 2147483647;
    return mAttackTimes[size_t(n)];
}

int CharacterAnimState::GetSocket(int n) const
{
    if (mSockets <= 0)
        return 0;
    // A negative offset must not give a negative socket.
    long long socket = ((long long)(n) + mAttackOffset) % mSockets;
    // With 2 sockets, attack 0 and offset -1 the remainder is -1, which becomes socket 1.
    return int(socket < 0 ? socket + mSockets : socket);
}

int CharacterAnimState::GetWeaponAt(int t) const
{
    double seconds = double(t) * 0.001;
    if (seconds >= double(mSocketStartTime) && seconds <= double(mSocketEndTime))
        return mWeapon;
    return 0;
}

void CharacterAnimState::GetBounds(VX::Vec3f& min, VX::Vec3f& max, VX::Vec3f& centre, float& radius) const
{
    min = mBoundsMin;
    max = mBoundsMax;
    centre = mBoundsCenter;
    radius = mBoundsRadius;
}

void CharacterAnimState::Apply(VX::RenderObject* target, int t, int, float blend,
                               const CharacterAnimState* previous, int previousT) const
{
    if (!target || !mAnimation)
        return;
    float a = (float(t) * 0.001f + mStartTime) * mRate;
    float w = 1.0f;
    if (previous)
        w = blend < 1.0f ? blend : 1.0f;
    if (previous && previous->mAnimation && w < 1.0f)
    {
        float b = (float(previousT) * 0.001f + previous->mStartTime) * previous->mRate;
        mAnimation->ApplyBlend(target, a, false, w, previous->mAnimation, b, !previous->mLooping);
        return;
    }
    mAnimation->Apply(target, a, !mLooping);
}

void CharacterAnimState::ApplyShadow(ShadowVolume* target, int t, int lastT, float blend,
                                     const CharacterAnimState* previous, int previousT) const
{
    VertexAnimation* own = mShadowAnimation ? mShadowAnimation : mAnimation;
    if (!target || !own)
        return;
    float a = (float(t) * 0.001f + mStartTime) * mRate;
    float w = 1.0f;
    VertexAnimation* other = nullptr;
    if (previous)
    {
        w = blend < 1.0f ? blend : 1.0f;
        // Shadow is blended with shadow, or model with model. If the previous state lacks the
        // matching kind, the new one is applied unblended.
        other = mShadowAnimation ? previous->mShadowAnimation : previous->mAnimation;
    }
    if (other && w < 1.0f)
    {
        float b = (float(previousT) * 0.001f + previous->mStartTime) * previous->mRate;
        target->ApplyAnimationBlend(own, a, !mLooping, w, other, b, !previous->mLooping);
        return;
    }
    // A played-out state keeps its final shadow without posing it again.
    if (!mLooping && lastT >= mDuration)
        return;
    target->ApplyAnimation(own, a, !mLooping);
}
