/*
 * Takes textures from file name to renderer and counts their users. LoadTexture answers from the
 * cache or passes the pixels from LoadImageData to CreateTexture, which lets the renderer adjust
 * the size, resamples if needed and enters the result with one reference. CopyTexture adds a
 * reference and DestroyTexture removes one. The button mask and ARGB loaders use LoadImageData too
 * but bypass both cache and renderer. Pixel buffers are released with std::free, so they must come
 * from the malloc family.
 */
#include "engine/render/TextureManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "engine/render/BaseImage.h"
#include "engine/render/DdsImage.h"
#include "engine/render/Renderer.h"

namespace VX
{

TextureManager* gTextureManager = nullptr;

namespace
{

std::string ToLower(std::string text)
{
    // The parameter is unsigned because std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string InternalName(const Texture* texture)
{
    char name[50];
    std::snprintf(name, sizeof(name), "<@@internal@%lx>", static_cast<unsigned long>(uintptr_t(texture)));
    return name;
}

// Nearest-neighbour resampling with 16.16 fixed-point steps.
void* Resample(const void* data, int bytesPerPixel, int oldWidth, int oldHeight, int newWidth, int newHeight)
{
    unsigned char* out = static_cast<unsigned char*>(std::malloc(size_t(newWidth) * newHeight * bytesPerPixel));
    if (!out)
        return nullptr;
    const unsigned char* in = static_cast<const unsigned char*>(data);
    // The step is rounded down, so the last sample stays inside the source. Going from 3 columns
    // to 4, it is 196608 / 4 = 49152 and the columns read are 0, 0, 1, 2. The 64-bit type matters
    // because a size of 32768 shifted by 16 no longer fits a signed 32-bit integer.
    int64_t rowStep = (int64_t(oldHeight) << 16) / newHeight;
    int64_t columnStep = (int64_t(oldWidth) << 16) / newWidth;
    int64_t rowAccumulator = 0;
    for (int y = 0; y < newHeight; ++y, rowAccumulator += rowStep)
    {
        const unsigned char* sourceRow = in + size_t(rowAccumulator >> 16) * oldWidth * bytesPerPixel;
        unsigned char* targetRow = out + size_t(y) * newWidth * bytesPerPixel;
        int64_t columnAccumulator = 0;
        for (int x = 0; x < newWidth; ++x, columnAccumulator += columnStep)
            std::memcpy(targetRow + size_t(x) * bytesPerPixel,
                        sourceRow + size_t(columnAccumulator >> 16) * bytesPerPixel, size_t(bytesPerPixel));
    }
    return out;
}

} // namespace

bool TextureManager::Initialize()
{
    delete gTextureManager;
    gTextureManager = new TextureManager;
    return true;
}

void TextureManager::Deinitialize()
{
    delete gTextureManager;
    gTextureManager = nullptr;
}

TextureManager::~TextureManager()
{
    DestroyAll();
}

// Gives each texture back once, whatever its reference count, so pointers still held by users are
// dead afterwards. Without a renderer only the entries go.
void TextureManager::DestroyAll()
{
    for (auto& entry : mTextures)
        if (gRenderer)
            gRenderer->DestroyTexture(entry.second.texture);
    mTextures.clear();
}

Texture* TextureManager::LoadTexture(const std::string& name)
{
    auto found = mTextures.find(ToLower(name));
    if (found != mTextures.end())
    {
        found->second.references++;
        return found->second.texture;
    }
    int width = 0;
    int height = 0;
    void* data = nullptr;
    TextureDataFormat format = TDF_ARGB;
    Texture* texture = nullptr;
    // The file is opened under the name as given; just the cache key is lower-cased. A failed load
    // leaves no entry, so the next request tries the file again.
    if (LoadImageData(name.c_str(), width, height, data, format))
        texture = CreateTexture(data, format, width, height, name);
    // CreateTexture does not take over the pixels, so they are freed here on success and failure
    // alike; data is still null if nothing was loaded.
    std::free(data);
    if (!texture)
        System::CPrintUser("Error loading texture '%s'", name.c_str());
    return texture;
}

Texture* TextureManager::CreateTexture(void* data, TextureDataFormat format, int width, int height,
                                       const std::string& name)
{
    if (!gRenderer || width <= 0 || height <= 0)
        return nullptr;
    TextureDataFormat newFormat = format;
    int newWidth = width;
    int newHeight = height;
    if (!gRenderer->AdjustTextureFormat(&newFormat, &newWidth, &newHeight))
        return nullptr;
    // A renderer asking for another format gets no texture: the conversions
    // would cost precision nobody asked for.
    if (newFormat != format || newWidth <= 0 || newHeight <= 0)
        return nullptr;

    void* resampled = nullptr;
    if (newWidth != width || newHeight != height)
    {
        // DXT3 packs pixels in blocks of 4 by 4, so copying single pixels cannot resize it.
        if (format == TDF_DXT3)
        {
            System::CPrintUser("TDF_DXT3 : width/height invalid, original: %dx%d, wanted: %dx%d", width, height,
                               newWidth, newHeight);
            return nullptr;
        }
        resampled = Resample(data, format == TDF_ARGB ? 4 : 1, width, height, newWidth, newHeight);
        if (!resampled)
            return nullptr;
    }

    Texture* texture = gRenderer->CreateTexture(resampled ? resampled : data, format, newWidth, newHeight);
    std::free(resampled);
    if (!texture)
        return nullptr;

    // A second texture under a name in use must not push the first out of the
    // cache: its users still hold it, and it must reach the renderer again.
    std::string key = ToLower(name);
    // A texture stored under an internal name is not found by a later LoadTexture; it is reached
    // through its pointer.
    if (key.empty() || mTextures.count(key))
        key = InternalName(texture);
    mTextures[key] = Entry{texture, 1};
    return texture;
}

// Searches by pointer, since callers do not keep the key. After two loads of one file the count is
// 2: the first call lowers it to 1 and returns, the second reaches 0 and releases the texture.
// Null and unknown pointers are ignored.
void TextureManager::DestroyTexture(Texture* texture)
{
    auto found = std::find_if(mTextures.begin(), mTextures.end(),
                              [texture](const auto& entry) { return entry.second.texture == texture; });
    if (!texture || found == mTextures.end())
        return;
    if (--found->second.references > 0)
        return;
    if (gRenderer)
        gRenderer->DestroyTexture(texture);
    mTextures.erase(found);
}

// Returns the same pointer, not a duplicate of the pixels, and each counted copy needs its own
// DestroyTexture. A texture outside the cache comes back uncounted.
Texture* TextureManager::CopyTexture(Texture* texture)
{
    auto found = std::find_if(mTextures.begin(), mTextures.end(),
                              [texture](const auto& entry) { return entry.second.texture == texture; });
    if (texture && found != mTextures.end())
        found->second.references++;
    return texture;
}

void TextureManager::PreserveTextureData()
{
    for (auto& entry : mTextures)
        entry.second.texture->PreserveData();
}

void TextureManager::RestoreTextures()
{
    for (auto& entry : mTextures)
        entry.second.texture->RestoreData();
}

bool TextureManager::LoadButtonAlphaMap(const std::string& name, int threshold, unsigned char*& mask, int& width,
                                        int& height)
{
    void* data = nullptr;
    TextureDataFormat format = TDF_ARGB;
    if (!LoadImageData(name.c_str(), width, height, data, format))
        return false;
    size_t pixels = size_t(width) * size_t(height);
    // Rounds up to whole bytes, so 10 pixels take 2. The bits start at zero, which means no hit,
    // and rows follow each other without padding.
    mask = static_cast<unsigned char*>(std::calloc((pixels + 7) / 8, 1));
    if (!mask)
    {
        std::free(data);
        return false;
    }
    const uint32_t* argb = static_cast<const uint32_t*>(data);
    for (size_t i = 0; i < pixels; ++i)
    {
        // A compressed image has no alpha we read: all of it is a hit.
        bool hit = format == TDF_DXT3 || int(argb[i] >> 24) > threshold;
        // Pixel 10 sets 0x80 >> 2 = 0x20 in byte 1. The comparison with the threshold is strict:
        // at 127, an alpha of 128 hits and 127 does not.
        if (hit)
            mask[i / 8] |= uint8_t(0x80u >> (i % 8));
    }
    std::free(data);
    return true;
}

bool TextureManager::LoadARGBTexture(const std::string& name, int*& pixels, int& width, int& height)
{
    void* data = nullptr;
    TextureDataFormat format = TDF_ARGB;
    if (!LoadImageData(name.c_str(), width, height, data, format))
        return false;
    // LoadImageData prefers the DDS twin, so a PNG with such a twin beside it is refused here.
    if (format != TDF_ARGB)
    {
        std::free(data);
        return false;
    }
    pixels = static_cast<int*>(data);
    return true;
}

} // namespace VX

bool LoadImageData(const char* name, int& width, int& height, void*& data, VX::TextureDataFormat& format)
{
    // Cleared first so that a caller may free data even when an early return reports failure.
    data = nullptr;
    std::string fileName = name;
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
    {
        VX::System::CPrintUser("TextureManager: Invalid filename '%s'", name);
        return false;
    }

    std::string ddsName = fileName.substr(0, dot) + ".dds";
    std::unique_ptr<VX::File> dds(VX::OpenFile(ddsName, false));
    // A twin without the DDS signature is passed over in favour of the PNG; once the signature
    // matches, the result of reading the twin is final.
    if (dds && DdsImage::HasSignature(*dds))
    {
        format = VX::TDF_DXT3;
        return DdsImage::ReadTopLevel(*dds, ddsName.c_str(), width, height, data);
    }
    dds.reset();

    std::string extension = fileName.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Any extension may lead to a DDS twin, but without one only PNG is accepted, in upper or
    // lower case.
    if (extension != ".png")
        return false;
    int* pixels = nullptr;
    if (!BaseImage::LoadImage(name, &width, &height, &pixels))
        return false;
    format = VX::TDF_ARGB;
    data = pixels;
    return true;
}
