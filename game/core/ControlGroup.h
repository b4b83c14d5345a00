#pragma once

#include <set>

// One of the ten control groups: character ids or one vehicle's id, never both.
struct ControlGroup
{
    static constexpr int kCount = 10;

    enum EKind
    {
        CHARACTERS = 0,
        VEHICLE = 1,
    };
    int mKind = CHARACTERS;
    std::set<int> mIds;
};
