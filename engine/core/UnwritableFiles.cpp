/*
 * Turns a failed write into one line of text, prints it to the console unless it was said already,
 * and shows it in an error box; both entry points share the flag that limits the box to one per
 * run.
 */
#include "engine/core/UnwritableFiles.h"

#include <cstring>

#include "engine/core/System.h"
#include "platform/os/Folders.h"
#include "platform/os/MessageBox.h"

namespace VX
{
namespace
{
bool gToldThePlayer = false;

void TellThePlayerOnce(const std::string& what, bool saidOnStandardError)
{
    if (gToldThePlayer)
        return;
    // Set before the box opens, so that a failure reported meanwhile opens no second one.
    gToldThePlayer = true;
    OS::ShowErrorBox("TARNWICK", "TARNWICK " + what +
                                     ".\nSettings, profiles and saved games of this run may not be kept. "
                                     "The console log says more.",
                       !saidOnStandardError);
}
} // namespace

void ReportUnwritableFile(const std::string& path, int error, bool saidOnStandardError)
{
    std::string full = path;
    // A relative path is completed to show the real place: config/system.ini in /game is reported
    // as /game/config/system.ini.
    if (full.empty() || full[0] != '/')
        full = OS::GetCurrentFolder() + "/" + path;
    std::string what = "cannot write " + full;
    if (error != 0)
        what += std::string(" (") + std::strerror(error) + ")";
    if (!saidOnStandardError)
        System::CPrint("%s", what.c_str());
    TellThePlayerOnce(what, saidOnStandardError);
}

void ReportUnwritableFolder(const std::string& problem)
{
    System::CPrint("System::Initialize(): %s", problem.c_str());
    TellThePlayerOnce(problem, false);
}

} // namespace VX
