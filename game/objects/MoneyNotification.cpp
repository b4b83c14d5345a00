/*
 * Builds up to two lines of money text and moves them through a quick fade-in, a slower fade-out
 * and a steady rise. The font is shared by the class and copied at construction, so LoadResources
 * has to come first.
 */
#include "game/objects/MoneyNotification.h"

Font* MoneyNotification::sFont = nullptr;

namespace
{
// Alpha per second: falling from just over 400 takes about a second, and drawing clamps it to 255,
// so the text stays opaque for roughly the first 0.37 seconds.
const float kFadeOutRate = 390.0f;
} // namespace

MoneyNotification::MoneyNotification()
{
    mFont = sFont;
}

MoneyNotification::MoneyNotification(const VX::Vec3f& position, int amount, int secondAmount, float bonusFactor)
    : mBonusFactor(bonusFactor)
{
    mPosition = VX::Vec3f(position.x, position.y + kHeight, position.z);
    if (amount != 0)
        AddLine(AmountText(amount, bonusFactor), VX::RenderColor(255, 255, 255, 255));
    if (secondAmount != 0)
        AddLine(AmountText(secondAmount, bonusFactor), VX::RenderColor(150, 150, 150, 255));
    mAlpha = 0.0f;
    mFadingOut = false;
    mTextScale = 12.0f;
    // Makes the first AdvanceClock return 0, so the text neither jumps nor fades on its first
    // update.
    mLastTime = -1;
    mFont = sFont;
}

std::string MoneyNotification::AmountText(int amount, float bonusFactor)
{
    std::string text = "$" + std::to_string(amount);
    const float bonus = float(amount) * bonusFactor;
    // The cast drops the fraction: 5 with a factor of 0.5 reads "$5 +$2".
    if (bonus > 0.0f)
        text += " +$" + std::to_string(static_cast<int>(bonus));
    return text;
}

bool MoneyNotification::ClearTexture()
{
    return true;
}

bool MoneyNotification::LoadResources()
{
    LoadFont(sFont);
    return true;
}

void MoneyNotification::FreeResources()
{
    ReleaseFont(sFont);
}

void MoneyNotification::Update()
{
    const float dt = AdvanceClock();
    if (!FadeIn(dt))
        mAlpha -= dt * kFadeOutRate;
    // One unit a second, in both phases.
    mPosition.y += dt;
}
