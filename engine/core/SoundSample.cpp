/*
 * Passes one pair of distances to each device sample the sound holds, and does nothing while there
 * is no device.
 */
#include "engine/core/SoundSample.h"

#include "engine/core/Sound.h"
#include "platform/sound/SoundDevice.h"

void SoundSample::SetMinMaxDistance(float minDistance, float maxDistance)
{
    PlatformSound::SoundDevice* device = Sound::GetDevice();
    if (!device)
        return;
    for (PlatformSound::Sample* sample : mSamples)
        device->SetSampleMinMaxDistance(sample, minDistance, maxDistance);
}
