/*
 * Turns the mouse events of a caption button into a colour change and a sound. Enter and leave
 * hand one of two stored colours to ShowColour, which tints the quad or the text by the mode fixed
 * at construction. A disabled button ignores both events, so its colour and mHovered stay as they
 * were.
 */
#include "ui/frontend/MenuButton.h"

#include "game/core/UISounds.h"

MenuButton::MenuButton(Container* parent, bool quadColourMode, VX::RenderColor normalColour,
                       VX::RenderColor hoverColour)
    : Button(parent), mHoverColour(hoverColour), mNormalColour(normalColour), mQuadColourMode(quadColourMode),
      mHovered(false)
{
    // In quad mode nothing is tinted here; the normal colour first shows at a mouse leave.
    if (!mQuadColourMode)
        SetTextColor(mNormalColour);
}

MenuButton::~MenuButton() = default;

void MenuButton::OnMouseDown(int button, int x, int y)
{
    UISounds::Play(0);
    Button::OnMouseDown(button, x, y);
}

void MenuButton::OnMouseEnter()
{
    if (!IsEnabled())
        return;
    ShowColour(mHoverColour);
    UISounds::Play(1);
    mHovered = true;
}

void MenuButton::OnMouseLeave()
{
    if (!IsEnabled())
        return;
    ShowColour(mNormalColour);
    mHovered = false;
}

VX::RenderColor MenuButton::SetNormalColor(VX::RenderColor colour)
{
    VX::RenderColor previous = mNormalColour;
    mNormalColour = colour;
    return previous;
}

VX::RenderColor MenuButton::SetOverColor(VX::RenderColor colour)
{
    VX::RenderColor previous = mHoverColour;
    mHoverColour = colour;
    return previous;
}

void MenuButton::ShowColour(const VX::RenderColor& colour)
{
    if (mQuadColourMode)
        SetColor(colour);
    else
        SetTextColor(colour);
}
