#pragma once
// A folder laid out as a game folder the real program starts from: the built
// game's data linked, its renderer modules and settings copied, and the run's
// own settings written over the shipped ones. Uses TARNWICK_GAME_DIR, which
// every target that runs the program defines.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/TempFolder.h"

namespace TestSupport
{

// The run's own settings. An empty one keeps the shipped file as it is.
struct ProgramSettings
{
    ProgramSettings(std::string rendererModule = "", std::string systemLines = "", std::string rk = "",
                    std::string user = "")
        : renderer(std::move(rendererModule)), systemExtra(std::move(systemLines)), rkIni(std::move(rk)),
          userIni(std::move(user))
    {
    }
    // The renderer module config/system.ini chooses ("RendererNull.so"), and
    // the lines that follow the choice there.
    std::string renderer;
    std::string systemExtra;
    // The whole of config/rk.ini and of config/user.ini.
    std::string rkIni;
    std::string userIni;
};

// The line of config/system.ini that makes the program start the module.
inline std::string RendererChoice(const std::string& module)
{
    return "[RendererFactory]\nUsedRendererDLL=Renderers\\" + module + "\n";
}

// Lays out folder (made when missing). A caller that gives the folder data of
// its own (some files left out or replaced) passes linkData false and fills
// data/ itself.
inline void LayOutProgramFolder(const std::string& folder, const ProgramSettings& settings, bool linkData = true)
{
    namespace fs = std::filesystem;
    const std::string game = TARNWICK_GAME_DIR;
    fs::create_directories(folder);
    if (linkData)
        fs::create_directory_symlink(game + "/data", folder + "/data");
    fs::copy(game + "/Renderers", folder + "/Renderers", fs::copy_options::recursive);
    fs::copy(game + "/config", folder + "/config", fs::copy_options::recursive);
    if (!settings.renderer.empty())
        WriteFile(folder + "/config/system.ini", RendererChoice(settings.renderer) + settings.systemExtra);
    if (!settings.rkIni.empty())
        WriteFile(folder + "/config/rk.ini", settings.rkIni);
    if (!settings.userIni.empty())
        WriteFile(folder + "/config/user.ini", settings.userIni);
}

// The same for a program started inside the test's own process: the current
// folder is laid out and the program told that it is its folder. The caller
// unsets TARNWICK_PROGRAM_DIR when its run is over.
inline void PrepareProgramFolder(const TempFolder& folder, const ProgramSettings& settings, bool linkData = true)
{
    LayOutProgramFolder(folder.Path(), settings, linkData);
    setenv("TARNWICK_PROGRAM_DIR", folder.Path().c_str(), 1);
}

} // namespace TestSupport
