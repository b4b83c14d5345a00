#pragma once
// Keeps a frame read back from GL (bottom row first) as a PNG, top row
// first and opaque, for a look at what a screenshot test saw. The suites
// that use it link the tools' PNG writer.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "PngWriter.h"

namespace TestSupport
{
inline bool WriteFramePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
                          const char* software)
{
    std::vector<uint8_t> topDown(rgba.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rgba[size_t(height - 1 - y) * row], row, &topDown[size_t(y) * row]);
    for (size_t i = 3; i < topDown.size(); i += 4)
        topDown[i] = 255;
    return PngWriter::Write(path, width, height, topDown.data(), software);
}
} // namespace TestSupport
