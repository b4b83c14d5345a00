/*
 * Plays nothing and instead keeps a sound device's state in memory, appending a text line to
 * mCalls for the calls it records. Init sizes mChannels; before it, and after Close, loads, plays
 * and stream opens are refused. LoadSample and StreamOpen hand out opaque pointers to private
 * records, and samples and streams then compete for the same channels. A stream must reach
 * STREAM_READY, at once or through FinishOpening, before StreamPlay gives it a channel. Samples
 * die in FreeSample or Close, while stream records last until the destructor.
 */
#include "platform/sound/RecordingSoundDevice.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace PlatformSound
{

// The device's own records behind the opaque handles (the OpenAL device has
// its own types of those names, so these must not be called Sample and Stream).
struct RecordedSample
{
    std::string mName;
    bool mIs3D = false;
    // Frequency, priority, volume and pan start at these fixed values whatever the file holds,
    // until SetSampleDefaults replaces them.
    int mFrequency = 22050;
    int mPriority = 128;
    int mVolume = 255;
    int mPan = 128;
    float mMinDistance = 1.0f;
    float mMaxDistance = 1000000.0f;
};

struct RecordedStream
{
    // Not owned by the handle: the same pointer sits in mStreamStates, and the destructor deletes
    // it through that list.
    RecordingSoundDevice::StreamState* mState;
};

namespace
{
// The cast is valid only for pointers that LoadSample made, since Sample itself is never defined
// here.
RecordedSample* Recorded(Sample* sample)
{
    return reinterpret_cast<RecordedSample*>(sample);
}
RecordedStream* Recorded(Stream* stream)
{
    return reinterpret_cast<RecordedStream*>(stream);
}
} // namespace

RecordingSoundDevice::RecordingSoundDevice(int channels) : mChannelCount(channels) {}

RecordingSoundDevice::~RecordingSoundDevice()
{
    // Close must run first because it still writes mClosed into the stream states deleted below.
    Close();
    for (StreamState* state : mStreamStates)
        delete state;
    for (Stream* stream : mStreamHandles)
        delete Recorded(stream);
}

void RecordingSoundDevice::Note(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 511 characters plus the terminator, so a very long file name can lose
    // the arguments behind it.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    mCalls.push_back(line);
}

int RecordingSoundDevice::CountCalls(const std::string& prefix) const
{
    // This is a plain text prefix, not a match on whole arguments: "SetVolume 1" also counts
    // "SetVolume 12 200". An empty prefix counts every note.
    return static_cast<int>(std::count_if(mCalls.begin(), mCalls.end(), [&](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

bool RecordingSoundDevice::Opens(const std::string& name)
{
    // A name listed as missing fails before the callbacks are tried, so a test can fail a file
    // that does exist.
    if (mMissingFiles.count(name))
        return false;
    if (!mOpenThroughCallbacks)
        return true;
    // With no open callback registered the file counts as unopenable. Otherwise the handle is
    // closed again at once, because only the success of the open matters and no data is read.
    FileHandle handle = mFiles.open ? mFiles.open(name.c_str()) : nullptr;
    if (!handle)
        return false;
    mFiles.close(handle);
    return true;
}

bool RecordingSoundDevice::IsValidChannel(int channel) const
{
    // mChannels is empty before Init and after Close, so every number is rejected then. The -1 of
    // a failed play or an idle stream is rejected too.
    return channel >= 0 && channel < static_cast<int>(mChannels.size());
}

void RecordingSoundDevice::SetFileCallbacks(const FileCallbacks& callbacks)
{
    mFiles = callbacks;
    Note("SetFileCallbacks");
}

bool RecordingSoundDevice::SetOutput(int output)
{
    // The note comes before the failure switch is checked, so a failed attempt still shows in
    // mCalls. SetMixer, SetDriver and Init keep the same order.
    Note("SetOutput %d", output);
    if (mFailSetOutput)
        mError = mFailError;
    return !mFailSetOutput;
}

bool RecordingSoundDevice::SetMixer(int mixer)
{
    Note("SetMixer %d", mixer);
    if (mFailSetMixer)
        mError = mFailError;
    return !mFailSetMixer;
}

const char* RecordingSoundDevice::GetDriverName(int driver)
{
    // With mNumDrivers at 2, indexes 0 and 1 give "Recording device", while 2 and -2 give an empty
    // string.
    return driver == -1 ? "Default recording device" : driver >= 0 && driver < mNumDrivers ? "Recording device" : "";
}

bool RecordingSoundDevice::SetDriver(int driver)
{
    Note("SetDriver %d", driver);
    // The number is stored even when the call is made to fail.
    mDriver = driver;
    if (mFailSetDriver)
        mError = mFailError;
    return !mFailSetDriver;
}

bool RecordingSoundDevice::SetBufferSize(int milliseconds)
{
    Note("SetBufferSize %d", milliseconds);
    mBufferSize = milliseconds;
    return true;
}

bool RecordingSoundDevice::Init(int outputRate, int channels)
{
    Note("Init %d %d", outputRate, channels);
    if (mFailInit)
    {
        mError = mFailError;
        return false;
    }
    mOutputRate = outputRate;
    // The smaller of the request and the constructor's limit wins: with the default 65, asking for
    // 32 gives 32 channels and asking for 100 gives 65. All of them start in the default state, so
    // nothing carries over from an earlier Init.
    mChannels.assign(static_cast<size_t>(std::min(channels, mChannelCount)), ChannelState());
    mInitialized = true;
    return true;
}

void RecordingSoundDevice::Close()
{
    // A second Close, or the destructor's after an explicit one, adds no further note.
    if (mInitialized)
        Note("Close");
    // The states are only marked, not deleted, so that old stream handles report STREAM_INVALID
    // instead of pointing at freed memory.
    for (StreamState* state : mStreamStates)
        state->mClosed = true;
    for (Sample* sample : mSamples)
        delete Recorded(sample);
    mSamples.clear();
    mLiveSamples = 0;
    mChannels.clear();
    mInitialized = false;
}

void RecordingSoundDevice::Update()
{
    Note("Update");
}

void RecordingSoundDevice::SetDopplerFactor(float factor)
{
    mDopplerFactor = factor;
    Note("SetDopplerFactor %g", factor);
}

Sample* RecordingSoundDevice::LoadSample(const char* name, bool is3D)
{
    Note("LoadSample %s %d", name ? name : "", is3D ? 1 : 0);
    // A null name, a device not yet started and a file that does not open all give the same error
    // code.
    if (!mInitialized || !name || !Opens(name))
    {
        mError = ERR_FILE_NOTFOUND;
        return nullptr;
    }
    Sample* sample = reinterpret_cast<Sample*>(new RecordedSample());
    Recorded(sample)->mName = name;
    Recorded(sample)->mIs3D = is3D;
    mSamples.push_back(sample);
    ++mLiveSamples;
    return sample;
}

void RecordingSoundDevice::FreeSample(Sample* sample)
{
    // The pointer is looked up before it is dereferenced. Null, or a sample that is no longer in
    // the list, is therefore ignored without a note.
    auto it = std::find(mSamples.begin(), mSamples.end(), sample);
    if (it == mSamples.end())
        return;
    Note("FreeSample %s", Recorded(sample)->mName.c_str());
    // Channels holding the sample are reset before it is deleted; otherwise GetCurrentSample would
    // return a dangling pointer.
    for (ChannelState& channel : mChannels)
        if (channel.mSample == sample)
            channel = ChannelState();
    mSamples.erase(it);
    delete Recorded(sample);
    --mLiveSamples;
}

void RecordingSoundDevice::SetSampleMinMaxDistance(Sample* sample, float minDistance, float maxDistance)
{
    if (!sample)
        return;
    Note("SetSampleMinMaxDistance %s %g %g", Recorded(sample)->mName.c_str(), minDistance, maxDistance);
    Recorded(sample)->mMinDistance = minDistance;
    Recorded(sample)->mMaxDistance = maxDistance;
}

void RecordingSoundDevice::GetSampleDefaults(Sample* sample, int* frequency, int* priority)
{
    // Either output pointer may be null when the caller wants just one value. A null sample yields
    // 0, and the query leaves no note.
    if (frequency)
        *frequency = sample ? Recorded(sample)->mFrequency : 0;
    if (priority)
        *priority = sample ? Recorded(sample)->mPriority : 0;
}

void RecordingSoundDevice::SetSampleDefaults(Sample* sample, int frequency, int volume, int pan, int priority)
{
    if (!sample)
        return;
    Note("SetSampleDefaults %s %d %d %d %d", Recorded(sample)->mName.c_str(), frequency, volume, pan, priority);
    // Channels already playing keep their values, because PlaySoundPaused copies volume and
    // frequency when it starts a sound.
    Recorded(sample)->mFrequency = frequency;
    Recorded(sample)->mVolume = volume;
    Recorded(sample)->mPan = pan;
    Recorded(sample)->mPriority = priority;
}

int RecordingSoundDevice::PlaySoundPaused(Sample* sample)
{
    if (!sample || !mInitialized)
        return -1;
    // Takes the lowest-numbered free channel. A channel that holds a stream stays reserved even
    // when it is not playing, until StreamStop or StreamClose resets it. With none free the result
    // is -1, and no note is written.
    int chosen = -1;
    for (size_t i = 0; i < mChannels.size() && chosen < 0; ++i)
        if (!mChannels[i].mPlaying && !mChannels[i].mStream)
            chosen = static_cast<int>(i);
    if (chosen < 0)
        return -1;
    ChannelState& channel = mChannels[static_cast<size_t>(chosen)];
    // The reset clears loop flag, position and old sample, so the last user's settings do not leak
    // into the new sound.
    channel = ChannelState();
    channel.mSample = sample;
    // A paused sound still counts as playing, so IsPlaying is true before SetPaused releases it.
    channel.mPlaying = true;
    channel.mPaused = true;
    channel.mVolume = Recorded(sample)->mVolume;
    channel.mFrequency = Recorded(sample)->mFrequency;
    Note("PlaySoundPaused %s %d", Recorded(sample)->mName.c_str(), chosen);
    return chosen;
}

void RecordingSoundDevice::Set3DAttributes(int channel, const float position[3])
{
    if (!IsValidChannel(channel) || !position)
        return;
    std::copy(position, position + 3, mChannels[static_cast<size_t>(channel)].mPosition);
    Note("Set3DAttributes %d %g %g %g", channel, position[0], position[1], position[2]);
}

void RecordingSoundDevice::SetPaused(int channel, bool paused)
{
    if (!IsValidChannel(channel))
        return;
    mChannels[static_cast<size_t>(channel)].mPaused = paused;
    Note("SetPaused %d %d", channel, paused ? 1 : 0);
}

void RecordingSoundDevice::SetLoopMode(int channel, bool loop)
{
    if (!IsValidChannel(channel))
        return;
    mChannels[static_cast<size_t>(channel)].mLoop = loop;
    Note("SetLoopMode %d %d", channel, loop ? 1 : 0);
}

Sample* RecordingSoundDevice::GetCurrentSample(int channel)
{
    return IsValidChannel(channel) ? mChannels[static_cast<size_t>(channel)].mSample : nullptr;
}

bool RecordingSoundDevice::IsPlaying(int channel)
{
    return IsValidChannel(channel) && mChannels[static_cast<size_t>(channel)].mPlaying;
}

void RecordingSoundDevice::StopSound(int channel)
{
    if (!IsValidChannel(channel))
        return;
    // The sample pointer stays, so GetCurrentSample still names the stopped sound until the
    // channel is reused or the sample is freed.
    mChannels[static_cast<size_t>(channel)].mPlaying = false;
    Note("StopSound %d", channel);
}

void RecordingSoundDevice::SetVolume(int channel, int volume)
{
    if (!IsValidChannel(channel))
        return;
    mChannels[static_cast<size_t>(channel)].mVolume = volume;
    Note("SetVolume %d %d", channel, volume);
}

void RecordingSoundDevice::SetFrequency(int channel, int hertz)
{
    if (!IsValidChannel(channel))
        return;
    mChannels[static_cast<size_t>(channel)].mFrequency = hertz;
    Note("SetFrequency %d %d", channel, hertz);
}

void RecordingSoundDevice::SetListener(const float position[3], const float forward[3], const float up[3])
{
    // Fills mListener as position in 0 to 2, forward in 3 to 5 and up in 6 to 8; each argument
    // must point to three floats.
    std::copy(position, position + 3, mListener);
    std::copy(forward, forward + 3, mListener + 3);
    std::copy(up, up + 3, mListener + 6);
    Note("SetListener");
}

void RecordingSoundDevice::SetSFXMasterVolume(int volume)
{
    mMasterVolume = volume;
    Note("SetSFXMasterVolume %d", volume);
}

void RecordingSoundDevice::FinishChannel(int channel)
{
    // Acts like a sound running out by itself, so unlike StopSound it writes no note.
    if (IsValidChannel(channel))
        mChannels[static_cast<size_t>(channel)].mPlaying = false;
}

RecordingSoundDevice::StreamState* RecordingSoundDevice::GetStreamState(Stream* stream)
{
    // Works for closed handles as well, so a test can still read mClosed and the last position.
    return stream ? Recorded(stream)->mState : nullptr;
}

void RecordingSoundDevice::FinishOpening(Stream* stream, bool opened)
{
    // Settles a stream that StreamOpen left in STREAM_OPENING because mStreamsOpenAtOnce was
    // false. On a closed stream the new value stays hidden, since StreamGetOpenState tests mClosed
    // first.
    if (stream)
        Recorded(stream)->mState->mOpenState = opened ? STREAM_READY : STREAM_FAILED;
}

Stream* RecordingSoundDevice::StreamOpen(const char* name, bool loop)
{
    Note("StreamOpen %s %d", name ? name : "", loop ? 1 : 0);
    if (!mInitialized || !name)
        return nullptr;
    StreamState* state = new StreamState();
    state->mName = name;
    state->mLoop = loop;
    // A file that does not open still yields a handle, and the caller learns of the failure from
    // StreamGetOpenState. If neither branch applies, the state keeps its default, STREAM_OPENING.
    if (!Opens(name))
        state->mOpenState = STREAM_FAILED;
    else if (mStreamsOpenAtOnce)
        state->mOpenState = STREAM_READY;
    mStreamStates.push_back(state);
    // The handle lives as long as the device: a closed handle stays readable.
    Stream* stream = reinterpret_cast<Stream*>(new RecordedStream{state});
    mStreamHandles.push_back(stream);
    return stream;
}

int RecordingSoundDevice::StreamGetOpenState(Stream* stream)
{
    if (!stream || Recorded(stream)->mState->mClosed)
        return STREAM_INVALID;
    return Recorded(stream)->mState->mOpenState;
}

int RecordingSoundDevice::StreamPlay(Stream* stream)
{
    // Rejects null, closed, opening and failed streams in one test, so the dereference below is
    // valid.
    if (StreamGetOpenState(stream) != STREAM_READY)
        return -1;
    StreamState* state = Recorded(stream)->mState;
    int chosen = -1;
    for (size_t i = 0; i < mChannels.size() && chosen < 0; ++i)
        if (!mChannels[i].mPlaying && !mChannels[i].mStream)
            chosen = static_cast<int>(i);
    if (chosen < 0)
        return -1;
    ChannelState& channel = mChannels[static_cast<size_t>(chosen)];
    channel = ChannelState();
    channel.mStream = stream;
    channel.mPlaying = true;
    // Set explicitly because a fresh ChannelState has volume 0.
    channel.mVolume = 255;
    state->mChannel = chosen;
    // Playing starts from the beginning, so a position set earlier does not survive this call.
    state->mPosition = 0;
    Note("StreamPlay %s %d", state->mName.c_str(), chosen);
    return chosen;
}

bool RecordingSoundDevice::StreamSetPosition(Stream* stream, int position)
{
    if (StreamGetOpenState(stream) != STREAM_READY)
        return false;
    // Noted before the refusal switch, so a test sees the attempt even when it is turned down.
    Note("StreamSetPosition %s %d", Recorded(stream)->mState->mName.c_str(), position);
    if (mRefuseStreamPositions)
        return false;
    Recorded(stream)->mState->mPosition = position;
    return true;
}

int RecordingSoundDevice::StreamGetPosition(Stream* stream)
{
    return StreamGetOpenState(stream) == STREAM_READY ? Recorded(stream)->mState->mPosition : 0;
}

bool RecordingSoundDevice::StreamStop(Stream* stream)
{
    int openState = StreamGetOpenState(stream);
    if (openState == STREAM_INVALID)
        return false;
    Note("StreamStop %s", Recorded(stream)->mState->mName.c_str());
    // The attempt is already noted, but an opening stream is left untouched. A failed stream
    // passes and returns true, with no channel to reset.
    if (openState == STREAM_OPENING)
        return false;
    StreamState* state = Recorded(stream)->mState;
    // Resetting the channel clears mStream, which is what makes it available to the next sound or
    // stream.
    if (IsValidChannel(state->mChannel))
        mChannels[static_cast<size_t>(state->mChannel)] = ChannelState();
    state->mChannel = -1;
    return true;
}

void RecordingSoundDevice::StreamClose(Stream* stream)
{
    // Closing twice, or after the device's Close, does nothing and leaves no note.
    if (StreamGetOpenState(stream) == STREAM_INVALID)
        return;
    Note("StreamClose %s", Recorded(stream)->mState->mName.c_str());
    StreamState* state = Recorded(stream)->mState;
    if (IsValidChannel(state->mChannel))
        mChannels[static_cast<size_t>(state->mChannel)] = ChannelState();
    state->mChannel = -1;
    state->mClosed = true;
}

} // namespace PlatformSound
