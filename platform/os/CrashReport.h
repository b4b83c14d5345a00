#pragma once

#include <string>

namespace OS
{

// A report of a crash, for the player to send along: when the program dies of
// SIGSEGV, SIGABRT, SIGFPE, SIGBUS or SIGILL it writes "crash-report.txt"
// into the folder of its console log (the game folder, or the log folder an
// installed game links console.log to): the heading given here (version,
// build, system), the signal, a backtrace and the last console lines. The
// signal then ends the program as it would have without the report.
//
// The handler runs on a stack of its own and only writes from memory made
// ready here, so it works whatever state the program died in.
void InstallCrashReport(const std::string& heading);

// Keeps a console line for the report (the last 64, each cut at 255 bytes).
void NoteCrashReportLine(const char* line);

// A report left by an earlier run: false when there is none. Otherwise it is
// moved aside to "crash-report.1.txt" (so that it is told once) and true is
// returned with that path.
bool TakeCrashReport(std::string& path);

// The system's name, release and machine ("Linux 6.1.0 x86_64").
std::string SystemDescription();

} // namespace OS
