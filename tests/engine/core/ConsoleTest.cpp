/*
 * Runs a console through executing, help, completion, timed lines, printing and its log file, and
 * compares both the returned text and the lines it keeps. The fixture writes straight into
 * mCommands and gives each command the same handler, which notes its arguments in gCalls;
 * Printed() picks out the lines added by one action. VX::System's print functions and the static
 * completers are not handed a console, so they work on the one that is current for the whole
 * process, and creating a second console replaces it.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/System.h"
#include "tests/support/TempFolder.h"

namespace
{
std::vector<std::string> gCalls;

// Notes empty arguments as well, so a command run without any leaves one "" and a command that did
// not run leaves nothing.
void Record(const std::string& arguments) { gCalls.push_back(arguments); }
std::string CompleteColour(const std::string& typed) { return "<" + typed + ">"; }

// A console with a handful of commands, in a folder of its own ("console.log").
class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCalls.clear();
        // The names matter to the completion tests: three share "sys." and "r.colour" is the start
        // of "r.colours".
        const char* names[] = {"sys.quit", "sys.play", "sys.showfps", "net.kick", "r.colour", "r.colours"};
        for (const char* name : names)
            Add(name, "does something");
        mConsole.mCommands["sys.quit"].mHelpText = "exits the program";
        mConsole.mCommands["r.colour"].mCompleter = CompleteColour;
    }

    void Add(const std::string& name, const char* help)
    {
        VX::ConsoleCommand& command = mConsole.mCommands[name];
        command.mHelpText = help;
        command.mHandler = Record;
    }

    // The lines printed while running f.
    template <typename F> std::vector<std::string> Printed(F f)
    {
        size_t before = mConsole.mLines.size();
        f();
        std::vector<std::string> lines;
        for (size_t i = before; i < mConsole.mLines.size(); ++i)
            lines.push_back(mConsole.mLines[i].mText);
        return lines;
    }

    // Has to stay before mConsole: the console creates console.log as it is constructed, and
    // members are built in this order and destroyed in reverse.
    TestSupport::TempFolder mFolder{"console"};
    VX::Console mConsole;
};
} // namespace

TEST_F(ConsoleTest, ExecuteSplitsCommandAndArguments)
{
    struct Case
    {
        const char* line;
        const char* argument; // null: the handler must not run
        const char* printed;  // the one line printed, or null for none
    };
    // Only the blank separates: blanks before the argument and at the end are dropped, those
    // inside are kept, and a tab stays part of the name or the argument. A leading blank ends the
    // name before it starts, hence ''.
    const Case cases[] = {
        {"sys.quit", "", nullptr},
        {"sys.quit now", "now", nullptr},
        {"sys.quit    spaced  out   ", "spaced  out", nullptr},
        {"sys.quit \tnot a blank", "\tnot a blank", nullptr},
        {"sys.quit   ", "", nullptr},
        {" sys.quit", nullptr, "Unknown command ''"},
        {"sys.qui", nullptr, "Unknown command 'sys.qui'"},
        {"sys.quit\tx", nullptr, "Unknown command 'sys.quit\tx'"},
        {"console.echo 100%", nullptr, "Unknown command 'console.echo'"},
        {"", nullptr, "Unknown command ''"},
    };
    for (const Case& c : cases)
    {
        gCalls.clear();
        std::vector<std::string> lines = Printed([&] { mConsole.Execute(c.line); });
        if (c.argument)
            EXPECT_EQ(gCalls, std::vector<std::string>{c.argument}) << c.line;
        else
            EXPECT_TRUE(gCalls.empty()) << c.line;
        if (c.printed)
            EXPECT_EQ(lines, std::vector<std::string>{c.printed}) << c.line;
        else
            EXPECT_TRUE(lines.empty()) << c.line;
    }
}

TEST_F(ConsoleTest, HelpListsCommandsInNameOrderOrDescribesOne)
{
    std::vector<std::string> all = Printed([&] { mConsole.Execute("help"); });
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0], "net.kick : does something");
    EXPECT_EQ(all[1], "r.colour : does something");
    EXPECT_EQ(all[5], "sys.showfps : does something");

    EXPECT_EQ(Printed([&] { mConsole.Execute("help sys.quit"); }),
              std::vector<std::string>{"sys.quit : exits the program"});
    EXPECT_EQ(Printed([&] { mConsole.Execute("help nothing.here  "); }),
              std::vector<std::string>{"Help: Unknown command 'nothing.here'"});

    // A registered "help" wins over the built-in answer.
    Add("help", "mine");
    // Record prints nothing, so no output means the built-in answer was skipped. The single entry
    // in gCalls also shows that the earlier help calls ran no handler.
    EXPECT_TRUE(Printed([&] { mConsole.Execute("help"); }).empty());
    EXPECT_EQ(gCalls, std::vector<std::string>{""});
}

TEST_F(ConsoleTest, CompleteCommandNames)
{
    struct Case
    {
        const char* input;
        const char* appended;
        const char* printed; // null: nothing printed
    };
    // Complete returns just the text to append. One match gives its rest and a blank, so "sys.q"
    // gets "uit "; several give their common part and are listed, so "r.c" gets "olour". A name
    // typed in full gets the blank alone.
    const Case cases[] = {
        {"sys.q", "uit ", nullptr},
        {"sys.", "", "sys.play sys.quit sys.showfps"},
        {"r.c", "olour", "r.colour r.colours"},
        {"xyz", "", nullptr},
        {"sys.quit", " ", nullptr},
        {"sys.q\tmore", "", nullptr},
        {"zzz.after.everything", "", nullptr},
    };
    for (const Case& c : cases)
    {
        std::string appended;
        std::vector<std::string> lines = Printed([&] { appended = mConsole.Complete(c.input); });
        EXPECT_EQ(appended, c.appended) << c.input;
        if (c.printed)
            EXPECT_EQ(lines, std::vector<std::string>{c.printed}) << c.input;
        else
            EXPECT_TRUE(lines.empty()) << c.input;
    }
}

TEST_F(ConsoleTest, ListingOfManyMatchesBreaksAfterEveryFifthFurtherName)
{
    for (int i = 0; i < 12; ++i)
        Add("m." + std::string(1, char('a' + i)), "x");
    std::vector<std::string> lines = Printed([&] { mConsole.Complete("m."); });
    ASSERT_EQ(lines.size(), 1u);
    // Twelve names, m.a to m.l, come as one printed line. The first name is not counted, so six
    // stand before the first break and five before the next; the separating blank follows the
    // break.
    EXPECT_EQ(lines[0], "m.a m.b m.c m.d m.e m.f\n m.g m.h m.i m.j m.k\n m.l");
}

TEST_F(ConsoleTest, CompleteParameterThroughTheCommandsCompleter)
{
    EXPECT_EQ(mConsole.Complete("r.colour   re"), "<re>");
    EXPECT_EQ(mConsole.Complete("r.colour "), "<>");
    EXPECT_EQ(mConsole.Complete("sys.quit x"), "");
    EXPECT_EQ(mConsole.Complete("unknown x"), "");
}

TEST_F(ConsoleTest, CompleteFromList)
{
    const std::vector<std::string> list = {"apple", "apricot", "banana", "band", "bandana"};
    struct Case
    {
        const char* typed;
        const char* appended;
        const char* printed;
        int visibleLines;
    };
    const Case cases[] = {
        {"ba", "n", "banana\nband\nbandana", 2},
        {"ba", "n", "3 possiblities", 1}, // not fewer than 3 x 1 visible line
        {"app", "le ", nullptr, 1},
        {"c", "", nullptr, 1},
        {"", "", "apple\napricot\nbanana\nband\nbandana", 5},
        {"a b", "", nullptr, 5},
    };
    for (const Case& c : cases)
    {
        // CompleteFromList is static, yet it reads this from the fixture's console, the current
        // one.
        mConsole.mVisibleLines = c.visibleLines;
        std::string appended;
        std::vector<std::string> lines =
            Printed([&] { appended = VX::Console::CompleteFromList(c.typed, list); });
        EXPECT_EQ(appended, c.appended) << c.typed;
        if (c.printed)
            EXPECT_EQ(lines, std::vector<std::string>{c.printed}) << c.typed;
        else
            EXPECT_TRUE(lines.empty()) << c.typed;
    }
}

TEST_F(ConsoleTest, CompleteFileNameWalksFoldersAndUsesSlashes)
{
    TestSupport::WriteFile("data/streams/Night.ogg", "x");
    TestSupport::WriteFile("data/streams/day.ogg", "x");
    std::string appended;
    std::vector<std::string> lines = Printed([&] { appended = VX::Console::CompleteFileName("data/streams/n"); });
    EXPECT_EQ(appended, "ight.ogg ");
    // Every name found is listed, lower-cased, in the order found.
    std::vector<std::string> expected = {"console.log", "data\\streams\\night.ogg", "data\\streams\\day.ogg"};
    // "n" matches Night.ogg whatever its case, and only that name is completed, yet the listing
    // also holds day.ogg and the fixture console's own log. Printed paths have backslashes where
    // the input has slashes.
    EXPECT_EQ(lines, expected);
}

TEST_F(ConsoleTest, LinesExpireAfterTheirDisplayTime)
{
    // Reading the clock on both sides gives a window for the expiry, so the test does not depend
    // on how long a print takes.
    int before = VX::Console::ClockMs();
    mConsole.Print(VX::RenderColor(1, 2, 3, 4), 0.0f, "console only");
    mConsole.Print(VX::RenderColor(255, 255, 255, 255), 10.0f, "on screen");
    int after = VX::Console::ClockMs();
    ASSERT_EQ(mConsole.mLines.size(), 2u);
    EXPECT_GE(mConsole.mLines[0].mExpiry, before);
    EXPECT_LE(mConsole.mLines[0].mExpiry, after);
    EXPECT_GE(mConsole.mLines[1].mExpiry, before + 10000);
    EXPECT_LE(mConsole.mLines[1].mExpiry, after + 10000);
    EXPECT_EQ(mConsole.mLines[0].mColour.b, 3);

    // Display times that do not fit stay on screen as long as possible or not at all.
    mConsole.Print(VX::RenderColor(255, 255, 255, 255), 1e30f, "for ever");
    EXPECT_EQ(mConsole.mLines.back().mExpiry, INT_MAX);
    mConsole.Print(VX::RenderColor(255, 255, 255, 255), std::nanf(""), "not a time");
    // NaN counts as no display time, so the line has already expired.
    EXPECT_LE(mConsole.mLines.back().mExpiry, VX::Console::ClockMs());
}

TEST_F(ConsoleTest, PrintingPutsTheFloatingPointStateBack)
{
    std::fesetround(FE_UPWARD);
    VX::System::CPrint("rounding");
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    // volatile makes the division happen at run time, in the state the print left behind;
    // otherwise the compiler could work it out beforehand.
    volatile float third = 1.0f;
    third = third / 3.0f;
    EXPECT_EQ(third, 0.333333343f) << "round to nearest in single precision";
}

TEST_F(ConsoleTest, LogIsEmptiedAtCreationAndGetsEveryLine)
{
    mConsole.Print(VX::RenderColor(255, 255, 255, 255), 0.0f, "first");
    VX::System::CPrint("%s %d", "second", 2);
    VX::System::CPrint("two\nrows");
    EXPECT_EQ(TestSupport::ReadFile("console.log"), "\nfirst\nsecond 2\ntwo\nrows\n");

    {
        VX::Console another;
        EXPECT_EQ(TestSupport::ReadFile("console.log"), "\n");
    }
    // The inner console does not hand the place back to mConsole when it goes, so from here
    // mConsole is no longer reachable through the global.
    EXPECT_EQ(VX::gConsole, nullptr);
}

TEST_F(ConsoleTest, PrintingIsCutAt8191CharactersAndNeverReadsTheTextAsAFormat)
{
    std::string longText(9000, 'x');
    VX::System::CPrint("%s", longText.c_str());
    EXPECT_EQ(mConsole.mLines.back().mText, std::string(8191, 'x'));

    // The text comes in as an argument and must not be formatted a second time, where %n would
    // write through a pointer that was never passed.
    VX::System::CPrintUser("%s", "100% sure %s %n");
    EXPECT_EQ(mConsole.mLines.back().mText, "100% sure %s %n");
    EXPECT_GE(mConsole.mLines.back().mExpiry, VX::Console::ClockMs() + 9000);

    VX::System::CPrintOpt(VX::RenderColor(0, 255, 0, 255), 0.5f, "green");
    EXPECT_EQ(mConsole.mLines.back().mColour.g, 255);
    EXPECT_EQ(mConsole.mLines.back().mColour.r, 0);
}

TEST_F(ConsoleTest, LogWindowWritesEveryLineToStandardError)
{
    for (int i = 0; i < 30; ++i)
        VX::System::CPrint("line %d", i);
    ::testing::internal::CaptureStderr();
    mConsole.ShowLogWindow(); // headless in tests: no box
    std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("line 0\n"), std::string::npos);
    EXPECT_NE(shown.find("line 29\n"), std::string::npos);
}

TEST_F(ConsoleTest, ALogThatCannotBeWrittenIsReportedOnceOnStandardError)
{
    // A folder where the log file should be: no one, not even root, can write it.
    std::remove("console.log");
    // The fixture's console has already made console.log as a file, which must be gone before a
    // folder can take the name.
    std::filesystem::create_directory("console.log");

    ::testing::internal::CaptureStderr();
    {
        // Created inside the capture because the report is made on construction: it has to be the
        // first thing captured.
        VX::Console console;
        VX::System::CPrint("first");
        VX::System::CPrint("second");
        EXPECT_EQ(console.mLines.size(), 2u) << "the lines stay in memory";
    }
    std::string reported = ::testing::internal::GetCapturedStderr();
    const std::string line = "Console::Console(): cannot write console.log in " + mFolder.Path() + " (";
    EXPECT_EQ(reported.find(line), 0u) << reported;
    EXPECT_NE(reported.find("this run keeps no console log\n"), std::string::npos) << reported;
    // The search begins behind the first message, so a second report, say from one of the two
    // prints, would be found.
    EXPECT_EQ(reported.find("cannot write", line.size()), std::string::npos) << "said once: " << reported;
}
