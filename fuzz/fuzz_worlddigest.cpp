// The world's digests a machine sends the host beside its step contribution
// (message 20), the host's notice that a machine went out of sync (message
// 21), the host's query for the digests of the steps between two compared
// ones (message 22) and a machine's answer (message 23), over arbitrary
// bytes: the first byte picks the reader. Nothing may be read outside the
// bytes given, and whatever a reader accepts must be written again to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/core/session/SessionProtocol.h"
#include "game/sim/DataPacker.h"
#include "game/sim/WorldSections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const uint8_t pick = data[0];
    const char* body = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    if (pick % 4 == 2)
    {
        DataPacker in;
        in.WriteBytes(body, static_cast<int>(length));
        SessionProtocol::StepDigests digests;
        if (!SessionProtocol::ReadStepDigests(in, digests))
            return 0;
        if (in.GetReadPos() > in.GetSize() || digests.sections.empty() ||
            digests.sections.size() > static_cast<size_t>(SessionProtocol::kMaxDigestQuerySteps) ||
            digests.held.size() != digests.sections.size() || digests.first < 0)
            std::abort();
        DataPacker out;
        SessionProtocol::WriteStepDigests(out, digests);
        if (out.GetSize() != static_cast<int>(length) + 1 || std::memcmp(out.GetData() + 1, body, length) != 0)
            std::abort();
        return 0;
    }
    if (pick % 4 == 3)
    {
        int32_t first = 0;
        int count = 0;
        if (!SessionProtocol::ReadDigestQuery(body, static_cast<unsigned int>(length), first, count))
            return 0;
        if (first < 0 || count < 1 || count > SessionProtocol::kMaxDigestQuerySteps)
            std::abort();
        DataPacker out;
        SessionProtocol::WriteDigestQuery(out, first, count);
        if (out.GetSize() != static_cast<int>(length) || std::memcmp(out.GetData(), body, length) != 0)
            std::abort();
        return 0;
    }
    if (pick % 2 == 0)
    {
        DataPacker in;
        in.WriteBytes(body, static_cast<int>(length));
        int32_t step = 0;
        WorldSections sections;
        if (!SessionProtocol::ReadWorldDigest(in, step, sections))
            return 0;
        if (in.GetReadPos() > in.GetSize())
            std::abort();
        // What differs from itself is nothing; from an empty world, named parts.
        if (sections != sections || !sections.Differences(sections).empty())
            std::abort();
        (void)sections.Differences(WorldSections());
        DataPacker out;
        SessionProtocol::WriteWorldDigest(out, step, sections);
        if (out.GetSize() != static_cast<int>(length) + 1 ||
            std::memcmp(out.GetData() + 1, body, length) != 0)
            std::abort();
        return 0;
    }
    int32_t step = 0;
    if (!SessionProtocol::ReadDesyncNotice(body, static_cast<unsigned int>(length), step))
        return 0;
    if (step < 0)
        std::abort();
    DataPacker out;
    SessionProtocol::WriteDesyncNotice(out, step);
    if (out.GetSize() != static_cast<int>(length) || std::memcmp(out.GetData(), body, length) != 0)
        std::abort();
    return 0;
}
