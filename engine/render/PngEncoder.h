#pragma once

#include <cstdint>
#include <cstdio>

namespace VX
{

// Writes an 8-bit RGBA picture as PNG into an open file: rows[y] holds the
// width * 4 bytes of row y, top to bottom. False when libpng gives up; the
// caller reports it and removes what was written. The game's screenshots and
// the content tools' pictures are both written here.
bool EncodeRgbaPng(std::FILE* file, uint32_t width, uint32_t height, const uint8_t* const* rows);

} // namespace VX
