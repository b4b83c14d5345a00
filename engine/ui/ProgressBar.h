#pragma once

#include "engine/ui/Widget.h"

// Shows a value against a maximum as a fill inside margins: a bar from the
// left, the top or the bottom, or a pie growing clockwise from twelve o'clock.
// The widget's own texture and quad colour are the background, the text colour
// is the fill's.
class ProgressBar : public VX::Widget
{
public:
    enum EDirection
    {
        DIRECTION_RADIAL = 0,
        DIRECTION_LEFT = 1,  // 2 is the same
        DIRECTION_BOTTOM = 4,
        DIRECTION_TOP = 3,   // any value not listed fills from the top
    };

    explicit ProgressBar(Container* parent);

    void Draw(int x, int y) override;

    void SetMaximum(int maximum) { mMaximum = maximum; }
    int GetMaximum() const { return mMaximum; }
    void SetValue(int value) { mValue = value; }
    int GetValue() const { return mValue; }
    void SetDirection(const int& direction) { mDirection = direction; }
    void SetFillTexture(VX::Texture* texture) { mFillTexture = texture; }
    void SetMargins(int left, int top, int right, int bottom);
    // value / maximum within 0..1; 0 for a maximum of 0.
    float GetFraction() const;

private:
    void DrawPie(int x, int y, int w, int h, float f);

    int mMaximum;
    int mValue;
    int mDirection;
    VX::Texture* mFillTexture;
    int mMarginLeft;
    int mMarginTop;
    int mMarginRight;
    int mMarginBottom;
};
