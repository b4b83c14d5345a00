/*
 * Answers server queries on one non-blocking UDP socket and keeps the game on a master list
 * through the same socket. Start must come before AnnounceTo, because Start runs Stop, which
 * clears any announcement. AnnounceTo sends nothing itself; traffic waits for Process, which
 * drains the socket within the answer budget and then sends a due heartbeat. A refusal from the
 * master ends the announcement and stays in mRefusal until TakeRefusal collects it.
 */
#include "platform/online/QueryReporter.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Online
{

void QueryReporter::QueryPortRange(uint16_t& first, uint16_t& last)
{
    first = kBasePort;
    const char* text = std::getenv("TARNWICK_QUERY_PORT");
    if (text != nullptr && *text != 0)
    {
        char* end = nullptr;
        // Text left after the digits, as in "27000x", keeps the default. With 101 ports the
        // highest accepted start is 65435, whose range ends at 65535.
        const long value = std::strtol(text, &end, 10);
        // The whole range must lie inside the port numbers.
        if (end != nullptr && *end == 0 && value > 0 && value <= 65535 - (kRangeSize - 1))
            first = static_cast<uint16_t>(value);
    }
    last = static_cast<uint16_t>(first + kRangeSize - 1);
}

QueryReporter::~QueryReporter()
{
    Stop();
}

bool QueryReporter::Start(uint16_t first, uint16_t last, uint64_t instanceId)
{
    Stop();
    // The counter is wider than a port, so a range ending at 65535 still ends the loop instead of
    // wrapping to 0.
    for (uint32_t port = first; port <= last; ++port)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0)
            return false;
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        // Every local address: browsers ask by loop-back and by the network.
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        {
            // Process reads until recvfrom fails, so a blocking socket would hang it once the
            // queue is empty.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            mSocket = fd;
            mPort = static_cast<uint16_t>(port);
            mInstanceId = instanceId;
            return true;
        }
        close(fd);
    }
    return false;
}

void QueryReporter::Stop()
{
    // The withdrawal needs the open socket and mAnnounced, so it goes out before both are reset.
    if (mSocket >= 0 && mAnnounced)
        SendToMaster(MasterDatagram::EncodeHostNote(MasterDatagram::KIND_WITHDRAW, mInstanceId));
    mAnnounced = false;
    mRefusal = 0;
    if (mSocket >= 0)
        close(mSocket);
    mSocket = -1;
    mPort = 0;
}

void QueryReporter::AnnounceTo(const Endpoint& master)
{
    mMaster = master;
    mAnnounced = true;
    mRefusal = 0;
    mNextHeartbeat = std::chrono::steady_clock::now();
}

bool QueryReporter::TakeAnswer(uint32_t ip)
{
    const auto now = std::chrono::steady_clock::now();
    // A window opens with the first query after the last one ran out. If 200 answers are spent 0.3
    // seconds into it, queries are dropped for the remaining 0.7.
    if (now - mBudgetSecond >= std::chrono::seconds(1))
    {
        mBudgetSecond = now;
        mAnswersThisSecond = 0;
        mAnswersByAddress.clear();
    }
    // Checked before the map is touched, so an address turned away here adds no element to it.
    if (mAnswersThisSecond >= kAnswersInAll)
        return false;
    int& answered = mAnswersByAddress[ip];
    if (answered >= kAnswersPerAddress)
        return false;
    ++answered;
    ++mAnswersThisSecond;
    return true;
}

int QueryReporter::TakeRefusal()
{
    const int refusal = mRefusal;
    mRefusal = 0;
    return refusal;
}

void QueryReporter::SendToMaster(const MasterDatagram::Bytes& bytes)
{
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(mMaster.ip);
    to.sin_port = htons(mMaster.port);
    sendto(mSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

int QueryReporter::Process(const KeySource& keys)
{
    if (mSocket < 0)
        return 0;
    int answered = 0;
    // The spare byte lets an oversized datagram show a size above the limit instead of being cut
    // to exactly the limit.
    uint8_t buffer[OnlineDatagram::kMaxDatagram + 1];
    for (;;)
    {
        sockaddr_in from = {};
        socklen_t fromSize = sizeof from;
        const ssize_t size =
            recvfrom(mSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        uint32_t nonce = 0;
        if (!OnlineDatagram::DecodeQuery(buffer, static_cast<size_t>(size), nonce))
        {
            // A refusal counts only from the list this game is announced to.
            int reason = 0;
            if (mAnnounced && ntohl(from.sin_addr.s_addr) == mMaster.ip && ntohs(from.sin_port) == mMaster.port &&
                MasterDatagram::DecodeRefused(buffer, static_cast<size_t>(size), reason))
            {
                // Zero means no refusal to TakeRefusal, so a refusal with reason 0 is kept as -1.
                mRefusal = reason != 0 ? reason : -1;
                mAnnounced = false;
            }
            continue;
        }
        if (!TakeAnswer(ntohl(from.sin_addr.s_addr)))
            continue;
        OnlineDatagram::Answer answer;
        answer.instanceId = mInstanceId;
        answer.nonce = nonce;
        if (keys)
            answer.keys = keys();
        const OnlineDatagram::Bytes bytes = OnlineDatagram::EncodeAnswer(answer);
        if (sendto(mSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), fromSize) >= 0)
            ++answered;
    }
    // Comes after the reading, so a refusal taken in this pass already stops the heartbeat.
    if (mAnnounced && std::chrono::steady_clock::now() >= mNextHeartbeat)
    {
        SendToMaster(MasterDatagram::EncodeHostNote(MasterDatagram::KIND_HEARTBEAT, mInstanceId));
        // Counted from now, not from the missed time: a pass 12 seconds late sends one heartbeat,
        // not several.
        mNextHeartbeat = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHeartbeatMs);
    }
    return answered;
}

} // namespace Online
