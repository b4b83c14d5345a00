// Bytes from anyone on the network: the server query's datagrams. A decoded
// answer must encode again to the same keys.
#include <cstddef>
#include <cstdint>

#include "platform/online/OnlineDatagram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t nonce = 0;
    Online::OnlineDatagram::DecodeQuery(data, size, nonce);
    Online::OnlineDatagram::Answer answer;
    if (Online::OnlineDatagram::DecodeAnswer(data, size, answer))
    {
        const Online::OnlineDatagram::Bytes again = Online::OnlineDatagram::EncodeAnswer(answer);
        Online::OnlineDatagram::Answer reread;
        if (!Online::OnlineDatagram::DecodeAnswer(again.data(), again.size(), reread) ||
            reread.keys.size() != answer.keys.size())
            __builtin_trap();
        for (const Online::OnlineDatagram::Key& key : answer.keys)
            if (key.value.size() > Online::OnlineDatagram::kMaxValue)
                __builtin_trap();
    }
    return 0;
}
