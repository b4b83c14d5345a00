/*
 * Opens the target file, hands the encoder a table of row pointers into the caller's pixels, and
 * reports success only if both encoding and closing worked.
 */
#include "PngWriter.h"

#include <cstdio>
#include <vector>

#include "engine/render/PngEncoder.h"

bool PngWriter::Write(const std::string& path, int width, int height, const uint8_t* rgba, const char* toolName)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        std::fprintf(stderr, "%s: cannot write %s\n", toolName, path.c_str());
        return false;
    }
    // The rows point into rgba without copying; a height of zero or less gives an empty table.
    std::vector<const uint8_t*> rows(size_t(height > 0 ? height : 0));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = rgba + size_t(y) * size_t(width) * 4;
    const bool encoded = VX::EncodeRgbaPng(file, uint32_t(width), uint32_t(height), rows.data());
    const bool closed = std::fclose(file) == 0;
    if (!encoded)
    {
        std::fprintf(stderr, "%s: libpng failed on %s\n", toolName, path.c_str());
        // The file is closed by now, so the incomplete picture can be deleted and no later step
        // picks it up.
        std::remove(path.c_str());
    }
    return encoded && closed;
}
