/*
 * Leaves a text report behind when a fatal signal arrives and hands it over at a later start.
 * InstallCrashReport fills fixed global buffers with the path and heading and registers OnCrash,
 * while NoteCrashReportLine keeps recent console lines in a ring. OnCrash reads those globals,
 * writes straight to a file descriptor and raises the signal again. TakeCrashReport works out the
 * folder afresh, so it finds the report as long as console.log still leads to the same place.
 */
#include "platform/os/CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace OS
{
namespace
{
const char* const kReportName = "crash-report.txt";
const char* const kTakenName = "crash-report.1.txt";

const int kLines = 64;
const int kLineBytes = 256;
char gLines[kLines][kLineBytes];
volatile int gNextLine = 0;
volatile int gLineCount = 0;

char gReportPath[PATH_MAX + 32];
char gHeading[1024];
bool gInstalled = false;

void Put(int fd, const char* text)
{
    size_t left = std::strlen(text);
    // write may take only part of the text, so the rest is offered again; an error drops it.
    while (left > 0)
    {
        ssize_t wrote = write(fd, text, left);
        if (wrote <= 0)
            return;
        text += wrote;
        left -= size_t(wrote);
    }
}

// Fills the buffer backwards from its end, without printf, which is not meant for signal handlers:
// 11 puts '1' at index 22, then '1' at 21, and is printed from there.
void PutNumber(int fd, long value)
{
    char digits[24];
    int at = int(sizeof digits) - 1;
    digits[at] = '\0';
    bool negative = value < 0;
    // Negated as unsigned, because the lowest long has no positive counterpart.
    unsigned long v = negative ? 0ul - (unsigned long)value : (unsigned long)value;
    do
    {
        digits[--at] = char('0' + v % 10);
        v /= 10;
    } while (v != 0 && at > 1);
    if (negative)
        digits[--at] = '-';
    Put(fd, digits + at);
}

const char* SignalName(int code)
{
    switch (code)
    {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGABRT:
        return "SIGABRT (aborted)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    default:
        return "unknown signal";
    }
}

const int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};

void OnCrash(int code)
{
    // A second crash while writing goes straight to the default end.
    for (int s : kSignals)
        signal(s, SIG_DFL);
    int fd = open(gReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
    {
        Put(fd, gHeading);
        Put(fd, "Signal: ");
        PutNumber(fd, code);
        Put(fd, " ");
        Put(fd, SignalName(code));
        Put(fd, "\n\nBacktrace:\n");
        void* frames[64];
        int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        Put(fd, "\nThe last console lines:\n");
        const int lines = gLineCount, next = gNextLine;
        for (int i = 0; i < lines; ++i)
        {
            // Oldest line first: after 70 notes the next slot is 6 and the count 64, so i = 0
            // gives (6 - 64 + 0 + 64) % 64 = 6. Adding kLines keeps the index from going negative.
            Put(fd, gLines[(next - lines + i + kLines) % kLines]);
            Put(fd, "\n");
        }
        fsync(fd);
        close(fd);
    }
    // The signal is blocked while its own handler runs, so this one waits until OnCrash returns
    // and then meets the default action set above.
    raise(code);
}

std::string FolderOfConsoleLog()
{
    char resolved[PATH_MAX];
    // The log may be a link into the user's log folder.
    if (realpath("console.log", resolved))
    {
        std::string path(resolved);
        return path.substr(0, path.rfind('/'));
    }
    if (getcwd(resolved, sizeof resolved))
        return resolved;
    return ".";
}
} // namespace

std::string SystemDescription()
{
    struct utsname name;
    if (uname(&name) != 0)
        return "unknown system";
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

void InstallCrashReport(const std::string& heading)
{
    const std::string path = FolderOfConsoleLog() + "/" + kReportName;
    std::snprintf(gReportPath, sizeof gReportPath, "%s", path.c_str());
    std::snprintf(gHeading, sizeof gHeading, "%s\n", heading.c_str());
    // A repeated call renews only the path and heading.
    if (gInstalled)
        return;
    gInstalled = true;
    // The first backtrace loads what it needs; inside the handler it must not.
    void* warm[4];
    backtrace(warm, 4);
    static char alternateStack[64 * 1024];
    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    // SA_ONSTACK lets the handler run even when the normal stack has overflowed.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int code : kSignals)
        sigaction(code, &action, nullptr);
}

void NoteCrashReportLine(const char* line)
{
    if (!line)
        return;
    const int at = gNextLine;
    std::snprintf(gLines[at], kLineBytes, "%s", line);
    gNextLine = (at + 1) % kLines;
    if (gLineCount < kLines)
        gLineCount = gLineCount + 1;
}

bool TakeCrashReport(std::string& path)
{
    const std::string folder = FolderOfConsoleLog();
    const std::string report = folder + "/" + kReportName;
    if (access(report.c_str(), F_OK) != 0)
        return false;
    path = folder + "/" + kTakenName;
    // Replaces a report taken earlier. If the move fails, the file keeps its name and the next
    // call finds it again.
    if (rename(report.c_str(), path.c_str()) != 0)
        path = report;
    return true;
}

} // namespace OS
