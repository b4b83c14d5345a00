#pragma once

#include <map>
#include <string>
#include <vector>

namespace VX
{

// The engine's clock (seconds since the timer was created) and its profiler of
// named sections. One exists, created by System::Initialize.
class Timer
{
public:
    static void Initialize();
    static void Deinitialize();

    double GetTime() const;

    void StartProfiler(const char* name);
    void StopProfiler(const char* name);
    // The same on the program's timer, when there is one: code that also runs
    // without the engine (tests, tools) profiles through these.
    static void StartSection(const char* name);
    static void StopSection(const char* name);
    void ReportProfilers();
    // The length in seconds of the section's last closed run; -1 when it was
    // never closed.
    double GetLastSectionTime(const std::string& name) const;
    // The choice is kept in config/system.ini for the next start unless
    // remember is false (a tool that times one run leaves the settings alone).
    void EnableProfiler(bool on, bool remember = true);
    bool IsProfilerEnabled() const { return mProfilerEnabled; }

    // Tests replace the monotonic clock with their own (seconds); null restores it.
    typedef double (*ClockSource)();
    static void SetClockSource(ClockSource source);

protected:
    Timer();
    ~Timer();

private:
    double Now() const;

    std::map<std::string, std::vector<double>> mProfilerSections;
    std::map<std::string, double> mLastSectionTimes;
    double mStartTime;
    bool mProfilerEnabled;
};

extern Timer* gTimer;

} // namespace VX
