/*
 * Carries the engine from start to shutdown around the single object in gSystem. Initialize
 * secures the folder, the disc space and the instance lock, then creates gSystem and its console
 * and lets StartServices bring up the rest. After that the program's loop calls Update to move
 * events, sound, input, network and queued console lines along, and UIDraw to put the interface,
 * console and cursor on screen. A quit is only a flag that the loop has to read. Destroy takes
 * down whatever was started, and a failed StartServices and FatalErrorExit both end in it.
 */
#include "engine/core/System.h"

#include <cfenv>
#include <cstdint>
#include <cstdio>

#include "engine/core/Console.h"
#include "engine/core/UnwritableFiles.h"
#include "engine/core/DirectPlayNetworkImpl.h"
#include "engine/core/FileManager.h"
#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/LuaEngine.h"
#include "engine/core/Network.h"
#include "engine/core/Sound.h"
#include "engine/core/Timer.h"
#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "platform/os/CrashReport.h"
#include "platform/os/Folders.h"
#include "platform/os/InstanceLock.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Termination.h"
#include "platform/os/Window.h"

namespace VX
{

System* gSystem = nullptr;

namespace
{
// Relative to the current folder, so Initialize changes to the program folder before anything
// opens it.
const char* const kSystemIni = "config/system.ini";
const char* const kInstanceName = "TarnwickRunOnlyOnceMagicMutex";
const uint64_t kMinimumFreeKilobytes = 1024;

// Held from a successful start to Destroy: while it is held, no second copy
// of the program starts.
OS::InstanceLock gInstanceLock;

// Said beside the question that follows a run that did not exit properly.
void TellOfAnEarlierCrash()
{
    // Needs the console to exist already, so that the printed line reaches it and not just
    // standard output.
    std::string report;
    if (!OS::TakeCrashReport(report))
        return;
    System::CPrint("System::Initialize(): TARNWICK crashed the last time it ran; the report is %s", report.c_str());
    OS::ShowErrorBox("TARNWICK", "TARNWICK crashed the last time it ran. A report of the crash, to send with a few "
                                 "words on what you were doing, is in\n" +
                                     report);
}

// The flag in the ini is 0 for as long as the engine runs, and WriteExitedProperly puts it back to
// 1. A run that dies in between leaves the 0, which the next start reads as false. A missing key
// or an ini that cannot be opened counts as a proper exit.
bool ReadExitedProperlyAndClear()
{
    bool exitedProperly = true;
    IniFile* ini = IniFile::Open(kSystemIni);
    if (ini)
    {
        exitedProperly = ini->GetIntValue("System", "ExitedProperly", 1) > 0;
        ini->SetValue("System", "ExitedProperly", 0);
        IniFile::Close(ini);
    }
    return exitedProperly;
}

void WriteExitedProperly()
{
    IniFile* ini = IniFile::Open(kSystemIni);
    if (ini)
    {
        ini->SetValue("System", "ExitedProperly", 1);
        IniFile::Close(ini);
    }
}

bool AskToGoOnWithLittleDiscSpace()
{
    return OS::AskYesNo("TARNWICK",
                        "It appears that you do not have enough free disc space to run TARNWICK.\r\n"
                        "The game will most likely not run properly. It is adviced that you quit the game and "
                        "free up some disc space before starting the game.\r\n"
                        "Do you wish to proceed anyway?",
                        false);
}
} // namespace

bool IsDiscSpaceEnough(bool queried, unsigned long long freeBytes)
{
    // The division rounds down: 1048576 bytes give 1024 and pass, 1048575 bytes give 1023 and
    // fail. A failed query fails whatever the number says.
    return queried && freeBytes / 1024 >= kMinimumFreeKilobytes;
}

// x87 and SSE keep separate control registers, so both are loaded; setting one would leave the
// other's rounding and masks as they were. The state belongs to the calling thread.
void ResetFPU()
{
#if defined(__x86_64__) || defined(__i386__)
    // x87: every exception masked, round to nearest, the default precision.
    unsigned short x87 = 0x037F;
    __asm__ __volatile__("fldcw %0" : : "m"(x87));
    // SSE: every exception masked, round to nearest, no flush-to-zero.
    unsigned int mxcsr = 0x1F80;
    __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr));
#else
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

System::EStartFailure System::sStartFailure = System::START_FAILURE_NONE;

System::System() {}

System::~System() {}

bool System::Initialize(const std::string& rendererFolder)
{
    sStartFailure = START_FAILURE_NONE;
    std::string programFolder;
    // When the program folder cannot be found or entered, the disc check is skipped and the start
    // goes on from the current folder.
    if (OS::GetProgramFolder(programFolder) && OS::SetCurrentFolder(programFolder))
    {
        uint64_t freeBytes = 0;
        bool queried = OS::GetFreeDiscBytes(".", freeBytes);
        if (!IsDiscSpaceEnough(queried, freeBytes) && !AskToGoOnWithLittleDiscSpace())
        {
            sStartFailure = START_FAILURE_DISC_SPACE;
            return false;
        }
    }

    // The lock comes before the ini is touched, so a refused second copy leaves the running copy's
    // exit flag alone.
    std::string lockFolder = OS::InstanceLock::DefaultFolder();
    OS::InstanceLock::EResult lock = gInstanceLock.Acquire(lockFolder, kInstanceName);
    if (lock == OS::InstanceLock::LOCK_REFUSED)
    {
        sStartFailure = START_FAILURE_SECOND_INSTANCE;
        return false;
    }
    if (lock == OS::InstanceLock::LOCK_UNAVAILABLE)
        CPrint("System::Initialize(): cannot create the single-instance lock in %s, starting without it",
               lockFolder.c_str());
    if (gSystem)
    {
        sStartFailure = START_FAILURE_RUNNING;
        return false;
    }

    // Said before anything else fails to write for the same reason.
    if (!OS::GetGameFolderProblem().empty())
        ReportUnwritableFolder(OS::GetGameFolderProblem());
    // Read before the services start, because the renderer's start is given the answer.
    bool exitedProperly = ReadExitedProperlyAndClear();

    // From here on a failure has to go through Destroy; the returns above had no system to take
    // down.
    gSystem = new System();
    IniFile* ini = IniFile::Open(kSystemIni);
    FontManager::SetBasePath(ini ? ini->GetValue("Fonts", "BasePath", "data/fonts/ansi") : "data/fonts/ansi");

    gSystem->mConsole = new Console();
    RegisterBuiltInCommands();
    CPrint("===== Console::Initialize() =====");
    CPrint("Compiled %s (release build)", __DATE__ " " __TIME__);
    TellOfAnEarlierCrash();

    EStartFailure failure = StartServices(rendererFolder, exitedProperly);
    if (failure != START_FAILURE_NONE)
    {
        // The ini is closed before Destroy opens the same file to write the exit flag.
        // CleanUpRenderer runs here and again inside Destroy, so it must bear being called twice.
        // The failure is stored last, from the local copy.
        if (ini)
            IniFile::Close(ini);
        RendererFactory::CleanUpRenderer();
        gSystem->mConsole->ShowLogWindow();
        Destroy();
        sStartFailure = failure;
        return false;
    }

    if (ini)
        ReadKeyBindings(*ini);
    gConsoleLuaEngine = new LuaEngine();
    gConsoleLuaEngine->SetReachesInterface(true);
    gSystem->CAddCommand("sys.luascript", "starts a lua script", LuaEngine::ConsoleLuaScript);
    gSystem->CAddCommand("sys.luastring", "runs a lua expression", LuaEngine::ConsoleLuaString);
    // Both start a sandboxed script when a sandboxed script asks.
    gSystem->COpenToSandbox("sys.luascript");
    gSystem->COpenToSandbox("sys.luastring");
    CPrint("================================");
    gSystem->mMouseCursorShown = true;
    if (ini)
        IniFile::Close(ini);
    return true;
}

// Stops at the first service that fails and leaves the earlier ones running; the caller's Destroy
// takes them down. Sound is the exception, since its failure does not stop the start.
System::EStartFailure System::StartServices(const std::string& rendererFolder, bool exitedProperly)
{
    Timer::Initialize();
    RendererFactory::SetSearchPath(rendererFolder);
    if (!RendererFactory::InitializeRenderer(exitedProperly))
        return START_FAILURE_RENDERER;
    if (!TextureManager::Initialize())
        return START_FAILURE_TEXTURE_MANAGER;
    gSystem->mConsole->InitOverlay();
    gRootContainer = new Container(nullptr, true);
    gRootContainer->SetRelativeSize(1.0f, 1.0f);
    if (!Input::Initalize())
        return START_FAILURE_INPUT;
    // The real network carrier; the transport falls back to loop-back when it cannot start.
    Network::RegisterNetworkCarrier(&DirectPlayNetworkImpl::Instance());
    if (!Network::Initialize())
        return START_FAILURE_NETWORK;
    // Without sound the game runs silent; that is said once here, and the
    // samples that then cannot load say nothing.
    if (!Sound::Initialize())
        CPrint("System::Initialize(): sound is off, the game runs silent");
    return START_FAILURE_NONE;
}

void System::ReadKeyBindings(IniFile& ini)
{
    // The character code is also the index into mKeyBindings, whose 128 entries end at 127. Code
    // 65 reads "Key_A" into entry 65; the space, 32, cannot be bound here. An empty value leaves
    // the entry as it was.
    for (int c = 33; c <= 127; ++c)
    {
        char key[200];
        std::snprintf(key, sizeof key, "Key_%c", c);
        std::string binding = ini.GetValue("KeyBindings", key, nullptr);
        if (binding.empty())
            continue;
        gSystem->mKeyBindings[c] = binding;
        CPrint("Keybinding found for %c(%d) : '%s'", c, c, binding.c_str());
    }
}

void System::RequestClose()
{
    // A handler that returns true leaves the flag untouched, so a quit requested earlier still
    // stands.
    if (mCloseHandler == nullptr || !mCloseHandler())
        mQuitRequested = true;
}

// The result is true even when a quit was requested; the caller learns of that from WantsToQuit.
bool System::Update()
{
    // Keyboard and mouse events stay queued for the input layer.
    if (OS::TakeWindowEvents())
        RequestClose();
    // A termination request is obeyed whatever dialog is open: no close
    // handler is asked (only programs that asked to catch it get one).
    if (OS::TerminationRequested())
        mQuitRequested = true;
    // A second copy of the program asking for our window.
    if (gInstanceLock.PollRaiseRequest() && gRenderer)
        OS::RaiseWindow(gRenderer->GetWindowHandle());

    if (gConsoleLuaEngine)
        gConsoleLuaEngine->Update();
    Sound::Update();
    if (gInput)
        gInput->Update();
    if (gNetwork)
        gNetwork->Poll();
    // The switch waits for this point in the frame. The request is dropped, not kept, when there
    // is no renderer.
    if (mFullscreenSwitchPending)
    {
        if (gRenderer)
            gRenderer->SetFullscreen(!gRenderer->IsFullscreen());
        mFullscreenSwitchPending = false;
    }
    if (!mCommandQueue.empty())
    {
        // The entry is copied and removed before it runs, so the line can add to the queue without
        // disturbing its own text. With one line a frame, a script of 60 lines needs at least 60
        // frames.
        QueuedCommand queued = mCommandQueue.front();
        mCommandQueue.pop_front();
        RunLine(queued.mLine, queued.mSandboxed);
    }
    return true;
}

// Later drawing covers earlier drawing, so the order is interface, console, cursor.
void System::UIDraw()
{
    if (!gRenderer)
        return;
    Matrix identity;
    int width = 0, height = 0;

    if (gTimer)
        gTimer->StartProfiler("UIDraw/Setup");
    gRenderer->SetDefaultStates();
    gRenderer->SetRenderState(0, 0);
    // With both matrices at identity, positions are given directly in the -1 to 1 range of the
    // screen.
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_PROJECTION);
    gRenderer->SetMatrix(&identity, Renderer::MATRIX_WORLD);
    gRenderer->GetScreenSize(&width, &height);
    if (gTimer)
        gTimer->StopProfiler("UIDraw/Setup");

    if (gTimer)
        gTimer->StartProfiler("UIDraw/gRootContainer->Draw");
    if (gRootContainer)
        gRootContainer->Draw(0, 0);
    if (gTimer)
        gTimer->StopProfiler("UIDraw/gRootContainer->Draw");

    if (gTimer)
        gTimer->StartProfiler("UIDraw/Console draw");
    if (mConsole)
        mConsole->Draw(mConsoleDown, mShowFps);
    if (gTimer)
        gTimer->StopProfiler("UIDraw/Console draw");

    // The size check also guards the divisions by width and height below.
    if (!mMouseCursorShown || width <= 0 || height <= 0)
        return;
    int mouseX = gInput ? int(gInput->mMouseX) : 0;
    int mouseY = gInput ? int(gInput->mMouseY) : 0;
    if (mMouseRenderFunc)
    {
        // Pixels count down from the top left, while screen space runs from -1 to 1 with y
        // upwards, hence the flipped y. On an 800 by 600 screen the mouse at (400, 150) becomes
        // (0, 0.5).
        mMouseRenderFunc(2.0f * float(mouseX) / float(width) - 1.0f, 1.0f - 2.0f * float(mouseY) / float(height));
        // The function may have set matrices of its own, so identity is restored for whatever is
        // drawn next.
        gRenderer->SetMatrix(&identity, Renderer::MATRIX_PROJECTION);
        gRenderer->SetMatrix(&identity, Renderer::MATRIX_WORLD);
        return;
    }
    if (!mMouseTexture)
        return;
    if (gTimer)
        gTimer->StartProfiler("UIDraw/Mouse draw");
    // The hot spot is in unscaled texture pixels and must land on the mouse position. With the
    // mouse at x 400, hot spot 8, scale 2 and a texture 32 wide, left is 384 and right 448, which
    // nx turns into -0.04 and 0.12 at width 800.
    float left = float(mouseX) - float(mMouseHotX) * mMouseScale;
    float top = float(mouseY) - float(mMouseHotY) * mMouseScale;
    float right = left + float(mMouseTexture->GetWidth()) * mMouseScale;
    float bottom = top + float(mMouseTexture->GetHeight()) * mMouseScale;
    auto nx = [width](float px) { return 2.0f * px / float(width) - 1.0f; };
    auto ny = [height](float py) { return 1.0f - 2.0f * py / float(height); };
    Vec3f corners[6] = {
        Vec3f(nx(left), ny(top), 0.0f),     Vec3f(nx(left), ny(bottom), 0.0f), Vec3f(nx(right), ny(bottom), 0.0f),
        Vec3f(nx(right), ny(bottom), 0.0f), Vec3f(nx(right), ny(top), 0.0f),   Vec3f(nx(left), ny(top), 0.0f),
    };
    // One u, v pair for each corner above, in the same order; reordering one array without the
    // other distorts the picture.
    const float texCoords[12] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0};
    gRenderer->SetTexture(mMouseTexture, 0);
    gRenderer->DrawTriangles(corners, texCoords, nullptr, 2);
    if (gTimer)
        gTimer->StopProfiler("UIDraw/Mouse draw");
}

void System::SetMouseTexture(Texture* texture, float scale, int hotX, int hotY)
{
    // Only the pointer is kept, so the texture must outlive its use in UIDraw. Null draws no
    // cursor unless a render function is set.
    mMouseTexture = texture;
    mMouseScale = scale;
    mMouseHotX = hotX;
    mMouseHotY = hotY;
}

// Also called after a partial start, so each step has to cope with a service that never came up. A
// second call finds no system and returns false.
bool System::Destroy()
{
    if (!gSystem)
        return false;
    if (FileManager::IsReportingUnusedFiles())
        FileManager::PrintAllUnusedFiles();
    if (gSystem->mConsole)
        gSystem->mConsole->ReleaseDisplay();
    // The script engine goes while the services its scripts may use still exist.
    delete gConsoleLuaEngine;
    gConsoleLuaEngine = nullptr;
    Sound::Deinitialize();
    Network::Deinitialize();
    // The carrier is withdrawn only after the network has shut down, as it may be in use until
    // then.
    Network::RegisterNetworkCarrier(nullptr);
    Input::Deinitialize();
    delete gRootContainer;
    gRootContainer = nullptr;
    TextureManager::Deinitialize();
    RendererFactory::CleanUpRenderer();
    Timer::Deinitialize();
    // The console outlives the services, so what they print while stopping still has somewhere to
    // go.
    delete gSystem->mConsole;
    gSystem->mConsole = nullptr;
    delete gSystem;
    gSystem = nullptr;
    // Written once the services are down, so a crash during shutdown still counts as an improper
    // exit.
    WriteExitedProperly();
    FileManager::Cleanup();
    // The program ends after this; letting the lock go here also lets one
    // process start the engine again (as the tests do).
    gInstanceLock.Release();
    return true;
}

bool System::FatalErrorExit()
{
    if (!gSystem)
        return false;
    // The renderer is taken down before the log window is shown; Destroy then does the rest and
    // supplies the result.
    RendererFactory::CleanUpRenderer();
    if (gSystem->mConsole)
        gSystem->mConsole->ShowLogWindow();
    return Destroy();
}

} // namespace VX
