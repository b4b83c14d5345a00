#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/ConsoleCommand.h"
#include "engine/render/RenderColor.h"

class Font;

namespace VX
{

struct ConsoleLine
{
    std::string mText;
    RenderColor mColour;
    int mExpiry; // milliseconds since process start
};

// The developer console: every line printed in this run (mirrored into
// "console.log"), the command registry, command parsing and completion, and
// the overlay drawn over the game screen.
class Console
{
public:
    Console();
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void Print(const RenderColor& colour, float displaySeconds, const char* text);
    bool InitOverlay();
    void SetFont(Font* font);
    void ReleaseDisplay();
    void Draw(bool down, bool showFps);

    void Execute(const std::string& line);
    void ExecuteInput();
    std::string Complete(const std::string& input);
    // The line as it may be shown or kept: a command's secret arguments masked.
    std::string MaskSecrets(const std::string& line) const;
    static std::string CompleteFromList(const std::string& typed, const std::vector<std::string>& sortedList);
    static std::string CompleteFileName(const std::string& typed);
    // Every line printed so far goes to standard error; unless headless, the
    // last lines are also shown in a box until the user closes it.
    void ShowLogWindow();

    // Milliseconds on a monotonic clock since the process started; the clock
    // that line expiry and the caret blink run on.
    static int ClockMs();

    int mVisibleLines = 5;
    // The row the lines shown with the console closed start at: the menus
    // keep them under their menu bar.
    int mQuietTop = 0;
    std::string mInput;
    std::vector<std::string> mHistory;
    int mHistoryPosition = 0;
    int mCursor = 0;
    std::map<std::string, ConsoleCommand> mCommands;
    std::vector<ConsoleLine> mLines;
    Font* mOverlayFont = nullptr;

private:
    static int ExpiryAfter(float displaySeconds);
    void DrawBackground(float screenHeight, float lineHeight);
    void ReportUnwritableLog(const char* function, int error);

    bool mLogFailureReported = false; // the player hears once that console.log is not written
    int mFpsFrames = 0;
    double mFpsReference = -1.0;
    std::string mFpsText;
};

extern Console* gConsole;

} // namespace VX
