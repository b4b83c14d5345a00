/*
 * Streams rows of RGBA pixels through libpng into a file that is already open, and turns libpng's
 * errors into a false result by jumping back to one setjmp point that frees the write structures.
 */
#include "engine/render/PngEncoder.h"

#include <png.h>

#include <csetjmp>

namespace
{
void PngWriteError(png_structp png, png_const_charp)
{
    // libpng requires that an error handler does not return; the jump lands at the setjmp in
    // EncodeRgbaPng.
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}
} // namespace

namespace VX
{

// Holds no C++ object: libpng's errors longjmp out of it.
bool EncodeRgbaPng(std::FILE* file, uint32_t width, uint32_t height, const uint8_t* const* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngWriteError, PngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr)
    {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    // Set before the writing calls start, so that an error in them has a place to jump to.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(reinterpret_cast<const png_byte* const*>(rows)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace VX
