/*
 * A menu button that returns the keyboard to the in-game chat line's edit box once the base class
 * has handled the mouse release.
 */
#include "ui/ingame/ChatRecipientButton.h"

#include "ui/ingame/ChatBar.h"

ChatRecipientButton::ChatRecipientButton(Container* parent, VX::RenderColor normalColour,
                                         VX::RenderColor hoverColour)
    : MenuButton(parent, false, normalColour, hoverColour)
{
}

void ChatRecipientButton::OnMouseUp(int button, int x, int y)
{
    Button::OnMouseUp(button, x, y);
    gInGameChatBar.FocusEditBox();
}
