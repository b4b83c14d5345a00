#pragma once

#include <cstddef>
#include <string>

// The one rule for numbers read from outside (maps, map helpers, savegames,
// profiles, network records): a value the game cannot play, not finite or
// beyond what any of our writers produce, is refused, and the refusal names
// the file being read and the field.
class ReadLimits
{
public:
    // A facing or heading, radians either way: no writer of ours stores more
    // than a few turns, and the game's turn-by-turn loops need a bound.
    static constexpr float kAngle = 1000.0f;
    // A world position, units either way: far beyond the largest city.
    static constexpr float kCoordinate = 100000.0f;

    // While one lives, refusals name its file (the innermost one's).
    class Source
    {
    public:
        explicit Source(const std::string& file);
        ~Source();
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;

    private:
        std::string mPrevious;
    };

    // While one lives, a place's x and z must lie on the ground of the map
    // being read, [0, width] and [0, depth] world units give or take the
    // margin, instead of the far limit above: the readers that know the map
    // (its tile map came first) bound by it.
    class Ground
    {
    public:
        Ground(float width, float depth, float margin);
        ~Ground();
        Ground(const Ground&) = delete;
        Ground& operator=(const Ground&) = delete;

    private:
        float mPrevious[3];
    };

    // Finite and no farther from 0 than the limit.
    static bool Within(double value, double limit);
    // True when within; else one console line "<function>: <file>: <field>
    // <value> is out of range" and false.
    static bool Check(const char* function, const std::string& field, double value, double limit);
    // The same for a value that must lie within [low, high]: a setting, a
    // count, an index.
    static bool CheckRange(const char* function, const std::string& field, double value, double low, double high);
    // A place in the world: its x, height and z as coordinates, its rotation
    // as an angle; the first refused is said, as "<field> x" and so on.
    static bool CheckPlace(const char* function, const std::string& field, float x, float height, float z,
                           float rotation);
    // A place's x and z on the ground, margin included, while a Ground
    // lives; else each within the far limit.
    static bool OnGround(double x, double z);
    // The width and depth of the ground while a Ground lives; false when none does.
    static bool GetGround(float& width, float& depth);
    // "<file>: <field> <value> is out of range", the file left out when none is read.
    static std::string Refusal(const std::string& field, double value);
    static const std::string& GetSource();

    // Text from outside as a log line may hold it: at most maxBytes of it
    // (then "..."), every control byte written as \xNN, so that it can
    // neither start lines of its own nor steer a terminal.
    static std::string Printable(const std::string& text, size_t maxBytes = kPrintableBytes);
    static constexpr size_t kPrintableBytes = 512;
};
