#pragma once

#include <string>

namespace VX
{

// A file the game could not write, said once per run where the player sees
// it (a box; headless, standard error) and on the console each time: a
// player whose settings, profile or saves are not kept must be told, not only
// the log. error is an errno value, 0 when there is none. The console's own
// log, which it has said on standard error already, is neither printed again
// nor echoed there.
void ReportUnwritableFile(const std::string& path, int error, bool saidOnStandardError = false);

// The same for a whole folder the game meant to keep its files in.
void ReportUnwritableFolder(const std::string& problem);

} // namespace VX
