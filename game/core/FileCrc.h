#pragma once

#include <cstdint>

namespace VX
{
class File;
}

// The CRC-32 (reflected polynomial 0xEDB88320) that the multiplayer map check
// compares: one running value over several files, complemented after each.
class FileCrc
{
public:
    FileCrc() = default;

    // Fills the 256-entry table.
    void BuildTable();
    // Reads the file to its end in blocks of 4096 bytes, updating the running
    // value (first set to 0xFFFFFFFF when reset), then complements it. False
    // without a table or a file.
    bool AddFile(VX::File* file, uint32_t& value, bool reset);

private:
    uint32_t mTable[256] = {};
    bool mBuilt = false;
};
