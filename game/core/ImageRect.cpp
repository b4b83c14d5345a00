/*
 * A texture reference is acquired or adopted at construction, lent to widgets together with its
 * source rectangle, and given back at destruction.
 */
#include "game/core/ImageRect.h"

#include "engine/ui/Widget.h"

#include "engine/render/TextureManager.h"

ImageRect::ImageRect(const std::string& textureName, int x, int y, int width, int height)
    : mTexture(nullptr), mX(x), mY(y), mWidth(width), mHeight(height)
{
    if (VX::gTextureManager)
        mTexture = VX::gTextureManager->LoadTexture(textureName);
}

ImageRect::ImageRect(VX::Texture* texture, int x, int y, int width, int height)
    : mTexture(texture), mX(x), mY(y), mWidth(width), mHeight(height)
{
}

ImageRect::~ImageRect()
{
    if (mTexture && VX::gTextureManager)
        VX::gTextureManager->DestroyTexture(mTexture);
}

void ImageRect::ApplyTo(VX::Widget* widget) const
{
    if (widget == nullptr || mTexture == nullptr)
        return;
    widget->SetTexture(mTexture);
    // The widget takes two corners, not a size: x 10 with width 30 gives a right edge of 40.
    widget->SetTextureRect(mX, mY, mX + mWidth, mY + mHeight);
    widget->SetTextureMode(5);
}
