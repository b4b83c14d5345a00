/*
 * Starts and stops the whole engine in temporary program folders and checks what is left behind:
 * the global pointers, the reported start failure, the console log and the ExitedProperly setting.
 * That setting is the thread through most of these tests: a start writes 0, an orderly shut-down
 * writes 1, and a start that finds 0 reports it. The tests share one process and one set of
 * globals, so a successful Initialize has to be matched by Destroy or FatalErrorExit before the
 * next test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Console.h"
#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/LuaEngine.h"
#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "platform/os/InstanceLock.h"
#include "tests/engine/core/EngineFolder.h"

namespace
{
int ExitedProperlyIn(const std::string& iniPath)
{
    VX::IniFile* ini = VX::IniFile::Open(iniPath);
    // The default -1 tells a setting that was never written from the 0 of a running engine and the
    // 1 of a proper exit.
    int value = ini->GetIntValue("System", "ExitedProperly", -1);
    VX::IniFile::Close(ini);
    return value;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix gives false without an exception: compare cuts the range at
    // the end of the text, and "ab" differs from "abc".
    return text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

TEST(SystemStartup, HeadlessStartAndShutDownInTheProgramFolder)
{
    EngineFolder folder;
    // Start from elsewhere: the start-up moves to the program folder itself.
    std::filesystem::create_directories("elsewhere");
    std::filesystem::current_path("elsewhere");

    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    EXPECT_EQ(std::filesystem::current_path().string(), folder.Path());
    ASSERT_NE(VX::gSystem, nullptr);
    EXPECT_NE(VX::gTimer, nullptr);
    EXPECT_NE(gRenderer, nullptr);
    EXPECT_NE(gRootContainer, nullptr);
    EXPECT_NE(gInput, nullptr);
    EXPECT_NE(VX::gNetwork, nullptr);
    EXPECT_NE(gConsoleLuaEngine, nullptr);
    // Read while the engine is running: the 0 is written at the start, so a run that breaks off
    // leaves it behind. The path is absolute because the current folder has been changed.
    EXPECT_EQ(ExitedProperlyIn(folder.File("config/system.ini")), 0);

    std::string log = TestSupport::ReadFile(folder.File("console.log"));
    EXPECT_TRUE(StartsWith(log, "\n===== Console::Initialize() =====\nCompiled ")) << log;
    EXPECT_NE(log.find("Sound::Initialize(): "), std::string::npos);
    EXPECT_NE(log.find("\n================================\n"), std::string::npos);
    // The refused call must leave the running system alone; the frames below still have to
    // succeed.
    EXPECT_FALSE(VX::System::Initialize("Renderers/")) << "one system per process";
    EXPECT_EQ(VX::System::GetStartFailure(), VX::System::START_FAILURE_RUNNING);

    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(VX::gSystem->Update());
    VX::gSystem->UIDraw();

    EXPECT_TRUE(VX::System::Destroy());
    EXPECT_EQ(VX::gSystem, nullptr);
    EXPECT_EQ(VX::gTimer, nullptr);
    EXPECT_EQ(gRenderer, nullptr);
    EXPECT_EQ(gRootContainer, nullptr);
    EXPECT_EQ(gConsoleLuaEngine, nullptr);
    EXPECT_EQ(ExitedProperlyIn(folder.File("config/system.ini")), 1);
    // Nothing is left to destroy, and the call reports that with false.
    EXPECT_FALSE(VX::System::Destroy());
}

TEST(SystemStartup, SecondInstanceIsRefusedAndAsksTheFirstToComeForward)
{
    EngineFolder folder;
    OS::InstanceLock running;
    // The test plays the first instance by taking the lock itself. Folder and name must match
    // those the start-up uses, or Initialize would get a lock of its own and succeed.
    ASSERT_EQ(running.Acquire(folder.Path() + "/lock", "TarnwickRunOnlyOnceMagicMutex"),
              OS::InstanceLock::LOCK_HELD);

    EXPECT_FALSE(VX::System::Initialize("Renderers/"));
    EXPECT_EQ(VX::System::GetStartFailure(), VX::System::START_FAILURE_SECOND_INSTANCE);
    EXPECT_EQ(VX::gSystem, nullptr);
    EXPECT_FALSE(TestSupport::FileExists(folder.File("console.log")));
    EXPECT_EQ(ExitedProperlyIn(folder.File("config/system.ini")), -1) << "nothing touched";
    // The refused start leaves a request with the lock holder, which reads it here by polling.
    EXPECT_TRUE(running.PollRaiseRequest());

    running.Release();
    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    // The failure reported for the refused start must be reset by the successful one.
    EXPECT_EQ(VX::System::GetStartFailure(), VX::System::START_FAILURE_NONE);
    EXPECT_TRUE(VX::System::Destroy());
}

TEST(SystemStartup, FailedRendererShowsTheLogAndShutsEverythingDown)
{
    // In a folder built this way the start gets as far as the renderer and fails there, after the
    // console and its log have come up. That is why there is a log to show on stderr.
    EngineFolder folder(std::string(), false);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(VX::System::Initialize("Renderers/"));
    std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(VX::System::GetStartFailure(), VX::System::START_FAILURE_RENDERER);
    EXPECT_EQ(VX::gSystem, nullptr);
    EXPECT_EQ(VX::gTimer, nullptr);
    EXPECT_EQ(VX::gConsole, nullptr);
    EXPECT_NE(shown.find("===== Console::Initialize() =====\n"), std::string::npos) << shown;
    // The shut-down still records a proper exit.
    EXPECT_EQ(ExitedProperlyIn(folder.File("config/system.ini")), 1);

    // The lock went with the shut-down: the next start is not refused.
    EngineFolder working;
    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    EXPECT_TRUE(VX::System::Destroy());
}

TEST(SystemStartup, KeyBindingsAreReadForPrintableCharactersOnly)
{
    // In ASCII '!' is 33 and '~' is 126, the first and last printable characters after the space,
    // so the bindings cover both ends of the range and one key between them.
    EngineFolder folder("[KeyBindings]\nKey_!=console.echo bang\nKey_p=sys.quit\nKey_~=console.rem\n");
    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(log.find("Keybinding found for !(33) : 'console.echo bang'\n"), std::string::npos);
    EXPECT_NE(log.find("Keybinding found for p(112) : 'sys.quit'\n"), std::string::npos);
    EXPECT_NE(log.find("Keybinding found for ~(126) : 'console.rem'\n"), std::string::npos);
    EXPECT_TRUE(VX::System::Destroy());
}

TEST(SystemStartup, DiscSpaceRule)
{
    struct Case
    {
        bool queried;
        unsigned long long bytes;
        bool enough;
    };
    // The limit is 1024 KB, or 1048576 bytes, and the limit itself is enough; one byte less is
    // not. 5ull << 40 is a multiple of 2 to the 32nd, so a byte count cut to 32 bits would become
    // 0 and fail the fourth row. When the query failed, the byte count is ignored, however large.
    const Case cases[] = {
        {true, 1024ull * 1024, true},
        {true, 1024ull * 1024 - 1, false}, // 1023 KB and a bit
        {true, 1023ull * 1024, false},
        {true, 5ull << 40, true}, // beyond 32 bits
        {false, 5ull << 40, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VX::IsDiscSpaceEnough(c.queried, c.bytes), c.enough) << c.bytes;
}

TEST(SystemStartup, RunThatDidNotExitProperlyMakesTheRendererAskAgain)
{
    // Stands for a run that broke off. The first start reports it and its shut-down stores 1, so
    // the second start in the same folder must stay quiet.
    EngineFolder folder("[System]\nExitedProperly=0\n");
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("didn't exit properly"), std::string::npos) << shown;
    EXPECT_TRUE(VX::System::Destroy());

    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    shown = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.find("didn't exit properly"), std::string::npos) << "the last run ended properly";
    EXPECT_TRUE(VX::System::Destroy());
}

TEST(SystemStartup, FatalErrorExitShowsTheLogAndShutsDown)
{
    EngineFolder folder;
    ASSERT_TRUE(VX::System::Initialize("Renderers/"));
    VX::System::CPrint("Error Initializing Launcher");
    ::testing::internal::CaptureStderr();
    // Does the work of Destroy as well, so no separate call follows. The output must reach from
    // the first log line to the message printed just before.
    EXPECT_TRUE(VX::System::FatalErrorExit());
    std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("===== Console::Initialize() =====\n"), std::string::npos);
    EXPECT_NE(shown.find("Error Initializing Launcher\n"), std::string::npos);
    EXPECT_EQ(VX::gSystem, nullptr);
    EXPECT_EQ(gRenderer, nullptr);
    EXPECT_EQ(ExitedProperlyIn(folder.File("config/system.ini")), 1);
    EXPECT_FALSE(VX::System::FatalErrorExit());
}
