#pragma once

#include <vector>

#include "engine/ui/Widget.h"

// A blue alert on the minimap: a world position and the step after which it
// goes.
struct MinimapAlert
{
    float x;
    float y;
    int mExpiry;
};

// Draws the alerts that lie inside the disc as an animated strip of 16 x 16
// frames.
class MinimapAlertIcons : public VX::Widget
{
public:
    static const int kFrame = 16;

    explicit MinimapAlertIcons(Container* parent);
    ~MinimapAlertIcons() override;
    void Draw(int x, int y) override;

    VX::Texture* GetIconTexture() const { return mIconTexture; }
    // The frame shown at a real time in seconds; -1 when the strip holds no
    // whole frame.
    int GetFrame(double seconds) const;

    std::vector<MinimapAlert> mAlerts;

private:
    VX::Texture* mIconTexture;
};
