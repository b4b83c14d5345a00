/*
 * Reads PNG data into 32-bit pixels laid out as 0xAARRGGBB and writes such pixels back out as PNG.
 * Loading checks the first four signature bytes, then hands a PngDecode record to DecodePng, which
 * picks libpng transforms by colour type and widens what comes out to one uint32_t per pixel. The
 * record also reaches the error callback, and the loader frees its buffers whichever way decoding
 * ends. Saving reorders the pixels into RGBA bytes and passes row pointers to the encoder.
 */
#include "engine/render/BaseImage.h"

#include <png.h>

#include <csetjmp>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "engine/core/UnwritableFiles.h"
#include "engine/render/PngEncoder.h"

namespace
{

// Bigger images are not textures we could use, and the pixel buffer is
// allocated from the header before any row data is seen.
const png_uint_32 kMaxDimension = 16384;
// The side limit alone would admit 16384 x 16384, four times this many pixels; 16384 x 4096 is
// exactly at the limit and passes.
const uint64_t kMaxPixels = uint64_t(64) * 1024 * 1024;

// Everything the decoder allocates lives here, in the caller's frame, so that
// a longjmp out of libpng leaves nothing behind that the caller cannot free.
struct PngDecode
{
    VX::File* file;
    const char* name;
    png_structp png;
    png_infop info;
    uint32_t* pixels;
    png_bytep rows;
    png_bytepp rowPointers;
    png_uint_32 width;
    png_uint_32 height;
};

// libpng requires that an error handler never returns, so this jumps back to the setjmp in
// DecodePng, which then reports failure.
void PngError(png_structp png, png_const_charp message)
{
    const PngDecode* decode = static_cast<const PngDecode*>(png_get_error_ptr(png));
    VX::System::CPrintUser("Error loading %s: %s\n", decode->name, message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// A short read has to become an error, because libpng takes a normal return to mean the buffer was
// filled. The size test keeps the cast to int from overflowing.
void PngRead(png_structp png, png_bytep buffer, png_size_t count)
{
    VX::File* file = static_cast<VX::File*>(png_get_io_ptr(png));
    if (count > 0x7FFFFFFF || file->Read(buffer, int(count)) != int(count))
        png_error(png, "Read Error");
}

// Holds no C++ object: libpng's errors longjmp out of it.
bool DecodePng(PngDecode* d)
{
    if (setjmp(png_jmpbuf(d->png)))
        return false;

    png_set_read_fn(d->png, d->file, PngRead);
    png_set_user_limits(d->png, kMaxDimension, kMaxDimension);
    // The caller has already consumed four signature bytes, so libpng must check only the
    // remaining ones.
    png_set_sig_bytes(d->png, 4);
    png_read_info(d->png, d->info);
    int depth = 0;
    int colourType = 0;
    png_get_IHDR(d->png, d->info, &d->width, &d->height, &depth, &colourType, nullptr, nullptr, nullptr);
    if (uint64_t(d->width) * d->height > kMaxPixels)
        return false;

    if (depth == 16)
        png_set_strip_16(d->png);
    size_t pixelBytes = 1;
    switch (colourType)
    {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(d->png);
        if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_strip_alpha(d->png);
        break;
    case PNG_COLOR_TYPE_RGB:
        // Bytes in the order blue, green, red, alpha form 0xAARRGGBB when read as a little-endian
        // uint32_t, so four-byte rows need no later conversion.
        png_set_bgr(d->png);
        pixelBytes = 3;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        png_set_bgr(d->png);
        pixelBytes = 4;
        break;
    case PNG_COLOR_TYPE_PALETTE:
        // Depth 1 too: one index per byte is what the rows below expect.
        if (depth < 8)
            png_set_packing(d->png);
        break;
    default:
        return false;
    }
    double gamma = 0.0;
    // Only images that carry a gAMA chunk are corrected, for a display gamma of 2.2.
    if (png_get_gAMA(d->png, d->info, &gamma))
        png_set_gamma(d->png, 2.2, gamma);
    png_set_interlace_handling(d->png);
    // This must follow every transform request, since the row size read next describes the
    // transformed rows.
    png_read_update_info(d->png, d->info);

    size_t rowBytes = png_get_rowbytes(d->png, d->info);
    // The buffers and loops below assume this exact stride; a different one would make libpng
    // write rows of another length than they were laid out for.
    if (rowBytes != size_t(d->width) * pixelBytes)
        return false;
    size_t count = size_t(d->width) * d->height;
    d->pixels = static_cast<uint32_t*>(std::malloc(count * 4 + 4));
    d->rowPointers = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * d->height + 1));
    if (!d->pixels || !d->rowPointers)
        return false;
    // Four-byte pixels are decoded straight into the result, so rows stays null; the other formats
    // need a separate buffer and a widening pass.
    if (pixelBytes == 4)
    {
        for (png_uint_32 y = 0; y < d->height; ++y)
            d->rowPointers[y] = reinterpret_cast<png_bytep>(d->pixels + size_t(y) * d->width);
        png_read_image(d->png, d->rowPointers);
        png_read_end(d->png, nullptr);
        return true;
    }

    d->rows = static_cast<png_bytep>(std::malloc(rowBytes * d->height + 1));
    if (!d->rows)
        return false;
    for (png_uint_32 y = 0; y < d->height; ++y)
        d->rowPointers[y] = d->rows + size_t(y) * rowBytes;
    png_read_image(d->png, d->rowPointers);

    const png_bytep src = d->rows;
    if (colourType == PNG_COLOR_TYPE_RGB)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const png_byte* p = src + i * 3;
            // The bytes arrive as blue, green, red: 0, 0, 255 becomes 0xFFFF0000, opaque red.
            d->pixels[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
    else if (colourType == PNG_COLOR_TYPE_PALETTE)
    {
        png_colorp palette = nullptr;
        int entries = 0;
        // With no palette, every index counts as past the end and the image comes out opaque
        // black.
        if (!png_get_PLTE(d->png, d->info, &palette, &entries))
            entries = 0;
        for (size_t i = 0; i < count; ++i)
        {
            int index = src[i];
            // An index past the palette's end reads as black.
            uint32_t rgb = 0;
            if (index < entries)
                rgb = uint32_t(palette[index].red) << 16 | uint32_t(palette[index].green) << 8 | palette[index].blue;
            d->pixels[i] = 0xFF000000u | rgb;
        }
    }
    else
    {
        // The rows hold 8-bit grey after the expansion above, so the table
        // covers every byte value.
        uint32_t grey[256];
        for (uint32_t v = 0; v < 256; ++v)
            grey[v] = 0xFF000000u | v << 16 | v << 8 | v;
        for (size_t i = 0; i < count; ++i)
            d->pixels[i] = grey[src[i]];
    }
    png_read_end(d->png, nullptr);
    return true;
}

} // namespace

bool BaseImage::LoadImage(const char* name, int* width, int* height, int** pixels)
{
    *width = -1;
    *height = -1;
    *pixels = nullptr;
    std::unique_ptr<VX::File> file(VX::OpenFile(name, false));
    if (!file)
        return false;
    return LoadImage(*file, name, width, height, pixels);
}

// Reads from the file's current position. On success the caller owns the pixels, which come from
// malloc and so need free; on failure the outputs keep -1, -1 and null.
bool BaseImage::LoadImage(VX::File& file, const char* name, int* width, int* height, int** pixels)
{
    *width = -1;
    *height = -1;
    *pixels = nullptr;
    png_byte signature[4] = {};
    if (file.Read(signature, 4) != 4 || png_sig_cmp(signature, 0, 4) != 0)
        return false;

    PngDecode decode = {&file, name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
    decode.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decode, PngError, PngWarning);
    if (!decode.png)
        return false;
    decode.info = png_create_info_struct(decode.png);
    bool decoded = decode.info && DecodePng(&decode);
    // The row buffers are scratch and go in either case, while the pixels are freed only when
    // decoding failed.
    png_destroy_read_struct(&decode.png, decode.info ? &decode.info : nullptr, nullptr);
    std::free(decode.rows);
    std::free(decode.rowPointers);
    if (!decoded)
    {
        std::free(decode.pixels);
        return false;
    }
    *width = int(decode.width);
    *height = int(decode.height);
    *pixels = reinterpret_cast<int*>(decode.pixels);
    return true;
}

bool BaseImage::SaveImage(const char* name, int width, int height, const unsigned int* pixels)
{
    if (width <= 0 || height <= 0 || png_uint_32(width) > kMaxDimension || png_uint_32(height) > kMaxDimension ||
        pixels == nullptr)
    {
        VX::System::CPrint("BaseImage::SaveImage(): %s: no image of %d x %d", name, width, height);
        return false;
    }
    const size_t count = size_t(width) * size_t(height);
    std::vector<png_byte> bytes(count * 4);
    for (size_t i = 0; i < count; ++i)
    {
        // For example, 0x80FF4020 is stored as the bytes FF, 40, 20, 80.
        const uint32_t argb = pixels[i];
        bytes[i * 4 + 0] = png_byte(argb >> 16);
        bytes[i * 4 + 1] = png_byte(argb >> 8);
        bytes[i * 4 + 2] = png_byte(argb);
        bytes[i * 4 + 3] = png_byte(argb >> 24);
    }
    // These point into bytes, which must stay alive and unresized until encoding is done.
    std::vector<const uint8_t*> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = &bytes[size_t(y) * size_t(width) * 4];
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr)
        VX::ReportUnwritableFile(name, errno);
    bool written = file != nullptr && VX::EncodeRgbaPng(file, uint32_t(width), uint32_t(height), rows.data());
    // The close comes first in the condition so that it runs even after a failed encode; buffered
    // data may fail to reach the disk only at this point, so its result counts too.
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    if (!written)
    {
        VX::System::CPrint("BaseImage::SaveImage(): %s could not be written", name);
        std::remove(name);
    }
    return written;
}
