#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

// A game folder of its own for one headless start of the engine: the null
// renderer module and the console font copied in, config/system.ini choosing it, the program
// folder and the single-instance lock pointed at the folder.
class EngineFolder
{
public:
    explicit EngineFolder(const std::string& extraIni = std::string(), bool withRenderer = true)
        : mTemp("engine")
    {
        namespace fs = std::filesystem;
        if (withRenderer)
        {
            fs::create_directories("Renderers");
            fs::copy_file(std::string(TARNWICK_GAME_DIR) + "/Renderers/RendererNull.so", "Renderers/RendererNull.so");
        }
        // The console's overlay font.
        fs::create_directories("data/fonts/ansi");
        fs::copy(std::string(TARNWICK_GAME_DIR) + "/data/fonts/ansi/Impact", "data/fonts/ansi/Impact",
                 fs::copy_options::recursive);
        TestSupport::WriteFile("config/system.ini",
                               "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n" + extraIni);
        Save("TARNWICK_PROGRAM_DIR", mOldProgramDir, mHadProgramDir);
        Save("TARNWICK_LOCK_DIR", mOldLockDir, mHadLockDir);
        setenv("TARNWICK_PROGRAM_DIR", mTemp.Path().c_str(), 1);
        setenv("TARNWICK_LOCK_DIR", (mTemp.Path() + "/lock").c_str(), 1);
    }
    ~EngineFolder()
    {
        Restore("TARNWICK_PROGRAM_DIR", mOldProgramDir, mHadProgramDir);
        Restore("TARNWICK_LOCK_DIR", mOldLockDir, mHadLockDir);
    }

    const std::string& Path() const { return mTemp.Path(); }
    std::string File(const std::string& name) const { return mTemp.Path() + "/" + name; }

private:
    static void Save(const char* name, std::string& value, bool& had)
    {
        const char* old = std::getenv(name);
        had = old != nullptr;
        value = old ? old : "";
    }
    static void Restore(const char* name, const std::string& value, bool had)
    {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }

    TestSupport::TempFolder mTemp;
    std::string mOldProgramDir, mOldLockDir;
    bool mHadProgramDir = false, mHadLockDir = false;
};
