// Sound files from outside (WAV, Ogg Vorbis or anything else): decoded through
// the file callbacks as the sample loader and the music streams read them.
// libvorbis itself keeps a few allocations for some damaged Ogg headers:
// tools/fuzz.sh looks past them with fuzz/lsan.supp.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sound/SoundDecoder.h"

namespace
{

struct MemoryFile
{
    const uint8_t* mData;
    int mSize;
    int mPosition;
};

PlatformSound::FileHandle MemoryOpen(const char*)
{
    return nullptr;
}
void MemoryClose(PlatformSound::FileHandle handle)
{
    delete static_cast<MemoryFile*>(handle);
}
int MemoryRead(void* buffer, int size, PlatformSound::FileHandle handle)
{
    MemoryFile* file = static_cast<MemoryFile*>(handle);
    int count = std::max(0, std::min(size, file->mSize - file->mPosition));
    if (count > 0)
        std::memcpy(buffer, file->mData + file->mPosition, static_cast<size_t>(count));
    file->mPosition += count;
    return count;
}
int MemorySeek(PlatformSound::FileHandle handle, int position, int mode)
{
    MemoryFile* file = static_cast<MemoryFile*>(handle);
    long long base = mode == 0 ? 0 : mode == 1 ? file->mPosition : file->mSize;
    long long target = base + position;
    if (target < 0 || target > file->mSize)
        return 1;
    file->mPosition = static_cast<int>(target);
    return 0;
}
int MemoryTell(PlatformSound::FileHandle handle)
{
    return static_cast<MemoryFile*>(handle)->mPosition;
}

const PlatformSound::FileCallbacks kCallbacks = {MemoryOpen, MemoryClose, MemoryRead, MemorySeek, MemoryTell};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    // As a sample: decoded whole to mono, within a length limit.
    std::vector<int16_t> pcm;
    int rate = 0;
    PlatformSound::DecodeToMono(kCallbacks, new MemoryFile{data, static_cast<int>(size), 0}, size_t(1) << 20, pcm,
                                rate);

    // As a stream: read in chunks, with seeks inside and beyond the piece.
    PlatformSound::SoundDecoder* decoder =
        PlatformSound::SoundDecoder::Open(kCallbacks, new MemoryFile{data, static_cast<int>(size), 0});
    if (!decoder)
        return 0;
    std::vector<int16_t> chunk(static_cast<size_t>(1024 * decoder->GetChannels()));
    for (int i = 0; i < 64 && decoder->ReadFrames(chunk.data(), 1024) > 0; ++i)
    {
    }
    decoder->Seek(decoder->GetFrameCount() / 2);
    decoder->ReadFrames(chunk.data(), 1024);
    decoder->Seek(decoder->GetFrameCount() + 1);
    decoder->Seek(0);
    decoder->ReadFrames(chunk.data(), 1024);
    delete decoder;
    return 0;
}
