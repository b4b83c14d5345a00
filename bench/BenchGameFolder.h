#pragma once

// A scratch copy of the built game folder's data with the null renderer module
// chosen, made the current folder; for benchmarks that load our content.

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/BenchScratch.h"
#include "engine/render/RendererFactory.h"

namespace BenchSupport
{

// Copies the game folder next to the benchmark's build folder into a temporary
// folder named after the benchmark and this run (two runs at once must not
// share one) and starts the null renderer there.
inline bool StartNullRendererInGameCopy(const std::string& name)
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::filesystem::path game = std::filesystem::path(std::string(self, n > 0 ? size_t(n) : 0)).parent_path() / ".." /
                                 "game";
    static ScratchFolder scratch;
    const std::filesystem::path work = RunScratchPath(name);
    // A benchmark run again in the same program starts from the copy it
    // made: copying over the module still loaded would change the code under
    // the loader's feet, and unloading it would then run garbage.
    if (scratch.mPath != work)
    {
        std::error_code error;
        if (!scratch.mPath.empty())
            std::filesystem::remove_all(scratch.mPath, error);
        scratch.mPath = work;
        std::filesystem::remove_all(work, error);
        std::filesystem::create_directories(work / "Renderers");
        std::filesystem::create_directories(work / "config");
        std::filesystem::copy_file(game / "Renderers" / "RendererNull.so", work / "Renderers" / "RendererNull.so",
                                   error);
        std::filesystem::copy(game / "data", work / "data", std::filesystem::copy_options::recursive, error);
        std::ofstream(work / "config" / "system.ini") << "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n";
    }
    std::filesystem::current_path(work);
    VX::RendererFactory::SetSearchPath("Renderers/");
    return VX::RendererFactory::InitializeRenderer(true);
}

} // namespace BenchSupport
