#include "ui/frontend/IconTextureHandler.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "engine/core/System.h"
#include "engine/render/TextureManager.h"
#include "game/core/ImageRect.h"

namespace
{
struct LoadedImage
{
    int* pixels;
    int width;
    int height;
    std::string key;
};

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The text between the last '/' and the last '.', lower-cased; empty when
// either is missing or nothing lies between them.
std::string IconKey(const std::string& fileName)
{
    size_t slash = fileName.rfind('/');
    size_t dot = fileName.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos || dot <= slash + 1)
        return std::string();
    return Lowered(fileName.substr(slash + 1, dot - slash - 1));
}

int RaiseToPowerOfTwo(int side)
{
    if (side <= 1)
        return side;
    int power = 1;
    while (power < side)
        power <<= 1;
    return power;
}

void FreeImages(std::vector<LoadedImage>& images)
{
    for (LoadedImage& image : images)
        std::free(image.pixels);
    images.clear();
}
} // namespace

IconTextureHandler::IconTextureHandler() : mAtlas(nullptr), mAtlasWidth(0), mAtlasHeight(0)
{
    mIcons.reserve(100);
}

IconTextureHandler::~IconTextureHandler() = default;

bool IconTextureHandler::AssembleTexture(const char* folder)
{
    // Every file of the folder is a candidate icon.
    mFolder = folder ? folder : "";
    std::vector<std::string> files;
    std::string listed = mFolder;
    if (listed.empty() || listed.back() != '/')
        listed += '/';
    FileManager::GetFileList(listed, files, false);

    // Every icon gets a cell as large as the largest icon; empty files are
    // skipped without a word.
    std::vector<LoadedImage> images;
    int cellWidth = 0;
    int cellHeight = 0;
    for (const std::string& entry : files)
    {
        std::string fileName = entry;
        if (fileName.find('/') == std::string::npos)
            fileName = listed + fileName;
        {
            std::unique_ptr<VX::File> file(VX::OpenFile(fileName, false));
            if (!file || file->GetSize() == 0)
                continue;
        }
        LoadedImage image{nullptr, 0, 0, IconKey(fileName)};
        bool loaded = VX::gTextureManager &&
                      VX::gTextureManager->LoadARGBTexture(fileName, image.pixels, image.width, image.height);
        // The atlas is one row of at most kMaxAtlasWidth pixels: a wider icon
        // has no cell to go into.
        if (!loaded || image.key.empty() || image.width <= 0 || image.height <= 0 ||
            image.width > kMaxAtlasWidth || image.height > 4096)
        {
            std::free(image.pixels);
            VX::System::CPrint("IconTextureHandler::AssembleTexture(): Failed to load texture '%s'", fileName.c_str());
            continue;
        }
        cellWidth = std::max(cellWidth, image.width);
        cellHeight = std::max(cellHeight, image.height);
        images.push_back(image);
    }

    if (images.empty())
        return false;

    // One row of cells while it fits the widest atlas, otherwise as many rows
    // as it takes; both sides are raised to a power of two.
    int n = int(images.size());
    int total = n * cellWidth;
    int perRow = n;
    int width = total;
    int rows = 1;
    if (total >= kMaxAtlasWidth)
    {
        width = kMaxAtlasWidth;
        perRow = kMaxAtlasWidth / cellWidth;
        rows = n / perRow + (n % perRow ? 1 : 0);
    }
    int height = rows * cellHeight;
    width = RaiseToPowerOfTwo(width);
    height = RaiseToPowerOfTwo(height);

    // Each icon goes to its cell's top-left corner; the rest stays transparent.
    std::vector<int> atlas(size_t(width) * size_t(height), 0);
    for (int i = 0; i < n; ++i)
    {
        const LoadedImage& image = images[size_t(i)];
        int cellX = (i % perRow) * cellWidth;
        int cellY = (i / perRow) * cellHeight;
        for (int row = 0; row < image.height; ++row)
            std::copy(image.pixels + size_t(row) * size_t(image.width),
                      image.pixels + size_t(row + 1) * size_t(image.width),
                      atlas.begin() + ptrdiff_t(size_t(cellY + row) * size_t(width) + size_t(cellX)));
    }

    // A new atlas replaces the old one and its records.
    if (mAtlas)
        ReleaseTextures();
    mAtlas = VX::gTextureManager->CreateTexture(atlas.data(), VX::TDF_ARGB, width, height, "");
    if (!mAtlas)
    {
        FreeImages(images);
        return false;
    }
    mAtlasWidth = width;
    mAtlasHeight = height;

    // One record per icon, each holding its own reference to the atlas; of two
    // icons with the same name the later one wins.
    for (int i = 0; i < n; ++i)
    {
        const LoadedImage& image = images[size_t(i)];
        ImageRect* rect = new ImageRect(VX::gTextureManager->CopyTexture(mAtlas), (i % perRow) * cellWidth,
                                        (i / perRow) * cellHeight, image.width, image.height);
        auto it = mIcons.find(image.key);
        if (it != mIcons.end())
        {
            delete it->second;
            it->second = rect;
        }
        else
        {
            mIcons[image.key] = rect;
        }
    }

    FreeImages(images);
    return true;
}

ImageRect* IconTextureHandler::GetIcon(const std::string& name)
{
    auto it = mIcons.find(Lowered(name));
    if (it != mIcons.end())
        return it->second;
    // A miss never stores an entry: a null record would be dereferenced when
    // the textures are released.
    it = mIcons.find("default");
    return it != mIcons.end() ? it->second : nullptr;
}

void IconTextureHandler::ReleaseTextures()
{
    if (mAtlas && VX::gTextureManager)
        VX::gTextureManager->DestroyTexture(mAtlas);
    mAtlas = nullptr;
    for (auto& entry : mIcons)
        delete entry.second; // the record drops its own reference to the atlas
    mIcons.clear();
    mAtlasWidth = 0;
    mAtlasHeight = 0;
}
