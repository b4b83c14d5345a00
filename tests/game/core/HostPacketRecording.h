#pragma once
// The host's step packets of a world stepped in a test, kept as the game's
// recording keeps them (a length, the step id, the bytes), and played back
// in a later game in place of the packets the test would make.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/sim/DataPacker.h"
#include "game/core/session/SessionProtocol.h"

namespace WorldTestSupport
{
class HostPacketRecording
{
public:
    void StartRecording(const std::string& file) { mRecording.open(file, std::ios::binary | std::ios::trunc); }
    void StopRecording() { mRecording.close(); }
    bool IsRecording() const { return mRecording.is_open(); }

    void StartPlayback(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        mPlaybackBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        mPlaybackAt = 0;
        mPlayedBack = 0;
        mPlayback = true;
    }
    void StopPlayback() { mPlayback = false; }
    bool IsPlayback() const { return mPlayback; }
    int GetPlayedBack() const { return mPlayedBack; }

    void Record(const DataPacker& packet)
    {
        const uint32_t length = static_cast<uint32_t>(packet.GetSize()) + 1;
        for (int i = 0; i < 4; ++i)
            mRecording.put(static_cast<char>((length >> (8 * i)) & 0xFF));
        mRecording.put(static_cast<char>(SessionProtocol::MSG_STEP));
        mRecording.write(reinterpret_cast<const char*>(packet.GetData()), packet.GetSize());
    }

    // The recording's next packet; an empty one past its end.
    DataPacker NextRecorded()
    {
        DataPacker packet;
        if (mPlaybackAt + 5 > mPlaybackBytes.size())
            return packet;
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= static_cast<uint32_t>(static_cast<uint8_t>(mPlaybackBytes[mPlaybackAt + size_t(i)])) << (8 * i);
        mPlaybackAt += 4;
        if (length < 1 || mPlaybackAt + length > mPlaybackBytes.size())
        {
            mPlaybackAt = mPlaybackBytes.size();
            return packet;
        }
        packet.WriteBytes(&mPlaybackBytes[mPlaybackAt + 1], static_cast<int>(length - 1));
        mPlaybackAt += length;
        ++mPlayedBack;
        return packet;
    }

    // The packet the step gets: the recording's next in a playback, else
    // the one made, recorded while a recording runs.
    DataPacker Take(DataPacker made)
    {
        if (mPlayback)
            return NextRecorded();
        if (mRecording.is_open())
            Record(made);
        return made;
    }

private:
    std::ofstream mRecording;
    std::vector<char> mPlaybackBytes;
    size_t mPlaybackAt = 0;
    int mPlayedBack = 0;
    bool mPlayback = false;
};
} // namespace WorldTestSupport
