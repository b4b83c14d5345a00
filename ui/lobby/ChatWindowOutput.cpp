/*
 * Passes each call of the chat's output interface straight to the window's method of the same
 * name, with the arguments unchanged. Whether a call has any effect, such as adding a line without
 * a panel or during a game, is decided in the window.
 */
#include "ui/lobby/ChatWindowOutput.h"

#include "ui/lobby/ChatWindow.h"

void ChatWindowOutput::AddLine(const std::string& name, const std::string& text, const VX::RenderColor& colour)
{
    mWindow.AddLine(name, text, colour);
}

void ChatWindowOutput::ClearText()
{
    mWindow.ClearText();
}

void ChatWindowOutput::ClearNickList()
{
    mWindow.ClearNickList();
}

void ChatWindowOutput::AddNick(const std::string& nick, const VX::RenderColor& colour)
{
    mWindow.AddNick(nick, colour);
}

void ChatWindowOutput::ResetChannelButtons()
{
    mWindow.ResetChannelButtons();
}

void ChatWindowOutput::SetChannelButton(int groupId, const std::string& label)
{
    mWindow.SetChannelButton(groupId, label);
}

void ChatWindowOutput::SelectChannelButton(int groupId)
{
    mWindow.SelectChannelButton(groupId);
}

void ChatWindowOutput::EnableChannelButtons(bool enable)
{
    mWindow.EnableChannelButtons(enable);
}
