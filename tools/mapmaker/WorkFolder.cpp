/*
 * Builds a folder the engine can run from without a display, then starts and stops the renderer
 * there. Prepare must succeed first, because StartRenderer's search path is relative to the
 * working directory Prepare sets.
 */
#include "tools/mapmaker/WorkFolder.h"

#include <fstream>
#include <iostream>
#include <system_error>

#include "engine/render/RendererFactory.h"

namespace fs = std::filesystem;

namespace MapMakerWork
{
bool Prepare(const fs::path& gameDir, const fs::path& work)
{
    std::error_code error;
    fs::create_directories(work / "config", error);
    fs::create_directories(work / "Renderers", error);
    // Removes only a link left by an earlier run, not its target; a non-empty real folder stays
    // and makes the linking below fail.
    fs::remove(work / "data", error);
    // Absolute, since a relative link target would resolve from work.
    fs::create_directory_symlink(fs::absolute(gameDir) / "data", work / "data", error);
    if (error)
    {
        std::cerr << "mapmaker: cannot link the game data: " << error.message() << "\n";
        return false;
    }
    fs::copy_file(gameDir / "Renderers" / "RendererNull.so", work / "Renderers" / "RendererNull.so",
                  fs::copy_options::overwrite_existing, error);
    if (error)
    {
        std::cerr << "mapmaker: no null renderer: " << error.message() << "\n";
        return false;
    }
    std::ofstream(work / "config" / "system.ini") << "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n";
    // Comes last because relative gameDir and work paths would stop resolving after the move.
    fs::current_path(work, error);
    return !error;
}

bool StartRenderer()
{
    VX::RendererFactory::SetSearchPath("Renderers/");
    if (VX::RendererFactory::InitializeRenderer(true))
        return true;
    std::cerr << "mapmaker: the null renderer did not start\n";
    return false;
}

void StopRenderer()
{
    VX::RendererFactory::CleanUpRenderer();
}
} // namespace MapMakerWork
