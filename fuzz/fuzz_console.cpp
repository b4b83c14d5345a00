// Console scripts from outside: a script file read as the engine reads
// startup.vxscript and its lines run one per frame by a headless engine. Only
// commands that stay inside the console run: the fuzzer must not start Lua,
// open connections, change settings or stop the engine, so the others are
// taken out of the table before the first input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/System.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        namespace fs = std::filesystem;
        const std::string folder = FuzzSupport::EnterScratchFolder("fuzz_console");
        // A game folder of its own: the null renderer module and the console font.
        fs::create_directories("Renderers");
        fs::copy_file(std::string(TARNWICK_GAME_DIR) + "/Renderers/RendererNull.so", "Renderers/RendererNull.so");
        fs::create_directories("data/fonts/ansi");
        fs::copy(std::string(TARNWICK_GAME_DIR) + "/data/fonts/ansi/Impact", "data/fonts/ansi/Impact",
                 fs::copy_options::recursive);
        FuzzSupport::WriteFile("config/system.ini", "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n");
        setenv("TARNWICK_PROGRAM_DIR", folder.c_str(), 1);
        setenv("TARNWICK_LOCK_DIR", (folder + "/lock").c_str(), 1);
        setenv("TARNWICK_HEADLESS", "1", 1);
        if (!VX::System::Initialize("Renderers/"))
            std::abort();
        // The engine lives as long as the process; it is shut down before the
        // globals it holds on to go.
        std::atexit([] { VX::System::Destroy(); });
        const std::set<std::string> kept = {"console.echo", "console.rem", "console.visiblelines", "console.hide",
                                            "sys.showfps"};
        std::vector<std::string> names;
        for (const auto& command : VX::gConsole->mCommands)
            if (!kept.count(command.first))
                names.push_back(command.first);
        for (const std::string& name : names)
            VX::gSystem->CRemoveCommand(name);
        return true;
    }();
    (void)ready;
    if (size > (1u << 16) || !FuzzSupport::WriteFile("input.vxscript", data, size))
        return 0;
    if (!VX::gSystem->ExecuteScript("input.vxscript"))
        return 0;
    // One line per frame: a frame more than the script has lines empties the queue.
    size_t lines = 1;
    for (size_t i = 0; i < size; ++i)
        lines += data[i] == '\n';
    for (size_t frame = 0; frame <= lines && frame < 256; ++frame)
        VX::gSystem->Update();
    // The console keeps every line of the run; a long run must not grow with it.
    VX::gConsole->mLines.clear();
    return 0;
}
