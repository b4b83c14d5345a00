// Lobby chat from outside: what the chat service hands up from other players
// (room and private messages, actions and notices, joins, leaves, nick and flag
// changes), as a series of events, each a kind byte, a room byte and then a
// nick and a text each ended by a zero byte (or the input's end). The lines go
// to an output like the chat window's, and the channel's nick list must stay
// one entry per member, in the chat's own order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/core/LocaleTable.h"
#include "ui/lobby/ChatOutput.h"
#include "ui/lobby/GameSpyChat.h"

namespace
{
class Output : public ChatOutput
{
public:
    void AddLine(const std::string& name, const std::string& text, const VX::RenderColor&) override
    {
        mChars += name.size() + text.size();
        ++mLines;
    }
    void ClearText() override { mLines = 0; }
    void ClearNickList() override { mNicks.clear(); }
    void AddNick(const std::string& nick, const VX::RenderColor&) override { mNicks.push_back(nick); }
    void ResetChannelButtons() override {}
    void SetChannelButton(int, const std::string&) override {}
    void SelectChannelButton(int) override {}
    void EnableChannelButtons(bool) override {}

    size_t mLines = 0;
    size_t mChars = 0;
    std::vector<std::string> mNicks;
};

std::string TakeText(const uint8_t* data, size_t size, size_t& at)
{
    std::string text;
    while (at < size && data[at] != 0)
        text.push_back(static_cast<char>(data[at++]));
    if (at < size)
        ++at;
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        FuzzSupport::EnterScratchFolder("fuzz_chatlines");
        LocaleTable::Get().SetLanguage("fuzz");
        return true;
    }();
    (void)ready;
    if (size > (1u << 16))
        return 0;
    GameSpyChat chat;
    Output output;
    chat.SetOutput(&output);
    size_t at = 0;
    for (int events = 0; events < 256 && at + 2 <= size; ++events)
    {
        const int kind = data[at] % 10;
        const int room = data[at + 1] % 3;
        at += 2;
        const std::string nick = TakeText(data, size, at);
        const std::string text = TakeText(data, size, at);
        switch (kind)
        {
        case 0: chat.OnRoomMessage(room, nick, text, room); break;
        case 1: chat.OnPlayerMessage(nick, text, room); break;
        case 2: chat.OnPlayerJoined(room, nick); break;
        case 3: chat.OnPlayerLeft(room, nick, text); break;
        case 4: chat.OnPlayerChangedNick(room, nick, text); break;
        case 5: chat.OnPlayerFlagsChanged(room, nick, text.empty() ? 0 : text[0], text.size() > 1 ? text[1] : 0); break;
        case 6: chat.SetIgnore(nick, !text.empty()); break;
        case 7: chat.OnEnumGroupPlayers(true, room - 1, nick, 0); break;
        case 8: chat.OnEnumTitlePlayers(true, room - 1, nick, text.empty() ? 0 : text[0]); break;
        default: chat.OnGameStarted(nick, text); break;
        }
        std::vector<std::string> members;
        chat.GetChannelMembers(members);
        for (size_t i = 1; i < members.size(); ++i)
            if (members[i - 1] == members[i])
                std::abort();
    }
    if (GameSpyChat::SanitizeNick(std::string(reinterpret_cast<const char*>(data), size)).size() > 14)
        std::abort();
    chat.SetOutput(nullptr);
    return 0;
}
