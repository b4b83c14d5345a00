#pragma once

#include <map>
#include <string>

#include "engine/render/TextureDataFormat.h"

namespace VX
{
class Texture;

// Turns image files and pixel buffers into renderer textures and shares them:
// every texture lives in one cache by lower-cased name with a reference count,
// so a file loaded twice is read once and goes back to the renderer only when
// its last user lets it go.
class TextureManager
{
public:
    static bool Initialize();
    static void Deinitialize();

    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    Texture* LoadTexture(const std::string& name);
    // The caller keeps ownership of data.
    Texture* CreateTexture(void* data, TextureDataFormat format, int width, int height, const std::string& name);
    void DestroyTexture(Texture* texture);
    Texture* CopyTexture(Texture* texture);

    // Around a device reset, for the renderer modules.
    void PreserveTextureData();
    void RestoreTextures();

    // The 1-bit hit mask of a button: bit 7 - (i % 8) of byte i / 8 for pixel i.
    // The caller frees mask with std::free.
    bool LoadButtonAlphaMap(const std::string& name, int threshold, unsigned char*& mask, int& width, int& height);
    // Decoded ARGB pixels of a PNG; the caller frees pixels with std::free.
    bool LoadARGBTexture(const std::string& name, int*& pixels, int& width, int& height);

private:
    struct Entry
    {
        Texture* texture;
        int references;
    };

    TextureManager() = default;
    void DestroyAll();

    std::map<std::string, Entry> mTextures;
};

extern TextureManager* gTextureManager;

} // namespace VX

// Reads an image file for the texture manager: the DDS twin of the name first
// (as TDF_DXT3; a twin of another pixel format fails the load, and the PNG is
// not tried), else the named PNG (as TDF_ARGB). The caller frees data with
// std::free.
bool LoadImageData(const char* name, int& width, int& height, void*& data, VX::TextureDataFormat& format);
