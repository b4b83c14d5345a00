#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/core/Profile.h"
#include "tests/platform/support/NgircdServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/EnglishTexts.h"
#include "ui/lobby/ChatOutput.h"
#include "ui/lobby/GameSpyChat.h"

namespace
{

uint32_t sTicks = 500000;
uint32_t Ticks()
{
    return sTicks;
}

class LineLog : public ChatOutput
{
public:
    void AddLine(const std::string& name, const std::string& text, const VX::RenderColor&) override
    {
        lines.push_back(name + ": " + text);
    }
    void ClearText() override { lines.clear(); }
    void ClearNickList() override { nicks.clear(); }
    void AddNick(const std::string& nick, const VX::RenderColor&) override { nicks.push_back(nick); }
    void ResetChannelButtons() override {}
    void SetChannelButton(int, const std::string&) override {}
    void SelectChannelButton(int) override {}
    void EnableChannelButtons(bool) override {}

    int Count(const std::string& line) const
    {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    std::vector<std::string> lines;
    std::vector<std::string> nicks;
};

// Two chat clients of one program against Debian's IRC server, started for
// the test on a free port of 127.0.0.1.
class GameSpyChatNgircdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestSupport::NgircdServer::IsInstalled())
            GTEST_SKIP() << TestSupport::NgircdServer::kProgram << " is not installed (tools/install-deps.sh installs it)";
        mFolder.reset(new TestSupport::TempFolder("ngircd_chat"));
        ASSERT_TRUE(TestSupport::UseEnglish());
        TestSupport::WriteFile("data/text/chat/groups.ini",
                               "[Beginners]\nId=1\nName=Beginners\nChannel=#tw-beginners\n"
                               "[Veterans]\nId=2\nName=Veterans\nChannel=#tw-veterans\n");
        ASSERT_TRUE(mServer.Start("server"));
        TestSupport::WriteFile("config/rk.ini", "[Online]\nChatServer=" + mServer.Address() + "\n");
        mProfile.reset(new PROFILE());
        mProfile->Init();
        gProfile = mProfile.get();
        GameSpyChat::SetTickSource(&Ticks);
        GameSpyChat::SetPendingChannel(-1);
        mAnna.SetOutput(&mAnnaLines);
        mBruno.SetOutput(&mBrunoLines);
    }
    void TearDown() override
    {
        mAnna.Disconnect();
        mBruno.Disconnect();
        mServer.Stop();
        GameSpyChat::SetTickSource(nullptr);
        GameSpyChat::SetPendingChannel(-1);
        gProfile = nullptr;
        if (mProfile)
            mProfile->Close();
        mProfile.reset();
        mFolder.reset();
    }

    // The server holds back a client's commands when they come in bursts, so
    // the wait is generous.
    bool WaitUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline)
        {
            mAnna.Think();
            mBruno.Think();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // One client at a time, so each takes the channel its own listing names.
    void ConnectIntoBeginners(GameSpyChat& chat, const char* name)
    {
        ASSERT_TRUE(chat.Connect(name));
        ASSERT_TRUE(WaitUntil([&] {
            int servers = 0;
            int players = 0;
            return chat.GetCurrentChannel() == 1 && chat.GetServerCounts(servers, players);
        })) << name;
    }

    std::unique_ptr<TestSupport::TempFolder> mFolder;
    TestSupport::NgircdServer mServer;
    std::unique_ptr<PROFILE> mProfile;
    GameSpyChat mAnna;
    GameSpyChat mBruno;
    LineLog mAnnaLines;
    LineLog mBrunoLines;
};

} // namespace

TEST_F(GameSpyChatNgircdTest, TwoPlayersMeetTalkAndSeeWhoHosts)
{
    ConnectIntoBeginners(mAnna, "Anna");
    // The same profile name again: the server calls it taken.
    ConnectIntoBeginners(mBruno, "Anna");
    EXPECT_EQ(mBruno.GetNickInUse(), "Anna1");
    ASSERT_TRUE(WaitUntil([&] { return mAnna.IsChannelMember("Anna1"); }));
    EXPECT_EQ(mAnnaLines.Count(": Anna1 joined"), 1);
    EXPECT_TRUE(WaitUntil([&] { return mBrunoLines.nicks == std::vector<std::string>{"Anna", "Anna1"}; }));

    mBruno.SendChannelMessage("evening, all", GameSpyChat::MESSAGE_NORMAL);
    mBruno.SendChannelMessage("deals the cards", GameSpyChat::MESSAGE_ACTION);
    mBruno.SendPrivateMessage("Anna", "a word", GameSpyChat::MESSAGE_NOTICE);
    ASSERT_TRUE(WaitUntil([&] { return mAnnaLines.Count("Anna1: -a word-") == 1; }));
    EXPECT_EQ(mAnnaLines.Count("Anna1: evening, all"), 1);
    EXPECT_EQ(mAnnaLines.Count(": *** Anna1 deals the cards"), 1);
    EXPECT_EQ(mBrunoLines.Count("Anna1: evening, all"), 1);
    EXPECT_EQ(mBrunoLines.Count(": *** Anna1 deals the cards"), 1);

    // Ignored, Bruno's next line stays hidden from Anna; his leaving for
    // another channel, told after it, shows she has had it.
    mAnna.SetIgnore("anna1", true);
    mBruno.SendChannelMessage("anyone there?", GameSpyChat::MESSAGE_NORMAL);
    mBruno.JoinChannel(2);
    ASSERT_TRUE(WaitUntil([&] { return mAnnaLines.Count(": Anna1 parted") == 1; }));
    EXPECT_EQ(mAnnaLines.Count("Anna1: anyone there?"), 0);
    // His own line belonged to the channel he has left.
    EXPECT_EQ(mBrunoLines.Count("Anna1: anyone there?"), 0);
    mAnna.SetIgnore("Anna1", false);
    ASSERT_TRUE(WaitUntil([&] { return mBruno.GetCurrentChannel() == 2; }));
    mBruno.JoinChannel(1);
    ASSERT_TRUE(WaitUntil([&] { return mBruno.GetCurrentChannel() == 1 && mAnna.IsChannelMember("Anna1"); }));

    // Bruno hosts: Anna's next refresh reads his away state back.
    int servers = 0;
    int players = 0;
    ASSERT_TRUE(WaitUntil([&] { return mAnna.GetServerCounts(servers, players) && players == 2; }));
    EXPECT_EQ(servers, 0);
    // A line after the away request shows when the server has taken both.
    mBruno.SetHosting(true);
    mBruno.SendChannelMessage("hosting now", GameSpyChat::MESSAGE_NORMAL);
    ASSERT_TRUE(WaitUntil([&] { return mAnnaLines.Count("Anna1: hosting now") == 1; }));
    sTicks += GameSpyChat::kGroupRefreshMs + 1;
    ASSERT_TRUE(WaitUntil([&] { return mAnna.GetServerCounts(servers, players) && servers == 1; }));
    EXPECT_EQ(players, 2);
    EXPECT_TRUE(WaitUntil([&] { return mAnnaLines.Count(": Anna1 started hosting") == 1; }));

    // Bruno leaves: Anna sees him go from the channel and the title room.
    mBruno.Disconnect();
    ASSERT_TRUE(WaitUntil([&] { return !mAnna.IsChannelMember("Anna1"); }));
    EXPECT_EQ(mAnnaLines.Count(": Anna1 parted"), 2);
    ASSERT_TRUE(WaitUntil([&] { return mAnna.GetServerCounts(servers, players) && players == 1; }));
    EXPECT_EQ(servers, 0);
}
