#pragma once

#include "engine/ui/Button.h"

// A caption button that lights up under the mouse and plays the interface
// sounds: the highlight when the mouse comes over it, the click when a mouse
// button goes down on it.
class MenuButton : public Button
{
public:
    // quadColourMode: the colours tint the picture instead of the caption.
    MenuButton(Container* parent, bool quadColourMode, VX::RenderColor normalColour, VX::RenderColor hoverColour);
    ~MenuButton() override;

    void OnMouseDown(int button, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    // Both return the colour they replace; the shown colour follows at the
    // next enter or leave.
    VX::RenderColor SetNormalColor(VX::RenderColor colour);
    VX::RenderColor SetOverColor(VX::RenderColor colour);
    VX::RenderColor GetNormalColor() const { return mNormalColour; }
    bool IsHovered() const { return mHovered; }

private:
    void ShowColour(const VX::RenderColor& colour);

    VX::RenderColor mHoverColour;
    VX::RenderColor mNormalColour;
    bool mQuadColourMode;
    bool mHovered;
};
