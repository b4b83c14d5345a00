// DataPacker readers over arbitrary bytes, driven by the bytes themselves: no
// read may leave the buffer, and a failed read must stay failed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/sim/DataPacker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    DataPacker packer;
    packer.WriteBytes(data, static_cast<int>(size));
    uint8_t buffer[256];
    // Moving the read position back could go round forever: bound the reads.
    for (size_t steps = 0; steps < 4 * size + 16 && !packer.HasFailed() && packer.GetBytesLeft() > 0; ++steps)
    {
        switch (packer.ReadByte() % 6)
        {
        case 0: packer.ReadByte(); break;
        case 1: packer.ReadShort(); break;
        case 2: packer.ReadInt(); break;
        case 3: packer.ReadFloat(); break;
        case 4: packer.ReadBytes(buffer, packer.ReadByte()); break;
        default: packer.SetReadPos(packer.ReadInt()); break;
        }
        if (packer.GetReadPos() < 0 || packer.GetReadPos() > packer.GetSize())
            std::abort();
    }
    if (packer.HasFailed())
    {
        packer.SetReadPos(0);
        packer.ReadByte();
        if (!packer.HasFailed())
            std::abort();
    }
    return 0;
}
