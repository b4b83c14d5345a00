/*
 * Keeps the lines printed in this run, mirrors them into a log file, runs and completes typed
 * commands, and draws the overlay. Print stores a line with an expiry time on the ClockMs clock,
 * and Draw shows either the tail of that list with the input line or the few recent lines not yet
 * expired. Execute and Complete look commands up in mCommands, whose sorted order prefix matching
 * depends on. The completion methods return the text to append to what was typed, not the whole
 * line, and print the candidates through System::CPrint.
 */
#include "engine/core/Console.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <sstream>

#include "engine/core/System.h"
#include "engine/core/UnwritableFiles.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontManager.h"
#include "platform/input/TextEncoding.h"
#include "platform/os/CrashReport.h"
#include "platform/os/Folders.h"
#include "platform/os/MessageBox.h"
#include "platform/os/OsEnvironment.h"

namespace VX
{

Console* gConsole = nullptr;

namespace
{
const char* const kLogFileName = "console.log";
const size_t kLogWindowLines = 23;

// Taken when the program is loaded, so that ClockMs counts from process start.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();

// True when the text read as blank-separated words has a second word.
bool HasSecondWord(const std::string& text)
{
    std::istringstream words(text);
    std::string first, second;
    words >> first >> second;
    return !second.empty();
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The longest common beginning of the parts of the matches after the typed text.
std::string CommonRest(const std::vector<std::string>& matches, size_t typedLength)
{
    // The list must not be empty, and each match must begin with the typed text. With "mapload"
    // and "maplist" after "map" typed, "load" is cut against "list" to "l".
    std::string common = matches.front().substr(typedLength);
    for (const std::string& match : matches)
    {
        std::string rest = match.substr(typedLength);
        size_t same = 0;
        while (same < common.size() && same < rest.size() && common[same] == rest[same])
            ++same;
        common.resize(same);
    }
    return common;
}

void ReplaceAll(std::string& text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
}
} // namespace

// The lines still reach standard output and the console; only the file is
// lost. Said on standard error, not as a console line, which would try the file
// again, and only once, since every later line would fail alike.
void Console::ReportUnwritableLog(const char* function, int error)
{
    if (mLogFailureReported)
        return;
    // Set before anything is reported, so a report that itself ended in Print could not start
    // another.
    mLogFailureReported = true;
    std::fprintf(stderr, "%s: cannot write %s in %s (%s); this run keeps no console log\n", function, kLogFileName,
                 OS::GetCurrentFolder().c_str(), std::strerror(error));
    std::fflush(stderr);
    ReportUnwritableFile(kLogFileName, error, true);
}

// now + displaySeconds, kept within int so that an absurd display time
// shows the line for as long as it can instead of wrapping into the past.
int Console::ExpiryAfter(float displaySeconds)
{
    double milliseconds = double(displaySeconds) * 1000.0;
    // The negated test also turns a NaN into 0. At clock 1000, 2.5 seconds give 3500, while 0
    // seconds give 1000, which Draw already counts as expired when the console is closed.
    if (!(milliseconds > 0.0))
        milliseconds = 0.0;
    double expiry = double(ClockMs()) + std::trunc(milliseconds);
    return expiry >= double(INT_MAX) ? INT_MAX : int(expiry);
}

int Console::ClockMs()
{
    using namespace std::chrono;
    return int(duration_cast<milliseconds>(steady_clock::now() - gProcessStart).count());
}

Console::Console()
{
    std::FILE* log = std::fopen(kLogFileName, "w");
    if (log)
    {
        std::fputc('\n', log);
        std::fclose(log);
    }
    else
        ReportUnwritableLog("Console::Console()", errno);
    gConsole = this;
}

Console::~Console()
{
    // A console created later may have taken gConsole over, and its pointer must survive the end
    // of this one.
    if (gConsole == this)
        gConsole = nullptr;
    ReleaseDisplay();
}

// Null text becomes an empty line. The stored line keeps the caller's bytes, while the log gets
// them converted from code page 1252 to UTF-8.
void Console::Print(const RenderColor& colour, float displaySeconds, const char* text)
{
    ConsoleLine line;
    line.mText = text ? text : "";
    line.mColour = colour;
    line.mExpiry = ExpiryAfter(displaySeconds);
    mLines.push_back(line);
    OS::NoteCrashReportLine(line.mText.c_str());

    // Opening and closing the file for each line leaves the log up to date if the program dies
    // right after.
    std::FILE* log = std::fopen(kLogFileName, "a");
    if (log)
    {
        std::fputs(PlatformInput::Utf8FromCp1252(line.mText).c_str(), log);
        std::fputc('\n', log);
        std::fflush(log);
        std::fclose(log);
    }
    else
        ReportUnwritableLog("Console::Print()", errno);
    ResetFPU();
}

bool Console::InitOverlay()
{
    if (mOverlayFont)
        FontManager::ReleaseFont(mOverlayFont);
    mOverlayFont = FontManager::GetFont("Impact", 20, false, false);
    return true;
}

// The console takes the font over: the next InitOverlay, SetFont or ReleaseDisplay gives it back
// to FontManager. Null is ignored and keeps the present font.
void Console::SetFont(Font* font)
{
    if (!font)
        return;
    if (mOverlayFont)
        FontManager::ReleaseFont(mOverlayFont);
    mOverlayFont = font;
}

void Console::ReleaseDisplay()
{
    if (mOverlayFont)
        FontManager::ReleaseFont(mOverlayFont);
    // Null makes a second release do nothing and makes Draw return early.
    mOverlayFont = nullptr;
}

// The command runs up to the first blank, and the rest loses its outer blanks but keeps inner
// ones: "map  arena 2 " calls map with "arena 2".
void Console::Execute(const std::string& line)
{
    size_t blank = line.find(' ');
    std::string command = line.substr(0, blank);
    std::string arguments;
    if (blank != std::string::npos)
    {
        size_t start = line.find_first_not_of(' ', blank);
        if (start != std::string::npos)
        {
            size_t end = line.find_last_not_of(' ');
            arguments = line.substr(start, end + 1 - start);
        }
    }

    auto entry = mCommands.find(command);
    if (entry != mCommands.end())
    {
        // A registered command without a handler is accepted in silence. Registered names are
        // looked up before the built-in help, so one named "help" would take its place.
        if (entry->second.mHandler)
            entry->second.mHandler(arguments);
        return;
    }
    if (command == "help")
    {
        if (arguments.empty())
        {
            for (const auto& registered : mCommands)
                System::CPrint("%s : %s", registered.first.c_str(), registered.second.mHelpText.c_str());
            return;
        }
        auto asked = mCommands.find(arguments);
        if (asked != mCommands.end())
            System::CPrint("%s : %s", asked->first.c_str(), asked->second.mHelpText.c_str());
        else
            System::CPrint("Help: Unknown command '%s'", arguments.c_str());
        return;
    }
    System::CPrint("Unknown command '%s'", command.c_str());
}

// Each character of a secret word becomes one '*', so the length stays the same and Draw can still
// place the caret by mCursor. With mFirstSecretWord 1, "login bob key" is shown as "login bob
// ***".
std::string Console::MaskSecrets(const std::string& line) const
{
    size_t blank = line.find(' ');
    if (blank == std::string::npos)
        return line;
    auto entry = mCommands.find(line.substr(0, blank));
    if (entry == mCommands.end() || entry->second.mFirstSecretWord < 0)
        return line;
    // Walk the argument words; everything from the first secret one on is masked.
    std::string masked = line;
    int word = -1;
    bool inWord = false;
    for (size_t i = blank; i < masked.size(); ++i)
    {
        if (masked[i] == ' ')
        {
            inWord = false;
            continue;
        }
        if (!inWord)
        {
            inWord = true;
            ++word;
        }
        if (word >= entry->second.mFirstSecretWord)
            masked[i] = '*';
    }
    return masked;
}

void Console::ExecuteInput()
{
    // The handler may change the input line (a command that clears it), so
    // run a copy.
    std::string line = mInput;
    Execute(line);
}

// Text after a blank goes to the command's own completer, without its leading blanks; otherwise
// the command name itself is completed. A single match gets a trailing blank, ready for arguments,
// and several are listed while their common part is returned. Empty input matches every registered
// command.
std::string Console::Complete(const std::string& input)
{
    size_t blank = input.find(' ');
    if (blank != std::string::npos)
    {
        auto entry = mCommands.find(input.substr(0, blank));
        if (entry == mCommands.end() || !entry->second.mCompleter)
            return std::string();
        size_t start = input.find_first_not_of(' ', blank);
        return entry->second.mCompleter(start == std::string::npos ? std::string() : input.substr(start));
    }

    if (HasSecondWord(input))
        return std::string();
    std::string word;
    std::istringstream(input) >> word;

    std::vector<std::string> matches;
    // The map is sorted, so names sharing the prefix stand together and the walk can stop at the
    // first that differs.
    for (auto it = mCommands.lower_bound(word); it != mCommands.end() && StartsWith(it->first, word); ++it)
        matches.push_back(it->first);
    if (matches.empty())
        return std::string();
    if (matches.size() == 1)
        return matches.front().substr(word.size()) + " ";

    std::string listing = matches.front();
    for (size_t further = 1; further < matches.size(); ++further)
    {
        listing += " " + matches[further];
        if (further % 5 == 0)
            listing += "\n";
    }
    System::CPrint("%s", listing.c_str());
    return CommonRest(matches, word.size());
}

// The list must be in ascending order, or the binary search misses matches.
std::string Console::CompleteFromList(const std::string& typed, const std::vector<std::string>& sortedList)
{
    if (HasSecondWord(typed))
        return std::string();
    std::vector<std::string> matches;
    for (auto it = std::lower_bound(sortedList.begin(), sortedList.end(), typed);
         it != sortedList.end() && StartsWith(*it, typed); ++it)
        matches.push_back(*it);
    if (matches.empty())
        return std::string();
    if (matches.size() == 1)
        return matches.front().substr(typed.size()) + " ";

    // With 5 visible lines, up to 14 matches are listed and 15 or more are just counted, which
    // keeps a long list from pushing the other lines out of view. Without a console the count is
    // printed.
    if (gConsole && int(matches.size()) < 3 * gConsole->mVisibleLines)
    {
        std::string listing;
        for (size_t i = 0; i < matches.size(); ++i)
            listing += (i ? "\n" : "") + matches[i];
        System::CPrint("%s", listing.c_str());
    }
    else
    {
        System::CPrint("%d possiblities", int(matches.size()));
    }
    return CommonRest(matches, typed.size());
}

// Walks the current folder breadth first, with a queue in place of recursion, and collects paths
// relative to it, such as "music\old\a.ogg". Each name found is printed as well. A folder that
// cannot be listed is skipped and the walk goes on.
std::string Console::CompleteFileName(const std::string& typed)
{
    // Names use '\' between folders, as the music command has always shown them.
    std::vector<std::string> names;
    std::vector<std::string> files, folders;
    OS::ListFolder(".", files, folders);
    names.insert(names.end(), files.begin(), files.end());
    std::deque<std::string> pending(folders.begin(), folders.end());
    while (!pending.empty())
    {
        std::string folder = pending.front();
        pending.pop_front();
        std::string diskPath = folder;
        ReplaceAll(diskPath, '\\', '/');
        std::vector<std::string> subFiles, subFolders;
        if (!OS::ListFolder(diskPath, subFiles, subFolders))
            continue;
        for (const std::string& file : subFiles)
            names.push_back(folder + "\\" + file);
        for (const std::string& sub : subFolders)
            pending.push_back(folder + "\\" + sub);
    }

    for (std::string& name : names)
    {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
        System::CPrint("%s", name.c_str());
    }
    // Sorted after lower-casing, because CompleteFromList needs a sorted list and the change of
    // case can alter the order.
    std::sort(names.begin(), names.end());

    std::string backslashed = typed;
    // Either slash may be typed to match the stored '\' form, and the completion is handed back
    // with '/'.
    ReplaceAll(backslashed, '/', '\\');
    std::string result = CompleteFromList(backslashed, names);
    ReplaceAll(result, '\\', '/');
    return result;
}

// With down set, the last 4 * mVisibleLines lines are shown whatever their expiry, 20 by default,
// with the input line under them. Otherwise just the newest mVisibleLines lines are considered,
// and those still due are drawn.
void Console::Draw(bool down, bool showFps)
{
    // Before the overlay font exists there is nothing to draw with; printing
    // still works.
    if (!mOverlayFont || !gRenderer)
        return;
    const int x = 5;
    const int lineHeight = int(mOverlayFont->GetFontHeight());
    const RenderColor white(255, 255, 255, 255);
    const int now = ClockMs();

    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    if (down && height > 0)
        DrawBackground(float(height), float(lineHeight));

    mOverlayFont->BeginText();
    int y = 0;
    if (down)
    {
        size_t shown = size_t(std::max(0, 4 * mVisibleLines));
        size_t first = mLines.size() > shown ? mLines.size() - shown : 0;
        for (size_t i = first; i < mLines.size(); ++i, y += lineHeight)
            mOverlayFont->DrawText(x, y, mLines[i].mText, mLines[i].mColour);
        std::string line = "# " + MaskSecrets(mInput);
        // The 2 skips the "# " prompt. mCursor is public and may be out of range, so it is
        // clamped: insert throws for a position past the end.
        size_t caretAt = 2 + size_t(std::max(0, std::min(mCursor, int(mInput.size()))));
        char caret = ((now / 250) % 2) ? '_' : '\x01';
        line.insert(caretAt, 1, caret);
        mOverlayFont->DrawText(x, y, line, white);
    }
    else
    {
        mOverlayFont->SetOutline(2, RenderColor(0, 0, 0, 255));
        y = mQuietTop;
        size_t shown = size_t(std::max(0, mVisibleLines));
        size_t first = mLines.size() > shown ? mLines.size() - shown : 0;
        // Under the menus' bar there is room for one line before their
        // tabs: the newest of those still due is shown alone.
        if (mQuietTop > 0)
        {
            // If none is still due, first stays where it was and the loop below skips each line.
            for (size_t i = mLines.size(); i > first; --i)
                if (mLines[i - 1].mExpiry > now)
                {
                    first = i - 1;
                    break;
                }
            shown = 1;
        }
        for (size_t i = first, drawn = 0; i < mLines.size() && drawn < shown; ++i)
        {
            if (mLines[i].mExpiry <= now)
                continue;
            mOverlayFont->DrawText(x, y, mLines[i].mText, mLines[i].mColour);
            y += lineHeight;
            ++drawn;
        }
        mOverlayFont->SetOutline(0, RenderColor(0, 0, 0, 255));
    }

    if (showFps)
    {
        double time = gTimer ? gTimer->GetTime() : 0.0;
        // A negative reference means that none has been taken yet. The text is renewed once per 25
        // frames: 25 frames in 0.5 seconds read 50.00.
        if (mFpsReference < 0.0)
            mFpsReference = time;
        if (++mFpsFrames >= 25)
        {
            char text[128];
            double elapsed = time - mFpsReference;
            std::snprintf(text, sizeof text, "FPS: %.2f, Polys: %-10d", elapsed > 0.0 ? 25.0 / elapsed : 0.0,
                          gRenderer->GetPolygonCount());
            mFpsText = text;
            mFpsReference = time;
            mFpsFrames = 0;
        }
        mOverlayFont->DrawText(x, height - lineHeight, mFpsText, white);
    }
    mOverlayFont->FlushText();
}

// The screen height must be above 0, which Draw checks. Vertical positions run from 1 at the top
// to -1 at the bottom, so a row takes 2 * lineHeight / screenHeight. With 5 visible lines, rows of
// 20 and a height of 840, the 20 lines and the input row reach down to 1 - 840 / 840 = 0, the
// middle.
void Console::DrawBackground(float screenHeight, float lineHeight)
{
    float bottom = 1.0f - 2.0f * float(4 * mVisibleLines + 1) * lineHeight / screenHeight;
    Vec3f corners[6] = {
        Vec3f(-1.1f, 1.1f, 0.0f), Vec3f(-1.1f, bottom, 0.0f), Vec3f(1.1f, bottom, 0.0f),
        Vec3f(1.1f, bottom, 0.0f), Vec3f(1.1f, 1.1f, 0.0f),   Vec3f(-1.1f, 1.1f, 0.0f),
    };
    RenderColor black[6];
    for (RenderColor& colour : black)
        colour = RenderColor(0, 0, 0, 255);
    gRenderer->SetTexture(nullptr, 0);
    gRenderer->DrawTriangles(corners, nullptr, black, 2);
}

void Console::ShowLogWindow()
{
    for (const ConsoleLine& line : mLines)
    {
        std::fputs(line.mText.c_str(), stderr);
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
    if (OS::IsHeadless())
        return;
    std::string text;
    // With 30 lines the box begins at index 7 and shows the last 23.
    size_t first = mLines.size() > kLogWindowLines ? mLines.size() - kLogWindowLines : 0;
    for (size_t i = first; i < mLines.size(); ++i)
        text += mLines[i].mText + "\n";
    OS::ShowErrorBox("TARNWICK", text, false);
}

} // namespace VX
