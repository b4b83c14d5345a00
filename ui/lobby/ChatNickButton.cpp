/*
 * Draws a nick with its chat state, looked up afresh on each draw: half-bright while playing, and
 * struck through with a red line when ignored.
 */
#include "ui/lobby/ChatNickButton.h"

#include "engine/ui/WidgetDraw.h"
#include "ui/lobby/GameSpyChat.h"

ChatNickButton::ChatNickButton(Container* parent) : Button(parent) {}

void ChatNickButton::Draw(int x, int y)
{
    const int flags = gGameSpyChat.GetPlayerFlags(GetText());
    const VX::RenderColor caption = mTextColor;
    if (flags & GameSpyChat::PLAYERFLAG_PLAYING)
        mTextColor = VX::RenderColor(caption.r / 2, caption.g / 2, caption.b / 2, caption.a);
    Button::Draw(x, y);
    // Restored because the halving would otherwise build up with each draw.
    mTextColor = caption;
    if (flags & GameSpyChat::PLAYERFLAG_IGNORED)
        VX::WidgetDraw::Rect(x, y + mHeight / 2, mWidth, 1, VX::RenderColor(255, 0, 0, 255));
}
