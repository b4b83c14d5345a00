#pragma once

namespace VX
{

// Layout of pixel data handed to the renderer.
enum TextureDataFormat
{
    TDF_ARGB = 0, // one little-endian 0xAARRGGBB word per pixel (bytes B, G, R, A), rows top first
    TDF_DXT3 = 1, // DXT3 blocks as stored in a DDS file, top level only
    TDF_L8 = 2    // one byte per pixel
};

} // namespace VX
