#include "game/core/FileCrc.h"

#include "engine/core/File.h"

void FileCrc::BuildTable()
{
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        mTable[i] = value;
    }
    mBuilt = true;
}

bool FileCrc::AddFile(VX::File* file, uint32_t& value, bool reset)
{
    if (!mBuilt || !file)
        return false;
    if (reset)
        value = 0xFFFFFFFFu;
    unsigned char block[4096];
    for (;;)
    {
        int got = file->Read(block, int(sizeof block));
        if (got <= 0)
            break;
        for (int i = 0; i < got && i < int(sizeof block); ++i)
            value = (value >> 8) ^ mTable[(block[i] ^ value) & 0xFFu];
    }
    // The next file continues from the complement, so the sum over a map's
    // files is not the CRC of their concatenation; peers compare this value.
    value = ~value;
    return true;
}
