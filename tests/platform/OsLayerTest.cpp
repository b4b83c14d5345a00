/*
 * Pins down what the rest of the program expects from the operating system layer: switches read
 * from the environment, message boxes without a screen, folders, the single-instance lock and the
 * byte order of stored numbers. Most tests change the process's surroundings, its environment
 * variables or current folder, through helper objects that live for one scope, and then ask the OS
 * functions what they see. The pure functions, line breaking and byte order, are checked from
 * tables of cases instead.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/ByteOrder.h"
#include "platform/os/Folders.h"
#include "platform/os/InstanceLock.h"
#include "platform/os/MessageBox.h"
#include "platform/os/OsEnvironment.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

using TestSupport::ScopedEnvironment;

TEST(OsEnvironment, HeadlessOnlyWhenTheSwitchIsSet)
{
    struct Case
    {
        const char* value;
        bool headless;
    };
    // Unset, empty and "0" all mean off. The value is not read as a number, since "yes" switches
    // it on just as "1" does.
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
    // The third argument is the answer given when nobody can be asked. Both false and true are
    // tried, so an implementation with one fixed answer would fail.
    EXPECT_FALSE(OS::AskYesNo("TARNWICK", "Proceed?", false));
    EXPECT_TRUE(OS::AskYesNo("TARNWICK", "Again?", true));
    OS::ShowErrorBox("TARNWICK", "Broken");
    // Ends the capture and hands over all that was printed since it began, so the three calls
    // above have to come first.
    std::string text = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("TARNWICK: Proceed?"), std::string::npos);
    EXPECT_NE(text.find("TARNWICK: Again?"), std::string::npos);
    EXPECT_NE(text.find("TARNWICK: Broken"), std::string::npos);
}

TEST(OsMessageBox, LongTextIsBrokenAtSpacesToTheBoxsWidth)
{
    struct Case
    {
        const char* text;
        size_t width;
        const char* shown;
    };
    // Traced at width 9: "one two" takes 7, and adding " three" would make 13, so the line breaks;
    // "three four" would take 10, so it breaks again. A line of exactly the width stays whole, and
    // a word longer than the width stands alone uncut. Breaks already in the text are kept, with
    // "\r\n" becoming "\n", while runs of spaces shrink to one and vanish at both ends.
    const Case cases[] = {
        {"short enough", 20, "short enough"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"exactly nine", 12, "exactly nine"},
        {"a unbreakableword b", 5, "a\nunbreakableword\nb"},
        {"kept\r\nits own\nbreaks", 40, "kept\nits own\nbreaks"},
        {"blank\n\nline", 40, "blank\n\nline"},
        {"  spaces   between  ", 40, "spaces between"},
        {"", 10, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OS::BreakIntoLines(c.text, c.width), c.shown) << c.text;
    // The start-up question a person must be able to read on one screen.
    const std::string question(
        "TARNWICK didn't exit properly the last time you ran it. This can be caused by a lot of things, but if it "
        "crashed or you accidently selected an invalid screenmode, you can choose another renderer, which might "
        "fix the problem. Do you wish to do so?");
    const std::string shown = OS::BreakIntoLines(question, 80);
    size_t start = 0;
    // Equality is let in so that an empty last line is looked at too. After the last line start
    // becomes size + 1, which ends the loop.
    while (start <= shown.size())
    {
        size_t end = shown.find('\n', start);
        // The last line has no break after it, so it ends with the text.
        if (end == std::string::npos)
            end = shown.size();
        EXPECT_LE(end - start, 80u) << shown.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_EQ(shown.find("  "), std::string::npos);
    // The question is over 160 characters long, so lines of at most 80 need at least three of
    // them, which means two breaks or more.
    EXPECT_GE(std::count(shown.begin(), shown.end(), '\n'), 2);
}

TEST(OsFolders, ProgramFolderComesFromTheOverrideOrTheExecutable)
{
    // Used for both calls, so the second one must replace the override's path and not leave it
    // standing.
    std::string folder;
    {
        ScopedEnvironment env("TARNWICK_PROGRAM_DIR", "/some/where");
        ASSERT_TRUE(OS::GetProgramFolder(folder));
        EXPECT_EQ(folder, "/some/where");
    }
    ScopedEnvironment env("TARNWICK_PROGRAM_DIR", nullptr);
    ASSERT_TRUE(OS::GetProgramFolder(folder));
    // Without the override the answer is the folder of the running executable, so this holds only
    // while the test program is built into "tests" below the build folder.
    EXPECT_EQ(folder, std::string(TARNWICK_BINARY_DIR) + "/tests");
}

TEST(OsFolders, CurrentFolderAndFreeSpace)
{
    TestSupport::TempFolder temp("osfolders");
    // TempFolder has made itself the current folder, which is why the relative paths in these
    // tests land inside it.
    EXPECT_EQ(OS::GetCurrentFolder(), temp.Path());
    // Starts at zero so that the check for a positive number proves the call wrote its result.
    uint64_t freeBytes = 0;
    EXPECT_TRUE(OS::GetFreeDiscBytes(".", freeBytes));
    EXPECT_GT(freeBytes, 0u);
    EXPECT_FALSE(OS::GetFreeDiscBytes("no/such/folder", freeBytes));
    EXPECT_FALSE(OS::SetCurrentFolder("no/such/folder"));
    // A refused change must leave the process where it was, or later relative paths would point
    // elsewhere.
    EXPECT_EQ(OS::GetCurrentFolder(), temp.Path());
}

TEST(OsFolders, ListFolderSortsFilesAndFoldersApart)
{
    TestSupport::TempFolder temp("oslist");
    // The names are chosen to show the order: plain byte order puts "B.txt" (0x42) before "a.txt"
    // (0x61), where an order that ignores case would begin with "a.txt". Having both "b.txt" and
    // "B.txt" needs a file system that tells case apart.
    TestSupport::WriteFile("b.txt", "");
    TestSupport::WriteFile("B.txt", "");
    TestSupport::WriteFile("a.txt", "");
    TestSupport::WriteFile("sub/inner.txt", "");
    TestSupport::WriteFile("Another/inner.txt", "");
    std::vector<std::string> files, folders;
    ASSERT_TRUE(OS::ListFolder(".", files, folders));
    EXPECT_EQ(files, (std::vector<std::string>{"B.txt", "a.txt", "b.txt"}));
    // Only the folder's own contents are listed: "inner.txt" appears in neither list, and the "."
    // and ".." entries are left out.
    EXPECT_EQ(folders, (std::vector<std::string>{"Another", "sub"}));
    EXPECT_FALSE(OS::ListFolder("missing", files, folders));
}

TEST(OsInstanceLock, SecondHolderIsRefusedAndKnocksOnTheFirst)
{
    // A game folder can lie deeper than a socket address holds (108 bytes):
    // the knock must still reach the first copy.
    const std::string deep = "/" + std::string(60, 'd') + "/" + std::string(60, 'e');
    // The deep variant adds 2 + 60 + 60 = 122 characters before "/locks", more than the socket
    // limit even without the temporary folder's own path in front.
    for (const std::string& below : {std::string("/locks"), deep + "/locks"})
    {
        SCOPED_TRACE(below.size());
        TestSupport::TempFolder temp("oslock");
        std::string folder = temp.Path() + below; // made on demand
        OS::InstanceLock first;
        ASSERT_EQ(first.Acquire(folder, "Game"), OS::InstanceLock::LOCK_HELD);
        // Asking again on the object that already holds the lock succeeds and is not counted: the
        // single Release below frees it.
        EXPECT_EQ(first.Acquire(folder, "Game"), OS::InstanceLock::LOCK_HELD);
        EXPECT_FALSE(first.PollRaiseRequest());

        OS::InstanceLock second;
        // The refused Acquire is itself the knock; the second copy makes no further call to reach
        // the first.
        EXPECT_EQ(second.Acquire(folder, "Game"), OS::InstanceLock::LOCK_REFUSED);
        EXPECT_FALSE(second.IsHeld());
        EXPECT_TRUE(first.PollRaiseRequest());
        // Polling uses the request up, so one knock is reported once.
        EXPECT_FALSE(first.PollRaiseRequest());

        // Another name is another program.
        OS::InstanceLock other;
        EXPECT_EQ(other.Acquire(folder, "Editor"), OS::InstanceLock::LOCK_HELD);

        first.Release();
        // A refused object can be used again. The first one still exists, so it is Release that
        // gave the lock up, not the end of its life.
        EXPECT_EQ(second.Acquire(folder, "Game"), OS::InstanceLock::LOCK_HELD);
    }
}

TEST(OsInstanceLock, UnwritableFolderIsReportedAsUnavailable)
{
    OS::InstanceLock lock;
    // No folder can be made under /proc, whatever rights the user has. The result differs from
    // LOCK_REFUSED so that a caller can tell a lock that cannot be made from another copy already
    // running.
    EXPECT_EQ(lock.Acquire("/proc/no_such_folder", "Game"), OS::InstanceLock::LOCK_UNAVAILABLE);
    EXPECT_FALSE(lock.IsHeld());
}

TEST(OsInstanceLock, DefaultFolderFollowsTheEnvironment)
{
    {
        ScopedEnvironment lockDir("TARNWICK_LOCK_DIR", "/custom/locks");
        EXPECT_EQ(OS::InstanceLock::DefaultFolder(), "/custom/locks");
    }
    // Stays unset for the rest of the test, because this variable wins over XDG_RUNTIME_DIR;
    // "/tmp" is the last resort when both are unset.
    ScopedEnvironment lockDir("TARNWICK_LOCK_DIR", nullptr);
    {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", "/run/user/7");
        EXPECT_EQ(OS::InstanceLock::DefaultFolder(), "/run/user/7");
    }
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(OS::InstanceLock::DefaultFolder(), "/tmp");
}

// Every file and packet of the game is laid out by these: the bytes for each
// value are pinned, in every kind of container, at odd positions too, and bytes
// with the high bit set read back without sign extension.
TEST(OsByteOrder, PutsGetsAndSetsEachWidthInItsFixedOrder)
{
    using OS::ByteOrder;
    // One row per number format. The lambdas capture nothing, so they convert to the plain
    // function pointers held here; set is null in the rows that test no setter.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t value; // what get reads back, floats as their bits
        void (*put)(std::string&);
        uint64_t (*get)(const void*);
        void (*set)(void*);
    };
    // Each integer has the high bit set in both its first and last byte. In little-endian order
    // 0x82F1 is stored as F1 82, in big-endian order as 82 F1. The float -1.5 has its sign bit
    // set, exponent 127 and fraction one half, which makes 0xBFC00000.
    const Case cases[] = {
        {"LE16", {0xF1, 0x82}, 0x82F1,
         [](std::string& out) { ByteOrder::PutLE16(out, 0x82F1); },
         [](const void* at) { return uint64_t(ByteOrder::GetLE16(at)); },
         [](void* at) { ByteOrder::SetLE16(at, 0x82F1); }},
        {"LE32", {0x84, 0x93, 0xA2, 0xF1}, 0xF1A29384u,
         [](std::string& out) { ByteOrder::PutLE32(out, 0xF1A29384u); },
         [](const void* at) { return uint64_t(ByteOrder::GetLE32(at)); },
         [](void* at) { ByteOrder::SetLE32(at, 0xF1A29384u); }},
        {"LE64", {0x08, 0x97, 0xA6, 0xB5, 0xC4, 0xD3, 0xE2, 0xF1}, 0xF1E2D3C4B5A69708ull,
         [](std::string& out) { ByteOrder::PutLE64(out, 0xF1E2D3C4B5A69708ull); },
         [](const void* at) { return ByteOrder::GetLE64(at); },
         [](void* at) { ByteOrder::SetLE64(at, 0xF1E2D3C4B5A69708ull); }},
        {"LE float", {0x00, 0x00, 0xC0, 0xBF}, 0xBFC00000u, // -1.5f
         [](std::string& out) { ByteOrder::PutLEFloat(out, -1.5f); },
         [](const void* at) { return uint64_t(ByteOrder::BitsOf(ByteOrder::GetLEFloat(at))); },
         nullptr},
        {"LE double", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0xBF}, 0xBFF8000000000000ull, // -1.5
         [](std::string& out) { ByteOrder::PutLEDouble(out, -1.5); },
         [](const void* at) { return ByteOrder::BitsOf(ByteOrder::GetLEDouble(at)); },
         nullptr},
        {"BE16", {0x82, 0xF1}, 0x82F1,
         [](std::string& out) { ByteOrder::PutBE16(out, 0x82F1); },
         [](const void* at) { return uint64_t(ByteOrder::GetBE16(at)); },
         nullptr},
        {"BE32", {0xF1, 0xA2, 0x93, 0x84}, 0xF1A29384u,
         [](std::string& out) { ByteOrder::PutBE32(out, 0xF1A29384u); },
         [](const void* at) { return uint64_t(ByteOrder::GetBE32(at)); },
         [](void* at) { ByteOrder::SetBE32(at, 0xF1A29384u); }},
    };
    for (const Case& c : cases)
    {
        const std::string expected(c.bytes.begin(), c.bytes.end());
        // Appended after one byte already there, so nothing depends on alignment.
        std::string text = "x";
        c.put(text);
        EXPECT_EQ(text.substr(1), expected) << c.name;
        EXPECT_EQ(c.get(text.data() + 1), c.value) << c.name;
        if (c.set)
        {
            // One byte of 0x55 on either side guards the target. For LE16 the four bytes must end
            // as 55 F1 82 55, so a setter that writes too far or too early is caught.
            std::vector<uint8_t> buffer(c.bytes.size() + 2, 0x55);
            c.set(buffer.data() + 1);
            EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 1, buffer.end() - 1), c.bytes) << c.name;
            EXPECT_EQ(buffer.front(), 0x55) << c.name;
            EXPECT_EQ(buffer.back(), 0x55) << c.name;
        }
    }
    // The other containers the formats are built in take the same bytes.
    std::vector<uint8_t> unsignedBytes;
    // Where char is signed, the byte 0x84 is a negative number; widened without care it would fill
    // the higher bytes with ones and spoil the value read back.
    std::vector<char> signedBytes;
    ByteOrder::PutLE32(unsignedBytes, 0xF1A29384u);
    ByteOrder::PutLE32(signedBytes, 0xF1A29384u);
    EXPECT_EQ(unsignedBytes, (std::vector<uint8_t>{0x84, 0x93, 0xA2, 0xF1}));
    EXPECT_EQ(ByteOrder::GetLE32(signedBytes.data()), 0xF1A29384u);
}
