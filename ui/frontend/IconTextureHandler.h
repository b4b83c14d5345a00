#pragma once

#include <string>
#include <unordered_map>

class ImageRect;
namespace VX
{
class Texture;
}

// Packs every image of a folder into one texture and answers a picture's name
// with the atlas and the picture's rectangle in it.
class IconTextureHandler
{
public:
    // Widest atlas row, in pixels; wider icons are left out.
    static const int kMaxAtlasWidth = 512;

    IconTextureHandler();
    // Owners call ReleaseTextures first.
    ~IconTextureHandler();
    IconTextureHandler(const IconTextureHandler&) = delete;
    IconTextureHandler& operator=(const IconTextureHandler&) = delete;

    bool AssembleTexture(const char* folder);
    // The icon by name in any letter case, else the "default" icon, else null.
    ImageRect* GetIcon(const std::string& name);
    void ReleaseTextures();

    VX::Texture* GetAtlas() const { return mAtlas; }
    int GetAtlasWidth() const { return mAtlasWidth; }
    int GetAtlasHeight() const { return mAtlasHeight; }
    size_t GetIconCount() const { return mIcons.size(); }

private:
    std::unordered_map<std::string, ImageRect*> mIcons;
    VX::Texture* mAtlas;
    std::string mFolder;
    int mAtlasWidth;
    int mAtlasHeight;
};
