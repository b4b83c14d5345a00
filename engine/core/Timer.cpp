/*
 * Measures time against a replaceable clock and collects durations per named section for
 * averaging. Initialize creates the global timer, whose creation is the zero of GetTime, and takes
 * the profiler switch from config/system.ini. StartProfiler pushes a start time that StopProfiler
 * turns into a length, so the two must come in pairs for a name; ReportProfilers prints each
 * section's mean and empties its samples. The static section calls do nothing while no global
 * timer exists.
 */
#include "engine/core/Timer.h"

#include <chrono>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"

namespace VX
{

Timer* gTimer = nullptr;

namespace
{
// Above this many samples a section collapses into its mean, so that a long
// run keeps a bounded amount of memory per section.
const size_t kMaxSamples = 100;

Timer::ClockSource gClockSource = nullptr;

double MonotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Set the source before the timer is created: mStartTime is read from the clock in use then, and
// GetTime would otherwise subtract one clock's reading from another's.
void Timer::SetClockSource(ClockSource source)
{
    gClockSource = source;
}

Timer::Timer() : mStartTime(0.0), mProfilerEnabled(false)
{
    mStartTime = Now();
}

Timer::~Timer() {}

void Timer::Initialize()
{
    gTimer = new Timer();
    IniFile* ini = IniFile::Open("config/system.ini");
    if (ini)
    {
        gTimer->mProfilerEnabled = ini->GetIntValue("Timer", "ProfilerEnabled", 0) != 0;
        IniFile::Close(ini);
    }
}

void Timer::Deinitialize()
{
    delete gTimer;
    gTimer = nullptr;
}

double Timer::Now() const
{
    return gClockSource ? gClockSource() : MonotonicSeconds();
}

double Timer::GetTime() const
{
    return Now() - mStartTime;
}

void Timer::StartProfiler(const char* name)
{
    if (!mProfilerEnabled)
        return;
    double t = Now() - mStartTime;
    mProfilerSections[name].push_back(t);
}

void Timer::StopProfiler(const char* name)
{
    if (!mProfilerEnabled)
        return;
    double t = Now() - mStartTime;
    auto it = mProfilerSections.find(name);
    // Closing a section that was never opened is a caller error; ignore it
    // rather than invent a duration.
    if (it == mProfilerSections.end() || it->second.empty())
        return;
    std::vector<double>& samples = it->second;
    // The last sample holds the start time until now: started at 2.0 and stopped at 2.5, it
    // becomes 0.5.
    samples.back() = t - samples.back();
    // Kept apart from the samples, so that neither the collapse below nor a report loses the last
    // length.
    mLastSectionTimes[it->first] = samples.back();
    // The 101st sample triggers the collapse, and the mean then counts as one sample among those
    // that follow.
    if (samples.size() > kMaxSamples)
    {
        double sum = 0.0;
        for (double s : samples)
            sum += s;
        double mean = sum / double(samples.size());
        samples.assign(1, mean);
    }
}

double Timer::GetLastSectionTime(const std::string& name) const
{
    auto it = mLastSectionTimes.find(name);
    return it == mLastSectionTimes.end() ? -1.0 : it->second;
}

void Timer::StartSection(const char* name)
{
    if (gTimer != nullptr)
        gTimer->StartProfiler(name);
}

void Timer::StopSection(const char* name)
{
    if (gTimer != nullptr)
        gTimer->StopProfiler(name);
}

void Timer::ReportProfilers()
{
    if (!mProfilerEnabled)
        return;
    for (auto& section : mProfilerSections)
    {
        std::vector<double>& samples = section.second;
        // A section emptied by the previous report and not run since has no mean.
        if (samples.empty())
            continue;
        double sum = 0.0;
        for (double s : samples)
            sum += s;
        System::CPrintOpt(RenderColor(255, 255, 255, 255), 0.1f, "%-48s: %f seconds", section.first.c_str(),
                          sum / double(samples.size()));
        samples.clear();
    }
}

void Timer::EnableProfiler(bool on, bool remember)
{
    mProfilerEnabled = on;
    if (!remember)
        return;
    IniFile* ini = IniFile::Open("config/system.ini");
    if (ini)
    {
        ini->SetValue("Timer", "ProfilerEnabled", on ? 1 : 0);
        IniFile::Close(ini);
    }
}

} // namespace VX
