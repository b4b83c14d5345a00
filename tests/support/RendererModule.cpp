/*
 * Copies a built renderer module into the current folder, writes the settings that choose it, and
 * can then start it through the factory.
 */
#include "tests/support/RendererModule.h"

#include <filesystem>

#include "engine/render/RendererFactory.h"
#include "tests/support/TempFolder.h"

namespace TestSupport
{

void InstallRendererModule(const std::string& fileName)
{
    std::filesystem::create_directories("Renderers");
    // Throws when the module is already there, so each folder takes a module once.
    std::filesystem::copy_file(std::string(TARNWICK_GAME_DIR) + "/Renderers/" + fileName, "Renderers/" + fileName);
    WriteFile("config/system.ini", "[RendererFactory]\nUsedRendererDLL=Renderers\\" + fileName + "\n");
}

bool StartRendererModule(const std::string& fileName)
{
    InstallRendererModule(fileName);
    VX::RendererFactory::SetSearchPath("Renderers/");
    return VX::RendererFactory::InitializeRenderer(true);
}

} // namespace TestSupport
