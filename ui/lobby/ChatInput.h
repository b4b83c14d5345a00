#pragma once

#include <string>
#include <vector>

// What the chat window's input line means: the slash commands a typed line
// holds and the completion of a member's nick. It knows nothing of the chat
// itself; the window sends what it reads here.
class ChatInput
{
public:
    enum EKind
    {
        KIND_NOTHING = 0,
        // To the current channel: type 0 normal, 1 action.
        KIND_CHANNEL = 1,
        // To one nick: type 0 normal, 2 notice.
        KIND_PRIVATE = 2
    };
    struct Line
    {
        EKind kind = KIND_NOTHING;
        int type = 0;
        std::string nick;
        std::string text;
    };

    // A line as the player pressed Enter on it. "/me text" is an action,
    // "/msg nick text" and "/notice nick text" go to that nick; any other
    // command goes to the channel as it stands; a command without a blank
    // after it, or one missing its nick or text, sends nothing.
    static Line Read(const std::string& typed);

    // Tab: the last word of the text completed from the members (in their
    // case-blind order). One match appends the rest of its nick and ": " (or
    // " " when the text already holds a blank); several append what the
    // rests of all of them begin with; none leaves the text as it is.
    static std::string Complete(const std::string& text, const std::vector<std::string>& members);
};
