/*
 * Plays decoded effects and streamed music through OpenAL sources, each wrapped in a numbered
 * channel that holds one sample, one stream or nothing. The calls have an order: driver, buffer
 * length and file callbacks first, then Init, then loading and playing, and Update regularly while
 * streams play. An effect is decoded whole into one buffer, bound to a channel by PlaySoundPaused
 * and started by SetPaused. A stream is opened on a thread of its own, after which StreamPlay and
 * Update keep its channel's queue filled from the decoder. Channel and stream point at each other
 * while a stream plays, so both links are set and cleared together.
 */
#include "platform/sound/OpenAlSoundDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstring>
#include <deque>
#include <thread>
#include <utility>

#include "platform/sound/SoundDecoder.h"

namespace PlatformSound
{

namespace
{
// A stream keeps this many buffers of this many frames queued: about three
// quarters of a second at 44.1 kHz, enough for a frame pump that stalls briefly.
const int kStreamBuffers = 4;
const int kStreamChunkFrames = 8192;
// The longest sample we decode into memory (a voice line or an effect, not music).
const size_t kMaxSampleFrames = size_t(192000) * 120;
// Upper limit on the sources Init asks for, however many channels the caller wants.
const int kMaxChannels = 256;
} // namespace

// The defaults a channel takes over when the sound starts. The volume is copied to the channel at
// that moment, so changing it here later does not touch a sound already playing.
struct Sample
{
    unsigned mBuffer = 0;
    int mFrequency = 44100;
    int mVolume = 255;
    int mPan = 128;
    int mPriority = 128;
    bool mIs3D = false;
    float mMinDistance = 1.0f;
    float mMaxDistance = 1000000.0f;
};

// Shared with the opener thread only while mState is STREAM_OPENING. The thread writes mDecoder
// first and mState last, so the main thread may use the decoder once it has seen another state.
struct Stream
{
    std::string mName;
    bool mLoop = false;
    std::atomic<int> mState{STREAM_OPENING};
    std::thread mOpener;
    SoundDecoder* mDecoder = nullptr;
    unsigned mBuffers[kStreamBuffers] = {};
    bool mBuffersMade = false;
    // Kept in the same order as the OpenAL queue: the front entry is the oldest buffer, and its
    // first frame is the base for StreamGetPosition.
    std::deque<std::pair<unsigned, int64_t>> mQueued; // buffer, first frame
    // The frame the decoder delivers next, ahead of what is heard by the queued buffers.
    int64_t mNextFrame = 0;
    // Set when the decoder has no more to give; buffers queued before that may still be sounding.
    bool mEnded = false;
    // Index of the channel the stream holds, or -1 while it holds none. A stream that has played
    // out keeps its channel until it is stopped or closed.
    int mChannel = -1;
};

// Sources and listener must both pass through here: (1, 2, 3) becomes (1, 2, -3). If just one side
// were converted, sounds ahead would be heard from behind.
static void ToOpenAl(const float in[3], float out[3])
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = -in[2];
}

OpenAlSoundDevice::OpenAlSoundDevice() = default;

OpenAlSoundDevice::~OpenAlSoundDevice()
{
    Close();
}

// Returns -1 so that methods with an int result can return it directly. Those returning bool or a
// pointer write "return Fail(x), false", where the comma drops the -1. The error stays until
// another failure or a successful Init replaces it.
int OpenAlSoundDevice::Fail(int error)
{
    mError = error;
    return -1;
}

// Any value is accepted and ignored, so callers that choose an output carry on.
bool OpenAlSoundDevice::SetOutput(int)
{
    return true;
}

bool OpenAlSoundDevice::SetMixer(int)
{
    return true;
}

// Fills the name list once. Driver numbers are indexes into it, so they keep their meaning between
// GetDriverName, SetDriver and Init.
void OpenAlSoundDevice::ListDrivers()
{
    if (mDriversListed)
        return;
    // Set before the query, so a system that reports no devices is not asked again on each call.
    mDriversListed = true;
    const ALCchar* list = nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        list = alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    // Reached with a null list when the extension is absent or its query gave nothing; the plain
    // device list then serves.
    if (!list)
        list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    // A list of names, each ended by a zero byte, the list by an empty name.
    for (const ALCchar* name = list; name && *name; name += std::strlen(name) + 1)
        mDriverNames.push_back(name);
}

int OpenAlSoundDevice::GetNumDrivers()
{
    ListDrivers();
    return static_cast<int>(mDriverNames.size());
}

// Driver -1 means the open device, or before Init the system's default. An unknown number gives an
// empty string, not null. The text belongs to OpenAL or to the cached list, so the caller must not
// free it.
const char* OpenAlSoundDevice::GetDriverName(int driver)
{
    ListDrivers();
    if (driver == -1)
    {
        if (mDevice)
            return alcGetString(static_cast<ALCdevice*>(mDevice), ALC_DEVICE_SPECIFIER);
        const ALCchar* name = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
        return name ? name : "";
    }
    if (driver < 0 || driver >= static_cast<int>(mDriverNames.size()))
        return "";
    return mDriverNames[static_cast<size_t>(driver)].c_str();
}

// Only notes the choice; Init opens the device. It is therefore refused once a device is open.
bool OpenAlSoundDevice::SetDriver(int driver)
{
    if (mDevice)
        return Fail(ERR_INIT), false;
    ListDrivers();
    if (driver < -1 || driver >= static_cast<int>(mDriverNames.size()))
        return Fail(ERR_INVALID_PARAM), false;
    mDriver = driver;
    return true;
}

bool OpenAlSoundDevice::SetBufferSize(int milliseconds)
{
    if (mDevice || milliseconds <= 0)
        return Fail(ERR_INVALID_PARAM), false;
    mBufferMilliseconds = milliseconds;
    return true;
}

bool OpenAlSoundDevice::Init(int outputRate, int channels)
{
    if (mDevice)
        return Fail(ERR_INIT), false;
    if (outputRate < SoundDecoder::kMinRate || outputRate > SoundDecoder::kMaxRate || channels < 1)
        return Fail(ERR_INVALID_PARAM), false;
    // A null name makes OpenAL open its default device, which is what driver -1 stands for.
    const char* name = mDriver >= 0 ? GetDriverName(mDriver) : nullptr;
    ALCdevice* device = alcOpenDevice(name);
    // Stored before anything else can fail, so that Close can release the device on the error
    // paths below.
    mDevice = device;
    if (!mDevice)
        return Fail(ERR_INIT), false;
    // The buffer length becomes the mixer's update rate: one update per buffer.
    ALCint attributes[] = {ALC_FREQUENCY, outputRate, ALC_REFRESH, 0, 0};
    // The list is pairs ended by a zero. A buffer of 50 ms gives 1000 / 50 = 20 updates a second;
    // one of 2000 ms would give 0 and is raised to 1. Without a set length the zero goes in place
    // of ALC_REFRESH, which ends the list after the frequency.
    if (mBufferMilliseconds > 0)
        attributes[3] = std::max(1, 1000 / mBufferMilliseconds);
    else
        attributes[2] = 0;
    ALCcontext* context = alcCreateContext(device, attributes);
    mContext = context;
    if (!context || !alcMakeContextCurrent(context))
    {
        Close();
        return Fail(ERR_INIT), false;
    }
    // Gain falls with distance beyond the sample's minimum and stops falling at its maximum. With
    // a minimum of 1, a sound 4 units away plays at 1 / (1 + 3) = 0.25.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    int count = std::min(channels, kMaxChannels);
    for (int i = 0; i < count; ++i)
    {
        ALuint source = 0;
        // Clears an earlier error, so that the check below judges this source alone.
        alGetError();
        alGenSources(1, &source);
        // Running out of sources is no failure: the device works with those it got, and Init fails
        // only when there is not even one.
        if (alGetError() != AL_NO_ERROR)
            break;
        Channel channel;
        channel.mSource = source;
        mChannels.push_back(channel);
    }
    if (mChannels.empty())
    {
        Close();
        return Fail(ERR_CHANNEL_ALLOC), false;
    }
    mError = ERR_NONE;
    return true;
}

// Streams and samples go first, because their buffers can be deleted only after the sources let go
// of them, and both need the context still current. Each part is checked before it is released, so
// this also serves a half-finished Init and repeated calls.
void OpenAlSoundDevice::Close()
{
    // StreamClose takes the stream out of the list, which is what ends this loop; FreeSample does
    // the same for the next one.
    while (!mStreams.empty())
        StreamClose(mStreams.front());
    while (!mSamples.empty())
        FreeSample(mSamples.front());
    for (Channel& channel : mChannels)
    {
        alSourceStop(channel.mSource);
        alSourcei(channel.mSource, AL_BUFFER, 0);
        alDeleteSources(1, &channel.mSource);
    }
    mChannels.clear();
    if (mContext)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(mContext));
        mContext = nullptr;
    }
    if (mDevice)
    {
        alcCloseDevice(static_cast<ALCdevice*>(mDevice));
        mDevice = nullptr;
    }
}

void OpenAlSoundDevice::SetDopplerFactor(float factor)
{
    if (mContext)
        alDopplerFactor(std::max(0.0f, factor));
}

bool OpenAlSoundDevice::IsValidChannel(int channel) const
{
    return channel >= 0 && channel < static_cast<int>(mChannels.size());
}

// Decodes the whole file to mono, since OpenAL places only mono buffers in space, and 2D sounds
// need that too for their pan. The device owns the result until FreeSample or Close.
Sample* OpenAlSoundDevice::LoadSample(const char* name, bool is3D)
{
    if (!mContext || !mFiles.open)
        return Fail(ERR_UNINITIALIZED), nullptr;
    FileHandle handle = name ? mFiles.open(name) : nullptr;
    if (!handle)
        return Fail(ERR_FILE_NOTFOUND), nullptr;
    std::vector<int16_t> pcm;
    int rate = 0;
    if (!DecodeToMono(mFiles, handle, kMaxSampleFrames, pcm, rate))
        return Fail(ERR_FILE_FORMAT), nullptr;
    Sample* sample = new Sample();
    alGetError();
    alGenBuffers(1, &sample->mBuffer);
    // OpenAL copies the data, so pcm may go out of scope afterwards. The check below covers both
    // making the buffer and filling it.
    alBufferData(sample->mBuffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 rate);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &sample->mBuffer);
        delete sample;
        return Fail(ERR_MEMORY), nullptr;
    }
    sample->mFrequency = rate;
    sample->mIs3D = is3D;
    mSamples.push_back(sample);
    return sample;
}

// The pointer must come from LoadSample and not have been freed before. Channels still holding the
// sample are detached first: OpenAL refuses to delete a buffer attached to a source, and mSample
// would be left pointing at freed memory.
void OpenAlSoundDevice::FreeSample(Sample* sample)
{
    if (!sample)
        return;
    for (size_t i = 0; i < mChannels.size(); ++i)
        if (mChannels[i].mSample == sample)
            DetachChannel(static_cast<int>(i));
    alDeleteBuffers(1, &sample->mBuffer);
    mSamples.remove(sample);
    delete sample;
}

void OpenAlSoundDevice::SetSampleMinMaxDistance(Sample* sample, float minDistance, float maxDistance)
{
    // Written as negated comparisons so that NaN is refused along with zero and negative
    // distances. Accepted values reach a source the next time the sample is started.
    if (!sample || !(minDistance > 0.0f) || !(maxDistance >= minDistance))
        return;
    sample->mMinDistance = minDistance;
    sample->mMaxDistance = maxDistance;
}

void OpenAlSoundDevice::GetSampleDefaults(Sample* sample, int* frequency, int* priority)
{
    if (frequency)
        *frequency = sample ? sample->mFrequency : 0;
    if (priority)
        *priority = sample ? sample->mPriority : 0;
}

// A frequency of zero or less keeps the present one, while the other values are clamped to 0..255.
void OpenAlSoundDevice::SetSampleDefaults(Sample* sample, int frequency, int volume, int pan, int priority)
{
    if (!sample)
        return;
    if (frequency > 0)
        sample->mFrequency = frequency;
    sample->mVolume = std::max(0, std::min(255, volume));
    sample->mPan = std::max(0, std::min(255, pan));
    sample->mPriority = std::max(0, std::min(255, priority));
}

// The channel must be valid and hold no stream, as mStream is not cleared here. The source is
// stopped first because OpenAL does not let the buffer of a playing source be changed.
void OpenAlSoundDevice::DetachChannel(int channel)
{
    Channel& c = mChannels[static_cast<size_t>(channel)];
    alSourceStop(c.mSource);
    alSourcei(c.mSource, AL_BUFFER, 0);
    c.mSample = nullptr;
}

void OpenAlSoundDevice::ApplyGain(int channel)
{
    const Channel& c = mChannels[static_cast<size_t>(channel)];
    // With channel and master volume both 128, an effect gets 0.502 * 0.502 = 0.252, while a
    // stream at 128 keeps 0.502.
    float gain = float(c.mVolume) / 255.0f;
    // The master volume is for effects; music keeps its own stream volume.
    if (!c.mStream)
        gain *= float(mMasterVolume) / 255.0f;
    alSourcef(c.mSource, AL_GAIN, gain);
}

// Binds the sample to a channel without starting it, which leaves the caller time to set position,
// volume and looping before SetPaused(channel, false). Returns the channel number, or -1 on
// failure.
int OpenAlSoundDevice::PlaySoundPaused(Sample* sample)
{
    if (!mContext)
        return Fail(ERR_UNINITIALIZED);
    if (!sample)
        return Fail(ERR_INVALID_PARAM);
    // A free channel first; else the effect started longest ago gives way.
    int chosen = -1;
    for (size_t i = 0; i < mChannels.size() && chosen < 0; ++i)
        if (!mChannels[i].mStream && !IsPlaying(static_cast<int>(i)))
            chosen = static_cast<int>(i);
    for (size_t i = 0; i < mChannels.size() && chosen < 0; ++i)
        if (!mChannels[i].mStream)
            chosen = static_cast<int>(i);
    // All effect channels are busy when this holds. With start serials 7, 4 and 9 the search
    // begins at 7, moves to 4 and stays there, so the second channel is reused.
    if (chosen >= 0 && IsPlaying(chosen))
        for (size_t i = 0; i < mChannels.size(); ++i)
            if (!mChannels[i].mStream && mChannels[i].mStartSerial < mChannels[size_t(chosen)].mStartSerial)
                chosen = static_cast<int>(i);
    // Happens when streams hold every channel, since an effect never takes a channel from a
    // stream.
    if (chosen < 0)
        return Fail(ERR_CHANNEL_ALLOC);

    Channel& c = mChannels[static_cast<size_t>(chosen)];
    // Must come before mSample is set, because detaching clears it.
    DetachChannel(chosen);
    c.mSample = sample;
    c.mVolume = sample->mVolume;
    c.mStartSerial = ++mSerial;
    ALuint source = c.mSource;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(sample->mBuffer));
    alSourcei(source, AL_LOOPING, AL_FALSE);
    // Source settings outlive the sound that made them, so looping and pitch are reset here, and
    // both branches below set the relative flag and rolloff.
    alSourcef(source, AL_PITCH, 1.0f);
    if (sample->mIs3D)
    {
        // No position is set for a 3D sound; Set3DAttributes has to supply it before the start, or
        // the source keeps the one from its last use.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(source, AL_REFERENCE_DISTANCE, sample->mMinDistance);
        alSourcef(source, AL_MAX_DISTANCE, sample->mMaxDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    }
    else
    {
        // A 2D sound sits on a unit circle around the listener, placed by its pan.
        float x = float(sample->mPan - 128) / 127.0f;
        // Pan 128 gives x = 0 and z = -1, straight ahead; 255 gives x = 1, fully right; 0 gives
        // -128 / 127, just past the edge, which the clamp brings back to -1 and so keeps the
        // square root valid.
        x = std::max(-1.0f, std::min(1.0f, x));
        float z = -std::sqrt(std::max(0.0f, 1.0f - x * x));
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, x, 0.0f, z);
        // No rolloff, so the placing on the circle affects direction and not loudness.
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    ApplyGain(chosen);
    return chosen;
}

void OpenAlSoundDevice::Set3DAttributes(int channel, const float position[3])
{
    if (!IsValidChannel(channel) || !position)
        return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    // The position of a 2D sound holds its pan, and a stream sits at the listener, so neither may
    // be moved.
    if (!c.mSample || !c.mSample->mIs3D)
        return;
    float p[3];
    ToOpenAl(position, p);
    alSourcefv(c.mSource, AL_POSITION, p);
}

// Unpausing serves both to start a newly bound effect and to resume a paused one. A paused stream
// stays paused through Update, as RefillStream leaves AL_PAUSED alone.
void OpenAlSoundDevice::SetPaused(int channel, bool paused)
{
    if (!IsValidChannel(channel))
        return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    if (!c.mSample && !c.mStream)
        return;
    if (paused)
        alSourcePause(c.mSource);
    else
        alSourcePlay(c.mSource);
}

void OpenAlSoundDevice::SetLoopMode(int channel, bool loop)
{
    if (!IsValidChannel(channel))
        return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    // Streams are skipped because they loop by rewinding the decoder. AL_LOOPING on their source
    // would repeat the queue, and its buffers would never come back for refilling.
    if (c.mSample)
        alSourcei(c.mSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// A finished effect stays attached to its channel, so this can return a sample that is no longer
// heard; IsPlaying tells the difference.
Sample* OpenAlSoundDevice::GetCurrentSample(int channel)
{
    return IsValidChannel(channel) ? mChannels[static_cast<size_t>(channel)].mSample : nullptr;
}

bool OpenAlSoundDevice::IsPlaying(int channel)
{
    if (!IsValidChannel(channel))
        return false;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    if (!c.mSample && !c.mStream)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(c.mSource, AL_SOURCE_STATE, &state);
    if (c.mStream)
        // A stream that ran dry between refills plays on; it ends with its piece.
        return !(c.mStream->mEnded && state == AL_STOPPED);
    // A paused sound counts as playing, so its channel is not taken for a free one. A source that
    // was never started reports AL_INITIAL and counts too, which protects a sound still waiting
    // for SetPaused.
    return state == AL_PLAYING || state == AL_PAUSED || state == AL_INITIAL;
}

// A stream is rewound and gives up its channel, while an effect only falls silent and stays
// attached.
void OpenAlSoundDevice::StopSound(int channel)
{
    if (!IsValidChannel(channel))
        return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    if (c.mStream)
        StreamStop(c.mStream);
    else
        alSourceStop(c.mSource);
}

void OpenAlSoundDevice::SetVolume(int channel, int volume)
{
    if (!IsValidChannel(channel))
        return;
    // The channel's own volume is kept apart from the gain, so a later change of the master volume
    // can work out the product afresh.
    mChannels[static_cast<size_t>(channel)].mVolume = std::max(0, std::min(255, volume));
    ApplyGain(channel);
}

void OpenAlSoundDevice::SetFrequency(int channel, int hertz)
{
    if (!IsValidChannel(channel) || hertz <= 0)
        return;
    Channel& c = mChannels[static_cast<size_t>(channel)];
    if (!c.mSample)
        return;
    // OpenAL knows only a ratio: playing a 22050 Hz sample at 33075 Hz gives a pitch of 1.5.
    // Streams have no sample and keep their pitch of 1.
    float pitch = float(hertz) / float(c.mSample->mFrequency);
    alSourcef(c.mSource, AL_PITCH, std::max(0.01f, std::min(10.0f, pitch)));
}

void OpenAlSoundDevice::SetListener(const float position[3], const float forward[3], const float up[3])
{
    if (!mContext || !position || !forward || !up)
        return;
    float p[3], orientation[6];
    ToOpenAl(position, p);
    // OpenAL wants six floats in one array, forward first and up after it.
    ToOpenAl(forward, orientation);
    ToOpenAl(up, orientation + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlSoundDevice::SetSFXMasterVolume(int volume)
{
    mMasterVolume = std::max(0, std::min(255, volume));
    for (size_t i = 0; i < mChannels.size(); ++i)
        ApplyGain(static_cast<int>(i));
}

// Returns at once with the stream still opening; the caller polls StreamGetOpenState until it is
// ready or has failed.
Stream* OpenAlSoundDevice::StreamOpen(const char* name, bool loop)
{
    if (!mContext || !mFiles.open || !name)
        return Fail(ERR_UNINITIALIZED), nullptr;
    Stream* stream = new Stream();
    stream->mName = name;
    stream->mLoop = loop;
    // The thread gets its own copy of the callbacks, so it never reads device members that the
    // main thread may change. The callbacks must bear being called from that thread.
    FileCallbacks files = mFiles;
    stream->mOpener = std::thread([stream, files]() {
        FileHandle handle = files.open(stream->mName.c_str());
        stream->mDecoder = handle ? SoundDecoder::Open(files, handle) : nullptr;
        // Must stay the last step: it hands the decoder over to the main thread.
        stream->mState.store(stream->mDecoder ? STREAM_READY : STREAM_FAILED);
    });
    mStreams.push_back(stream);
    return stream;
}

// The pointer is looked up in the list before it is used, so null or an already closed stream
// gives STREAM_INVALID without being read.
int OpenAlSoundDevice::StreamGetOpenState(Stream* stream)
{
    if (!stream || std::find(mStreams.begin(), mStreams.end(), stream) == mStreams.end())
        return STREAM_INVALID;
    int state = stream->mState.load();
    // Storing the state is the thread's last act, so this join hardly waits.
    if (state != STREAM_OPENING && stream->mOpener.joinable())
        stream->mOpener.join();
    return state;
}

// Takes back played buffers, fills them from the decoder and queues them again. The stream must be
// ready and hold a channel.
void OpenAlSoundDevice::RefillStream(Stream* stream)
{
    Channel& c = mChannels[static_cast<size_t>(stream->mChannel)];
    ALint processed = 0;
    alGetSourcei(c.mSource, AL_BUFFERS_PROCESSED, &processed);
    std::vector<unsigned> free;
    for (ALint i = 0; i < processed && !stream->mQueued.empty(); ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(c.mSource, 1, &buffer);
        // OpenAL gives buffers back in the order they were queued, so the front entry is the one
        // just returned.
        stream->mQueued.pop_front();
        free.push_back(buffer);
    }
    if (!stream->mBuffersMade)
        return;
    // Finds buffers that are neither queued nor just returned. On the first fill, or after a seek
    // has emptied the queue, that is all four; in steady play there are usually none.
    for (unsigned buffer : stream->mBuffers)
    {
        bool queued = false;
        for (const auto& entry : stream->mQueued)
            queued = queued || entry.first == buffer;
        if (!queued && std::find(free.begin(), free.end(), buffer) == free.end())
            free.push_back(buffer);
    }

    const int channels = stream->mDecoder->GetChannels();
    std::vector<int16_t> pcm(static_cast<size_t>(kStreamChunkFrames * channels));
    std::vector<int16_t> out;
    for (unsigned buffer : free)
    {
        if (stream->mEnded)
            break;
        int64_t first = stream->mNextFrame;
        int filled = 0;
        while (filled < kStreamChunkFrames)
        {
            // The decoder may return fewer frames than asked. If a stereo read yields 5000, the
            // next one writes from sample 10000 and asks for the remaining 3192.
            int got = stream->mDecoder->ReadFrames(pcm.data() + filled * channels, kStreamChunkFrames - filled);
            if (got > 0)
            {
                filled += got;
                stream->mNextFrame += got;
                continue;
            }
            // The end of the piece: a looping stream goes on from its start.
            if (stream->mLoop && stream->mNextFrame > 0 && stream->mDecoder->Seek(0))
            {
                // Also guards against an endless loop: if nothing can be read right after the
                // rewind, mNextFrame is still 0, the test above fails and the stream ends.
                stream->mNextFrame = 0;
                continue;
            }
            stream->mEnded = true;
            break;
        }
        // The piece ended exactly at the previous buffer. A partly filled last buffer is still
        // queued below.
        if (filled == 0)
            break;
        // Mono and stereo play as they are; more channels keep their first two.
        int outChannels = channels == 1 ? 1 : 2;
        out.resize(static_cast<size_t>(filled * outChannels));
        // Copies interleaved frames: with six channels, frame 2 takes pcm[12] and pcm[13] into
        // out[4] and out[5].
        for (int f = 0; f < filled; ++f)
            for (int k = 0; k < outChannels; ++k)
                out[static_cast<size_t>(f * outChannels + k)] = pcm[static_cast<size_t>(f * channels + k)];
        alBufferData(buffer, outChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, out.data(),
                     static_cast<ALsizei>(out.size() * sizeof(int16_t)), stream->mDecoder->GetRate());
        alSourceQueueBuffers(c.mSource, 1, &buffer);
        stream->mQueued.push_back(std::make_pair(buffer, first));
    }
    ALint state = AL_STOPPED;
    alGetSourcei(c.mSource, AL_SOURCE_STATE, &state);
    // Starts a new stream and also restarts one that ran dry, because OpenAL stops a source whose
    // queue is used up.
    if (state != AL_PLAYING && state != AL_PAUSED && !stream->mQueued.empty())
        alSourcePlay(c.mSource);
}

// Starts the stream at once, unlike an effect. A stream that already holds a channel just gets its
// number back, so one that has played out needs StreamStop before it can start over.
int OpenAlSoundDevice::StreamPlay(Stream* stream)
{
    if (StreamGetOpenState(stream) != STREAM_READY)
        return Fail(ERR_INVALID_PARAM);
    if (stream->mChannel >= 0)
        return stream->mChannel;
    // Only an idle channel will do; no sounding effect is cut off for a stream.
    int chosen = -1;
    for (size_t i = 0; i < mChannels.size() && chosen < 0; ++i)
        if (!mChannels[i].mStream && (!mChannels[i].mSample || !IsPlaying(static_cast<int>(i))))
            chosen = static_cast<int>(i);
    if (chosen < 0)
        return Fail(ERR_CHANNEL_ALLOC);
    if (!stream->mBuffersMade)
    {
        alGetError();
        alGenBuffers(kStreamBuffers, stream->mBuffers);
        if (alGetError() != AL_NO_ERROR)
            return Fail(ERR_MEMORY);
        stream->mBuffersMade = true;
    }
    DetachChannel(chosen);
    Channel& c = mChannels[static_cast<size_t>(chosen)];
    // Set before ApplyGain, which leaves out the master volume only when it sees a stream here.
    // RefillStream likewise needs mChannel set first.
    c.mStream = stream;
    c.mVolume = 255;
    c.mStartSerial = ++mSerial;
    stream->mChannel = chosen;
    alSourcei(c.mSource, AL_LOOPING, AL_FALSE);
    alSourcei(c.mSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(c.mSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(c.mSource, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(c.mSource, AL_PITCH, 1.0f);
    ApplyGain(chosen);
    RefillStream(stream);
    // Nothing could be decoded, so the channel is given back. The buffers stay with the stream for
    // another try.
    if (stream->mQueued.empty())
    {
        StopStreamSource(stream);
        return Fail(ERR_PLAY);
    }
    return chosen;
}

bool OpenAlSoundDevice::StreamSetPosition(Stream* stream, int position)
{
    // The position counts frames. The state is tested first because the decoder may be touched
    // only once the stream is ready.
    if (StreamGetOpenState(stream) != STREAM_READY || position < 0 || !stream->mDecoder->Seek(position))
        return Fail(ERR_INVALID_PARAM), false;
    stream->mNextFrame = position;
    stream->mEnded = false;
    if (stream->mChannel >= 0)
    {
        ALuint source = mChannels[static_cast<size_t>(stream->mChannel)].mSource;
        // The queued buffers hold sound from the old place. Clearing the source empties OpenAL's
        // queue, and mQueued must be cleared with it before the refill, or the two would disagree.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        stream->mQueued.clear();
        RefillStream(stream);
    }
    return true;
}

int OpenAlSoundDevice::StreamGetPosition(Stream* stream)
{
    if (StreamGetOpenState(stream) != STREAM_READY)
        return 0;
    // With nothing queued, the decoder's place is the best answer.
    if (stream->mChannel < 0 || stream->mQueued.empty())
        return static_cast<int>(std::min<int64_t>(stream->mNextFrame, INT32_MAX));
    ALint offset = 0;
    alGetSourcei(mChannels[static_cast<size_t>(stream->mChannel)].mSource, AL_SAMPLE_OFFSET, &offset);
    int64_t position = stream->mQueued.front().second + offset;
    int64_t length = stream->mDecoder->GetFrameCount();
    // A looping stream's buffer can run across the end. In a piece of 100000 frames, a buffer
    // starting at 98304 with offset 2000 gives 100304, which wraps to 304. A length of zero or
    // less skips the wrap.
    if (length > 0)
        position %= length;
    return static_cast<int>(std::min<int64_t>(position, INT32_MAX));
}

// Unlinks stream and channel but does not rewind; StreamStop does that. The buffers are kept for
// the next StreamPlay.
void OpenAlSoundDevice::StopStreamSource(Stream* stream)
{
    if (stream->mChannel < 0)
        return;
    Channel& c = mChannels[static_cast<size_t>(stream->mChannel)];
    alSourceStop(c.mSource);
    alSourcei(c.mSource, AL_BUFFER, 0);
    c.mStream = nullptr;
    stream->mQueued.clear();
    stream->mChannel = -1;
}

bool OpenAlSoundDevice::StreamStop(Stream* stream)
{
    int state = StreamGetOpenState(stream);
    // While the stream is opening, its thread still works on the decoder, so stopping is refused.
    // A stream that failed to open may be stopped.
    if (state == STREAM_OPENING || state == STREAM_INVALID)
        return Fail(ERR_BUSY), false;
    StopStreamSource(stream);
    // A stopped stream plays again from its start; one that failed to open
    // (its file is missing) has no decoder to rewind.
    if (stream->mDecoder)
        stream->mDecoder->Seek(0);
    stream->mNextFrame = 0;
    stream->mEnded = false;
    return true;
}

void OpenAlSoundDevice::StreamClose(Stream* stream)
{
    auto it = std::find(mStreams.begin(), mStreams.end(), stream);
    if (it == mStreams.end())
        return;
    mStreams.erase(it);
    FreeStream(stream);
}

// The order matters. The thread must end first, as it writes into the stream; then the source lets
// go of the buffers, since OpenAL does not delete queued ones. Closing a stream that is still
// opening therefore waits for the opening to finish.
void OpenAlSoundDevice::FreeStream(Stream* stream)
{
    if (stream->mOpener.joinable())
        stream->mOpener.join();
    StopStreamSource(stream);
    if (stream->mBuffersMade)
        alDeleteBuffers(kStreamBuffers, stream->mBuffers);
    delete stream->mDecoder;
    delete stream;
}

// Has to run more often than the queue lasts, or the music breaks off until the next call restarts
// it.
void OpenAlSoundDevice::Update()
{
    for (Stream* stream : mStreams)
        if (stream->mChannel >= 0 && stream->mState.load() == STREAM_READY)
            RefillStream(stream);
}

// The caller owns the device and has to give it file callbacks and call Init before loading
// anything.
SoundDevice* CreateOpenAlDevice()
{
    return new OpenAlSoundDevice();
}

} // namespace PlatformSound
