#pragma once

#include <deque>
#include <string>

#include "engine/render/RenderColor.h"

namespace VX
{
class IniFile;
class Texture;

// Handler of a console command: receives the argument text.
typedef void (*ConsoleHandler)(const std::string& arguments);
// Parameter completion of a console command: receives the text typed after the
// command and returns the text to append.
typedef std::string (*ConsoleCompleter)(const std::string& typed);

// The engine's spine: starts every service in a fixed order, pumps them once per
// frame, draws the 2D layer, holds the quit flag and the console command queue,
// and takes everything down again in reverse order.
class System
{
public:
    // What stopped the last Initialize that returned false, so that the program
    // can tell the player what to mend.
    enum EStartFailure
    {
        START_FAILURE_NONE,
        START_FAILURE_DISC_SPACE,     // too little free space, and the player chose not to go on
        START_FAILURE_SECOND_INSTANCE, // another copy of the program runs
        START_FAILURE_RUNNING,        // this process has started the engine already
        START_FAILURE_RENDERER,       // no renderer module could be chosen or created
        START_FAILURE_TEXTURE_MANAGER,
        START_FAILURE_INPUT,
        START_FAILURE_NETWORK
    };

    static bool Initialize(const std::string& rendererFolder);
    static EStartFailure GetStartFailure() { return sStartFailure; }
    static bool Destroy();
    static bool FatalErrorExit();
    static bool KeyFunc(int scanCode);

    bool Update();
    void UIDraw();

    void Quit(bool quit = true) { mQuitRequested = quit; }
    bool WantsToQuit() const { return mQuitRequested; }
    // Closing the window: the close handler, when one is set, decides (true: it
    // took the request, the program goes on for now); without one the program
    // quits as "sys.quit" does.
    typedef bool (*CloseHandler)();
    void SetCloseHandler(CloseHandler handler) { mCloseHandler = handler; }
    void RequestClose();

    void SetMouseTexture(Texture* texture, float scale, int hotX, int hotY);
    void SetMouseScale(float scale) { mMouseScale = scale; }
    float GetMouseScale() const { return mMouseScale; }
    // The factor by which the 2D layer scales with the screen; the game view
    // sets it to the screen width over 1024 every frame.
    void SetInterfaceScale(float scale) { mInterfaceScale = scale; }
    float GetInterfaceScale() const { return mInterfaceScale; }
    void SetMouseRenderFunc(void (*renderFunc)(float x, float y)) { mMouseRenderFunc = renderFunc; }
    void ShowMouseCursor(bool show) { mMouseCursorShown = show; }
    unsigned long GetUsedMemory() const { return 0; }

    // Console printing. Static so that code may report before the system exists
    // (the line then goes to standard output only).
    static void CPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void CPrintUser(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void CPrintOpt(const RenderColor& colour, float displaySeconds, const char* format, ...)
        __attribute__((format(printf, 3, 4)));

    bool CIsDown() const { return mConsoleDown; }
    void CAddCommand(const std::string& name, const char* helpText, ConsoleHandler handler);
    void CRemoveCommand(const std::string& name);
    void CSetParamaterAutocompleteFunc(const std::string& name, ConsoleCompleter completer);
    // Marks the command's arguments from that word on (0 the first) as secret:
    // the typed line is echoed, drawn and kept in the history masked, while the
    // handler still receives them as typed.
    void CSetSecretArguments(const std::string& name, int firstSecretWord);
    // Lets sandboxed scripts issue the command; every command is closed to them
    // until then, and registering it again closes it again.
    void COpenToSandbox(const std::string& name);
    // Runs the line at once, on behalf of whoever runs the current line.
    void ExecuteCommand(const std::string& line);
    // Queues the line; the frame's pump runs one queued line per frame.
    void QueueCommand(const std::string& line);
    // Runs the line on behalf of a sandboxed script: the commands that run code
    // start it sandboxed, and a console script it starts queues its lines as
    // sandboxed lines.
    void ExecuteSandboxedCommand(const std::string& line);
    // True while a sandboxed line runs; commands that would reach past the
    // sandbox (files, code) ask.
    bool IsCommandSandboxed() const { return mCommandSandboxed; }
    // Queues the script's lines on behalf of whoever runs the current line.
    bool ExecuteScript(const std::string& path);

private:
    System();
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    friend struct SystemAccess; // the built-in console commands

    static void RegisterBuiltInCommands();
    static EStartFailure StartServices(const std::string& rendererFolder, bool exitedProperly);
    static void ReadKeyBindings(IniFile& ini);
    void RunLine(const std::string& line, bool sandboxed);

    struct QueuedCommand
    {
        std::string mLine;
        bool mSandboxed;
    };

    static EStartFailure sStartFailure;

    bool mConsoleDown = false;
    bool mShowFps = false;
    class Console* mConsole = nullptr;
    Texture* mMouseTexture = nullptr;
    int mMouseHotX = 0;
    int mMouseHotY = 0;
    float mMouseScale = 1.0f;
    float mInterfaceScale = 1.0f;
    bool mQuitRequested = false;
    CloseHandler mCloseHandler = nullptr;
    bool mFullscreenSwitchPending = false;
    void (*mMouseRenderFunc)(float x, float y) = nullptr;
    bool mMouseCursorShown = false;
    std::string mKeyBindings[128];
    std::deque<QueuedCommand> mCommandQueue;
    bool mCommandSandboxed = false;
};

extern System* gSystem;

// The start-up's free-space rule: at least 1024 KB, and a space that could be
// read at all.
bool IsDiscSpaceEnough(bool queried, unsigned long long freeBytes);

// Sets the x87/SSE state the simulation expects: round to nearest, every
// floating-point exception masked.
void ResetFPU();

} // namespace VX
