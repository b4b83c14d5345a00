#pragma once

namespace VX
{
class File;
}

// Decodes PNG files into 32-bit ARGB pixels (0xAARRGGBB words, rows top first).
class BaseImage
{
public:
    // The outputs are first set to -1, -1 and null; on success the caller frees
    // pixels with std::free.
    static bool LoadImage(const char* name, int* width, int* height, int** pixels);
    // The same from an open file, read from its current position; name is for messages.
    static bool LoadImage(VX::File& file, const char* name, int* width, int* height, int** pixels);
    // Writes pixels in the same layout as a PNG file with alpha; false after a
    // console line when the file cannot be written.
    static bool SaveImage(const char* name, int width, int height, const unsigned int* pixels);
};
