/*
 * Finds renderer modules in a search folder, settles on one and makes the global renderer from it.
 * InitializeRenderer loads the matching files one by one, compares each usable path with the
 * choice stored in the settings, and asks the player only when nothing matches and several
 * candidates remain. The winner's handle, entry points and path then stay in shared state, which
 * the display mode functions and CleanUpRenderer rely on. A renderer's code lives in its module,
 * so the instance must be deleted before the module is unloaded.
 */
#include "engine/render/RendererFactory.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "platform/os/DriverDialog.h"
#include "platform/os/DynamicModule.h"

namespace VX
{

RendererFactory::RendererDll RendererFactory::mUsedRendererDll;

namespace
{
// The folder is kept with backslashes, as the stored choice has always been
// written; it is turned back into '/' only to reach the file system.
std::string RendererSearchPath = "Renderers\\";

const char* const SETTINGS_FILE = "config/system.ini";
const char* const SECTION = "RendererFactory";
const char* const KEY = "UsedRendererDLL";
const char* const CRASH_TEXT =
    "TARNWICK didn't exit properly the last time you ran it. This can be caused by a lot of things, but if it "
    "crashed or you accidently selected an invalid screenmode, you can choose another renderer, which might fix the "
    "problem. Do you wish to do so?";

std::string ToSystemPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Stored paths match whatever their letter case and separators.
bool SamePath(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Both sides are reduced to lower case and '/', so "Renderers\RendererA.so" equals
        // "renderers/renderera.so". The cast to unsigned char is needed because tolower is
        // undefined for negative char values.
        char ca = a[i] == '\\' ? '/' : char(std::tolower((unsigned char)a[i]));
        char cb = b[i] == '\\' ? '/' : char(std::tolower((unsigned char)b[i]));
        if (ca != cb)
            return false;
    }
    return true;
}

bool MatchesModulePattern(const std::string& name)
{
    static const std::string prefix = "Renderer";
    static const std::string suffix = ".so";
    // The length test comes first: it keeps the subtraction from wrapping on short names and stops
    // prefix and suffix from overlapping. "Renderer.so", 11 characters, is the shortest name
    // accepted, and letter case counts here.
    return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The module files in the order the file system lists them.
std::vector<std::string> ListModuleFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(ToSystemPath(folder));
    // The error_code forms keep a missing or unreadable folder from throwing; the loop ends and
    // the names gathered so far, perhaps none, are returned.
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
    {
        std::error_code typeError;
        if (!it->is_directory(typeError) && MatchesModulePattern(it->path().filename().string()))
            names.push_back(it->path().filename().string());
    }
    return names;
}

// Clearing the whole struct along with the handle matters, since the entry points refer to code
// inside the module and CleanUpRenderer tests DeleteInstance before calling it.
void UnloadDll(RendererFactory::RendererDll& dll)
{
    OS::UnloadModule(dll.mModule);
    dll = RendererFactory::RendererDll();
}

bool LoadDll(const std::string& path, const std::string& fileName, RendererFactory::RendererDll& dll)
{
    std::string systemPath = ToSystemPath(path);
    // With an empty search folder the path is a bare file name, which a dynamic loader would look
    // up in its library directories; "./" ties it to the current directory.
    if (systemPath.find('/') == std::string::npos)
        systemPath = "./" + systemPath;
    std::string error;
    void* module = OS::LoadModule(systemPath, error);
    if (!module)
    {
        System::CPrint("Error loading renderer '%s' : %s", path.c_str(), error.c_str());
        return false;
    }
    dll.mModule = module;
    dll.IsAvailable = reinterpret_cast<RendererFactory::IsAvailableFunc>(OS::FindModuleSymbol(module, "IsAvailable"));
    dll.CreateInstance =
        reinterpret_cast<RendererFactory::CreateInstanceFunc>(OS::FindModuleSymbol(module, "CreateInstance"));
    dll.DeleteInstance =
        reinterpret_cast<RendererFactory::DeleteInstanceFunc>(OS::FindModuleSymbol(module, "DeleteInstance"));
    dll.GetNameString =
        reinterpret_cast<RendererFactory::GetNameStringFunc>(OS::FindModuleSymbol(module, "GetNameString"));
    dll.Configure = reinterpret_cast<RendererFactory::ConfigureFunc>(OS::FindModuleSymbol(module, "Configure"));
    // All five entry points are required. IsAvailable is called last, once it is known to exist,
    // and a module that declines is unloaded here, so a false result leaves the caller nothing to
    // release.
    if (!dll.IsAvailable || !dll.CreateInstance || !dll.DeleteInstance || !dll.GetNameString || !dll.Configure ||
        !dll.IsAvailable())
    {
        System::CPrint("Renderer rejected: %s", fileName.c_str());
        UnloadDll(dll);
        return false;
    }
    return true;
}

// A null name becomes an empty string, because callers build a std::string from it or print it
// with %s. The text belongs to the module and must be copied before unloading.
const char* NameOf(const RendererFactory::RendererDll& dll)
{
    const char* name = dll.GetNameString();
    return name ? name : "";
}

// Callback handed to the driver dialog; user is the candidate vector given to ChooseDriver, which
// must outlive the dialog. Positions outside the list are ignored, so having nothing selected does
// no harm.
void ConfigureCandidate(int position, void* user)
{
    std::vector<RendererFactory::RendererDll>& candidates = *static_cast<std::vector<RendererFactory::RendererDll>*>(user);
    if (position >= 0 && position < int(candidates.size()))
        candidates[position].Configure();
}

// The "Select Driver" dialog: every candidate's name in list order, the last one
// selected. Returns the chosen position, or -2 when cancelled.
int DriverSelectionDialog(std::vector<RendererFactory::RendererDll>& candidates)
{
    std::vector<std::string> names;
    for (const RendererFactory::RendererDll& dll : candidates)
        names.push_back(NameOf(dll));
    return OS::DriverDialog::ChooseDriver(names, int(names.size()) - 1, ConfigureCandidate, &candidates);
}

// Remembers the module path for the next start; an empty path makes that start choose afresh. If
// the settings cannot be opened, the choice just goes unsaved.
void StoreChoice(const std::string& path)
{
    IniFile* ini = IniFile::Open(SETTINGS_FILE);
    if (!ini)
        return;
    ini->SetValue(SECTION, KEY, path);
    IniFile::Close(ini);
}
// The module's own settings file: its path with ".ini" for its extension,
// which a start with -reset deletes.
std::string SettingsFileOf(const std::string& modulePath)
{
    std::string file = modulePath;
    std::replace(file.begin(), file.end(), '\\', '/');
    const size_t slash = file.rfind('/');
    const size_t dot = file.rfind('.');
    // Only a dot after the last slash starts an extension. "Renderers\RendererA.so" gives
    // "Renderers/RendererA.ini", while "mods.v2/RendererA" keeps its folder name and gives
    // "mods.v2/RendererA.ini".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        file.erase(dot);
    return file + ".ini";
}

std::string UsedModulePath;

const char* const DISPLAY_SECTION = "Display";

// The display mode kept in the module's settings, when the module still
// offers it; otherwise the window stays as the module opened it.
void ApplyKeptDisplayMode()
{
    if (!gRenderer || UsedModulePath.empty())
        return;
    const std::string file = SettingsFileOf(UsedModulePath);
    IniFile* ini = IniFile::Open(file, false);
    if (!ini)
        return;
    // The defaults of 0 for width and height mark a mode that was never kept, which the test below
    // turns into leaving the window alone.
    const int depth = ini->GetIntValue(DISPLAY_SECTION, "Depth", 1);
    const int width = ini->GetIntValue(DISPLAY_SECTION, "Width", 0);
    const int height = ini->GetIntValue(DISPLAY_SECTION, "Height", 0);
    const int refresh = ini->GetIntValue(DISPLAY_SECTION, "Refresh", 0);
    IniFile::Close(ini);
    if (width <= 0 || height <= 0)
        return;
    bool offered = false;
    int count = 0;
    // A depth other than 0 or 1 asks for no list, so the mode counts as not offered. Entries are
    // width and height pairs: mode 2 sits at indices 4 and 5.
    int* modes = (depth == 0 || depth == 1) ? gRenderer->GetDisplayModes(depth, &count) : nullptr;
    for (int i = 0; modes && i < count; ++i)
        offered = offered || (modes[2 * i] == width && modes[2 * i + 1] == height);
    std::free(modes);
    if (!offered)
    {
        System::CPrint("RendererFactory: the kept display mode %d x %d is not offered by this renderer; the window "
                       "stays as it opened",
                       width, height);
        return;
    }
    int nowDepth = 0, nowWidth = 0, nowHeight = 0, nowRefresh = 0;
    gRenderer->GetDisplayMode(&nowDepth, &nowWidth, &nowHeight, &nowRefresh);
    // Skips a needless mode switch when the module has already opened at the kept size and depth.
    if (nowWidth == width && nowHeight == height && nowDepth == depth)
        return;
    gRenderer->SetDisplayMode(depth, width, height, refresh);
    System::CPrint("RendererFactory: the kept display mode %d x %d", width, height);
}
} // namespace

std::string RendererFactory::GetUsedModuleSettingsFile()
{
    return UsedModulePath.empty() ? std::string() : SettingsFileOf(UsedModulePath);
}

// Writes the four values that ApplyKeptDisplayMode reads at the next start. They go into the
// module's own file, so each renderer remembers its own mode; without a module in use nothing is
// written.
void RendererFactory::KeepDisplayMode(int depth, int width, int height, int refresh)
{
    const std::string file = GetUsedModuleSettingsFile();
    if (file.empty())
        return;
    IniFile* ini = IniFile::Open(file, false);
    if (!ini)
        return;
    ini->SetValue(DISPLAY_SECTION, "Depth", depth);
    ini->SetValue(DISPLAY_SECTION, "Width", width);
    ini->SetValue(DISPLAY_SECTION, "Height", height);
    ini->SetValue(DISPLAY_SECTION, "Refresh", refresh);
    IniFile::Close(ini);
}

// File names are appended directly, so a non-empty path must end with a separator: "Renderers\"
// plus "RendererA.so". An empty path means the current directory.
void RendererFactory::SetSearchPath(const std::string& path)
{
    RendererSearchPath = path;
}

const std::string& RendererFactory::GetSearchPath()
{
    return RendererSearchPath;
}

std::vector<std::string> RendererFactory::GetModulePaths()
{
    std::vector<std::string> paths;
    for (const std::string& file : ListModuleFiles(RendererSearchPath))
        paths.push_back(RendererSearchPath + file);
    return paths;
}

bool RendererFactory::InitializeRenderer(bool exitedProperly)
{
    std::string storedChoice;
    if (IniFile* ini = IniFile::Open(SETTINGS_FILE))
    {
        storedChoice = ini->GetValue(SECTION, KEY, "");
        IniFile::Close(ini);
    }
    // Done before any path is built, so that the choice stored below has backslashes whichever
    // separator SetSearchPath was given.
    std::replace(RendererSearchPath.begin(), RendererSearchPath.end(), '/', '\\');

    // Agreeing drops only the local copy of the choice, which leads to the dialog if several
    // candidates load. The settings keep the old choice until another is stored.
    if (!exitedProperly && OS::DriverDialog::AskYesNo("TARNWICK", CRASH_TEXT))
        storedChoice.clear();

    // A repeated call starts from nothing: the previous renderer and its module go before new ones
    // are loaded, and stay gone even if this attempt fails.
    CleanUpRenderer();

    std::vector<std::string> files = ListModuleFiles(RendererSearchPath);
    if (files.empty())
    {
        System::CPrint("No RenderDLLs found in %s",
                       RendererSearchPath.empty() ? "current directory" : RendererSearchPath.c_str());
        return false;
    }

    std::vector<RendererDll> candidates;
    std::vector<std::string> paths;
    int chosen = -1;
    for (const std::string& file : files)
    {
        std::string path = RendererSearchPath + file;
        RendererDll dll;
        if (!LoadDll(path, file, dll))
            continue;
        candidates.push_back(dll);
        paths.push_back(path);
        System::CPrint("Renderer found: %s", NameOf(dll));
        // candidates and paths grow together, so one index serves both; rejected files take no
        // position. The first match wins.
        if (!storedChoice.empty() && chosen < 0 && SamePath(storedChoice, path))
            chosen = int(candidates.size()) - 1;
    }
    if (candidates.empty())
    {
        System::CPrint("No suitable renders found");
        return false;
    }

    if (chosen < 0)
    {
        // A sole candidate is taken without asking, and it replaces a stored choice that no longer
        // matches anything.
        chosen = candidates.size() == 1 ? 0 : DriverSelectionDialog(candidates);
        if (chosen >= 0)
            StoreChoice(paths[chosen]);
    }
    // The dialog was cancelled. The candidates are all still loaded, so each is released, and the
    // stored choice stays as it was.
    if (chosen < 0)
    {
        for (RendererDll& dll : candidates)
            UnloadDll(dll);
        return false;
    }

    // The copy shares the module handle with its entry in candidates, which is why the loop below
    // must pass over the chosen index; unloading it would pull the code from under the new
    // renderer.
    mUsedRendererDll = candidates[chosen];
    UsedModulePath = paths[chosen];
    gRenderer = mUsedRendererDll.CreateInstance();
    for (int i = 0; i < int(candidates.size()); ++i)
        if (i != chosen)
            UnloadDll(candidates[i]);

    if (!gRenderer)
    {
        System::CPrint("Error creating renderer instance");
        // Forgets the module that failed, so the next start does not pick it again by itself while
        // other candidates exist.
        StoreChoice("");
        UnloadDll(mUsedRendererDll);
        return false;
    }
    // The default states come first, then the kept mode, which needs gRenderer and UsedModulePath
    // to be set.
    Renderer::SetDefaultStates(gRenderer);
    ApplyKeptDisplayMode();
    return true;
}

void RendererFactory::CleanUpRenderer()
{
    // The instance is destroyed by the module that made it, while that module's code is still
    // loaded; swapping this with the unload would call into unmapped memory.
    if (gRenderer && mUsedRendererDll.DeleteInstance)
        mUsedRendererDll.DeleteInstance(gRenderer);
    gRenderer = nullptr;
    UnloadDll(mUsedRendererDll);
    UsedModulePath.clear();
}

// The returned pointer is good only while the module stays loaded, so callers must drop it before
// CleanUpRenderer or another InitializeRenderer.
void* RendererFactory::FindUsedRendererExport(const char* name)
{
    return OS::FindModuleSymbol(mUsedRendererDll.mModule, name);
}

} // namespace VX
