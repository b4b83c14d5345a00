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
    ImageRect& operator=(const ImageRect&) = delete;

    // Gives the widget the picture, its rectangle stretched over the widget;
    // a picture that did not load leaves the widget untextured.
    void ApplyTo(VX::Widget* widget) const;

    VX::Texture* mTexture;
    int mX;
    int mY;
    int mWidth;
    int mHeight;
};
