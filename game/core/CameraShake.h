#pragma once

#include <cstdint>
#include <vector>

// The camera's shake after explosions, crashes, hits and the end of a game.
// Requests hold the amplitude at least as high as the largest one not yet
// expired; otherwise it falls by 0.25 per second. Runs on the render time of
// the game clock and never touches the simulation.
class CameraShake
{
public:
    struct Request
    {
        float mAmplitude;
        int32_t mExpiry; // render time, milliseconds
    };

    void Add(float amplitude, int duration);
    // The amplitude for this frame; call once per frame.
    float GetAmplitude();
    void Reset();

    std::vector<Request> mRequests;
    float mAmplitude = 0.0f;
    int32_t mLastTime = -1;
};

extern CameraShake gCameraShake;
