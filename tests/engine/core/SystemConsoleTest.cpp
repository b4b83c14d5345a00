/*
 * Runs a headless engine and checks what its console does with commands, scripts, key codes and
 * drawing. The fixture starts the system before the test body and destroys it afterwards, so the
 * engine's global pointers hold only in between. A command runs at once through ExecuteCommand,
 * while script and key binding lines wait in a queue that Update works off one per frame. Results
 * are read as the lines added to the console's mLines, as callback arguments kept in file-level
 * vectors, or as vertices recorded by the null renderer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/engine/core/EngineFolder.h"

namespace
{
std::vector<std::string> gCalls;
void Record(const std::string& arguments) { gCalls.push_back(arguments); }
std::string CompleteAnything(const std::string&) { return "done"; }

// Holds x, y pairs, so a size of 2 means exactly one call of DrawMouse. SetUp does not empty it;
// the test using it must.
std::vector<float> gMouseCalls;
void DrawMouse(float x, float y)
{
    gMouseCalls.push_back(x);
    gMouseCalls.push_back(y);
}

// A running headless engine in a folder of its own.
class SystemConsoleTest : public ::testing::Test
{
protected:
    // If an ASSERT fails here, Google Test skips the test body but still runs TearDown, so Destroy
    // is also called after a failed start.
    void SetUp() override
    {
        gCalls.clear();
        ASSERT_TRUE(VX::System::Initialize("Renderers/"));
        mConsole = VX::gConsole;
    }
    void TearDown() override { VX::System::Destroy(); }

    // The lines printed while running f.
    template <typename F> std::vector<std::string> Printed(F f)
    {
        size_t before = mConsole->mLines.size();
        f();
        std::vector<std::string> lines;
        for (size_t i = before; i < mConsole->mLines.size(); ++i)
            lines.push_back(mConsole->mLines[i].mText);
        return lines;
    }
    std::vector<std::string> Run(const std::string& line)
    {
        return Printed([&] { VX::gSystem->ExecuteCommand(line); });
    }
    std::vector<std::string> Frame()
    {
        return Printed([&] { VX::gSystem->Update(); });
    }

    // Built before SetUp and destroyed after TearDown, so the settings are on disk when the engine
    // starts and the folder still exists when the shut-down writes its settings.
    EngineFolder mFolder{"[KeyBindings]\nKey_p=console.echo bound p\n"};
    VX::Console* mConsole = nullptr;
};

typedef std::vector<std::string> Lines;
} // namespace

TEST_F(SystemConsoleTest, ScriptRunsOneLinePerFrameUpToTheFirstEmptyLine)
{
    // Mixed line endings and the two spaces after "two" must not show up in the printed text. The
    // empty line after sys.quit ends the script, so "never" is not queued.
    TestSupport::WriteFile("quit.vxscript",
                           "console.echo one\r\nconsole.echo two  \nsys.quit\n\nconsole.echo never\n");
    EXPECT_FALSE(VX::gSystem->ExecuteScript("missing.vxscript"));
    ASSERT_TRUE(VX::gSystem->ExecuteScript("quit.vxscript"));
    EXPECT_TRUE(Run("console.rem nothing yet").empty()) << "ExecuteCommand runs at once";

    EXPECT_EQ(Frame(), Lines{"one"});
    EXPECT_EQ(Frame(), Lines{"two"});
    // The quit line is third in the queue and must not act early. Its own frame prints nothing,
    // and the frame after that is empty because the script has ended.
    EXPECT_FALSE(VX::gSystem->WantsToQuit());
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(VX::gSystem->WantsToQuit());
    EXPECT_TRUE(Frame().empty());
}

TEST_F(SystemConsoleTest, ScriptStartedFromAScriptQueuesBehindTheRest)
{
    TestSupport::WriteFile("inner.vxscript", "console.echo inner\n");
    TestSupport::WriteFile("outer.vxscript", "console.execute inner.vxscript\nconsole.echo outer\n");
    ASSERT_TRUE(VX::gSystem->ExecuteScript("outer.vxscript"));
    // This frame runs console.execute, which prints nothing and appends the inner line, leaving
    // outer, inner in the queue. If the inner script ran in place, "inner" would be printed first.
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Frame(), Lines{"outer"});
    EXPECT_EQ(Frame(), Lines{"inner"});
}

TEST_F(SystemConsoleTest, BuiltInCommands)
{
    struct Case
    {
        const char* line;
        Lines printed;
    };
    // The rows share one engine, so their order matters. Visible lines start at 5; 0, -3 and
    // "many" are refused and print the value still in force, 7 is taken silently, and the bare
    // command then reports 7. Sensitivity likewise stays 1 after 0.05 and 2.5 after "x".
    const Case cases[] = {
        {"console.echo 100%", {"100%"}},
        {"console.echo %s %d", {"%s %d"}},
        {"console.visiblelines 0", {"Visible lines: 5"}},
        {"console.visiblelines -3", {"Visible lines: 5"}},
        {"console.visiblelines many", {"Visible lines: 5"}},
        {"console.visiblelines 7", {}},
        {"console.visiblelines", {"Visible lines: 7"}},
        {"sys.sensitivity", {"Mouse sensitivity: 1"}},
        {"sys.sensitivity 0.05", {"Mouse sensitivity: 1"}},
        {"sys.sensitivity 2.5", {}},
        {"sys.sensitivity x", {"Mouse sensitivity: 2.5"}},
        {"net.send", {"nothing to say??"}},
        {"console.setconsolefont 14", {"usage: setconsolefont SIZE FONTNAME", "  e.g. setconsolefont 14 courier new"}},
        {"console.setconsolefont courier 14", {"usage: setconsolefont SIZE FONTNAME", "  e.g. setconsolefont 14 courier new"}},
        {"console.rem anything at all", {}},
        {"help sys.quit", {"sys.quit : exits the program"}},
        {"help sys.luastring", {"sys.luastring : runs a lua expression"}},
        {"sys.nothing", {"Unknown command 'sys.nothing'"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.line), c.printed) << c.line;
    EXPECT_EQ(mConsole->mVisibleLines, 7);
    EXPECT_FLOAT_EQ(gInput->mMouseSensitivity, 2.5f);
}

TEST_F(SystemConsoleTest, HelpListsTheBuiltInCommandsInNameOrder)
{
    Lines lines = Run("help");
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines.front(), "console.dir : listes the content of a directory (sorted)");
    EXPECT_EQ(lines.back(), "sys.stop : stops the currently playing stream");
}

TEST_F(SystemConsoleTest, ChangeRendererForgetsTheStoredChoice)
{
    Run("sys.changerenderer");
    VX::IniFile* ini = VX::IniFile::Open("config/system.ini");
    // The default "unset" comes back when the entry is missing, so this also proves that the entry
    // is still in the file.
    EXPECT_EQ(ini->GetValue("RendererFactory", "UsedRendererDLL", "unset"), "");
    VX::IniFile::Close(ini);
}

TEST_F(SystemConsoleTest, RegistryAddReplaceRemoveAndCompletion)
{
    VX::gSystem->CAddCommand("test.cmd", "first", Record);
    VX::gSystem->CSetParamaterAutocompleteFunc("test.cmd", CompleteAnything);
    // Setting a completion for an unregistered name must not create a command, as a map lookup
    // that inserts would; the count below checks this.
    VX::gSystem->CSetParamaterAutocompleteFunc("test.unknown", CompleteAnything);
    EXPECT_EQ(mConsole->Complete("test.cmd x"), "done");
    EXPECT_EQ(mConsole->mCommands.count("test.unknown"), 0u);

    // Registering again replaces help and handler and drops the completion.
    VX::gSystem->CAddCommand("test.cmd", "second", Record);
    EXPECT_EQ(mConsole->Complete("test.cmd x"), "");
    EXPECT_EQ(Run("help test.cmd"), Lines{"test.cmd : second"});
    // The blanks around the argument are stripped before the handler gets it. The single entry in
    // gCalls also shows that asking for help did not call the handler.
    Run("test.cmd  argument ");
    EXPECT_EQ(gCalls, Lines{"argument"});

    VX::gSystem->CRemoveCommand("test.cmd");
    VX::gSystem->CRemoveCommand("test.cmd");
    EXPECT_EQ(Run("test.cmd"), Lines{"Unknown command 'test.cmd'"});
}

TEST_F(SystemConsoleTest, ConsoleKeyEditingAndHistory)
{
    EXPECT_FALSE(VX::gSystem->CIsDown());
    EXPECT_TRUE(VX::System::KeyFunc(41));
    ASSERT_TRUE(VX::gSystem->CIsDown());

    // References to the live fields, so the test can plant text and see the effect of a key at
    // once.
    std::string& input = mConsole->mInput;
    int& cursor = mConsole->mCursor;
    input = "sys.qu";
    cursor = 6;
    EXPECT_TRUE(VX::System::KeyFunc(15)); // Tab
    EXPECT_EQ(input, "sys.quit ");
    EXPECT_EQ(cursor, 9);

    input = "console.echo abc";
    cursor = int(input.size());
    struct Step
    {
        int key;
        const char* input;
        int cursor;
    };
    // The steps build on each other. The text has 16 characters, so Left goes to 15, between b and
    // c; Backspace removes b and goes to 14; Delete removes c and stays at 14, now the end. Apart
    // from Home and End, the later steps push against an edge and must change nothing.
    const Step steps[] = {
        {203, "console.echo abc", 15}, // Left
        {14, "console.echo ac", 14},   // Backspace
        {211, "console.echo a", 14},   // Delete
        {211, "console.echo a", 14},   // Delete at the end
        {199, "console.echo a", 0},    // Home
        {14, "console.echo a", 0},     // Backspace at the start
        {203, "console.echo a", 0},    // Left at the start
        {207, "console.echo a", 14},   // End
        {205, "console.echo a", 14},   // Right at the end
    };
    for (const Step& s : steps)
    {
        EXPECT_TRUE(VX::System::KeyFunc(s.key)) << s.key;
        EXPECT_EQ(input, s.input) << s.key;
        EXPECT_EQ(cursor, s.cursor) << s.key;
    }

    Lines printed = Printed([] { VX::System::KeyFunc(28); }); // Enter
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(printed, (Lines{"# console.echo a", "a"}));
    EXPECT_EQ(input, "");
    EXPECT_EQ(cursor, 0);
    // The cursor is still 0 here; Enter takes the whole line wherever the cursor stands.
    input = "console.echo b";
    VX::System::KeyFunc(28);
    ASSERT_EQ(mConsole->mHistory, (Lines{"console.echo a", "console.echo b"}));

    VX::System::KeyFunc(200); // Up
    EXPECT_EQ(input, "console.echo b");
    VX::System::KeyFunc(200);
    VX::System::KeyFunc(200); // not past the first entry
    EXPECT_EQ(input, "console.echo a");
    EXPECT_EQ(cursor, int(input.size()));
    VX::System::KeyFunc(208); // Down
    EXPECT_EQ(input, "console.echo b");
    VX::System::KeyFunc(208); // at the last entry: unchanged
    EXPECT_EQ(input, "console.echo b");

    // Escape empties the line but leaves the console down, so the next press of 41 raises it.
    EXPECT_TRUE(VX::System::KeyFunc(1)); // Escape
    EXPECT_EQ(input, "");
    EXPECT_TRUE(VX::System::KeyFunc(41));
    EXPECT_FALSE(VX::gSystem->CIsDown());
    EXPECT_FALSE(VX::System::KeyFunc(1)) << "Escape with the console up is not the console's";
}

TEST_F(SystemConsoleTest, EmptyEnterDoesNothing)
{
    VX::System::KeyFunc(41);
    EXPECT_TRUE(Printed([] { VX::System::KeyFunc(28); }).empty());
    EXPECT_TRUE(mConsole->mHistory.empty());
}

TEST_F(SystemConsoleTest, PrintScreenRunsTheScreenshotCommand)
{
    VX::gSystem->CAddCommand("sys.screenshot", "test", Record);
    VX::System::KeyFunc(183);
    ASSERT_EQ(gCalls.size(), 1u);
    const std::string& path = gCalls[0];
    EXPECT_EQ(path.rfind("screenshots/screenshot_", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".tga");
    EXPECT_EQ(path.find_first_of(" :\n\r"), std::string::npos) << path;
    // The parts of the time stamp have fixed widths, so the length is the same at any time: 12 +
    // 11 + 24 + 4 = 51 characters.
    EXPECT_EQ(path.size(), std::string("screenshots/screenshot_Wed_Dec_16_18_04_05_2026.tga").size());
    EXPECT_TRUE(TestSupport::FileExists("screenshots"));
}

TEST_F(SystemConsoleTest, AltEnterSwitchesTheWindowModeOnceOnTheNextFrame)
{
    // Alt is held by writing the key state directly. If IsKeyDown reads another source, the key
    // cannot be simulated and the test is skipped.
    gInput->mKeyState[56] = 0x80; // left Alt held
    if (!gInput->IsKeyDown(56))
        GTEST_SKIP() << "the input layer reads its key state elsewhere";
    // Two presses within one frame must count as one request. Two separate switches would cancel
    // out and leave the mode equal to the value read before Update.
    EXPECT_TRUE(VX::System::KeyFunc(28));
    EXPECT_TRUE(VX::System::KeyFunc(28));
    gInput->mKeyState[56] = 0;
    bool before = gRenderer->IsFullscreen();
    VX::gSystem->Update();
    EXPECT_NE(gRenderer->IsFullscreen(), before);
}

TEST_F(SystemConsoleTest, KickActsOnlyOnAWholeNumberOrANick)
{
    ASSERT_TRUE(VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK));
    EXPECT_TRUE(Run("net.kick 0").empty()) << "no session: nothing happens";
    ASSERT_TRUE(VX::gNetwork->Host("session", ""));
    ASSERT_TRUE(VX::gNetwork->Connect(0));
    ASSERT_EQ(VX::gNetwork->GetNumPlayers(), 2);

    struct Case
    {
        const char* line;
        Lines printed;
    };
    // The whole argument has to be a number or a nick. A lenient parse would read "1x" as 1 and
    // "typo" as 0 and kick a real player. The long row of nines does not fit in 64 bits and must
    // be refused, not wrapped.
    const Case cases[] = {
        {"net.kick", {"usage: kick <player to kick>"}},
        {"net.kick Client", {}},
        {"net.kick 1", {}},
        {"net.kick 2", {"unknown user 2"}},
        {"net.kick typo", {"unknown user typo"}},
        {"net.kick 1x", {"unknown user 1x"}},
        {"net.kick -1", {"unknown user -1"}},
        {"net.kick 99999999999999999999", {"unknown user 99999999999999999999"}},
        {"net.ping nobody", {"unknown user nobody"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.line), c.printed) << c.line;
    // A named player is pinged; whatever the transport answers, it is no
    // unknown user.
    for (const std::string& line : Run("net.ping Client"))
        EXPECT_EQ(line.rfind("unknown user", 0), std::string::npos) << line;
}

TEST_F(SystemConsoleTest, BindingsQueueTheirLineOnlyWhileTheConsoleIsUp)
{
    char p = gInput->ScanCodeToChar(25);
    if (p != 'p')
        GTEST_SKIP() << "the key layout here does not give 'p' for its key";
    // With the console up, the bound key is reported as not consumed although its line is queued;
    // the next frame runs it.
    EXPECT_FALSE(VX::System::KeyFunc(25));
    EXPECT_EQ(Frame(), Lines{"bound p"});

    VX::System::KeyFunc(41);
    EXPECT_TRUE(VX::System::KeyFunc(25));
    EXPECT_EQ(mConsole->mInput, "p");
    EXPECT_TRUE(Frame().empty());
}

TEST_F(SystemConsoleTest, UIDrawOpensItsProfilerSectionsAndPrefersTheMouseFunction)
{
    VX::gTimer->EnableProfiler(true);
    gMouseCalls.clear();
    // The mouse function gets screen coordinates from -1 to 1 with y upwards. For 1024 by 768
    // pixels, 2 * 512 / 1024 - 1 = 0 and 1 - 2 * 192 / 768 = 0.5.
    gInput->mMouseX = 512.0f;
    gInput->mMouseY = 192.0f;
    VX::gSystem->SetMouseRenderFunc(DrawMouse);
    VX::gSystem->UIDraw();
    ASSERT_EQ(gMouseCalls.size(), 2u);
    EXPECT_FLOAT_EQ(gMouseCalls[0], 0.0f);
    EXPECT_FLOAT_EQ(gMouseCalls[1], 0.5f);

    Lines report = Printed([] { VX::gTimer->ReportProfilers(); });
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0].rfind("UIDraw/Console draw ", 0), 0u);
    EXPECT_EQ(report[1].rfind("UIDraw/Setup ", 0), 0u);
    EXPECT_EQ(report[2].rfind("UIDraw/gRootContainer->Draw ", 0), 0u);

    // Without a function, no texture: nothing is drawn for the mouse.
    VX::gSystem->SetMouseRenderFunc(nullptr);
    // The report above emptied the samples, so the three lines counted below come from this second
    // UIDraw.
    VX::gSystem->UIDraw();
    report = Printed([] { VX::gTimer->ReportProfilers(); });
    EXPECT_EQ(report.size(), 3u);
    VX::gTimer->EnableProfiler(false);
}

namespace
{
// Every vertex the renderer was given to draw while recording.
std::vector<VX::Vec3f> DrawnVertices(const RendererNullRecording& recording)
{
    std::vector<VX::Vec3f> vertices;
    for (const RendererNullCall* call : recording.Find("DrawTriangles"))
        vertices.insert(vertices.end(), call->mPositions.begin(), call->mPositions.end());
    return vertices;
}
} // namespace

TEST_F(SystemConsoleTest, ClosedConsoleDrawsOnlyLiveLinesWithoutGaps)
{
    RendererNullRecording* recording = GetRendererNullRecording();
    ASSERT_NE(recording, nullptr);
    ASSERT_NE(mConsole->mOverlayFont, nullptr) << "the overlay font is in the test folder";
    // Lines from the start-up would otherwise take visible rows and be counted with the test's
    // own.
    mConsole->mLines.clear();
    const VX::RenderColor white(255, 255, 255, 255);

    recording->mEnabled = true;
    mConsole->Print(white, 10.0f, "W");
    mConsole->Draw(false, false);
    // Serves as the unit for the count further down, so the test need not know how many vertices a
    // glyph takes.
    size_t oneLine = DrawnVertices(*recording).size();
    ASSERT_GT(oneLine, 0u);

    // Five visible lines: live, expired, expired, live, live.
    mConsole->Print(white, 0.0f, "W");
    mConsole->Print(white, 0.0f, "W");
    mConsole->Print(white, 10.0f, "W");
    mConsole->Print(white, 10.0f, "W");
    recording->Clear();
    mConsole->Draw(false, false);
    std::vector<VX::Vec3f> vertices = DrawnVertices(*recording);
    recording->mEnabled = false;
    EXPECT_EQ(vertices.size(), 3 * oneLine);

    // The three live lines fill the top three rows.
    float lineHeight = mConsole->mOverlayFont->GetFontHeight();
    float lowest = 1.0f;
    for (const VX::Vec3f& v : vertices)
        lowest = std::min(lowest, v.y);
    // Turns y, which runs from 1 at the top to -1 at the bottom, into pixels from the top. With a
    // line height of 16 the text must end between 32 and 52; gaps left for the expired lines would
    // push the last one into the fifth row, beyond 64.
    float lowestPixel = (1.0f - lowest) * 768.0f / 2.0f;
    EXPECT_LE(lowestPixel, 3.0f * lineHeight + 4.0f);
    EXPECT_GT(lowestPixel, 2.0f * lineHeight);
}

TEST_F(SystemConsoleTest, OpenConsoleDrawsItsBlackPanelOverTheLines)
{
    RendererNullRecording* recording = GetRendererNullRecording();
    ASSERT_NE(recording, nullptr);
    ASSERT_NE(mConsole->mOverlayFont, nullptr);
    recording->mEnabled = true;
    recording->Clear();
    mConsole->Draw(true, false);
    recording->mEnabled = false;
    std::vector<const RendererNullCall*> draws = recording->Find("DrawTriangles");
    ASSERT_GE(draws.size(), 2u) << "the panel, then the text";
    const RendererNullCall& panel = *draws[0];
    ASSERT_EQ(panel.mPositions.size(), 6u);
    EXPECT_EQ(panel.mTexture, nullptr);
    int lineHeight = int(mConsole->mOverlayFont->GetFontHeight());
    // The panel is 21 rows high, four times the five visible lines plus one. With a line height of
    // 16 that is 336 pixels, so the bottom lies at 1 - 672 / 768 = 0.125.
    float bottom = 1.0f - 2.0f * (4 * 5 + 1) * lineHeight / 768.0f;
    float top = -1.0f;
    float low = 1.0f;
    for (const VX::Vec3f& v : panel.mPositions)
    {
        top = std::max(top, v.y);
        low = std::min(low, v.y);
    }
    EXPECT_FLOAT_EQ(top, 1.1f);
    EXPECT_FLOAT_EQ(low, bottom);
    for (const VX::RenderColor& c : panel.mColours)
        EXPECT_EQ(int(c), int(VX::RenderColor(0, 0, 0, 255)));
}
