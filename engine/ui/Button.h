#pragma once

#include <string>
#include <vector>

#include "engine/ui/Label.h"

class Button;

typedef void (*ButtonCallback)(Button* button, void* userData);

// A label that calls a press callback when a mouse button goes down on it and a
// click callback when one comes up on it. An optional one-bit hit mask limits
// the sensitive area to the opaque texels of its image.
class Button : public Label
{
public:
    explicit Button(Container* parent);
    ~Button() override;

    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    bool HitTest(int x, int y) override;

    // A texel is sensitive when its alpha is above the threshold; an image that
    // cannot be read leaves the button without a mask.
    virtual void LoadHitMask(const std::string& fileName, int alphaThreshold);
    // Copies (width * height + 7) / 8 bytes, most significant bit first; null
    // bits remove the mask.
    virtual void SetHitMask(const unsigned char* bits, int width, int height);

    void SetCallback(ButtonCallback callback, void* userData);
    void SetPressCallback(ButtonCallback callback, void* userData);
    bool HasHitMask() const { return mHasHitMask; }
    // The mouse button (0 left, 1 right, 2 middle) of the last release on
    // the button, -1 before any: click callbacks that take one button only
    // ask it.
    int GetReleasedButton() const { return mReleasedButton; }

protected:
    ButtonCallback mClickCallback;
    void* mClickUserData;
    ButtonCallback mPressCallback;
    void* mPressUserData;
    bool mHasHitMask;
    std::vector<unsigned char> mHitMask;
    int mMaskWidth;
    int mMaskHeight;
    int mReleasedButton = -1;
};
