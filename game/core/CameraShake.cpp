/*
 * Add stamps a request with its expiry time; GetAmplitude then decays the amplitude, lifts it to
 * the strongest live request and drops expired ones.
 */
#include "game/core/CameraShake.h"

#include "game/sim/GameTime.h"

CameraShake gCameraShake;

namespace
{
// Render times are 32-bit and may wrap in a very long session: compare and
// subtract them in the same 32-bit arithmetic.
int32_t Elapsed(int32_t now, int32_t then)
{
    return int32_t(uint32_t(now) - uint32_t(then));
}
} // namespace

void CameraShake::Add(float amplitude, int duration)
{
    mRequests.push_back(Request{amplitude, int32_t(uint32_t(gGameTime.GetRenderTime()) + uint32_t(duration))});
}

float CameraShake::GetAmplitude()
{
    const int32_t now = gGameTime.GetRenderTime();
    // The first call after Reset sees no elapsed time, so nothing decays.
    if (mLastTime == -1)
        mLastTime = now;
    const int32_t elapsed = Elapsed(now, mLastTime);
    mLastTime = now;

    // Decay comes before the requests, so a live one holds its full amplitude. A gap of 400 ms
    // takes off 0.1.
    if (mAmplitude > 0.0f)
        mAmplitude -= float(elapsed) * 0.001f * 0.25f;
    else
        mAmplitude = 0.0f;

    for (std::vector<Request>::iterator it = mRequests.begin(); it != mRequests.end();)
    {
        if (Elapsed(it->mExpiry, now) > 0)
        {
            if (it->mAmplitude > mAmplitude)
                mAmplitude = it->mAmplitude;
            ++it;
        }
        else
            it = mRequests.erase(it);
    }
    return mAmplitude;
}

void CameraShake::Reset()
{
    mLastTime = -1;
    mAmplitude = 0.0f;
    mRequests.clear();
}
