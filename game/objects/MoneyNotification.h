#pragma once

#include "game/objects/NotificationBase.h"

// The money a unit or a business makes, rising from it and fading: "$" and
// the amount, with the bonus after " +$".
class MoneyNotification : public NotificationBase
{
public:
    MoneyNotification();
    // A line per amount that is not 0: the first white, the second grey.
    MoneyNotification(const VX::Vec3f& position, int amount, int secondAmount, float bonusFactor);

    // The class-wide font; loading reports success also without it.
    static bool ClearTexture();
    static bool LoadResources();
    static void FreeResources();

    void Update() override;
    // "$250 +$125" for 250 with a bonus of 0.5.
    static std::string AmountText(int amount, float bonusFactor);

    float mBonusFactor = 0.0f;

private:
    static Font* sFont;
};
