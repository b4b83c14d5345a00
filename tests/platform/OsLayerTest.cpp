#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/Folders.h"
#include "platform/os/InstanceLock.h"
#include "platform/os/MessageBox.h"
#include "platform/os/OsEnvironment.h"
#include "tests/support/TempFolder.h"

namespace
{
// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : mName(name)
    {
        const char* old = std::getenv(name);
        mHadValue = old != nullptr;
        if (old)
            mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (mHadValue)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::string mOld;
    bool mHadValue = false;
};
} // namespace

TEST(OsEnvironment, HeadlessOnlyWhenTheSwitchIsSet)
{
    struct Case
    {
        const char* value;
        bool headless;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases)
    {
        ScopedEnvironment env("TARNWICK_HEADLESS", c.value);
        EXPECT_EQ(OS::IsHeadless(), c.headless) << (c.value ? c.value : "(unset)");
    }
}

TEST(OsMessageBox, HeadlessQuestionTakesTheSafeAnswerAndPrintsTheText)
{
    ScopedEnvironment env("TARNWICK_HEADLESS", "1");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(OS::AskYesNo("TARNWICK", "Proceed?", false));
    EXPECT_TRUE(OS::AskYesNo("TARNWICK", "Again?", true));
    OS::ShowErrorBox("TARNWICK", "Broken");
    std::string text = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("TARNWICK: Proceed?"), std::string::npos);
    EXPECT_NE(text.find("TARNWICK: Again?"), std::string::npos);
    EXPECT_NE(text.find("TARNWICK: Broken"), std::string::npos);
}

TEST(OsFolders, ProgramFolderComesFromTheOverrideOrTheExecutable)
{
    std::string folder;
    {
        ScopedEnvironment env("TARNWICK_PROGRAM_DIR", "/some/where");
        ASSERT_TRUE(OS::GetProgramFolder(folder));
        EXPECT_EQ(folder, "/some/where");
    }
    ScopedEnvironment env("TARNWICK_PROGRAM_DIR", nullptr);
    ASSERT_TRUE(OS::GetProgramFolder(folder));
    EXPECT_EQ(folder, std::string(TARNWICK_BINARY_DIR) + "/tests");
}

TEST(OsFolders, CurrentFolderAndFreeSpace)
{
    TestSupport::TempFolder temp("osfolders");
    EXPECT_EQ(OS::GetCurrentFolder(), temp.Path());
    uint64_t freeBytes = 0;
    EXPECT_TRUE(OS::GetFreeDiscBytes(".", freeBytes));
    EXPECT_GT(freeBytes, 0u);
    EXPECT_FALSE(OS::GetFreeDiscBytes("no/such/folder", freeBytes));
    EXPECT_FALSE(OS::SetCurrentFolder("no/such/folder"));
    EXPECT_EQ(OS::GetCurrentFolder(), temp.Path());
}

TEST(OsFolders, ListFolderSortsFilesAndFoldersApart)
{
    TestSupport::TempFolder temp("oslist");
    TestSupport::WriteFile("b.txt", "");
    TestSupport::WriteFile("B.txt", "");
    TestSupport::WriteFile("a.txt", "");
    TestSupport::WriteFile("sub/inner.txt", "");
    TestSupport::WriteFile("Another/inner.txt", "");
    std::vector<std::string> files, folders;
    ASSERT_TRUE(OS::ListFolder(".", files, folders));
    EXPECT_EQ(files, (std::vector<std::string>{"B.txt", "a.txt", "b.txt"}));
    EXPECT_EQ(folders, (std::vector<std::string>{"Another", "sub"}));
    EXPECT_FALSE(OS::ListFolder("missing", files, folders));
}

TEST(OsInstanceLock, SecondHolderIsRefusedAndKnocksOnTheFirst)
{
    TestSupport::TempFolder temp("oslock");
    std::string folder = temp.Path() + "/locks"; // made on demand
    OS::InstanceLock first;
    ASSERT_EQ(first.Acquire(folder, "Game"), OS::InstanceLock::LOCK_HELD);
    EXPECT_EQ(first.Acquire(folder, "Game"), OS::InstanceLock::LOCK_HELD);
    EXPECT_FALSE(first.PollRaiseRequest());

    OS::InstanceLock second;
    EXPECT_EQ(second.Acquire(folder, "Game"), OS::InstanceLock::LOCK_REFUSED);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_TRUE(first.PollRaiseRequest());
    EXPECT_FALSE(first.PollRaiseRequest());

    // Another name is another program.
    OS::InstanceLock other;
    EXPECT_EQ(other.Acquire(folder, "Editor"), OS::InstanceLock::LOCK_HELD);

    first.Release();
    EXPECT_EQ(second.Acquire(folder, "Game"), OS::InstanceLock::LOCK_HELD);
}

TEST(OsInstanceLock, UnwritableFolderIsReportedAsUnavailable)
{
    OS::InstanceLock lock;
    EXPECT_EQ(lock.Acquire("/proc/no_such_folder", "Game"), OS::InstanceLock::LOCK_UNAVAILABLE);
    EXPECT_FALSE(lock.IsHeld());
}

TEST(OsInstanceLock, DefaultFolderFollowsTheEnvironment)
{
    {
        ScopedEnvironment lockDir("TARNWICK_LOCK_DIR", "/custom/locks");
        EXPECT_EQ(OS::InstanceLock::DefaultFolder(), "/custom/locks");
    }
    ScopedEnvironment lockDir("TARNWICK_LOCK_DIR", nullptr);
    {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", "/run/user/7");
        EXPECT_EQ(OS::InstanceLock::DefaultFolder(), "/run/user/7");
    }
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(OS::InstanceLock::DefaultFolder(), "/tmp");
}
