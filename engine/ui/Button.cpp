/*
 * Runs the press and click callbacks of a button and decides which points belong to it. HitTest
 * maps a point of the widget to a texel of the texture and looks that texel up in a packed one-bit
 * mask; without a mask the whole rectangle counts. Mask, size and flag change together in
 * SetHitMask, which LoadHitMask also goes through.
 */
#include "engine/ui/Button.h"

#include <cstdlib>

#include "engine/render/TextureManager.h"
#include "engine/ui/WidgetDraw.h"

Button::Button(Container* parent)
    : Label(parent), mClickCallback(nullptr), mClickUserData(nullptr), mPressCallback(nullptr),
      mPressUserData(nullptr), mHasHitMask(false), mMaskWidth(0), mMaskHeight(0)
{
}

Button::~Button() {}

void Button::SetCallback(ButtonCallback callback, void* userData)
{
    mClickCallback = callback;
    mClickUserData = userData;
}

void Button::SetPressCallback(ButtonCallback callback, void* userData)
{
    mPressCallback = callback;
    mPressUserData = userData;
}

void Button::OnMouseDown(int, int, int)
{
    if (mEnabled && mPressCallback)
        mPressCallback(this, mPressUserData);
}

void Button::OnMouseUp(int button, int, int)
{
    // Stored before the callback so that it can be read there, and stored even while the button is
    // disabled.
    mReleasedButton = button;
    if (mEnabled && mClickCallback)
        mClickCallback(this, mClickUserData);
}

void Button::SetHitMask(const unsigned char* bits, int width, int height)
{
    mHitMask.clear();
    mHasHitMask = false;
    mMaskWidth = 0;
    mMaskHeight = 0;
    if (!bits || width < 0 || height < 0)
        return;
    // Rows follow one another without padding: 10 by 3 texels are 30 bits, which round up to 4
    // bytes.
    const size_t bytes = (size_t(width) * size_t(height) + 7) / 8;
    mHitMask.assign(bits, bits + bytes);
    mHasHitMask = true;
    mMaskWidth = width;
    mMaskHeight = height;
}

void Button::LoadHitMask(const std::string& fileName, int alphaThreshold)
{
    // The old mask goes first, so a failed load cannot leave it behind.
    SetHitMask(nullptr, 0, 0);
    if (!VX::gTextureManager)
        return;
    unsigned char* mask = nullptr;
    int width = 0;
    int height = 0;
    if (!VX::gTextureManager->LoadButtonAlphaMap(fileName, alphaThreshold, mask, width, height))
        return;
    SetHitMask(mask, width, height);
    std::free(mask);
}

bool Button::HitTest(int x, int y)
{
    if (!mEnabled || x < 0 || x >= mWidth || y < 0 || y >= mHeight)
        return false;
    if (!mHasHitMask)
        return true;
    if (!mTexture)
        return false;
    int texW = 0;
    int texH = 0;
    VX::WidgetDraw::GetTextureSize(mTexture, &texW, &texH);
    if (texW <= 0 || texH <= 0)
        return false;
    int tx = int(float(texW) * mUL) + x;
    int ty = int(float(texH) * mVT) + y;
    // Stretches the texture over the widget: with 64 texels on 128 pixels, x = 100 gives texel 50.
    // The repeat modes below override this when both bits are set.
    if (mTextureMode & 1)
        tx = texW * x / mWidth;
    if (mTextureMode & 4)
        ty = texH * y / mHeight;
    if (mTextureMode & 2)
        tx = x % texW;
    if (mTextureMode & 8)
        ty = y % texH;
    if (tx < 0 || ty < 0 || tx >= texW || ty >= texH)
        return false;
    // The mask comes from its own image, which need not match the texture.
    if (tx >= mMaskWidth || ty >= mMaskHeight)
        return false;
    // With a mask 10 wide, texel (3, 2) is bit 23: byte 2, lowest bit.
    const size_t bit = size_t(mMaskWidth) * size_t(ty) + size_t(tx);
    return (mHitMask[bit / 8] & (0x80 >> (bit % 8))) != 0;
}
