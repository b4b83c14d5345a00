/*
 * Checks the loading of textures from PNG and DDS files, from the decoders up to the manager that
 * caches the results and hands them to the renderer. Test files are written on the spot:
 * WritePng() encodes through libpng, while Dds() puts a header together word by word so that its
 * fields can be made to lie. The fixture pairs the global texture manager with a recording
 * renderer, whose counts of created, live and destroyed textures show what the cache did. Failed
 * loads are judged by their printed reason as well as their result. The decoder tests at the end
 * need no manager.
 */
#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/render/BaseImage.h"
#include "engine/render/DdsImage.h"
#include "engine/render/TextureManager.h"
#include "tests/engine/render/RecordingRenderer.h"
#include "tests/support/TempFolder.h"

using VX::gTextureManager;

namespace
{

struct PngSpec
{
    int width;
    int height;
    int colourType;
    int depth;
    std::vector<uint8_t> samples; // one value per sample, row after row, packed by the writer
    std::vector<png_color> palette;
    double gamma = 0.0;
};

// Writes a PNG with libpng's own encoder, packing sub-byte samples as the file
// format stores them.
void WritePng(const std::string& path, const PngSpec& spec)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.depth, spec.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    if (spec.gamma > 0.0)
        png_set_gAMA(png, info, spec.gamma);
    // Palette and gamma have to be set by now, as this call writes the chunks that come before the
    // pixels.
    png_write_info(png, info);
    int channels = png_get_channels(png, info);
    size_t perRow = size_t(spec.width) * size_t(channels);
    for (int y = 0; y < spec.height; ++y)
    {
        // Bits rounded up to whole bytes, plus 2 spare ones: three 1-bit samples need (3 + 7) / 8
        // = 1 byte. The zero fill matters, since packed samples are merged in with |=.
        std::vector<uint8_t> row((perRow * size_t(spec.depth) + 7) / 8 + 2, 0);
        for (size_t i = 0; i < perRow; ++i)
        {
            unsigned value = spec.samples[size_t(y) * perRow + i];
            if (spec.depth == 16)
            {
                // The sample fills both bytes, so 0x80 becomes 0x8080 and either byte gives back
                // the value expected.
                row[i * 2] = uint8_t(value);
                row[i * 2 + 1] = uint8_t(value);
            }
            else if (spec.depth == 8)
                row[i] = uint8_t(value);
            else
            {
                size_t bit = i * size_t(spec.depth);
                // Samples are packed from the high bits down: at depth 2 the second sample has bit
                // = 2 and shifts by 8 - 2 - 2 = 4, so a 3 becomes 0x30.
                row[bit / 8] |= uint8_t(value << (8 - spec.depth - bit % 8));
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

// Little-endian whatever the host: 124 becomes 7C 00 00 00.
std::string Le32(uint32_t v)
{
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// The pixel format of a DDS header: its flags (word 19), four-character code
// (word 20) and bit count (word 21).
struct DdsPixelFormat
{
    uint32_t flags;
    // Exactly four bytes are read from here, so the code may hold zeros or unprintable bytes.
    const char* fourCC;
    uint32_t bits;
};
const DdsPixelFormat kDxt3 = {0x4, "DXT3", 0};

// A DDS file: signature, 124-byte header (size, flags, height, width, linear
// size, the pixel format, the rest zeros) and the given block bytes.
std::string Dds(int width, int height, uint32_t linearSize, const std::string& blocks,
                const DdsPixelFormat& pixelFormat = kDxt3)
{
    std::string bytes = "DDS ";
    bytes += Le32(124) + Le32(0x81007) + Le32(uint32_t(height)) + Le32(uint32_t(width)) + Le32(linearSize);
    // These 13 words are header words 5 to 17, which brings the pixel format's own size to word 18
    // and its flags to word 19.
    bytes += std::string(13 * 4, '\0');
    bytes += Le32(32) + Le32(pixelFormat.flags) + std::string(pixelFormat.fourCC, 4) + Le32(pixelFormat.bits);
    bytes += std::string(124 - 22 * 4, '\0');
    return bytes + blocks;
}

std::string Blocks(int width, int height)
{
    std::string blocks;
    // A block covers 4x4 pixels in 16 bytes, with partial blocks rounded up: 5x3 gives 2 * 1 * 16
    // = 32. Steps of 7 do not repeat a byte value within 256 bytes, so moved or lost data shows in
    // a comparison.
    for (int i = 0; i < ((width + 3) / 4) * ((height + 3) / 4) * 16; ++i)
        blocks += char(i * 7 + 1);
    return blocks;
}

// The renderer is a member, so it is built before SetUp() creates the manager and outlives
// TearDown(), during which the manager destroys its remaining textures through it.
class TextureManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { VX::TextureManager::Initialize(); }
    void TearDown() override { VX::TextureManager::Deinitialize(); }

    // The cast is unchecked and holds for textures that mRenderer created.
    RecordingTexture* Recorded(VX::Texture* texture) { return static_cast<RecordingTexture*>(texture); }

    TestSupport::TempFolder mFolder{"textures"};
    RecordingRenderer mRenderer;
};

// The manager counts the users of a name without regard to case. Two loads and one copy make three
// users, so the first two DestroyTexture() calls leave the texture alive and the third destroys
// it.
TEST_F(TextureManagerTest, SharesOneTextureAcrossLetterCaseAndReleasesItWithTheLastUser)
{
    WritePng("a.png", {1, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30}, {}});
    VX::Texture* first = gTextureManager->LoadTexture("a.PNG");
    VX::Texture* second = gTextureManager->LoadTexture("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(mRenderer.mCreated.size(), 1u);
    EXPECT_EQ(gTextureManager->CopyTexture(first), first);

    gTextureManager->DestroyTexture(first);
    gTextureManager->DestroyTexture(first);
    EXPECT_TRUE(mRenderer.IsLive(first));
    gTextureManager->DestroyTexture(first);
    EXPECT_FALSE(mRenderer.IsLive(first));
    EXPECT_EQ(mRenderer.mDestroyed, 1);

    // Released for good: the next load reads the file again.
    VX::Texture* again = gTextureManager->LoadTexture("A.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(mRenderer.mCreated.size(), 2u);
}

// The sizes tell the sources apart: the DDS file is 8x4 and the PNG 1x1, so a width of 8 proves
// that the twin won although the PNG was asked for by name.
TEST_F(TextureManagerTest, PrefersTheDdsTwinAndReadsItsBlocksAsStored)
{
    std::string blocks = Blocks(8, 4);
    TestSupport::WriteFile("x.dds", Dds(8, 4, uint32_t(blocks.size()), blocks));
    WritePng("x.png", {1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, {}});
    TestSupport::WriteFile("y.dds", Dds(4, 4, 16, Blocks(4, 4)));

    VX::Texture* x = gTextureManager->LoadTexture("x.png");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(Recorded(x)->mFormat, VX::TDF_DXT3);
    EXPECT_EQ(x->mWidth, 8);
    EXPECT_EQ(x->mHeight, 4);
    EXPECT_EQ(std::string(Recorded(x)->mData.begin(), Recorded(x)->mData.end()), blocks);
    // Any extension loads through its DDS twin.
    EXPECT_NE(gTextureManager->LoadTexture("y.tga"), nullptr);
}

TEST_F(TextureManagerTest, FailedLoadsReportTheNameAndAreNotCached)
{
    WritePng("plain.png", {1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, {}});
    TestSupport::WriteFile("plain.bmp", "BM");
    TestSupport::WriteFile("notdds.dds", "XYZ garbage");
    WritePng("notdds.png", {1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, {}});
    // plain.tga does not exist while plain.png does, so a load must not try another image
    // extension; plain.bmp exists but is of a kind that is not read.
    struct Case
    {
        const char* name;
        const char* line;
    } cases[] = {
        {"missing.png", "Error loading texture 'missing.png'"},
        {"plain.tga", "Error loading texture 'plain.tga'"},
        {"plain.bmp", "Error loading texture 'plain.bmp'"},
        {"noextension", "TextureManager: Invalid filename 'noextension'"},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStdout();
        EXPECT_EQ(gTextureManager->LoadTexture(c.name), nullptr) << c.name;
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find(c.line), std::string::npos) << c.name << ": " << output;
    }
    // A twin without the DDS signature is ignored, so the PNG loads.
    VX::Texture* png = gTextureManager->LoadTexture("notdds.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(Recorded(png)->mFormat, VX::TDF_ARGB);

    // Nothing failed was cached: once the file is there, it loads.
    WritePng("missing.png", {1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, {}});
    EXPECT_NE(gTextureManager->LoadTexture("missing.png"), nullptr);
}

TEST_F(TextureManagerTest, RejectsDdsFilesWhoseSizesTheDataCannotBackUp)
{
    std::string blocks = Blocks(8, 8); // 64 bytes
    const char* badSize = "DdsImage::ReadTopLevel(): 't.dds' gives the size";
    const char* badBlocks = "DdsImage::ReadTopLevel(): 't.dds' gives ";
    // 8x8 pixels are 2 * 2 blocks of 16 bytes, 64 in all. The header's linear size has to reach
    // that, and the file has to hold as many bytes as it states. For 0x40000000 pixels a side the
    // need is 2^28 * 2^28 * 16 = 2^60 bytes, which 32-bit arithmetic would wrap to 0.
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* line; // null: loads
    } cases[] = {
        {"valid", Dds(8, 8, 64, blocks), nullptr},
        {"linear size larger than the blocks", Dds(8, 8, 64, blocks + "extra"), nullptr},
        {"odd sizes round up to whole blocks", Dds(5, 3, 32, blocks.substr(0, 32)), nullptr},
        {"zero width", Dds(0, 8, 64, blocks), badSize},
        {"zero height", Dds(8, 0, 64, blocks), badSize},
        {"negative width", Dds(-8, 8, 64, blocks), badSize},
        {"linear size below the blocks", Dds(8, 8, 48, blocks),
         "'t.dds' gives 48 bytes of blocks for 8x8 pixels, which need 64, and 64 bytes follow"},
        {"linear size past the file's end", Dds(8, 8, 65, blocks),
         "'t.dds' gives 65 bytes of blocks for 8x8 pixels, which need 64, and 64 bytes follow"},
        {"huge dimensions", Dds(0x40000000, 0x40000000, 64, blocks), badBlocks},
        {"huge linear size", Dds(8, 8, 0xFFFFFFFFu, blocks), badBlocks},
        {"header cut short", Dds(8, 8, 64, "").substr(0, 60), "'t.dds' ends inside its header"},
        {"signature only", "DDS ", "'t.dds' ends inside its header"},
    };
    for (const Case& c : cases)
    {
        TestSupport::WriteFile("t.dds", c.bytes);
        int width = 0;
        int height = 0;
        void* data = nullptr;
        VX::TextureDataFormat format = VX::TDF_ARGB;
        testing::internal::CaptureStdout();
        bool loaded = LoadImageData("t.dds", width, height, data, format);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(loaded, c.line == nullptr) << c.what;
        if (loaded)
        {
            EXPECT_EQ(std::string(static_cast<char*>(data), 16), blocks.substr(0, 16)) << c.what;
            EXPECT_EQ(output, "") << c.what;
        }
        else
        {
            EXPECT_NE(output.find(c.line), std::string::npos) << c.what << ": " << output;
        }
        std::free(data);
    }
}

// A DDS file that has its signature but is refused ends the load, unlike one without the
// signature, which is passed over for the PNG. Two lines are expected then, the decoder's reason
// and the manager's error with the requested name.
TEST_F(TextureManagerTest, LoadsOnlyDxt3DdsFilesAndNamesTheFormatItRefuses)
{
    // A PNG twin beside every DDS file: a refused DDS must not fall back to it.
    WritePng("t.png", {1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, {}});
    std::string blocks = Blocks(8, 8); // 64 bytes: DXT3 and DXT5 of 8x8, or DXT1 of 16x8
    // The unprintable code shows the byte order: 01 02 03 FF read as a little-endian word is
    // 0xFF030201.
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* line; // null: loads as DXT3
    } cases[] = {
        {"DXT3", Dds(8, 8, 64, blocks), nullptr},
        {"DXT1", Dds(8, 8, 32, blocks.substr(0, 32), {0x4, "DXT1", 0}),
         "DdsImage::ReadTopLevel(): 't.dds' holds DXT1 data; only DXT3 textures are read"},
        // Its size passes for DXT3; only the pixel format tells it apart.
        {"DXT5", Dds(8, 8, 64, blocks, {0x4, "DXT5", 0}),
         "DdsImage::ReadTopLevel(): 't.dds' holds DXT5 data; only DXT3 textures are read"},
        {"uncompressed", Dds(4, 4, 64, blocks, {0x41, "\0\0\0\0", 32}),
         "DdsImage::ReadTopLevel(): 't.dds' holds uncompressed 32-bit RGBA data; only DXT3 textures are read"},
        {"DXT3 code without the FourCC flag", Dds(8, 8, 64, blocks, {0x0, "DXT3", 0}),
         "DdsImage::ReadTopLevel(): 't.dds' holds no FourCC (pixel format flags 0x0) data"},
        {"unprintable code", Dds(8, 8, 64, blocks, {0x4, "\x01\x02\x03\xff", 0}),
         "DdsImage::ReadTopLevel(): 't.dds' holds FourCC 0xFF030201 data"},
        {"truncated", Dds(8, 8, 64, blocks).substr(0, 100), "DdsImage::ReadTopLevel(): 't.dds' ends inside its header"},
        {"a size field that lies", Dds(8, 8, 64, blocks.substr(0, 40)),
         "DdsImage::ReadTopLevel(): 't.dds' gives 64 bytes of blocks for 8x8 pixels, which need 64, and 40 bytes "
         "follow"},
    };
    for (const Case& c : cases)
    {
        TestSupport::WriteFile("t.dds", c.bytes);
        testing::internal::CaptureStdout();
        VX::Texture* texture = gTextureManager->LoadTexture("t.png");
        std::string output = testing::internal::GetCapturedStdout();
        if (!c.line)
        {
            ASSERT_NE(texture, nullptr) << c.what << ": " << output;
            EXPECT_EQ(Recorded(texture)->mFormat, VX::TDF_DXT3) << c.what;
            EXPECT_EQ(std::string(Recorded(texture)->mData.begin(), Recorded(texture)->mData.end()), blocks);
            EXPECT_EQ(output, "") << c.what;
            // Emptying the cache matters: with t.png still held, the next case would get this
            // texture back and its own file would go unread.
            gTextureManager->DestroyTexture(texture);
            continue;
        }
        EXPECT_EQ(texture, nullptr) << c.what;
        EXPECT_NE(output.find(c.line), std::string::npos) << c.what << ": " << output;
        EXPECT_NE(output.find("Error loading texture 't.png'"), std::string::npos) << c.what << ": " << output;
    }
    EXPECT_EQ(mRenderer.mCreated.size(), 1u);
}

TEST_F(TextureManagerTest, ResamplesEverySecondRowAndColumnWhenTheRendererHalvesTheSize)
{
    // Acts as a renderer that allows half the requested size: 4x4 becomes 2x2, and the manager has
    // to shrink the data to fit.
    mRenderer.mAdjust = [](VX::TextureDataFormat*, int* width, int* height) {
        *width /= 2;
        *height /= 2;
        return true;
    };
    uint32_t argb[16];
    uint8_t grey[16];
    for (int i = 0; i < 16; ++i)
    {
        // The pixel's index is its value, so the result names the pixels that were kept: rows 0
        // and 2, columns 0 and 2, which are 0, 2, 8 and 10.
        argb[i] = 0xFF000000u | uint32_t(i);
        grey[i] = uint8_t(i);
    }
    VX::Texture* colour = gTextureManager->CreateTexture(argb, VX::TDF_ARGB, 4, 4, "colour");
    VX::Texture* luminance = gTextureManager->CreateTexture(grey, VX::TDF_L8, 4, 4, "grey");
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(luminance, nullptr);
    EXPECT_EQ(colour->mWidth, 2);
    const uint32_t* halved = reinterpret_cast<const uint32_t*>(Recorded(colour)->mData.data());
    EXPECT_EQ(std::vector<uint32_t>(halved, halved + 4),
              (std::vector<uint32_t>{0xFF000000u, 0xFF000002u, 0xFF000008u, 0xFF00000Au}));
    EXPECT_EQ(Recorded(luminance)->mData, (std::vector<uint8_t>{0, 2, 8, 10}));

    // Compressed blocks have no separate pixels to skip, so a changed size is an error for DXT3.
    uint8_t blocks[16] = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(gTextureManager->CreateTexture(blocks, VX::TDF_DXT3, 4, 4, "blocks"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "TDF_DXT3 : width/height invalid, original: 4x4, wanted: 2x2"),
              std::string::npos);
    EXPECT_EQ(mRenderer.mCreated.size(), 2u);
}

TEST_F(TextureManagerTest, RefusedOrConvertedFormatsCreateNoTexture)
{
    uint32_t pixel = 0xFFFFFFFFu;
    mRenderer.mAdjust = [](VX::TextureDataFormat*, int*, int*) { return false; };
    EXPECT_EQ(gTextureManager->CreateTexture(&pixel, VX::TDF_ARGB, 1, 1, "refused"), nullptr);
    // Here the renderer accepts but asks for another format. The manager does not convert pixels,
    // so the result is again null.
    mRenderer.mAdjust = [](VX::TextureDataFormat* format, int*, int*) {
        *format = VX::TDF_L8;
        return true;
    };
    EXPECT_EQ(gTextureManager->CreateTexture(&pixel, VX::TDF_ARGB, 1, 1, "converted"), nullptr);
    EXPECT_TRUE(mRenderer.mCreated.empty());
}

TEST_F(TextureManagerTest, ForeignPointersAreIgnoredAndShutDownDestroysEverything)
{
    // Lives on the stack, so a manager that passed it on for destruction would have an object
    // deleted that new did not make.
    RecordingTexture foreign(VX::TDF_L8, 1, 1, "", 0);
    gTextureManager->DestroyTexture(&foreign);
    gTextureManager->DestroyTexture(nullptr);
    EXPECT_EQ(gTextureManager->CopyTexture(&foreign), &foreign);
    EXPECT_EQ(mRenderer.mForeignDestroys, 0);

    uint8_t pixel = 0;
    VX::Texture* unnamedA = gTextureManager->CreateTexture(&pixel, VX::TDF_L8, 1, 1, "");
    VX::Texture* unnamedB = gTextureManager->CreateTexture(&pixel, VX::TDF_L8, 1, 1, "");
    // A name in use keeps its texture: the second one is cached apart.
    VX::Texture* namedA = gTextureManager->CreateTexture(&pixel, VX::TDF_L8, 1, 1, "same");
    VX::Texture* namedB = gTextureManager->CreateTexture(&pixel, VX::TDF_L8, 1, 1, "SAME");
    // A second user on namedA: the later shutdown must destroy it although it is still in use.
    gTextureManager->CopyTexture(namedA);

    gTextureManager->PreserveTextureData();
    gTextureManager->RestoreTextures();
    for (VX::Texture* texture : {unnamedA, unnamedB, namedA, namedB})
    {
        EXPECT_EQ(Recorded(texture)->mPreserved, 1);
        EXPECT_EQ(Recorded(texture)->mRestored, 1);
    }

    gTextureManager->DestroyTexture(namedB);
    EXPECT_FALSE(mRenderer.IsLive(namedB));
    EXPECT_TRUE(mRenderer.IsLive(namedA));

    VX::TextureManager::Deinitialize();
    EXPECT_EQ(gTextureManager, nullptr);
    EXPECT_TRUE(mRenderer.mLive.empty());
    // namedB went by DestroyTexture(), the other three by Deinitialize().
    EXPECT_EQ(mRenderer.mDestroyed, 4);
    // TearDown() calls Deinitialize() again, so a manager is put back for it.
    VX::TextureManager::Initialize();
}

TEST_F(TextureManagerTest, ButtonMaskSetsOneBitPerPixelAboveTheThreshold)
{
    // 3 x 3 grey with alpha: alpha values 0, 100, 101, 255, ...
    PngSpec spec{3, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}};
    const uint8_t alphas[9] = {0, 100, 101, 255, 100, 0, 0, 0, 200};
    for (uint8_t alpha : alphas)
        spec.samples.insert(spec.samples.end(), {9, 9, 9, alpha});
    WritePng("button.png", spec);
    unsigned char* mask = nullptr;
    int width = 0;
    int height = 0;
    // The threshold itself does not count: alpha 100 stays clear and 101 is set. Bits run from the
    // high end on through the rows without padding, so pixels 2 and 3 give 0x20 | 0x10 and pixel 8
    // opens the second byte.
    ASSERT_TRUE(gTextureManager->LoadButtonAlphaMap("button.png", 100, mask, width, height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(mask[0], 0x30); // pixels 2 and 3
    EXPECT_EQ(mask[1], 0x80); // pixel 8
    std::free(mask);

    // A DDS file counts as solid whatever alpha its blocks hold: the nine bits come out set even
    // at threshold 254, and the seven unused ones stay clear.
    TestSupport::WriteFile("solid.dds", Dds(3, 3, 16, Blocks(3, 3)));
    ASSERT_TRUE(gTextureManager->LoadButtonAlphaMap("solid.png", 254, mask, width, height));
    EXPECT_EQ(mask[0], 0xFF);
    EXPECT_EQ(mask[1], 0x80);
    std::free(mask);
    EXPECT_TRUE(mRenderer.mCreated.empty());
}

TEST_F(TextureManagerTest, ArgbLoadsHandOverPngPixelsButNotDdsBlocks)
{
    WritePng("p.png", {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8}, {}});
    int* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The RGBA samples 1, 2, 3, 4 are rearranged with alpha on top, 0x04010203. The buffer belongs
    // to the caller, who frees it.
    ASSERT_TRUE(gTextureManager->LoadARGBTexture("p.png", pixels, width, height));
    EXPECT_EQ(uint32_t(pixels[0]), 0x04010203u);
    EXPECT_EQ(uint32_t(pixels[1]), 0x08050607u);
    std::free(pixels);

    TestSupport::WriteFile("d.dds", Dds(4, 4, 16, Blocks(4, 4)));
    // A DDS twin holds compressed blocks, not ARGB words, so the load is refused.
    EXPECT_FALSE(gTextureManager->LoadARGBTexture("d.png", pixels, width, height));
}

struct DecodeCase
{
    const char* what;
    PngSpec spec;
    // Expected ARGB words, row by row from the top; their number also sets how many pixels are
    // compared.
    std::vector<uint32_t> pixels;
};

TEST(BaseImageTest, DecodesEveryColourTypeIntoArgbWords)
{
    TestSupport::TempFolder folder("png");
    std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Small grey samples are scaled to the full range: by 255 at 1 bit, 85 at 2 bits and 17 at 4,
    // so 1 of 3 becomes 0x55 and 7 of 15 becomes 0x77. Grey with alpha comes out opaque, its alpha
    // of 0x10 dropped, while RGBA keeps its own. The 3x2 palette case checks that a new row starts
    // on a new byte.
    DecodeCase cases[] = {
        {"grey 1-bit", {3, 1, PNG_COLOR_TYPE_GRAY, 1, {0, 1, 0}, {}}, {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u}},
        {"grey 2-bit", {2, 1, PNG_COLOR_TYPE_GRAY, 2, {1, 3}, {}}, {0xFF555555u, 0xFFFFFFFFu}},
        {"grey 4-bit", {3, 1, PNG_COLOR_TYPE_GRAY, 4, {0, 7, 15}, {}}, {0xFF000000u, 0xFF777777u, 0xFFFFFFFFu}},
        {"grey 8-bit", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x12, 0xFE}, {}}, {0xFF121212u, 0xFFFEFEFEu}},
        {"grey 16-bit", {1, 1, PNG_COLOR_TYPE_GRAY, 16, {0x80}, {}}, {0xFF808080u}},
        {"grey with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x10}, {}}, {0xFF404040u}},
        {"rgb", {1, 1, PNG_COLOR_TYPE_RGB, 8, {0x11, 0x22, 0x33}, {}}, {0xFF112233u}},
        {"rgba", {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {0x11, 0x22, 0x33, 0x44}, {}}, {0x44112233u}},
        {"palette 8-bit", {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {2, 1, 0}, palette},
         {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}},
        {"palette 4-bit", {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {1, 2}, palette}, {0xFF00FF00u, 0xFF0000FFu}},
        {"palette 1-bit", {3, 2, PNG_COLOR_TYPE_PALETTE, 1, {0, 1, 0, 1, 1, 1}, {palette[0], palette[1]}},
         {0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u}},
    };
    for (const DecodeCase& c : cases)
    {
        WritePng("c.png", c.spec);
        int width = 0;
        int height = 0;
        int* pixels = nullptr;
        ASSERT_TRUE(BaseImage::LoadImage("c.png", &width, &height, &pixels)) << c.what;
        EXPECT_EQ(width, c.spec.width) << c.what;
        EXPECT_EQ(height, c.spec.height) << c.what;
        std::vector<uint32_t> got(reinterpret_cast<uint32_t*>(pixels),
                                  reinterpret_cast<uint32_t*>(pixels) + c.pixels.size());
        EXPECT_EQ(got, c.pixels) << c.what;
        std::free(pixels);
    }
}

// Bytes of a PNG, for cutting and patching.
std::string PngBytes(const PngSpec& spec)
{
    WritePng("bytes.png", spec);
    return TestSupport::ReadFile("bytes.png");
}

TEST(BaseImageTest, BrokenFilesFailWithoutPixels)
{
    TestSupport::TempFolder folder("brokenpng");
    std::string good = PngBytes({4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(48, 7), {}});
    // Byte 16 follows 8 of signature, 4 of chunk length and 4 of chunk type; the new width reads
    // as 0x00100000, or 1048576.
    std::string wide = good;
    // IHDR's width (big-endian, bytes 16 to 19) far beyond any texture.
    wide.replace(16, 4, std::string("\x00\x10\x00\x00", 4));
    // Cutting 20 bytes from the end takes the 12-byte IEND chunk and the last 8 bytes of the chunk
    // before it, so the header is intact and the data is not.
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"signature only", good.substr(0, 8)},
        {"cut in the header", good.substr(0, 20)},
        {"cut in the data", good.substr(0, good.size() - 20)},
        {"not a png", "GIF89a and more bytes"},
        {"patched width", wide},
    };
    for (const Case& c : cases)
    {
        TestSupport::WriteFile("b.png", c.bytes);
        int width = 0;
        int height = 0;
        // Starts out non-null and the sizes at 0, so the null and the -1 checked below must have
        // been written by the failed load.
        int* pixels = reinterpret_cast<int*>(&width);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(BaseImage::LoadImage("b.png", &width, &height, &pixels)) << c.what;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(pixels, nullptr) << c.what;
        EXPECT_EQ(width, -1) << c.what;
        EXPECT_EQ(height, -1) << c.what;
    }
    int width = 0;
    int height = 0;
    int* pixels = nullptr;
    EXPECT_FALSE(BaseImage::LoadImage("nothing-here.png", &width, &height, &pixels));
}

TEST(BaseImageTest, PaletteIndicesPastThePaletteReadAsBlack)
{
    TestSupport::TempFolder folder("palette");
    std::vector<png_color> palette = {{10, 20, 30}};
    // Index 0 is the one palette entry, 10, 20, 30, or 0xFF0A141E; index 200 has none and must
    // come out as opaque black.
    WritePng("p.png", {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 200}, palette});
    int width = 0;
    int height = 0;
    int* pixels = nullptr;
    testing::internal::CaptureStdout();
    // The result is kept until the capture has ended, because a failing ASSERT_TRUE would return
    // with standard output still redirected.
    bool loaded = BaseImage::LoadImage("p.png", &width, &height, &pixels);
    testing::internal::GetCapturedStdout();
    // libpng only warns about such an index, so the decoder must bound it.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(uint32_t(pixels[0]), 0xFF0A141Eu);
    EXPECT_EQ(uint32_t(pixels[1]), 0xFF000000u);
    std::free(pixels);
}

} // namespace
