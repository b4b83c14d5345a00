#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/lobby/ChatInput.h"

TEST(ChatInputTest, ReadsWhatATypedLineSendsAndToWhom)
{
    struct Case
    {
        const char* typed;
        ChatInput::EKind kind;
        int type;
        const char* nick;
        const char* text;
    };
    const Case cases[] = {
        {"hello there", ChatInput::KIND_CHANNEL, 0, "", "hello there"},
        {"   hello", ChatInput::KIND_CHANNEL, 0, "", "hello"},
        {"    ", ChatInput::KIND_NOTHING, 0, "", ""},
        {"/me waves", ChatInput::KIND_CHANNEL, 1, "", "waves"},
        {"/ME   waves  slowly", ChatInput::KIND_CHANNEL, 1, "", "waves  slowly"},
        // A command must be followed by a blank, and by something to say.
        {"/me", ChatInput::KIND_NOTHING, 0, "", ""},
        {"/me   ", ChatInput::KIND_NOTHING, 0, "", ""},
        {"/msg", ChatInput::KIND_NOTHING, 0, "", ""},
        {"/msg Vito", ChatInput::KIND_NOTHING, 0, "", ""},
        {"/msg Vito ", ChatInput::KIND_NOTHING, 0, "", ""},
        {"/msg Vito  meet me at the docks", ChatInput::KIND_PRIVATE, 0, "Vito", "meet me at the docks"},
        {"/notice Vito game at nine", ChatInput::KIND_PRIVATE, 2, "Vito", "game at nine"},
        {"/Notice Vito", ChatInput::KIND_NOTHING, 0, "", ""},
        // Commands the chat does not know are said as typed.
        {"/join #elsewhere", ChatInput::KIND_CHANNEL, 0, "", "/join #elsewhere"},
        {"/shrug", ChatInput::KIND_NOTHING, 0, "", ""},
        {"/me/ waves", ChatInput::KIND_CHANNEL, 0, "", "/me/ waves"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        const ChatInput::Line line = ChatInput::Read(c.typed);
        EXPECT_EQ(c.kind, line.kind);
        EXPECT_EQ(c.type, line.type);
        EXPECT_EQ(c.nick, line.nick);
        EXPECT_EQ(c.text, line.text);
    }
}

TEST(ChatInputTest, TabCompletesTheLastWordFromTheChannelsMembers)
{
    const std::vector<std::string> members = {"Carla", "carlotta", "Dino", "Donna", "Enzo"};
    struct Case
    {
        const char* typed;
        const char* completed;
    };
    const Case cases[] = {
        // One member: its rest, then ": " at the start of a line, a blank later on.
        {"en", "enzo: "},
        {"hi En", "hi Enzo "},
        // Two that part at once: nothing.
        {"D", "D"},
        // Two that share more letters: those, spelled as the first match.
        {"CA", "CArl"},
        {"see cARLo", "see cARLotta "},
        {"Frank", "Frank"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(c.completed, ChatInput::Complete(c.typed, members));
    }
}
