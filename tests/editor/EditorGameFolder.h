#pragma once
// The current (scratch) folder laid out as a game folder the program can start
// from: the built game's data, renderer modules and settings, with the given
// renderer module chosen, and the program told that this is its folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace EditorTest
{
inline void LayOutGameFolder(const TestSupport::TempFolder& folder, const std::string& rendererModule)
{
    namespace fs = std::filesystem;
    const std::string game = TARNWICK_GAME_DIR;
    fs::create_directory_symlink(game + "/data", "data");
    fs::copy(game + "/Renderers", "Renderers", fs::copy_options::recursive);
    fs::copy(game + "/config", "config", fs::copy_options::recursive);
    TestSupport::WriteFile("config/system.ini",
                           "[RendererFactory]\nUsedRendererDLL=Renderers\\" + rendererModule + "\n");
    setenv("TARNWICK_PROGRAM_DIR", folder.Path().c_str(), 1);
}
} // namespace EditorTest
