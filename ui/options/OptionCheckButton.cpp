/*
 * Makes a button whose colour is its state: four zero channels mean unticked, and a release swaps
 * that with opaque green before passing the event on.
 */
#include "ui/options/OptionCheckButton.h"

OptionCheckButton::OptionCheckButton(Container* parent) : Button(parent) {}

OptionCheckButton::~OptionCheckButton() {}

void OptionCheckButton::OnMouseUp(int button, int x, int y)
{
    const VX::RenderColor& colour = GetColor();
    const bool unticked = colour.r == 0 && colour.g == 0 && colour.b == 0 && colour.a == 0;
    SetColor(unticked ? VX::RenderColor(0, 255, 0, 255) : VX::RenderColor(0, 0, 0, 0));
    Button::OnMouseUp(button, x, y);
}
