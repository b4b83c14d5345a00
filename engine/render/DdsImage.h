#pragma once

namespace VX
{
class File;
}

// Reads the top level of a DDS file that stores DXT3 blocks; files of any other
// pixel format are refused with a console line that names it.
class DdsImage
{
public:
    // True when the file starts with "DDS" (reads 4 bytes).
    static bool HasSignature(VX::File& file);
    // Reads the header and the top level's blocks after the 4-byte signature.
    // On success the caller frees data with std::free; a refusal prints one
    // console line naming the file.
    static bool ReadTopLevel(VX::File& file, const char* name, int& width, int& height, void*& data);
};
