/*
 * Turns section numbers into names and compares two sets of digests; the report walks every
 * section, where equality stops at the first mismatch.
 */
#include "game/sim/WorldSections.h"

#include "game/sim/DeterministicRandom.h"

const char* WorldSections::Name(int section)
{
    // Indexed by section number, so the order must follow the enum up to FIRST_GENERATOR.
    static const char* const kNames[] = {"characters", "vehicles", "buildings", "families", "objects"};
    if (section >= 0 && section < FIRST_GENERATOR)
        return kNames[section];
    // Generators are numbered from 5, so section 7 reads entry 2 of kSyncGenerators.
    if (section >= FIRST_GENERATOR && section < SCRIPTS)
        return DeterministicRandom::kSyncGenerators[section - FIRST_GENERATOR].mName;
    if (section == SCRIPTS)
        return "scripts";
    if (section == MISSIONS)
        return "missions";
    if (section == SEATS)
        return "seats";
    return "?";
}

bool WorldSections::operator==(const WorldSections& other) const
{
    for (int i = 0; i < kCount; ++i)
    {
        if (mDigests[i] != other.mDigests[i])
            return false;
    }
    return true;
}

std::string WorldSections::Differences(const WorldSections& other) const
{
    // Stays empty when all digests agree.
    std::string names;
    for (int i = 0; i < kCount; ++i)
    {
        if (mDigests[i] == other.mDigests[i])
            continue;
        if (!names.empty())
            names += ", ";
        names += Name(i);
    }
    return names;
}
