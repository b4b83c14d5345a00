#include "engine/core/Sound.h"

#include "engine/core/System.h"

Sound* gSound = nullptr;

bool Sound::Initialize()
{
    VX::System::CPrint("Sound::Initialize(): no sound layer is available, running without sound");
    return false;
}

void Sound::Deinitialize()
{
    gSound = nullptr;
}

void Sound::Update() {}

void Sound::PlayMusic(const char*, bool, bool, int) {}

void Sound::StopMusic() {}
