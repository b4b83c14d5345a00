// The host's ranking as a client reads it from the lobby data: every count and
// length is held against the bytes, and a list read back encodes to bytes that
// read back as the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/core/ProfileStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    const HallOfFameResults results = ProfileStore::DecodeHallOfFame(reinterpret_cast<const char*>(data), size);
    if (results.empty())
        return 0;
    const std::string bytes = ProfileStore::EncodeHallOfFame(results);
    const HallOfFameResults again = ProfileStore::DecodeHallOfFame(bytes.data(), bytes.size());
    if (again.size() != results.size())
        std::abort();
    for (size_t c = 0; c < results.size(); ++c)
    {
        if (again[c].category != results[c].category || again[c].rows.size() != results[c].rows.size())
            std::abort();
        for (size_t r = 0; r < results[c].rows.size(); ++r)
        {
            const HallOfFameRow& a = results[c].rows[r];
            const HallOfFameRow& b = again[c].rows[r];
            if (a.name != b.name || a.rank != b.rank || a.value != b.value || a.uniqueId != b.uniqueId ||
                a.gamesPlayed != b.gamesPlayed || a.date != b.date)
                std::abort();
        }
    }
    return 0;
}
