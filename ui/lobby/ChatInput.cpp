/*
 * Reads a typed line into a kind, type, nick and text, and completes nicks, without keeping any
 * state. Read sorts out the command and leaves the nick commands to ToNick. A Line starts as
 * KIND_NOTHING and gets another kind only once its text is known, so an early return means nothing
 * is sent.
 */
#include "ui/lobby/ChatInput.h"

#include <cctype>
#include <cstddef>

namespace
{
char Lower(char c)
{
    // The cast matters: tolower is undefined for negative values other than EOF, which a plain
    // char can hold.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameCaseBlind(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool StartsCaseBlind(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() && SameCaseBlind(text.substr(0, start.size()), start);
}

std::string WithoutLeadingSpaces(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// "/msg" and "/notice": the nick is the next word and a blank must follow it.
ChatInput::Line ToNick(const std::string& rest, int type)
{
    ChatInput::Line line;
    const std::string words = WithoutLeadingSpaces(rest);
    const size_t blank = words.find(' ');
    if (words.empty() || blank == std::string::npos)
        return line;
    // From "Anna  hi" the nick is "Anna" and the text "hi"; blanks after the nick are dropped,
    // later ones are kept.
    line.text = WithoutLeadingSpaces(words.substr(blank + 1));
    if (line.text.empty())
        return line;
    line.kind = ChatInput::KIND_PRIVATE;
    line.type = type;
    line.nick = words.substr(0, blank);
    return line;
}
} // namespace

ChatInput::Line ChatInput::Read(const std::string& typed)
{
    Line line;
    const std::string text = WithoutLeadingSpaces(typed);
    if (text.empty())
        return line;
    if (text[0] != '/')
    {
        line.kind = KIND_CHANNEL;
        line.text = text;
        return line;
    }
    const size_t blank = text.find(' ');
    // Covers unknown commands too: "/foo" alone sends nothing, while "/foo bar" is said in the
    // channel.
    if (blank == std::string::npos)
        return line;
    const std::string command = text.substr(0, blank);
    const std::string rest = text.substr(blank + 1);
    if (SameCaseBlind(command, "/me"))
    {
        line.text = WithoutLeadingSpaces(rest);
        if (!line.text.empty())
        {
            line.kind = KIND_CHANNEL;
            line.type = 1;
        }
        return line;
    }
    if (SameCaseBlind(command, "/msg"))
        return ToNick(rest, 0);
    if (SameCaseBlind(command, "/notice"))
        return ToNick(rest, 2);
    // A command the chat does not know is said in the channel as typed.
    line.kind = KIND_CHANNEL;
    line.text = text;
    return line;
}

std::string ChatInput::Complete(const std::string& text, const std::vector<std::string>& members)
{
    const size_t blank = text.rfind(' ');
    // Empty when the text is empty or ends in a blank; every member then matches.
    const std::string word = blank == std::string::npos ? text : text.substr(blank + 1);
    std::vector<std::string> rests;
    for (const std::string& member : members)
        if (StartsCaseBlind(member, word))
            rests.push_back(member.substr(word.size()));
    if (rests.empty())
        return text;
    // With Anna as the only match, "an" becomes "anna: " and "hi an" becomes "hi anna "; the typed
    // letters keep their case.
    if (rests.size() == 1)
        return text + rests[0] + (blank == std::string::npos ? ": " : " ");
    // Spelled as in the first match; the others only shorten it.
    std::string common = rests[0];
    // Cuts common down to what all the rests share: for "an" with Anna and Annika, "na" and "nika"
    // leave "n", giving "ann".
    for (size_t i = 1; i < rests.size(); ++i)
    {
        size_t n = 0;
        while (n < common.size() && n < rests[i].size() && Lower(common[n]) == Lower(rests[i][n]))
            ++n;
        common.resize(n);
    }
    return text + common;
}
