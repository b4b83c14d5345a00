/*
 * Adapts the chat's output interface to a chat window, so the chat needs to know only the
 * interface.
 */
#pragma once

#include <string>

#include "ui/lobby/ChatOutput.h"

class ChatWindow;

// What the lobby chat shows, handed on to the chat window that owns this.
class ChatWindowOutput : public ChatOutput
{
public:
    explicit ChatWindowOutput(ChatWindow& window) : mWindow(window) {}

    void AddLine(const std::string& name, const std::string& text, const VX::RenderColor& colour) override;
    void ClearText() override;
    void ClearNickList() override;
    void AddNick(const std::string& nick, const VX::RenderColor& colour) override;
    void ResetChannelButtons() override;
    void SetChannelButton(int groupId, const std::string& label) override;
    void SelectChannelButton(int groupId) override;
    void EnableChannelButtons(bool enable) override;

private:
    // The window holds this object as a member, so the reference lasts exactly as long as it is
    // needed.
    ChatWindow& mWindow;
};
