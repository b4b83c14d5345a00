#pragma once

// The engine's sound layer. Until a sound back end exists the start-up fails
// and every operation does nothing, which is how the game runs without sound.
class Sound
{
public:
    static bool Initialize();
    static void Deinitialize();
    static void Update();

    static void PlayMusic(const char* file, bool loop, bool crossfade, int startPosition);
    static void StopMusic();

private:
    Sound() = default;
    ~Sound() = default;
};

// The running instance; null while there is no sound.
extern Sound* gSound;
