/*
 * Decodes sound files with libsndfile, whose input requests are translated into the engine's five
 * file callbacks. SoundDecoder::Open binds callbacks and handle together, and libsndfile then
 * calls the Virtual functions while it parses the header and again on later reads and seeks.
 * DecodeToMono and ReadSoundFile both open a decoder, pull blocks with ReadFrames until none come,
 * and delete it, which closes the handle. WriteSoundFile bypasses the callbacks and writes
 * straight to a path.
 */
#include "platform/sound/SoundDecoder.h"

#include <algorithm>
#include <cstdio>
#include <sndfile.h>

namespace PlatformSound
{

namespace
{

// Its members must match SoundDecoder's private Source in type and order, because Open passes a
// pointer to that struct as the user data read here.
struct VirtualSource
{
    FileCallbacks mCallbacks;
    FileHandle mHandle;
};

// Measures by seeking to the end and then restoring the old position, as libsndfile does not
// expect a length query to move it. From offset 44 in a 1000-byte file it returns 1000 and leaves
// the offset at 44.
sf_count_t VirtualLength(void* user)
{
    VirtualSource* source = static_cast<VirtualSource*>(user);
    int here = source->mCallbacks.tell(source->mHandle);
    if (here < 0 || source->mCallbacks.seek(source->mHandle, 0, 2) != 0)
        return -1;
    int length = source->mCallbacks.tell(source->mHandle);
    source->mCallbacks.seek(source->mHandle, here, 0);
    return length;
}

sf_count_t VirtualSeek(sf_count_t offset, int whence, void* user)
{
    VirtualSource* source = static_cast<VirtualSource*>(user);
    // The callbacks take an int, so a larger offset is refused; a cast could turn 4294967296 into
    // 0 and seek to the wrong place.
    if (offset < INT32_MIN || offset > INT32_MAX)
        return -1;
    int mode = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? 1 : 2;
    if (source->mCallbacks.seek(source->mHandle, static_cast<int>(offset), mode) != 0)
        return -1;
    return source->mCallbacks.tell(source->mHandle);
}

sf_count_t VirtualRead(void* buffer, sf_count_t count, void* user)
{
    VirtualSource* source = static_cast<VirtualSource*>(user);
    if (count <= 0)
        return 0;
    int wanted = static_cast<int>(std::min<sf_count_t>(count, INT32_MAX));
    int got = source->mCallbacks.read(buffer, wanted, source->mHandle);
    // A negative result becomes 0, and a callback claiming more than was asked is held to the
    // requested size.
    return got > 0 ? std::min(got, wanted) : 0;
}

sf_count_t VirtualWrite(const void*, sf_count_t, void*)
{
    // Decoders are opened for reading only, but the table below needs a function in this slot.
    return 0;
}

sf_count_t VirtualTell(void* user)
{
    VirtualSource* source = static_cast<VirtualSource*>(user);
    return source->mCallbacks.tell(source->mHandle);
}

// The order is fixed by libsndfile's struct: length, seek, read, write, tell.
SF_VIRTUAL_IO gVirtualIo = {VirtualLength, VirtualSeek, VirtualRead, VirtualWrite, VirtualTell};

// Loose files for the tools and tests.
FileHandle LooseOpen(const char* name)
{
    return std::fopen(name, "rb");
}
void LooseClose(FileHandle handle)
{
    if (handle)
        std::fclose(static_cast<std::FILE*>(handle));
}
int LooseRead(void* buffer, int size, FileHandle handle)
{
    if (!handle || size <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(size), static_cast<std::FILE*>(handle)));
}
int LooseSeek(FileHandle handle, int position, int mode)
{
    if (!handle)
        return 1;
    int whence = mode == 0 ? SEEK_SET : mode == 1 ? SEEK_CUR : SEEK_END;
    return std::fseek(static_cast<std::FILE*>(handle), position, whence) == 0 ? 0 : 1;
}
int LooseTell(FileHandle handle)
{
    if (!handle)
        return -1;
    long at = std::ftell(static_cast<std::FILE*>(handle));
    // A position too large for int is reported as unknown, and ftell's own -1 passes through
    // unchanged.
    return at > INT32_MAX ? -1 : static_cast<int>(at);
}

} // namespace

SoundDecoder* SoundDecoder::Open(const FileCallbacks& callbacks, FileHandle handle)
{
    if (!handle)
        return nullptr;
    SoundDecoder* decoder = new SoundDecoder();
    // The source must be filled in before sf_open_virtual, which already reads through it. From
    // here on the decoder owns the handle, so deleting it is enough on failure.
    decoder->mSource.mCallbacks = callbacks;
    decoder->mSource.mHandle = handle;
    SF_INFO info = {};
    SNDFILE* file = sf_open_virtual(&gVirtualIo, SFM_READ, &info, &decoder->mSource);
    // Two channels at 44100 Hz pass; nine channels or a rate of 500 Hz are refused.
    bool usable = file && info.channels >= 1 && info.channels <= kMaxChannels && info.samplerate >= kMinRate &&
                  info.samplerate <= kMaxRate && info.frames >= 0;
    if (!usable)
    {
        // mFile is not set yet, so the destructor would not close this one.
        if (file)
            sf_close(file);
        delete decoder; // closes the handle
        return nullptr;
    }
    // Integer formats are read as they stand; float data must not be scaled
    // past the 16-bit range.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    decoder->mFile = file;
    decoder->mChannels = info.channels;
    decoder->mRate = info.samplerate;
    decoder->mFrames = info.frames;
    return decoder;
}

SoundDecoder::~SoundDecoder()
{
    // libsndfile goes first, since it may still use the handle; sf_close does not close a virtual
    // source itself.
    if (mFile)
        sf_close(static_cast<SNDFILE*>(mFile));
    if (mSource.mHandle)
        mSource.mCallbacks.close(mSource.mHandle);
}

int SoundDecoder::ReadFrames(int16_t* out, int frames)
{
    if (!mFile || frames <= 0)
        return 0;
    // Counts are in frames, so out needs room for frames times channels values. End of data and a
    // read error both end up as 0.
    sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(mFile), out, frames);
    return got > 0 ? static_cast<int>(std::min<sf_count_t>(got, frames)) : 0;
}

bool SoundDecoder::Seek(int64_t frame)
{
    // A frame equal to mFrames is allowed and stands just past the last one, where the next read
    // returns 0.
    if (!mFile || frame < 0 || frame > mFrames)
        return false;
    return sf_seek(static_cast<SNDFILE*>(mFile), frame, SEEK_SET) == frame;
}

bool DecodeToMono(const FileCallbacks& callbacks, FileHandle handle, size_t maxFrames, std::vector<int16_t>& out,
                  int& rate)
{
    out.clear();
    SoundDecoder* decoder = SoundDecoder::Open(callbacks, handle);
    if (!decoder)
        return false;
    const int channels = decoder->GetChannels();
    const int chunkFrames = 4096;
    std::vector<int16_t> chunk(static_cast<size_t>(chunkFrames * channels));
    bool ok = true;
    for (;;)
    {
        int got = decoder->ReadFrames(chunk.data(), chunkFrames);
        if (got <= 0)
            break;
        // Checked before appending, on frames actually decoded. With maxFrames 5000, blocks of
        // 4096 and 904 are kept, while 4096 and 905 fail.
        if (out.size() + static_cast<size_t>(got) > maxFrames)
        {
            ok = false;
            break;
        }
        for (int f = 0; f < got; ++f)
        {
            // An int cannot overflow here: eight channels at -32768 add up to -262144. The
            // division rounds toward zero, so 100 and -103 give -1.
            int sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += chunk[static_cast<size_t>(f * channels + c)];
            out.push_back(static_cast<int16_t>(sum / channels));
        }
    }
    rate = decoder->GetRate();
    delete decoder;
    // A sound without any frames counts as a failure too, and out is left empty in both cases.
    if (!ok || out.empty())
    {
        out.clear();
        return false;
    }
    return true;
}

bool WriteSoundFile(const std::string& path, bool ogg, int rate, int channels, const std::vector<int16_t>& interleaved,
                    double quality)
{
    // The samples must form whole frames: five values for two channels are refused, while an empty
    // vector passes.
    if (channels < 1 || channels > SoundDecoder::kMaxChannels || interleaved.size() % static_cast<size_t>(channels))
        return false;
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // The quality must be set before the first samples are written, because the encoder is
    // configured by then.
    if (ogg)
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / static_cast<size_t>(channels));
    bool ok = sf_writef_short(file, interleaved.data(), frames) == frames;
    // sf_close stands first so that the file is closed even after a short write, and an error
    // while finishing it also gives false.
    return sf_close(file) == 0 && ok;
}

bool ReadSoundFile(const std::string& path, std::vector<int16_t>& interleaved, int& rate, int& channels)
{
    interleaved.clear();
    // If the path does not open, the null handle makes Open return null, so no separate check is
    // needed.
    SoundDecoder* decoder = SoundDecoder::Open(LooseFileCallbacks(), LooseOpen(path.c_str()));
    if (!decoder)
        return false;
    rate = decoder->GetRate();
    channels = decoder->GetChannels();
    std::vector<int16_t> chunk(static_cast<size_t>(4096 * channels));
    // Only the filled part of the block is copied: 100 stereo frames add 200 values. Unlike
    // DecodeToMono, a file with no frames still succeeds.
    for (int got; (got = decoder->ReadFrames(chunk.data(), 4096)) > 0;)
        interleaved.insert(interleaved.end(), chunk.begin(), chunk.begin() + got * channels);
    delete decoder;
    return true;
}

const FileCallbacks& LooseFileCallbacks()
{
    static const FileCallbacks callbacks = {LooseOpen, LooseClose, LooseRead, LooseSeek, LooseTell};
    return callbacks;
}

} // namespace PlatformSound
