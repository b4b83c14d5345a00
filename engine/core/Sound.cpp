/*
 * Plays the game's music and sound effects on one sound device, reached through the single
 * instance in gSound; while that is null, playback calls do nothing. Music uses two slots so that
 * one piece can fade out while the next fades in: PlayMusic only opens a stream, and Update, which
 * must be called regularly, starts it once it is ready, moves the fade and closes streams that
 * could not be stopped earlier. Effects start at once on a channel whose number the caller keeps
 * for later changes. Settings are read on start and written on shut-down.
 */
#include "engine/core/Sound.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/SoundSample.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Matrix.h"
#include "engine/render/Vec3f.h"
#include "platform/sound/SoundDevice.h"

Sound* gSound = nullptr;

namespace
{

const char* const kSettingsFile = "config/system.ini";
const char* const kSection = "Sound";
const int kChannels = 65;
const float kMinimumVersion = 3.71f;

// Borrowed from the caller of UseDevice: while set, Initialize uses it instead of creating an
// OpenAL device, and it is never deleted here.
PlatformSound::SoundDevice* gTestDevice = nullptr;

// One text per device error code, in code order.
const char* const kErrorTexts[PlatformSound::ERROR_CODE_COUNT] = {
    "No errors",
    "The sound device is busy and cannot take this call now",
    "The sound device has not been started",
    "The sound device could not be started",
    "The sound device is in use by another program",
    "The sound could not be played",
    "The sound device does not support this output format",
    "The sound device could not be given the needed access",
    "A sound buffer could not be created",
    "The file was not found",
    "The file is of an unknown format",
    "The file is damaged or cannot be read",
    "Not enough memory or resources",
    "Wrong version of the sound library",
    "An invalid parameter was passed",
    "Environmental effects are not available",
    "No free channel could be found",
    "Recording is not supported by this device",
    "The media player could not be used",
};

// The record behind a file callback handle: the music is read from disk with its
// own handle, everything else through the file manager.
struct CallbackFile
{
    bool mDisk = false;
    std::FILE* mHandle = nullptr;
    VX::File* mFile = nullptr;
};

// A null result tells the device that the open failed. Otherwise the record belongs to the handle
// until CallbackClose, and exactly one of its two file pointers is set.
PlatformSound::FileHandle CallbackOpen(const char* name)
{
    if (!name || !*name)
        return nullptr;
    CallbackFile* record = new CallbackFile();
    if (std::strstr(name, "data/streams"))
    {
        // Music names are lower-cased, the files on disk need not be.
        record->mDisk = true;
        record->mHandle = std::fopen(name, "rb");
        if (!record->mHandle)
            record->mHandle = std::fopen(VX::ResolveLoosePath(name).c_str(), "rb");
        if (!record->mHandle)
        {
            delete record;
            return nullptr;
        }
        return record;
    }
    record->mFile = VX::OpenFile(name, false);
    if (!record->mFile)
    {
        delete record;
        return nullptr;
    }
    return record;
}

void CallbackClose(PlatformSound::FileHandle handle)
{
    CallbackFile* record = static_cast<CallbackFile*>(handle);
    if (!record)
        return;
    if (record->mHandle)
        std::fclose(record->mHandle);
    delete record->mFile;
    delete record;
}

int CallbackRead(void* buffer, int size, PlatformSound::FileHandle handle)
{
    CallbackFile* record = static_cast<CallbackFile*>(handle);
    if (!record || !buffer || size <= 0)
        return 0;
    if (record->mDisk)
        return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(size), record->mHandle));
    // A read is cut to the bytes left, so it never runs past the end: in a 100-byte file at
    // position 90, a request for 32 reads 10, and the next gives 0.
    int left = record->mFile->GetSize() - record->mFile->Tell();
    int count = std::max(0, std::min(size, left));
    return count > 0 ? record->mFile->Read(buffer, count) : 0;
}

int CallbackSeek(PlatformSound::FileHandle handle, int position, int mode)
{
    CallbackFile* record = static_cast<CallbackFile*>(handle);
    if (!record || mode < 0 || mode > 2)
        return 1;
    if (record->mDisk)
    {
        int whence = mode == 0 ? SEEK_SET : mode == 1 ? SEEK_CUR : SEEK_END;
        return std::fseek(record->mHandle, position, whence) == 0 ? 0 : 1;
    }
    record->mFile->Seek(position, mode);
    return 0;
}

int CallbackTell(PlatformSound::FileHandle handle)
{
    CallbackFile* record = static_cast<CallbackFile*>(handle);
    if (!record)
        return -1;
    if (record->mDisk)
    {
        long at = std::ftell(record->mHandle);
        // The interface carries positions as int, so one past 0x7FFFFFFF is reported as -1 rather
        // than wrapped.
        return at < 0 || at > 0x7FFFFFFFL ? -1 : static_cast<int>(at);
    }
    return record->mFile->Tell();
}

double Now()
{
    return VX::gTimer ? VX::gTimer->GetTime() : 0.0;
}

int ClampVolume(int volume)
{
    return std::max(0, std::min(255, volume));
}

} // namespace

const char* Sound::GetErrorText(int code)
{
    if (code < 0 || code >= PlatformSound::ERROR_CODE_COUNT)
        return "Unknown error";
    return kErrorTexts[code];
}

void Sound::UseDevice(PlatformSound::SoundDevice* device)
{
    gTestDevice = device;
}

PlatformSound::SoundDevice* Sound::GetDevice()
{
    return gSound ? gSound->mDevice : nullptr;
}

// Calling it again restarts the sound. A failed start goes through Deinitialize too, so the device
// is closed, the settings are written and gSound is null again before false is returned.
bool Sound::Initialize()
{
    Deinitialize();
    gSound = new Sound();
    if (gTestDevice)
        gSound->mDevice = gTestDevice;
    else
    {
        gSound->mDevice = PlatformSound::CreateOpenAlDevice();
        gSound->mOwnsDevice = true;
    }
    if (!gSound->Start())
    {
        Deinitialize();
        return false;
    }
    return true;
}

bool Sound::IsAvailable()
{
    return gSound != nullptr;
}

bool Sound::FailStart(const char* format)
{
    VX::System::CPrint(format, GetErrorText(mDevice->GetError()));
    return false;
}

// The file callbacks, output, mixer, driver and buffer size all go to the device before Init. A
// refused output, mixer, driver or Init ends the start.
bool Sound::Start()
{
    VX::IniFile* ini = VX::IniFile::Open(kSettingsFile);
    if (ini)
    {
        mOutput = ini->GetIntValue(kSection, "Output", 2);
        mDriver = ini->GetIntValue(kSection, "Driver", 0);
        mMixer = ini->GetIntValue(kSection, "Mixer", 4);
        mOutputRate = ini->GetIntValue(kSection, "OutputRate", 44100);
        mBufferSize = ini->GetIntValue(kSection, "BufferSize", -1);
        VX::IniFile::Close(ini);
    }

    // Start's lines are named after Sound::Initialize, which runs it, on purpose.
    if (mDevice->GetVersion() < kMinimumVersion)
    {
        VX::System::CPrint("Sound::Initialize(): Wrong FMOD.DLL version");
        return false;
    }

    PlatformSound::FileCallbacks callbacks = {CallbackOpen, CallbackClose, CallbackRead, CallbackSeek, CallbackTell};
    mDevice->SetFileCallbacks(callbacks);

    if (!mDevice->SetOutput(mOutput))
        return FailStart("Sound::Initialize(): SetOutput() failed: %s");
    if (!mDevice->SetMixer(mMixer))
        return FailStart("Sound::Initialize(): SetMixer() failed: %s");

    // A single entry is the device list's own default, not a real device.
    if (mDevice->GetNumDrivers() == 1)
    {
        VX::System::CPrint("Sound::Initialize(): No sound-drivers found! Sound will not be available!");
        mDriver = -1;
    }
    if (!mDevice->SetDriver(mDriver))
        return FailStart("Sound::Initialize(): SetDriver() failed: %s");
    if (mBufferSize != -1)
        mDevice->SetBufferSize(mBufferSize);
    if (!mDevice->Init(mOutputRate, kChannels))
        return FailStart("Sound::Initialize(): FSOUND_Init() failed: %s");

    // Units move fast relative to their sounds; a pitch shift would only distract.
    mDevice->SetDopplerFactor(0.0f);

    int volume = 255;
    // Kept open until the volume is written back below, which puts the key into a file that lacked
    // it.
    ini = VX::IniFile::Open(kSettingsFile);
    if (ini)
    {
        volume = ini->GetIntValue(kSection, "Volume", 255);
        mWorldScale = ini->GetFloatValue(kSection, "WorldScale", 1.0f);
    }
    VX::System::CPrint("Sound::Initialize(): Driver: %s", mDevice->GetDriverName(mDriver));
    VX::System::CPrint("Sound::Initialize(): Initialized FMOD version %g", double(mDevice->GetVersion()));
    VX::System::CPrint("Sound::Initialize(): Volume %d", volume);
    mDevice->SetSFXMasterVolume(volume);
    if (ini)
    {
        ini->SetValue(kSection, "Volume", volume);
        VX::IniFile::Close(ini);
    }

    for (StreamSlot& slot : mSlots)
        slot = StreamSlot();
    mCurrentSlot = 0;
    mNextSlot = 0;
    mCrossfade = false;
    mStartPosition = 0;
    return true;
}

// The buffer size and world scale are read in Start but not written back; the volume is stored by
// Start and SetMasterVolume instead.
void Sound::WriteSettings()
{
    VX::IniFile* ini = VX::IniFile::Open(kSettingsFile);
    if (!ini)
        return;
    ini->SetValue(kSection, "Output", mOutput);
    ini->SetValue(kSection, "Driver", mDriver);
    ini->SetValue(kSection, "Mixer", mMixer);
    ini->SetValue(kSection, "OutputRate", mOutputRate);
    VX::IniFile::Close(ini);
}

void Sound::Deinitialize()
{
    if (!gSound)
        return;
    // Streams are closed while the device still works, and the device is deleted only after Close,
    // and only when Initialize created it. gSound is cleared last because each step uses it.
    gSound->CloseAllStreams();
    gSound->mAbandonedStreams.clear(); // the device frees them as it closes
    gSound->mDevice->Close();
    gSound->WriteSettings();
    if (gSound->mOwnsDevice)
        delete gSound->mDevice;
    delete gSound;
    gSound = nullptr;
}

// Leaves the slot empty in every case. When the stop is refused, ownership of the stream passes to
// mAbandonedStreams, and the slot can be reused at once.
void Sound::CloseSlot(int slot)
{
    StreamSlot& s = mSlots[slot];
    if (s.mStream)
    {
        // A stream still opening cannot be stopped; it is closed once it has opened.
        if (mDevice->StreamStop(s.mStream))
            mDevice->StreamClose(s.mStream);
        else
            mAbandonedStreams.push_back(s.mStream);
    }
    s = StreamSlot();
}

void Sound::CloseAllStreams()
{
    CloseSlot(0);
    CloseSlot(1);
}

// Closes the streams CloseSlot had to set aside once they have left the opening state, whether
// they opened or failed. With all set, it does not wait.
void Sound::CloseAbandonedStreams(bool all)
{
    for (size_t i = 0; i < mAbandonedStreams.size();)
    {
        PlatformSound::Stream* stream = mAbandonedStreams[i];
        if (all || mDevice->StreamGetOpenState(stream) != PlatformSound::STREAM_OPENING)
        {
            mDevice->StreamClose(stream);
            mAbandonedStreams.erase(mAbandonedStreams.begin() + static_cast<long>(i));
        }
        else
            ++i;
    }
}

void Sound::Update()
{
    if (!gSound)
        return;
    Sound& s = *gSound;
    StreamSlot& current = s.mSlots[s.mCurrentSlot];
    // PlayMusic leaves a stream here with mPlaying false; a state that is neither ready nor failed
    // just waits for the next call.
    if (current.mStream && !current.mPlaying)
    {
        int state = s.mDevice->StreamGetOpenState(current.mStream);
        if (state == PlatformSound::STREAM_READY)
            s.PlayStream(current.mStream);
        else if (state == PlatformSound::STREAM_FAILED)
        {
            s.mDevice->StreamClose(current.mStream);
            current = StreamSlot();
        }
    }

    // While a new piece is still opening, neither branch runs, and in a crossfade the old one
    // plays on at its last volume.
    if (s.mCrossfade && s.mSlots[0].mPlaying && s.mSlots[1].mPlaying)
        s.RunCrossfade();
    else if (s.mSlots[s.mCurrentSlot].mPlaying)
        s.mDevice->SetVolume(s.mSlots[s.mCurrentSlot].mChannel, s.mStreamVolume);

    s.CloseAbandonedStreams(false);
    s.mDevice->Update();
}

void Sound::RunCrossfade()
{
    // Whatever the volume, a fade takes four seconds.
    int v = mStreamVolume;
    // At volume 200, one second gives 50, so the old piece plays at 150 and the new at 50; at four
    // seconds they are at 0 and 200. Once b passes v, the old slot is closed.
    int b = static_cast<int>((Now() - mFadeStart) * double(v) * 0.25);
    if (b <= v)
    {
        mDevice->SetVolume(mSlots[mFadeOutSlot].mChannel, v - b);
        mDevice->SetVolume(mSlots[mFadeInSlot].mChannel, b);
        return;
    }
    CloseSlot(mFadeOutSlot);
    mCrossfade = false;
}

void Sound::PlayStream(PlatformSound::Stream* stream)
{
    int channel = mDevice->StreamPlay(stream);
    if (channel < 0)
    {
        VX::System::CPrint("Sound::PlayStream(): Error playing stream: %s", GetErrorText(mDevice->GetError()));
        // Retrying every frame would only repeat the message: the piece is given up.
        CloseSlot(mCurrentSlot);
        return;
    }
    // A refused start position is not fatal: the stream is stopped and played again without one,
    // and mStartPosition is reset to 0.
    if (!mDevice->StreamSetPosition(stream, mStartPosition))
    {
        mDevice->StreamStop(stream);
        mStartPosition = 0;
        channel = mDevice->StreamPlay(stream);
        if (channel < 0)
        {
            VX::System::CPrint("Sound::PlayStream(): Error playing stream: %s", GetErrorText(mDevice->GetError()));
            CloseSlot(mCurrentSlot);
            return;
        }
    }
    mSlots[mCurrentSlot].mChannel = channel;
    mSlots[mCurrentSlot].mPlaying = true;
    // PlayMusic made the current slot equal to the next one, so the flip leaves mNextSlot on the
    // other slot, the one to fade out. With slot 0 playing and a new piece in slot 1, mNextSlot
    // goes from 1 to 0.
    mNextSlot = 1 - mNextSlot;
    if (mCrossfade)
    {
        mFadeInSlot = mCurrentSlot;
        // Silent until the first fade step. The clock starts here and not in PlayMusic, so time
        // spent opening does not shorten the fade.
        mDevice->SetVolume(channel, 0);
        mFadeOutSlot = mNextSlot;
        mFadeStart = Now();
    }
}

// Returns before anything is heard: the stream is only opened, and the start position waits in
// mStartPosition until Update calls PlayStream.
void Sound::PlayMusic(const char* file, bool loop, bool crossfade, int startPosition)
{
    if (!gSound || !file)
        return;
    Sound& s = *gSound;
    std::string name = file;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    // At volume 0 the request is dropped, not remembered: raising the volume later does not start
    // this piece.
    if (s.mStreamVolume == 0)
        return;
    if (!s.mSlots[s.mCurrentSlot].mStream)
        crossfade = false;
    if (!crossfade)
        s.CloseAllStreams();

    s.mStartPosition = startPosition;
    s.mCrossfade = crossfade;
    // In a crossfade this slot can hold a piece that has not finished opening or one still fading
    // out. It has to go, so the slots hold at most two streams.
    if (s.mSlots[s.mNextSlot].mStream)
        s.CloseSlot(s.mNextSlot);

    StreamSlot& slot = s.mSlots[s.mNextSlot];
    slot.mStream = s.mDevice->StreamOpen(name.c_str(), loop);
    slot.mChannel = -1;
    slot.mPlaying = false;
    s.mCurrentSlot = s.mNextSlot;
}

void Sound::StopMusic()
{
    if (!gSound)
        return;
    gSound->CloseAllStreams();
    gSound->mCrossfade = false;
}

void Sound::SetStreamVolume(int volume)
{
    if (!gSound)
        return;
    // Applied at once to the current piece. A running fade picks the new value up at its next step
    // and keeps its place in time, as levels follow the elapsed seconds.
    gSound->mStreamVolume = ClampVolume(volume);
    const StreamSlot& slot = gSound->mSlots[gSound->mCurrentSlot];
    if (slot.mPlaying)
        gSound->mDevice->SetVolume(slot.mChannel, gSound->mStreamVolume);
}

int Sound::GetStreamPosition()
{
    if (!gSound || !gSound->mSlots[gSound->mCurrentSlot].mStream)
        return 0;
    return gSound->mDevice->StreamGetPosition(gSound->mSlots[gSound->mCurrentSlot].mStream);
}

// The caller owns the result and gives it back through FreeSound, which also frees the device
// sample.
SoundSample* Sound::LoadSound(const char* file, bool is3D)
{
    if (!gSound || !file)
        return nullptr;
    PlatformSound::Sample* sample = gSound->mDevice->LoadSample(file, is3D);
    if (!sample)
        return nullptr;
    gSound->mDevice->SetSampleMinMaxDistance(sample, 4.0f, 100.0f);
    SoundSample* sound = new SoundSample();
    sound->mSamples.push_back(sample);
    sound->mIs3D = is3D;
    return sound;
}

void Sound::FreeSound(SoundSample* sound)
{
    if (!sound)
        return;
    // A sound outlives the device only at shut-down; the device freed its samples then.
    if (gSound)
        for (PlatformSound::Sample* sample : sound->mSamples)
            gSound->mDevice->FreeSample(sample);
    delete sound;
}

int Sound::PlaySound(SoundSample* sound, bool loop, const VX::Vec3f* position, int volume)
{
    if (!gSound || !sound || sound->mSamples.empty())
        return -1;
    PlatformSound::SoundDevice* device = gSound->mDevice;
    // mRotation steps through the samples so that repeats vary: with three, the plays use 0, 1, 2,
    // then 0 again. Checking before use also covers a list that has become shorter.
    if (sound->mRotation >= sound->mSamples.size())
        sound->mRotation = 0;
    PlatformSound::Sample* sample = sound->mSamples[sound->mRotation++];

    int frequency = 0, priority = 0;
    device->GetSampleDefaults(sample, &frequency, &priority);
    device->SetSampleDefaults(sample, frequency, ClampVolume(volume), 128, priority);
    // Started paused so that a 3D sound has its place before it is heard.
    int channel = device->PlaySoundPaused(sample);
    if (sound->mIs3D && channel >= 0 && position)
    {
        float scale = gSound->mWorldScale;
        const float placed[3] = {position->x * scale, position->y * scale, position->z * scale};
        device->Set3DAttributes(channel, placed);
    }
    device->SetPaused(channel, false);
    if (channel >= 0)
        device->SetLoopMode(channel, loop);
    return channel;
}

// The caller must free the result. It is returned even when no channel was found, with a negative
// mLastChannel.
SoundSample* Sound::PlaySample2D(const char* file)
{
    SoundSample* sound = LoadSound(file, false);
    if (!sound)
        return nullptr;
    VX::Vec3f origin;
    sound->mLastChannel = PlaySound(sound, false, &origin, 255);
    return sound;
}

bool Sound::IsPlaying(int channel, SoundSample* sound)
{
    if (!gSound || channel < 0 || !sound)
        return false;
    // A channel number may since have been taken by another sound, so the sample playing there
    // must be one of this sound's.
    PlatformSound::Sample* current = gSound->mDevice->GetCurrentSample(channel);
    if (!current || std::find(sound->mSamples.begin(), sound->mSamples.end(), current) == sound->mSamples.end())
        return false;
    return gSound->mDevice->IsPlaying(channel);
}

void Sound::StopChannel(int channel)
{
    if (gSound && channel >= 0)
        gSound->mDevice->StopSound(channel);
}

void Sound::SetChannelPosition(int channel, const VX::Vec3f* position)
{
    if (!gSound || channel < 0 || !position)
        return;
    const float p[3] = {position->x, position->y, position->z};
    gSound->mDevice->Set3DAttributes(channel, p);
}

void Sound::SetChannelVolume(int channel, int volume)
{
    if (gSound)
        gSound->mDevice->SetVolume(channel, ClampVolume(volume));
}

void Sound::SetChannelFrequency(int channel, int hertz)
{
    if (gSound)
        gSound->mDevice->SetFrequency(channel, hertz);
}

void Sound::SetListener(const VX::Matrix& view)
{
    if (!gSound)
        return;
    VX::Matrix inverse;
    view.AffineInverse(inverse);
    // The view matrix takes world to camera, so its inverse gives the camera in the world: the
    // origin becomes its position, while the two axes are turned as directions, without
    // translation.
    VX::Vec3f position = inverse.Transform(VX::Vec3f(0.0f, 0.0f, 0.0f));
    VX::Vec3f forward = inverse.TransformDir(VX::Vec3f(0.0f, 0.0f, 1.0f));
    VX::Vec3f up = inverse.TransformDir(VX::Vec3f(0.0f, 1.0f, 0.0f));
    const float p[3] = {position.x, position.y, position.z};
    const float f[3] = {forward.x, forward.y, forward.z};
    const float u[3] = {up.x, up.y, up.z};
    gSound->mDevice->SetListener(p, f, u);
}

int Sound::GetMasterVolume()
{
    return gSound ? gSound->mDevice->GetSFXMasterVolume() : 0;
}

// Saved at once, since WriteSettings leaves the volume out; the next Start reads it back.
void Sound::SetMasterVolume(int volume)
{
    if (!gSound)
        return;
    volume = ClampVolume(volume);
    gSound->mDevice->SetSFXMasterVolume(volume);
    VX::IniFile* ini = VX::IniFile::Open(kSettingsFile);
    if (ini)
    {
        ini->SetValue(kSection, "Volume", volume);
        VX::IniFile::Close(ini);
    }
}
