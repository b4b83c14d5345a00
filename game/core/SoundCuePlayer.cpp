/*
 * Decides whether a requested sound starts and how loud. Play fills a SoundCue, puts it through
 * the fast-forward, volume, distance and repeat tests, and hands what passes to StartCue, which
 * starts the channel and records the time CanPlay compares against on the next request. Sounds
 * played by file name take another road: PlaySample lists them, and Update has to be called
 * regularly to free the finished ones. The camera query and the overlay flag belong to the file,
 * not to a player object.
 */
#include "game/core/SoundCuePlayer.h"

#include <algorithm>

#include "engine/core/IniFile.h"
#include "engine/core/Sound.h"
#include "engine/core/SoundSample.h"
#include "engine/core/Timer.h"
#include "game/sim/World.h"

SoundCuePlayer gSoundCuePlayer;

namespace
{

// Per kind. The 0.1 and 0.05 are the single-precision values just below them,
// widened: a repeat exactly 0.1 s (0.05 s) later must play.
const double kMinimumIntervals[SoundCuePlayer::kKindCount] = {
    0.0, 0.0999999940395355, 0.0, 0.04999999701976776, 0.0, 1.0,
};

SoundCuePlayer::CameraPointQuery gCameraPointQuery = nullptr;
bool gOverlayOpen = false;

// Without a timer the time stands at 0, so a kind with an interval plays a sound once and then
// refuses it.
double Now()
{
    return VX::gTimer ? VX::gTimer->GetTime() : 0.0;
}

bool IsWorldFastForwarding()
{
    return g_pWorld && g_pWorld->IsFastForward();
}

} // namespace

SoundCuePlayer::SoundCuePlayer() = default;

SoundCuePlayer::~SoundCuePlayer()
{
    StopAll();
}

void SoundCuePlayer::SetCameraPointQuery(CameraPointQuery query)
{
    gCameraPointQuery = query;
}

void SoundCuePlayer::SetOverlayOpen(bool open)
{
    gOverlayOpen = open;
}

double SoundCuePlayer::MinimumInterval(int kind)
{
    // Kinds come from data and scripts too; an unknown one has no interval.
    return kind >= 0 && kind < kKindCount ? kMinimumIntervals[kind] : 0.0;
}

SoundCue SoundCuePlayer::Play(SoundSample* sound, int kind, const VX::Vec3f& position, bool loop, bool positional)
{
    SoundCue cue;
    cue.mKind = kind;
    cue.mPosition = position;
    cue.mSound = sound;
    cue.mLoop = loop;
    cue.mPositional = positional;

    if (kind != CUE_INTERFACE && IsWorldFastForwarding())
        return cue;
    int volume = kind == CUE_SPEECH ? mSpeakVolume : mEffectsVolume;
    if (volume == 0)
        return cue;
    cue.mVolume = volume;

    // A query that finds no ground point lets the cue through, as does a distance of exactly 20.
    if (positional && sound && sound->Is3D() && gCameraPointQuery)
    {
        VX::Vec3f ground;
        if (gCameraPointQuery(kListenHeight, ground) && position.Dist(ground) > kAudibleDistance)
            return cue;
    }
    if (CanPlay(kind, sound))
        StartCue(cue);
    return cue;
}

bool SoundCuePlayer::CanPlay(int kind, SoundSample* sound)
{
    for (const RecentCue& recent : mRecentCues)
        if (recent.mSound == sound)
            return Now() - recent.mStartTime >= MinimumInterval(kind);
    return true;
}

void SoundCuePlayer::StartCue(SoundCue& cue)
{
    cue.mChannel = Sound::PlaySound(cue.mSound, cue.mLoop, &cue.mPosition, cue.mVolume);
    // CanPlay stops at the first entry for a sound, so the old one must go before the new time is
    // added.
    mRecentCues.erase(std::remove_if(mRecentCues.begin(), mRecentCues.end(),
                                     [&](const RecentCue& recent) { return recent.mSound == cue.mSound; }),
                      mRecentCues.end());
    mRecentCues.push_back(RecentCue{cue.mSound, Now(), cue.mPosition});
    cue.mStarted = true;
}

SoundSample* SoundCuePlayer::PlaySample(const std::string& file)
{
    if (gOverlayOpen)
        return nullptr;
    if (g_pWorld && g_pWorld->IsInitialized() && g_pWorld->IsFastForward())
        return nullptr;
    SoundSample* sound = Sound::PlaySample2D(file.c_str());
    if (!sound)
        return nullptr;
    Sound::SetChannelVolume(sound->GetLastChannel(), mEffectsVolume);
    mFileSamples.push_back(sound);
    return sound;
}

void SoundCuePlayer::Update()
{
    // Erasing moves the next sample into place i, so i advances only past one still playing.
    for (size_t i = 0; i < mFileSamples.size();)
    {
        SoundSample* sound = mFileSamples[i];
        if (Sound::IsPlaying(sound->GetLastChannel(), sound))
        {
            ++i;
            continue;
        }
        Sound::FreeSound(sound);
        mFileSamples.erase(mFileSamples.begin() + static_cast<long>(i));
    }
}

void SoundCuePlayer::StopAll()
{
    for (SoundSample* sound : mFileSamples)
        Sound::FreeSound(sound);
    mFileSamples.clear();
}

void SoundCuePlayer::LoadVolumes()
{
    VX::IniFile* ini = VX::IniFile::Open("config/user.ini");
    if (!ini)
        return;
    // Settings are clamped: 300 becomes 255, and -5 becomes 0, which silences. A missing key gives
    // 255 or 127, but a missing file leaves both volumes as they were.
    mSpeakVolume = std::max(0, std::min(255, ini->GetIntValue("Settings", "SpeakVolume", 255)));
    mEffectsVolume = std::max(0, std::min(255, ini->GetIntValue("Settings", "SFXVolume", 127)));
    VX::IniFile::Close(ini);
}
