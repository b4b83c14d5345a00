#pragma once

#include <string>

#include "engine/ui/Button.h"

class Container;
class ImageRect;
class MenuButton;
class MessageDialog;
namespace VX
{
class Widget;
}

// The pieces every option screen and page shares: its 782 x 256 panel in the
// main menu's content area with the background picture, the DISCARD and APPLY
// buttons and the look of their questions.
namespace OptionScreenParts
{
// The main menu's content area, or null (with a console line naming caller)
// when the menu is not built.
Container* ContentArea(const char* caller);
// Creates panel, background picture and widget; the panel stands at (4, 120).
void BuildPanel(Container* parent, Container** panel, VX::Widget** backgroundWidget, ImageRect** backgroundImage);
// Deletes what BuildPanel made, the panel last.
void DestroyPanel(Container** panel, VX::Widget** backgroundWidget, ImageRect** backgroundImage);
// A 111 x 28 button on the button picture with a localised caption.
MenuButton* MakeButton(Container* panel, ImageRect* buttonImage, const char* caption, ButtonCallback callback,
                       void* userData, int x, int y);
// Pending buttons are enabled and green, clean ones disabled and grey.
void ShowPending(MenuButton* discardButton, MenuButton* applyButton, bool pending);
// A question or notice over the front-end layer in the option screens' fonts
// and colours; the text is looked up in the interface texts.
MessageDialog* ShowQuestion(const char* key, int kind);
// As ShowQuestion for a text that is already localised.
MessageDialog* ShowText(const std::string& text, int kind);
// The 1-based place of the current profile in the profile list, -1 when it
// is not listed; and its name ("noname" when it has none).
int ProfileNumber();
std::string ProfileName();
} // namespace OptionScreenParts
