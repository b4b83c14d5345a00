#pragma once

#include <string>
#include <vector>

class Renderer;

namespace VX
{

// Finds the renderer modules, lets the player choose one (or takes the stored
// choice), creates the renderer through it and keeps the module loaded until
// shut-down.
class RendererFactory
{
public:
    typedef bool (*IsAvailableFunc)();
    typedef Renderer* (*CreateInstanceFunc)();
    typedef void (*DeleteInstanceFunc)(Renderer* renderer);
    typedef const char* (*GetNameStringFunc)();
    typedef void (*ConfigureFunc)();

    // One loaded module: its five entry points and its handle.
    struct RendererDll
    {
        IsAvailableFunc IsAvailable = nullptr;
        CreateInstanceFunc CreateInstance = nullptr;
        DeleteInstanceFunc DeleteInstance = nullptr;
        GetNameStringFunc GetNameString = nullptr;
        ConfigureFunc Configure = nullptr;
        void* mModule = nullptr;
    };

    static void SetSearchPath(const std::string& path);
    static const std::string& GetSearchPath();
    // The module files in the search folder, each as the stored choice names it
    // (folder and file name), in the order the file system lists them.
    static std::vector<std::string> GetModulePaths();
    // Loads the chosen module and creates gRenderer; false (with its console line)
    // when no usable renderer could be made.
    static bool InitializeRenderer(bool exitedProperly);
    static void CleanUpRenderer();

    // The settings file of the module in use (its path with ".ini"), empty
    // without a module. The display mode kept there is the one the next start
    // opens with, when the module still offers it.
    static std::string GetUsedModuleSettingsFile();
    static void KeepDisplayMode(int depth, int width, int height, int refresh);

    // Another export of the module in use, null when there is none (or no module).
    static void* FindUsedRendererExport(const char* name);

    static RendererDll mUsedRendererDll;
};

} // namespace VX
