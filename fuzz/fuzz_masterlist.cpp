// Bytes from anyone on the internet: the datagrams the master list reads.
// The first byte picks the sender among a few ports of two addresses, so a
// run builds up a list across inputs of one process. Whatever comes in, the
// list stays within its limits and never sends more than it was sent.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/online/MasterDatagram.h"
#include "platform/online/MasterList.h"
#include "platform/online/OnlineDatagram.h"

namespace
{

Online::MasterList::Limits Limits()
{
    Online::MasterList::Limits limits;
    limits.maxGames = 6;
    limits.perAddress = 3;
    limits.expireSeconds = 20.0;
    return limits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Online::MasterList list(Limits(), 0x5eed);
    static double now = 0.0;
    if (size < 1)
        return 0;
    Online::Endpoint from;
    from.ip = (data[0] & 0x80) ? 0x7F000001u : 0x0A000001u;
    from.port = static_cast<uint16_t>(26900 + (data[0] & 7));
    now += 1.0;

    // The input as it comes, then, for a heartbeat, the answer its host would give.
    std::vector<Online::MasterList::Outgoing> out;
    list.Receive(from, data + 1, size - 1, now, out);
    size_t sent = 0;
    for (const Online::MasterList::Outgoing& note : out)
    {
        sent += note.bytes.size();
        uint32_t nonce = 0;
        if (Online::OnlineDatagram::DecodeQuery(note.bytes.data(), note.bytes.size(), nonce))
        {
            Online::OnlineDatagram::Answer answer;
            answer.nonce = nonce;
            const Online::OnlineDatagram::Bytes bytes = Online::OnlineDatagram::EncodeAnswer(answer);
            std::vector<Online::MasterList::Outgoing> more;
            list.Receive(from, bytes.data(), bytes.size(), now, more);
        }
    }
    if (sent > size - 1)
        __builtin_trap();
    if (list.Count() > Limits().maxGames || list.CountAt(from.ip) > Limits().perAddress)
        __builtin_trap();
    list.Expire(now);

    Online::MasterDatagram::ListPage page;
    if (Online::MasterDatagram::DecodeList(data + 1, size - 1, page) &&
        (page.entries.size() > Online::MasterDatagram::kMaxPageEntries ||
         size_t(page.first) + page.entries.size() > page.total))
        __builtin_trap();
    return 0;
}
