#pragma once

#include <cstdint>
#include <string>

// Writes 8-bit RGBA pictures for the content tools. Failures are printed to
// stderr behind the tool's name, so a build log tells which tool gave up.
class PngWriter
{
public:
    // rgba holds width * height pixels of four bytes each, rows top to bottom.
    static bool Write(const std::string& path, int width, int height, const uint8_t* rgba, const char* toolName);
};
