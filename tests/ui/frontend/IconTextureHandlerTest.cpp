/*
 * These tests write small PNG files into an icons folder, let IconTextureHandler pack them into
 * one atlas and check where each icon landed. AssembleTexture reads the folder and GetIcon then
 * finds a rectangle by file name without extension. A test that assembles several times releases
 * the textures after a successful pass, because the one handler of the fixture is used again.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/ImageRect.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "ui/frontend/IconTextureHandler.h"

namespace
{
// Writes an RGBA picture with each byte set to 200. The tests look at places and sizes, so the
// content does not matter.
void WritePng(const std::string& path, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Four bytes per pixel; the same row is written for each line of the picture.
    std::vector<png_byte> row(size_t(width) * 4, 200);
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Two digits keep the names in number order: icon02 sorts before icon10. The expected places count
// on icon i filling cell i.
std::string IconName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "icon%02d", i);
    return name;
}

class IconTextureHandlerTest : public UiTest::UiFixture
{
protected:
    void MakeIcons(int count, int width, int height)
    {
        std::filesystem::create_directories("icons");
        for (int i = 0; i < count; ++i)
            WritePng("icons/" + IconName(i) + ".png", width, height);
    }
    IconTextureHandler mHandler;
};
} // namespace

TEST_F(IconTextureHandlerTest, PacksIconsIntoPowerOfTwoRowsOfAtMost512Pixels)
{
    struct Case
    {
        int count, width, height;
        int atlasWidth, atlasHeight;
        int probe, probeX, probeY;
    };
    // Width and height grow to the next power of two. Three icons of 32 need 96, so 128. Twenty
    // fill a row of sixteen and start a second, so icon 16 lies at 0, 32. Of the 200-pixel icons
    // two fit into 512, giving three rows of 64, or 192, rounded up to 256; icon 4 opens the third
    // row at y 128.
    const Case cases[] = {
        {3, 32, 32, 128, 32, 2, 64, 0},
        {20, 32, 32, 512, 64, 16, 0, 32},
        {5, 200, 64, 512, 256, 4, 0, 128},
        {16, 32, 32, 512, 32, 15, 480, 0}, // exactly 512 wide: one full row
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " icons of " + std::to_string(c.width));
        // Icons left from a larger case would be packed along with the new ones and shift the
        // counts.
        std::filesystem::remove_all("icons");
        MakeIcons(c.count, c.width, c.height);
        ASSERT_TRUE(mHandler.AssembleTexture("icons/"));
        EXPECT_EQ(c.atlasWidth, mHandler.GetAtlasWidth());
        EXPECT_EQ(c.atlasHeight, mHandler.GetAtlasHeight());
        ImageRect* probe = mHandler.GetIcon(IconName(c.probe));
        ASSERT_NE(nullptr, probe);
        EXPECT_EQ(c.probeX, probe->mX);
        EXPECT_EQ(c.probeY, probe->mY);
        EXPECT_EQ(c.width, probe->mWidth);
        EXPECT_EQ(mHandler.GetAtlas(), probe->mTexture);
        mHandler.ReleaseTextures();
    }
}

TEST_F(IconTextureHandlerTest, SmallIconKeepsItsSizeInTheLargestCellAndNamesIgnoreCase)
{
    std::filesystem::create_directories("icons");
    WritePng("icons/Big.png", 32, 32);
    WritePng("icons/Small.PNG", 10, 20);
    // The folder is given without its closing slash here, and one file has its extension in
    // capitals; both have to work.
    ASSERT_TRUE(mHandler.AssembleTexture("icons"));
    ImageRect* small = mHandler.GetIcon("SMALL");
    ASSERT_NE(nullptr, small);
    // Cells take the largest width and height, here 32 by 32, so the second icon starts at 32
    // while its rectangle stays 10 by 20.
    EXPECT_EQ(32, small->mX);
    EXPECT_EQ(0, small->mY);
    EXPECT_EQ(10, small->mWidth);
    EXPECT_EQ(20, small->mHeight);
    EXPECT_EQ(small, mHandler.GetIcon("small"));
    mHandler.ReleaseTextures();
}

TEST_F(IconTextureHandlerTest, MissFallsBackToDefaultAndNeverStoresANullEntry)
{
    MakeIcons(2, 16, 16);
    ASSERT_TRUE(mHandler.AssembleTexture("icons/"));
    EXPECT_EQ(nullptr, mHandler.GetIcon("nothing"));
    // The failed lookup must not add an entry of its own: two icons went in and two are counted.
    EXPECT_EQ(2u, mHandler.GetIconCount());
    mHandler.ReleaseTextures(); // a stored null record would crash here
    EXPECT_EQ(0u, mHandler.GetIconCount());

    WritePng("icons/default.png", 16, 16);
    ASSERT_TRUE(mHandler.AssembleTexture("icons/"));
    ImageRect* fallback = mHandler.GetIcon("nothing");
    ASSERT_NE(nullptr, fallback);
    // The fallback is the default icon's own entry, not a copy, so both lookups give the same
    // pointer.
    EXPECT_EQ(mHandler.GetIcon("DEFAULT"), fallback);
    mHandler.ReleaseTextures();
}

TEST_F(IconTextureHandlerTest, EmptyFolderBrokenFilesAndOversizedIconsAreLeftOut)
{
    // A folder that does not exist gives false and no atlas.
    EXPECT_FALSE(mHandler.AssembleTexture("nowhere/"));
    EXPECT_EQ(nullptr, mHandler.GetAtlas());
    std::filesystem::create_directories("icons");
    TestSupport::WriteFile("icons/empty.png", "");
    TestSupport::WriteFile("icons/broken.png", "not a picture");
    // 600 pixels exceed the widest atlas of 512, so this icon can't be placed although the file is
    // valid.
    WritePng("icons/wide.png", 600, 8);
    EXPECT_FALSE(mHandler.AssembleTexture("icons/"));
    // The three unusable files stay in the folder; one good icon beside them is enough for
    // success, and the count of 1 shows they were skipped.
    WritePng("icons/good.png", 8, 8);
    EXPECT_TRUE(mHandler.AssembleTexture("icons/"));
    EXPECT_EQ(1u, mHandler.GetIconCount());
    EXPECT_NE(nullptr, mHandler.GetIcon("good"));
    mHandler.ReleaseTextures();
}
