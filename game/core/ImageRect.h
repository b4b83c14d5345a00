#pragma once

#include <string>

namespace VX
{
class Texture;
class Widget;
}

// A picture and the pixel rectangle of it that a widget shows. The texture is
// loaded when the record is made (null when the file is missing) and released
// when it is deleted.
class ImageRect
{
public:
    ImageRect(const std::string& textureName, int x, int y, int width, int height);
    // Takes over one reference to a texture the caller already holds.
    ImageRect(VX::Texture* texture, int x, int y, int width, int height);
    ~ImageRect();
    ImageRect(const ImageRect&) = delete;
    // The widget shows the rectangle stretched over it; without a texture it
    // keeps what it had.
    void ApplyTo(VX::Widget* widget) const;
    ImageRect& operator=(const ImageRect&) = delete;

    VX::Texture* mTexture;
    int mX;
    int mY;
    int mWidth;
    int mHeight;
};
