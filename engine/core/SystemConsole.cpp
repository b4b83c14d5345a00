// Console printing, the command registry, scripts and key bindings of VX::System.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/Console.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "platform/input/TextEncoding.h"

namespace VX
{

namespace
{
// One console line holds at most this many characters; longer output is cut.
const size_t kPrintBufferSize = 8192;

// Formats once, then writes the line to standard output as UTF-8 and hands the unconverted text to
// the console when one exists. The three printing methods differ only in colour and display time.
// The args list is used up here, so the caller may only end it afterwards.
void PrintLine(const RenderColor& colour, float displaySeconds, const char* format, va_list args)
{
    char buffer[kPrintBufferSize];
    // vsnprintf ends the text with a zero within the buffer, so longer output keeps its first 8191
    // characters. A negative result means the formatting failed, and an empty line is printed in
    // its place.
    int written = vsnprintf(buffer, sizeof buffer, format, args);
    if (written < 0)
        buffer[0] = '\0';
    // The game's text is in its fonts' code page; people read the output as UTF-8.
    std::fputs(PlatformInput::Utf8FromCp1252(buffer).c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed after each line, so that the output written so far is not lost in the stream's
    // buffer if the program crashes.
    std::fflush(stdout);
    if (gConsole)
        gConsole->Print(colour, displaySeconds, buffer);
    ResetFPU();
}
} // namespace

void System::CPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintLine(RenderColor(255, 255, 255, 255), 0.0f, format, args);
    va_end(args);
}

void System::CPrintUser(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintLine(RenderColor(255, 255, 255, 255), 10.0f, format, args);
    va_end(args);
}

void System::CPrintOpt(const RenderColor& colour, float displaySeconds, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintLine(colour, displaySeconds, format, args);
    va_end(args);
}


namespace
{
// DirectInput key codes the console handles itself.
enum EConsoleKey
{
    KEY_ESCAPE = 1,
    KEY_BACKSPACE = 14,
    KEY_TAB = 15,
    KEY_ENTER = 28,
    KEY_CONSOLE = 41, // the key left of '1'
    KEY_LEFT_ALT = 56,
    KEY_PRINT_SCREEN = 183,
    KEY_RIGHT_ALT = 184,
    KEY_HOME = 199,
    KEY_UP = 200,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_END = 207,
    KEY_DOWN = 208,
    KEY_DELETE = 211
};

const int kFirstBindableChar = 33;
const int kLastBindableChar = 127;

bool IsAltDown()
{
    return gInput && (gInput->IsKeyDown(KEY_LEFT_ALT) || gInput->IsKeyDown(KEY_RIGHT_ALT));
}

void TakeScreenshot(Console& console)
{
    // The local time as asctime writes it ("Wed Dec 16 18:04:05 2026"), made
    // safe for a file name.
    std::time_t now = std::time(nullptr);
    char stamp[64] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y", local);
    std::string name;
    // Blanks and colons become underscores, so 18:04:05 turns into 18_04_05. If localtime fails
    // the stamp stays empty and the file is named screenshot_.tga.
    for (const char* c = stamp; *c; ++c)
    {
        if (*c == '\n' || *c == '\r')
            continue;
        name += (*c == ' ' || *c == ':') ? '_' : *c;
    }
    std::error_code ignored;
    // This overload reports through the error code instead of throwing. A folder that exists
    // already is no error, and other failures are ignored here.
    std::filesystem::create_directories("screenshots", ignored);
    char line[255];
    std::snprintf(line, sizeof line, "sys.screenshot screenshots/screenshot_%s.tga", name.c_str());
    console.Execute(line);
}

void EditInputLine(Console& console, int scanCode, char c, bool alt)
{
    std::string& input = console.mInput;
    int& cursor = console.mCursor;
    // The cursor is first pulled into the range from 0 to the input's length, because string
    // insert and erase throw for a position past the end.
    cursor = std::max(0, std::min(cursor, int(input.size())));
    switch (scanCode)
    {
    case KEY_TAB:
        if (!alt)
        {
            input += console.Complete(input);
            cursor = int(input.size());
        }
        break;
    case KEY_BACKSPACE:
        if (!input.empty() && cursor > 0)
        {
            --cursor;
            input.erase(size_t(cursor), 1);
        }
        break;
    case KEY_DELETE:
        if (cursor < int(input.size()))
            input.erase(size_t(cursor), 1);
        break;
    case KEY_ENTER:
        if (!input.empty())
        {
            // Secret arguments (a password) never reach the screen, the log or
            // the history in the clear.
            std::string shown = console.MaskSecrets(input);
            System::CPrint("# %s", shown.c_str());
            console.ExecuteInput();
            console.mHistory.push_back(shown);
            // One past the newest entry, so that the next Up recalls that entry: with three lines
            // the position is 3, Up moves to 2, and repeated Up stops at 0.
            console.mHistoryPosition = int(console.mHistory.size());
            input.clear();
            cursor = 0;
        }
        break;
    case KEY_UP:
        if (!console.mHistory.empty())
        {
            console.mHistoryPosition = std::max(0, std::min(console.mHistoryPosition - 1,
                                                            int(console.mHistory.size()) - 1));
            input = console.mHistory[size_t(console.mHistoryPosition)];
            cursor = int(input.size());
        }
        break;
    case KEY_DOWN:
        // Down stops at the newest entry and leaves the line as it is; it does not go on to an
        // empty line.
        if (console.mHistoryPosition + 1 < int(console.mHistory.size()))
        {
            ++console.mHistoryPosition;
            input = console.mHistory[size_t(console.mHistoryPosition)];
            cursor = int(input.size());
        }
        break;
    case KEY_LEFT:
        cursor = std::max(0, cursor - 1);
        break;
    case KEY_RIGHT:
        cursor = std::min(int(input.size()), cursor + 1);
        break;
    case KEY_HOME:
        cursor = 0;
        break;
    case KEY_END:
        cursor = int(input.size());
        break;
    default:
        if (c != 0)
        {
            input.insert(size_t(cursor), 1, c);
            ++cursor;
        }
        break;
    }
}
} // namespace

// Registering a name again replaces its help text and handler and drops its completer and sandbox
// opening, so those two must be set afterwards.
void System::CAddCommand(const std::string& name, const char* helpText, ConsoleHandler handler)
{
    if (!mConsole)
        return;
    ConsoleCommand& command = mConsole->mCommands[name];
    command.mHelpText = helpText ? helpText : "";
    command.mHandler = handler;
    command.mCompleter = nullptr;
    command.mOpenToSandbox = false;
}

void System::CRemoveCommand(const std::string& name)
{
    if (mConsole)
        mConsole->mCommands.erase(name);
}

void System::CSetParamaterAutocompleteFunc(const std::string& name, ConsoleCompleter completer)
{
    if (!mConsole)
        return;
    auto entry = mConsole->mCommands.find(name);
    if (entry != mConsole->mCommands.end())
        entry->second.mCompleter = completer;
}

void System::CSetSecretArguments(const std::string& name, int firstSecretWord)
{
    if (!mConsole)
        return;
    auto entry = mConsole->mCommands.find(name);
    if (entry != mConsole->mCommands.end())
        entry->second.mFirstSecretWord = firstSecretWord;
}

void System::COpenToSandbox(const std::string& name)
{
    if (!mConsole)
        return;
    auto entry = mConsole->mCommands.find(name);
    if (entry != mConsole->mCommands.end())
        entry->second.mOpenToSandbox = true;
}

void System::ExecuteCommand(const std::string& line)
{
    if (!mConsole)
        return;
    if (mCommandSandboxed)
    {
        // The name runs to the first space: "net.kick bob" gives "net.kick". A line without a
        // space is taken whole, because find then returns npos and substr accepts it as the
        // length.
        std::string name = line.substr(0, line.find(' '));
        auto entry = mConsole->mCommands.find(name);
        if (entry != mConsole->mCommands.end() && !entry->second.mOpenToSandbox)
        {
            CPrint("System::ExecuteCommand(): '%s' is not open to sandboxed scripts", name.c_str());
            return;
        }
    }
    mConsole->Execute(line);
}

void System::QueueCommand(const std::string& line)
{
    // The sandbox flag is stored with the line, since the caller's flag may no longer be in force
    // when the queue is run.
    mCommandQueue.push_back(QueuedCommand{line, mCommandSandboxed});
}

void System::ExecuteSandboxedCommand(const std::string& line)
{
    RunLine(line, true);
}

void System::RunLine(const std::string& line, bool sandboxed)
{
    // The previous flag is put back afterwards because runs can nest: a command may lead to
    // another RunLine, and the outer line must go on under its own flag.
    bool outer = mCommandSandboxed;
    mCommandSandboxed = sandboxed;
    ExecuteCommand(line);
    mCommandSandboxed = outer;
}

bool System::ExecuteScript(const std::string& path)
{
    std::ifstream script(path);
    if (!script)
        return false;
    std::string line;
    while (std::getline(script, line))
    {
        // Scripts written on any system run alike: a line may end in "\r\n".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first empty line ends the script, and the lines after it are not queued. A line
        // holding only "\r" counts as empty, since the ending is stripped first.
        if (line.empty())
            break;
        mCommandQueue.push_back(QueuedCommand{line, mCommandSandboxed});
    }
    return true;
}

// Returns true when the key was used up here and false when it is left to the caller. The order
// matters: the console key and Alt+Enter are caught before line editing, so they neither type a
// character nor run the input. Escape is caught only while the console is down, and it clears the
// input without closing the console.
bool System::KeyFunc(int scanCode)
{
    if (!gSystem || !gSystem->mConsole)
        return false;
    System& system = *gSystem;
    Console& console = *system.mConsole;

    if (scanCode == KEY_CONSOLE)
    {
        system.mConsoleDown = !system.mConsoleDown;
        return true;
    }
    if (scanCode == KEY_ENTER && IsAltDown())
    {
        system.mFullscreenSwitchPending = true;
        return true;
    }
    if (scanCode == KEY_ESCAPE && system.mConsoleDown)
    {
        console.mInput.clear();
        console.mCursor = 0;
        return true;
    }
    // There is no return here: after the screenshot the key goes on through the steps below like
    // any other.
    if (scanCode == KEY_PRINT_SCREEN)
        TakeScreenshot(console);

    char c = gInput ? gInput->ScanCodeToChar(scanCode) : 0;
    bool alt = IsAltDown();

    if (system.mConsoleDown)
    {
        EditInputLine(console, scanCode, c, alt);
        return true;
    }
    for (int b = kFirstBindableChar; b <= kLastBindableChar; ++b)
    {
        // A character above 127 is negative as a signed char and so matches no binding: 0xE4
        // becomes -28. A bound line is queued, not run at once, and the result stays false, so the
        // caller sees the key as unused.
        if (!system.mKeyBindings[b].empty() && static_cast<signed char>(c) == b)
            system.mCommandQueue.push_back(QueuedCommand{system.mKeyBindings[b], false});
    }
    return false;
}

} // namespace VX
