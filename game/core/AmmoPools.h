#pragma once

#include <cstdint>

// A family's nine supply counters. Indexes 0 to 2 are three grades of the
// family's ammunition and stand in for one another when taken from; 3 to 8 are
// separate supplies. Counts never go negative through Take.
class AmmoPools
{
public:
    static const int kPoolCount = 9;

    AmmoPools() { Clear(); }

    void Clear();
    // Out-of-range indexes read as 0 and change nothing.
    int Get(int index) const;
    void Add(int index, int amount);
    bool Has(int index, int amount) const;
    bool Take(int index, int amount);

private:
    int32_t mCounts[kPoolCount];
};
