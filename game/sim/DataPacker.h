#pragma once

#include <cstdint>
#include <vector>

// A growable little-endian byte buffer with a read position: the payload of
// every order and of every game message on the wire. Readers never run past the
// bytes written: a read that would returns 0 and sets a failure flag that stays
// set, and the code that decodes a packet drops the whole packet when it sees it.
class DataPacker
{
public:
    DataPacker() = default;

    void WriteByte(uint8_t value);
    void WriteShort(uint16_t value);
    void WriteInt(int32_t value);
    void WriteFloat(float value);
    // Appends raw bytes, e.g. a payload received from the transport.
    void WriteBytes(const void* data, int count);

    uint8_t ReadByte();
    uint16_t ReadShort();
    int32_t ReadInt();
    float ReadFloat();
    // Copies count bytes out; fails (and copies nothing) when fewer are left.
    bool ReadBytes(void* buffer, int count);

    const uint8_t* GetData() const { return mBytes.data(); }
    int GetSize() const { return static_cast<int>(mBytes.size()); }
    int GetBytesLeft() const { return GetSize() - mReadPos; }
    int GetReadPos() const { return mReadPos; }
    // Kept within 0..size. The failure flag is not cleared by moving.
    void SetReadPos(int position);
    bool HasFailed() const { return mFailed; }
    // Back to the first byte for the next reader, with the failure flag
    // cleared: a reader that ran past the end and gave up leaves nothing
    // behind for the one after it.
    void Rewind();
    void Clear();

private:
    bool Take(int count);

    std::vector<uint8_t> mBytes;
    int32_t mReadPos = 0;
    bool mFailed = false;
};
