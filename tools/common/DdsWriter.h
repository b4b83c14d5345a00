#pragma once

#include <cstdint>
#include <string>

// Writes 8-bit RGBA pictures as DXT3 DDS files, the form the texture manager
// reads (DXT3 keeps the alpha). Only the top level: the game reads no mip
// levels. Failures are printed to stderr behind the tool's name.
class DdsWriter
{
public:
    // rgba holds width * height pixels of four bytes each, rows top to bottom.
    static bool Write(const std::string& path, int width, int height, const uint8_t* rgba, const char* toolName);
};
