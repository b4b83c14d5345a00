#pragma once

namespace VX
{
class File;
}

// Reads the top level of a DDS file as the DXT3 blocks it stores.
class DdsImage
{
public:
    // True when the file starts with "DDS" (reads 4 bytes).
    static bool HasSignature(VX::File& file);
    // Reads the header and the top level's blocks after the 4-byte signature.
    // On success the caller frees data with std::free.
    static bool ReadTopLevel(VX::File& file, const char* name, int& width, int& height, void*& data);
};
