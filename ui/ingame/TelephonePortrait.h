#pragma once

#include "game/sim/DeterministicRandom.h"
#include "ui/ingame/HudCorner.h"

class Button;
class Container;
class IconTextureHandler;
class Label;
namespace VX
{
class Texture;
class Widget;
}

// The story hero at his desk, in the telephone's corner while the boss runs
// the family himself: a face whose eyes blink now and then, and above it the
// three description lines of the family's mission. Only this machine shows
// it, so its blinks draw a generator of its own: not a synchronised one, nor
// the local one the host's computer players draw, whose choices must not
// hang on how often the face is drawn.
class TelephonePortrait : public HudCorner
{
public:
    // The mission's words over the face, wrapped to the room beside the
    // HUD's panels; the last line stands where it always stood.
    static constexpr int kLines = 9;
    static constexpr int kInfoHeight = 180;
    static constexpr double kBlinkLength = 0.25;
    // The least room left between the screen's edge and a line, and the
    // narrowest column the words are wrapped to before they take more.
    static constexpr int kEdgeMargin = 10;
    static constexpr int kReadingMeasure = 360;

    TelephonePortrait() = default;
    virtual ~TelephonePortrait() = default;
    TelephonePortrait(const TelephonePortrait&) = delete;
    TelephonePortrait& operator=(const TelephonePortrait&) = delete;

    void Init();
    void Destroy();
    void Update();

    bool IsBlinking() const { return mBlinking; }
    double GetLastEyeChange() const { return mLastEyeChange; }
    Container* GetPortraitRoot() const { return mFaceRoot; }
    Button* GetFaceButton() const { return mFaceButton; }
    VX::Widget* GetEye(int right) const { return right != 0 ? mRightEye : mLeftEye; }
    Label* GetLine(int k) const { return k >= 0 && k < kLines ? mLines[k] : nullptr; }
    // The icon each eye shows now, "l1" .. "r4".
    const char* GetEyeIcon(int right) const { return right != 0 ? mRightIcon : mLeftIcon; }
    const DeterministicRandom& GetBlinkRandom() const { return mBlinkRandom; }

private:
    void ShowEye(VX::Widget* eye, char side, int number);

    Button* mFaceButton = nullptr;
    Label* mLines[kLines] = {};
    VX::Texture* mFace = nullptr;
    VX::Widget* mLeftEye = nullptr;
    VX::Widget* mRightEye = nullptr;
    double mLastEyeChange = 0.0;
    bool mBlinking = false;
    DeterministicRandom mBlinkRandom;
    IconTextureHandler* mParts = nullptr;
    char mLeftIcon[4] = "l1";
    char mRightIcon[4] = "r1";
};

extern TelephonePortrait gTelephonePortrait;
