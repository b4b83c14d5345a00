/*
 * Judges numbers read from outside against fixed or map-derived bounds and words the refusal
 * printed to the console. The file name and the ground in force are per-thread state, set by the
 * scope objects Source and Ground and put back by their destructors, so a nested read restores the
 * outer setting. The printing checks word their line through Refusal, which adds the current
 * source; Within, OnGround and GetGround stay silent.
 */
#include "engine/core/ReadLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/System.h"

namespace
{
// Files are read by one thread at a time each; a loader on another thread
// names its own.
thread_local std::string tSource;
// Width, depth and margin of the map's ground; a width below 0 for none.
thread_local float tGround[3] = {-1.0f, -1.0f, 0.0f};
} // namespace

// The three values are copied out before they are replaced, so scopes nest. They must end in
// reverse order, on the thread that made them, since the state is thread-local.
ReadLimits::Ground::Ground(float width, float depth, float margin)
{
    std::copy(tGround, tGround + 3, mPrevious);
    tGround[0] = width;
    tGround[1] = depth;
    tGround[2] = margin;
}

ReadLimits::Ground::~Ground()
{
    std::copy(mPrevious, mPrevious + 3, tGround);
}

ReadLimits::Source::Source(const std::string& file) : mPrevious(tSource)
{
    tSource = file;
}

ReadLimits::Source::~Source()
{
    tSource = mPrevious;
}

bool ReadLimits::Within(double value, double limit)
{
    return std::isfinite(value) && std::fabs(value) <= limit;
}

bool ReadLimits::Check(const char* function, const std::string& field, double value, double limit)
{
    if (Within(value, limit))
        return true;
    // Passed as an argument, so a percent sign in a file name prints literally.
    VX::System::CPrint("%s: %s", function, Refusal(field, value).c_str());
    return false;
}

bool ReadLimits::CheckRange(const char* function, const std::string& field, double value, double low, double high)
{
    if (std::isfinite(value) && value >= low && value <= high)
        return true;
    VX::System::CPrint("%s: %s", function, Refusal(field, value).c_str());
    return false;
}

bool ReadLimits::CheckPlace(const char* function, const std::string& field, float x, float height, float z,
                            float rotation)
{
    // The && chain stops at the first failure, so one bad place gives one line.
    if (tGround[0] < 0.0f)
        return Check(function, field + " x", x, kCoordinate) &&
               Check(function, field + " height", height, kCoordinate) &&
               Check(function, field + " z", z, kCoordinate) && Check(function, field + " rotation", rotation, kAngle);
    // With a width of 512 and a margin of 8, x passes from -8 to 520, both ends included.
    const float margin = tGround[2];
    return CheckRange(function, field + " x", x, -margin, tGround[0] + margin) &&
           Check(function, field + " height", height, kCoordinate) &&
           CheckRange(function, field + " z", z, -margin, tGround[1] + margin) &&
           Check(function, field + " rotation", rotation, kAngle);
}

bool ReadLimits::OnGround(double x, double z)
{
    if (tGround[0] < 0.0f)
        return Within(x, kCoordinate) && Within(z, kCoordinate);
    const double margin = tGround[2];
    return std::isfinite(x) && std::isfinite(z) && x >= -margin && x <= tGround[0] + margin && z >= -margin &&
           z <= tGround[1] + margin;
}

bool ReadLimits::GetGround(float& width, float& depth)
{
    if (tGround[0] < 0.0f)
        return false;
    width = tGround[0];
    depth = tGround[1];
    return true;
}

std::string ReadLimits::Refusal(const std::string& field, double value)
{
    // Below 1e15 a whole number takes at most 15 digits and a sign, so it fits. 1234567 prints in
    // full, where %g would give 1.23457e+06.
    char number[32];
    // Whole numbers (counts, settings, indices) stand in full; others as short as they go.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(number, sizeof(number), "%.0f", value);
    else
        std::snprintf(number, sizeof(number), "%g", value);
    return (tSource.empty() ? std::string() : tSource + ": ") + field + " " + number + " is out of range";
}

const std::string& ReadLimits::GetSource()
{
    return tSource;
}

// The limit counts input bytes, and a control byte grows to four: 0x1b becomes \x1b. Bytes from
// 0x80 up pass unchanged, which keeps UTF-8 text readable, though the cut may split a character.
std::string ReadLimits::Printable(const std::string& text, size_t maxBytes)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    const size_t n = std::min(text.size(), maxBytes);
    out.reserve(n + 8);
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
        {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        else
            out += static_cast<char>(c);
    }
    if (text.size() > maxBytes)
        out += "...";
    return out;
}
