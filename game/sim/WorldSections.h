#pragma once

#include <cstdint>
#include <string>

// The world of one step cut into the parts a person looks at when two
// machines part: a digest for each, compared by the host as every machine's
// step goes out, so that a report can say which part of the world differs.
struct WorldSections
{
    enum Section
    {
        CHARACTERS,
        VEHICLES,
        BUILDINGS,
        FAMILIES,
        // The objects that fly, burst and lie about: projectiles, bombs, items.
        OBJECTS,
        // The six synchronised generators, in the order of the step packet.
        FIRST_GENERATOR,
        SCRIPTS = FIRST_GENERATOR + 6,
        MISSIONS,
        // The players' seats: a person's or a computer's, its level, its team.
        SEATS,
        kCount
    };

    // Every this many steps the world is taken, field by field, and its
    // digests go to the host: taking a city of 2,000 people costs under a
    // tenth of a calm step, one step in sixteen well under 1 % of it. The
    // steps between note their digests alone, from one line of memory a
    // character, 6 to 8 ns a character (bench_crowd measures both), so
    // that when two taken steps differ the host asks for those of the steps
    // between and names the first at which the worlds parted.
    static constexpr int kInterval = 16;
    static bool IsTakenStep(int step) { return step >= 0 && step % kInterval == 0; }
    // The first step taken at or after the step.
    static int TakenStepFrom(int step) { return step <= 0 ? 0 : (step + kInterval - 1) / kInterval * kInterval; }

    uint32_t mDigests[kCount] = {};

    // "characters", "vehicles", ..., the generator's name, "scripts", "missions", "seats".
    static const char* Name(int section);
    bool operator==(const WorldSections& other) const;
    bool operator!=(const WorldSections& other) const { return !(*this == other); }
    // The names of the sections that differ, separated by ", ".
    std::string Differences(const WorldSections& other) const;
};
