#pragma once

#include <string>

#include "engine/render/RenderColor.h"

// What the lobby chat shows: the chat window takes the chat's lines, its nick
// list and its channel buttons through this. The chat never creates a window;
// while none is installed its lines go nowhere.
class ChatOutput
{
public:
    virtual ~ChatOutput() = default;

    virtual void AddLine(const std::string& name, const std::string& text, const VX::RenderColor& colour) = 0;
    virtual void ClearText() = 0;
    virtual void ClearNickList() = 0;
    virtual void AddNick(const std::string& nick, const VX::RenderColor& colour) = 0;
    virtual void ResetChannelButtons() = 0;
    virtual void SetChannelButton(int groupId, const std::string& label) = 0;
    virtual void SelectChannelButton(int groupId) = 0;
    virtual void EnableChannelButtons(bool enable) = 0;
};
