#pragma once

// The sound device under the engine's Sound: samples played on numbered
// channels (2D or placed in the world), a listener, a master volume for effects,
// and music streams that open in the background and play from queued buffers.
// Every file the device reads goes through the five file callbacks the engine
// registers. The OpenAL device plays through OpenAL Soft and decodes with
// libsndfile; the recording device (tests) only notes what it was asked.
//
// Positions and directions are in the game's frame: y up, the listener's right
// is up x forward. Volumes are 0 to 255, the pan 0 (left) to 255 (right).
namespace PlatformSound
{

struct Sample; // a decoded sound, owned by the device until FreeSample
struct Stream; // a music stream, owned by the device until StreamClose

typedef void* FileHandle;

// May be called from the device's own threads while a stream opens.
struct FileCallbacks
{
    FileHandle (*open)(const char* name);      // null on failure
    void (*close)(FileHandle handle);
    int (*read)(void* buffer, int size, FileHandle handle); // bytes read
    int (*seek)(FileHandle handle, int position, int mode); // mode 0 start, 1 current, 2 end; 0 on success
    int (*tell)(FileHandle handle);            // -1 when unknown
};

// The device's error codes, in the numbering the engine's error texts follow.
enum EError
{
    ERR_NONE = 0,
    ERR_BUSY,
    ERR_UNINITIALIZED,
    ERR_INIT,
    ERR_ALLOCATED,
    ERR_PLAY,
    ERR_OUTPUT_FORMAT,
    ERR_COOPERATIVELEVEL,
    ERR_CREATEBUFFER,
    ERR_FILE_NOTFOUND,
    ERR_FILE_FORMAT,
    ERR_FILE_BAD,
    ERR_MEMORY,
    ERR_VERSION,
    ERR_INVALID_PARAM,
    ERR_NO_EAX,
    ERR_CHANNEL_ALLOC,
    ERR_RECORD,
    ERR_MEDIAPLAYER,
    ERROR_CODE_COUNT
};

// StreamGetOpenState results.
enum EOpenState
{
    STREAM_READY = 0,
    STREAM_INVALID = -1,
    STREAM_OPENING = -2,
    STREAM_FAILED = -3,
};

// The version the device reports, in the numbering the engine checks.
const float DEVICE_VERSION = 3.75f;

class SoundDevice
{
public:
    virtual ~SoundDevice() {}

    virtual float GetVersion() const = 0;
    // The code of the last failure.
    virtual int GetError() const = 0;
    virtual void SetFileCallbacks(const FileCallbacks& callbacks) = 0;

    // Start-up, in this order before Init. The output and mixer types are
    // accepted for their numbers only: the library below chooses its own.
    virtual bool SetOutput(int output) = 0;
    virtual bool SetMixer(int mixer) = 0;
    virtual int GetNumDrivers() = 0;
    // "" for an index outside the list; -1 names the default device.
    virtual const char* GetDriverName(int driver) = 0;
    virtual bool SetDriver(int driver) = 0;
    virtual bool SetBufferSize(int milliseconds) = 0;
    virtual bool Init(int outputRate, int channels) = 0;
    // Frees every sample and stream and closes the device; Init may follow again.
    virtual void Close() = 0;
    // Once per frame: refills the streams' buffers and starts finished opens.
    virtual void Update() = 0;
    virtual void SetDopplerFactor(float factor) = 0;

    // Samples (decoded to 16-bit mono); null when the file cannot be read.
    virtual Sample* LoadSample(const char* name, bool is3D) = 0;
    virtual void FreeSample(Sample* sample) = 0;
    virtual void SetSampleMinMaxDistance(Sample* sample, float minDistance, float maxDistance) = 0;
    virtual void GetSampleDefaults(Sample* sample, int* frequency, int* priority) = 0;
    virtual void SetSampleDefaults(Sample* sample, int frequency, int volume, int pan, int priority) = 0;

    // Channels. A free channel is taken (else the one started longest ago that
    // no stream holds); -1 when there is none or the device has not started.
    virtual int PlaySoundPaused(Sample* sample) = 0;
    virtual void Set3DAttributes(int channel, const float position[3]) = 0;
    virtual void SetPaused(int channel, bool paused) = 0;
    virtual void SetLoopMode(int channel, bool loop) = 0;
    virtual Sample* GetCurrentSample(int channel) = 0;
    virtual bool IsPlaying(int channel) = 0;
    virtual void StopSound(int channel) = 0;
    virtual void SetVolume(int channel, int volume) = 0;
    virtual void SetFrequency(int channel, int hertz) = 0;

    virtual void SetListener(const float position[3], const float forward[3], const float up[3]) = 0;
    virtual int GetSFXMasterVolume() = 0;
    virtual void SetSFXMasterVolume(int volume) = 0;

    // Streams. StreamOpen returns at once (null only when the device has not
    // started); the file is opened on the device's own thread.
    virtual Stream* StreamOpen(const char* name, bool loop) = 0;
    virtual int StreamGetOpenState(Stream* stream) = 0;
    // The channel, -1 on failure.
    virtual int StreamPlay(Stream* stream) = 0;
    // In sample frames from the start of the piece; false beyond its end.
    virtual bool StreamSetPosition(Stream* stream, int position) = 0;
    virtual int StreamGetPosition(Stream* stream) = 0;
    // False while the stream is still opening (it cannot be stopped then).
    virtual bool StreamStop(Stream* stream) = 0;
    // Waits for an open in progress, then frees the stream.
    virtual void StreamClose(Stream* stream) = 0;
};

// The real device over OpenAL Soft; the caller owns it.
SoundDevice* CreateOpenAlDevice();

} // namespace PlatformSound
