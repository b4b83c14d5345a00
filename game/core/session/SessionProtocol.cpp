/*
 * Turns the session's messages into bytes and back, and refuses incoming bytes that do not fit
 * their layout. Each writer fixes the field order that its reader repeats, so the two must change
 * together. Readers that take a DataPacker start behind the message id, which the caller has
 * already consumed; readers that take a raw pointer and size expect the whole message, id
 * included. Orders travel as MessageRecords: RecordOf or a step reader produces them,
 * RecordInRange judges their family and kind, and MakeMessage turns them back into messages. The
 * only state used from outside is the loaded map's ini file, which bounds the start positions.
 */
#include "game/core/session/SessionProtocol.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/IniFile.h"
#include "engine/core/ReadLimits.h"
#include "engine/core/System.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/core/MapIniFile.h"
#include "game/sim/Message.h"
#include "game/sim/TypeNames.h"

namespace SessionProtocol
{
namespace
{
// A nick longer than this is no nick a player typed.
const int kMaxNickBytes = 4096;

void WriteFlag(DataPacker& out, bool flag)
{
    out.WriteByte(flag ? 1 : 0);
}

// Keeps the low eight bits, so -1 travels as 255 and ReadInt8 turns it back into -1. Values
// outside -128 to 127 would come back changed.
void WriteInt8(DataPacker& out, int value)
{
    out.WriteByte(static_cast<uint8_t>(static_cast<int8_t>(value)));
}

int ReadInt8(DataPacker& in)
{
    return static_cast<int8_t>(in.ReadByte());
}

// A message without a command counts as an empty payload, so callers can ask for the size before
// they look at mCommand.
int PayloadSize(const Message& message)
{
    return message.mCommand != nullptr ? message.mCommand->mPayload.GetSize() : 0;
}

bool ReadSlot(DataPacker& in, LobbySlot& slot)
{
    int32_t length = in.ReadInt();
    // The length counts the terminating zero, so an empty nick still has length 1 and 0 is
    // refused. The limits are checked before the buffer is allocated, so a huge length in the
    // packet costs no memory.
    if (in.HasFailed() || length < 1 || length > kMaxNickBytes || length > in.GetBytesLeft())
        return false;
    std::vector<char> nick(static_cast<size_t>(length));
    if (!in.ReadBytes(nick.data(), length))
        return false;
    // TextOf cuts the nick at its first zero byte, which also drops the terminator that was sent
    // along.
    slot.nick = TextOf(nick.data(), static_cast<unsigned int>(length));
    slot.open = in.ReadByte() > 0;
    slot.closedOrComputer = in.ReadByte() > 0;
    slot.startPosition = in.ReadInt();
    slot.hasMap = ReadInt8(in);
    slot.bossType = ReadInt8(in);
    slot.team = ReadInt8(in);
    slot.setup = in.ReadByte() > 0;
    slot.accepted = in.ReadByte() > 0;
    slot.computerLevel = ReadInt8(in);
    slot.networkPlayerId = static_cast<uint32_t>(in.ReadInt());
    // The fixed fields above are read without a check after each one; a packet that ended among
    // them is noticed here.
    return !in.HasFailed();
}
} // namespace

// Tells whether the message fits the record layout: the payload length has one byte there and the
// target id a signed 16-bit field, hence the lower bound of -32768.
bool CanTravel(const Message& message)
{
    int size = PayloadSize(message);
    return size >= kMinPayload && size <= kMaxPayload && message.mTargetId >= -32768 &&
           message.mTargetId <= kMaxTargetId;
}

int SizeFigureOf(const Message& message)
{
    return PayloadSize(message) + kRecordOverhead;
}

// Writes nothing at all when the message cannot travel, so a refusal leaves no half record in the
// packet.
bool WriteMessageRecord(DataPacker& out, const Message& message)
{
    if (!CanTravel(message))
        return false;
    // Reading mCommand without a null test relies on CanTravel: a message without a command has
    // size 0 and is refused there as long as kMinPayload is above zero.
    const DataPacker& payload = message.mCommand->mPayload;
    WriteInt8(out, message.mFamily);
    WriteInt8(out, message.mKind);
    out.WriteShort(static_cast<uint16_t>(static_cast<int16_t>(message.mTargetId)));
    out.WriteByte(static_cast<uint8_t>(payload.GetSize()));
    out.WriteBytes(payload.GetData(), payload.GetSize());
    return true;
}

// Appends to the list without clearing it, and on failure leaves the records read so far in it.
// Callers that reuse a list must empty it first and must not use it after a false return.
bool ReadMessageRecords(DataPacker& in, int count, std::vector<MessageRecord>& records)
{
    if (count < 0)
        return false;
    for (int i = 0; i < count; ++i)
    {
        // Checked on each round, so a count larger than the data ends the loop early: a count of
        // 500 with two records behind it fails at the third.
        if (in.GetBytesLeft() < kRecordHeaderBytes)
            return false;
        MessageRecord record;
        record.family = ReadInt8(in);
        record.kind = ReadInt8(in);
        record.targetId = static_cast<int16_t>(in.ReadShort());
        int length = in.ReadByte();
        if (in.HasFailed() || length < kMinPayload || length > in.GetBytesLeft())
            return false;
        record.payload.resize(static_cast<size_t>(length));
        if (!in.ReadBytes(record.payload.data(), length))
            return false;
        records.push_back(std::move(record));
    }
    return true;
}

// Allocates both the message and its command and hands the message to the caller. The payload is
// copied, so the record may be discarded afterwards.
Message* MakeMessage(const MessageRecord& record)
{
    Command* command = new Command();
    command->mPayload.WriteBytes(record.payload.data(), static_cast<int>(record.payload.size()));
    return new Message(record.kind, record.targetId, record.family, command);
}

// Takes a copy without checking whether the message can travel; a message without a command gives
// a record with an empty payload.
MessageRecord RecordOf(const Message& message)
{
    MessageRecord record;
    record.family = message.mFamily;
    record.kind = message.mKind;
    record.targetId = message.mTargetId;
    if (message.mCommand != nullptr)
    {
        const DataPacker& payload = message.mCommand->mPayload;
        record.payload.assign(payload.GetData(), payload.GetData() + payload.GetSize());
    }
    return record;
}

// Expects records that already fit the layout, with a payload length within one byte and a target
// id within 16 bits. None is left out here, since the count written is the size of the list.
void WriteClientStep(DataPacker& out, const ClientStep& step)
{
    out.WriteByte(MSG_STEP);
    out.WriteInt(step.step);
    out.WriteShort(static_cast<uint16_t>(static_cast<int16_t>(step.lag)));
    for (int32_t value : step.sync)
        out.WriteInt(value);
    // Two records with payloads of 10 and 20 bytes give 30 plus twice kRecordOverhead, and then 2
    // more. ReadClientStep uses the figure only to tell zero from non-zero: zero means that
    // neither a count nor records follow.
    int figure = 0;
    for (const MessageRecord& record : step.records)
        figure += static_cast<int>(record.payload.size()) + kRecordOverhead;
    if (figure != 0)
        figure += 2;
    out.WriteShort(static_cast<uint16_t>(figure));
    if (figure == 0)
        return;
    out.WriteShort(static_cast<uint16_t>(step.records.size()));
    for (const MessageRecord& record : step.records)
    {
        WriteInt8(out, record.family);
        WriteInt8(out, record.kind);
        out.WriteShort(static_cast<uint16_t>(static_cast<int16_t>(record.targetId)));
        out.WriteByte(static_cast<uint8_t>(record.payload.size()));
        out.WriteBytes(record.payload.data(), static_cast<int>(record.payload.size()));
    }
}

// On a false return the step may be partly filled, with some records already in it, so the caller
// must drop it.
bool ReadClientStep(DataPacker& in, ClientStep& step)
{
    step.step = in.ReadInt();
    step.lag = static_cast<int16_t>(in.ReadShort());
    for (int32_t& value : step.sync)
        value = in.ReadInt();
    int figure = in.ReadShort();
    if (in.HasFailed())
        return false;
    step.records.clear();
    if (figure == 0)
        return true;
    // Read as signed, so a count of 32768 or more turns negative and is refused.
    int count = static_cast<int16_t>(in.ReadShort());
    if (in.HasFailed() || count < 0)
        return false;
    return ReadMessageRecords(in, count, step.records);
}

void WriteHostStep(DataPacker& out, int32_t step, int delay, int ahead, const std::list<Message*>& messages)
{
    out.WriteByte(MSG_STEP);
    out.WriteInt(step);
    out.WriteShort(static_cast<uint16_t>(delay));
    out.WriteShort(static_cast<uint16_t>(static_cast<int16_t>(ahead)));
    int figure = 0;
    int count = 0;
    // The count stands before the records, so the messages that can travel are counted in a first
    // pass. WriteMessageRecord applies the same test in the second pass, which keeps count and
    // records equal: with one of three messages unfit, the count is 2 and two records follow.
    for (const Message* message : messages)
    {
        if (!CanTravel(*message))
            continue;
        figure += SizeFigureOf(*message);
        ++count;
    }
    if (figure != 0)
        figure += 4;
    out.WriteShort(static_cast<uint16_t>(figure));
    if (figure == 0)
        return;
    out.WriteShort(static_cast<uint16_t>(count));
    for (const Message* message : messages)
        WriteMessageRecord(out, *message);
}

bool ReadHostStep(DataPacker& in, HostStep& step)
{
    // Cleared before anything can fail, so a refused step never leaves the records of an earlier
    // one behind.
    step.records.clear();
    step.step = in.ReadInt();
    if (in.HasFailed())
        return false;
    // Taken as signed, so that 65535 becomes -1 and falls below the range checked further down.
    step.delay = static_cast<int16_t>(in.ReadShort());
    step.ahead = static_cast<int16_t>(in.ReadShort());
    int figure = in.ReadShort();
    if (in.HasFailed())
        return false;
    // A delay no host adapts to would hold every order back for minutes, or
    // ask for steps not yet sent.
    if (!ReadLimits::CheckRange("SessionProtocol::ReadHostStep()", "command delay", step.delay, 0, kMaxCommandDelay))
        return false;
    if (figure == 0)
        return true;
    int count = static_cast<int16_t>(in.ReadShort());
    if (in.HasFailed() || count < 0 || !ReadMessageRecords(in, count, step.records))
    {
        step.records.clear();
        return false;
    }
    return true;
}

void WriteLobbyData(DataPacker& out, const LobbyData& lobby)
{
    out.WriteByte(MSG_LOBBY);
    out.WriteInt(lobby.seed);
    for (const LobbySlot& slot : lobby.slots)
    {
        // The terminator is counted and sent: the nick "Ann" travels as length 4 and four bytes,
        // as ReadSlot expects.
        out.WriteInt(static_cast<int32_t>(slot.nick.size() + 1));
        out.WriteBytes(slot.nick.c_str(), static_cast<int>(slot.nick.size() + 1));
        WriteFlag(out, slot.open);
        WriteFlag(out, slot.closedOrComputer);
        out.WriteInt(slot.startPosition);
        WriteInt8(out, slot.hasMap);
        WriteInt8(out, slot.bossType);
        WriteInt8(out, slot.team);
        WriteFlag(out, slot.setup);
        WriteFlag(out, slot.accepted);
        WriteInt8(out, slot.computerLevel);
        out.WriteInt(static_cast<int32_t>(slot.networkPlayerId));
    }
    out.WriteInt(static_cast<int32_t>(lobby.statistics.size()));
    out.WriteBytes(lobby.statistics.data(), static_cast<int>(lobby.statistics.size()));
}

bool ReadLobbyData(DataPacker& in, LobbyData& lobby)
{
    // Everything is read into a local copy and assigned only once all slots have passed, so a
    // refused packet leaves the caller's lobby as it was.
    LobbyData read;
    read.seed = in.ReadInt();
    if (in.HasFailed())
        return false;
    for (LobbySlot& slot : read.slots)
    {
        if (!ReadSlot(in, slot))
            return false;
    }
    int32_t length = in.ReadInt();
    if (in.HasFailed() || length < 0 || length > in.GetBytesLeft())
        return false;
    read.statistics.resize(static_cast<size_t>(length));
    // The length is tested first because an empty container has no first element to take the
    // address of.
    if (length > 0 && !in.ReadBytes(&read.statistics[0], length))
        return false;
    // The start positions are checked against the map loaded at this moment, so the same packet
    // can pass or fail depending on gMapIniFile.
    for (int k = 0; k < kNumSlots; ++k)
    {
        if (!SlotInRange(k, read.slots[k]))
            return false;
    }
    lobby = read;
    return true;
}

// The index serves only to name the order in the refusal. Payload and target id are not judged
// here.
bool RecordInRange(int i, const MessageRecord& record)
{
    const char* const function = "Server::RecieveServerMessage()";
    const std::string field = "order " + std::to_string(i) + " ";
    if (!ReadLimits::CheckRange(function, field + "family", record.family, 0, kNumSlots - 1) ||
        !ReadLimits::CheckRange(function, field + "kind", record.kind, Message::KIND_CHARACTER, Message::KIND_SCRIPT))
        return false;
    // The kinds leave one number out.
    if (record.kind == Message::KIND_BUILDING + 1)
    {
        // The number left out lies inside the range that CheckRange has just accepted, so it needs
        // its own test and its own line on the console.
        VX::System::CPrint("%s: %s", function, ReadLimits::Refusal(field + "kind", record.kind).c_str());
        return false;
    }
    return true;
}

bool SlotInRange(int k, const LobbySlot& slot)
{
    // The fields a world is set up from: a value no lobby of ours sends
    // would start a family on no start position, under no character or in
    // a team of its own beyond the slots.
    const char* const function = "SessionProtocol::ReadLobbyData()";
    const std::string field = "slot " + std::to_string(k) + " ";
    // -1 is let through beside the types IsHeroBossType accepts; everything else is refused.
    if (slot.bossType != -1 && !IsHeroBossType(slot.bossType))
    {
        VX::System::CPrint("%s: %s", function, ReadLimits::Refusal(field + "boss type", slot.bossType).c_str());
        return false;
    }
    return ReadLimits::CheckRange(function, field + "start position", slot.startPosition, 0, NumPlayersOfMap()) &&
           ReadLimits::CheckRange(function, field + "has-map answer", slot.hasMap, -1, 1) &&
           ReadLimits::CheckRange(function, field + "team", slot.team, -1, kNumSlots - 1) &&
           ReadLimits::CheckRange(function, field + "computer level", slot.computerLevel, 0, kMaxComputerLevel);
}

// The result always lies between 2 and kNumSlots: a map that names 1 player counts as 2, and one
// that names more than kNumSlots is cut to that. Without a loaded map the bound is the widest one,
// kNumSlots.
int NumPlayersOfMap()
{
    if (gMapIniFile == nullptr)
        return kNumSlots;
    const int n = gMapIniFile->GetIntValue("Logic", "NumPlayers", 2);
    return std::min(std::max(n, 2), kNumSlots);
}

bool IsHeroBossType(int type)
{
    return type == 5 || type == 8 || type == 9 || type == 10;
}

void WriteJoinRequest(DataPacker& out, const std::string& password)
{
    out.WriteByte(MSG_JOIN);
    out.WriteByte(kVersionMajor);
    out.WriteByte(kVersionMinor);
    out.WriteBytes(password.c_str(), static_cast<int>(password.size() + 1));
}

// The version is compared first, so a joiner with another version is told so even if its password
// is wrong too. A request of exactly three bytes carries an empty password and passes only if the
// host's is empty.
EJoinResult CheckJoinRequest(const char* data, unsigned int size, const std::string& password)
{
    if (data == nullptr || size < 3 || static_cast<uint8_t>(data[1]) != kVersionMajor ||
        static_cast<uint8_t>(data[2]) != kVersionMinor)
        return JOIN_WRONG_VERSION;
    if (TextOf(data + 3, size - 3) != password)
        return JOIN_WRONG_PASSWORD;
    return JOIN_OK;
}

// The id is written as a full int here, not as a single byte, which makes the request three ints,
// or the 12 bytes its reader asks for.
void WriteStartPositionRequest(DataPacker& out, int32_t slot, int32_t position)
{
    out.WriteInt(MSG_START_POSITION);
    out.WriteInt(slot);
    out.WriteInt(position);
}

// Only the first 12 bytes are used and anything behind them is ignored. The id is skipped without
// a comparison, and the ranges of slot and position are left to the caller.
bool ReadStartPositionRequest(const char* data, unsigned int size, int32_t& slot, int32_t& position)
{
    if (data == nullptr || size < 12)
        return false;
    DataPacker in;
    in.WriteBytes(data, 12);
    in.ReadInt();
    slot = in.ReadInt();
    position = in.ReadInt();
    return !in.HasFailed();
}

void WriteStartPositions(DataPacker& out, const int32_t positions[kNumSlots])
{
    out.WriteInt(MSG_START_POSITION);
    for (int k = 0; k < kNumSlots; ++k)
        out.WriteInt(positions[k]);
}

// The array is filled before the values are checked, so its contents count only when the result is
// true.
bool ReadStartPositions(const char* data, unsigned int size, int32_t positions[kNumSlots])
{
    if (data == nullptr || size < 4 + 4 * kNumSlots)
        return false;
    DataPacker in;
    in.WriteBytes(data, 4 + 4 * kNumSlots);
    in.ReadInt();
    for (int k = 0; k < kNumSlots; ++k)
        positions[k] = in.ReadInt();
    if (in.HasFailed())
        return false;
    // As the lobby data: a start position of the chosen map, or none.
    for (int k = 0; k < kNumSlots; ++k)
    {
        if (!ReadLimits::CheckRange("SessionProtocol::ReadStartPositions()", "slot " + std::to_string(k) +
                                    " start position", positions[k], 0, NumPlayersOfMap()))
            return false;
    }
    return true;
}

void WriteWorldDigest(DataPacker& out, int32_t step, const WorldSections& sections)
{
    out.WriteByte(MSG_WORLD_DIGEST);
    out.WriteInt(step);
    // The number of sections goes along so that a reader built with another number refuses the
    // digest instead of pairing up the wrong sections.
    out.WriteByte(static_cast<uint8_t>(WorldSections::kCount));
    for (uint32_t digest : sections.mDigests)
        out.WriteInt(static_cast<int32_t>(digest));
}

bool ReadWorldDigest(DataPacker& in, int32_t& step, WorldSections& sections)
{
    // The size must match exactly, neither shorter nor longer: step, section count and one int for
    // each section.
    if (in.GetBytesLeft() != 4 + 1 + 4 * WorldSections::kCount)
        return false;
    step = in.ReadInt();
    if (in.ReadByte() != WorldSections::kCount)
        return false;
    for (uint32_t& digest : sections.mDigests)
        digest = static_cast<uint32_t>(in.ReadInt());
    return !in.HasFailed();
}

void WriteDigestQuery(DataPacker& out, int32_t first, int count)
{
    out.WriteByte(MSG_DIGEST_QUERY);
    out.WriteInt(first);
    out.WriteByte(static_cast<uint8_t>(count));
}

bool ReadDigestQuery(const char* data, unsigned int size, int32_t& first, int& count)
{
    if (data == nullptr || size != 6 || static_cast<uint8_t>(data[0]) != MSG_DIGEST_QUERY)
        return false;
    DataPacker in;
    in.WriteBytes(data + 1, 5);
    first = in.ReadInt();
    count = in.ReadByte();
    // The last condition keeps first + count within an int32: with a count of 1, a first step of
    // 2147483647 exceeds the limit of 2147483646 and is refused.
    return !in.HasFailed() && first >= 0 && count >= 1 && count <= kMaxDigestQuerySteps &&
           first <= INT32_MAX - count;
}

void WriteStepDigests(DataPacker& out, const StepDigests& digests)
{
    out.WriteByte(MSG_STEP_DIGESTS);
    out.WriteInt(digests.first);
    out.WriteByte(static_cast<uint8_t>(digests.sections.size()));
    out.WriteByte(static_cast<uint8_t>(WorldSections::kCount));
    for (size_t i = 0; i < digests.sections.size(); ++i)
    {
        // A step without an entry in held is sent as not held. Its digests are still written,
        // which gives every step the same size and lets the reader check the total length
        // beforehand.
        out.WriteByte(i < digests.held.size() && digests.held[i] ? 1 : 0);
        for (uint32_t digest : digests.sections[i].mDigests)
            out.WriteInt(static_cast<int32_t>(digest));
    }
}

bool ReadStepDigests(DataPacker& in, StepDigests& digests)
{
    if (in.GetBytesLeft() < 4 + 1 + 1)
        return false;
    digests.first = in.ReadInt();
    const int count = in.ReadByte();
    // The count is bounded before it is used to work out the expected size and to size the lists.
    if (count < 1 || count > kMaxDigestQuerySteps || digests.first < 0 || digests.first > INT32_MAX - count)
        return false;
    if (in.ReadByte() != WorldSections::kCount || in.GetBytesLeft() != count * (1 + 4 * WorldSections::kCount))
        return false;
    digests.held.assign(static_cast<size_t>(count), false);
    digests.sections.assign(static_cast<size_t>(count), WorldSections());
    for (int i = 0; i < count; ++i)
    {
        // Only 0 and 1 are accepted, unlike the lobby flags, where any non-zero byte means true.
        const int held = in.ReadByte();
        if (held != 0 && held != 1)
            return false;
        digests.held[static_cast<size_t>(i)] = held == 1;
        for (uint32_t& digest : digests.sections[static_cast<size_t>(i)].mDigests)
            digest = static_cast<uint32_t>(in.ReadInt());
    }
    return !in.HasFailed();
}

void WriteDesyncNotice(DataPacker& out, int32_t step)
{
    out.WriteByte(MSG_DESYNC);
    out.WriteInt(step);
}

bool ReadDesyncNotice(const char* data, unsigned int size, int32_t& step)
{
    // Five bytes are the id and the step; a negative step is refused below.
    if (data == nullptr || size != 5 || static_cast<uint8_t>(data[0]) != MSG_DESYNC)
        return false;
    DataPacker in;
    in.WriteBytes(data + 1, 4);
    step = in.ReadInt();
    return !in.HasFailed() && step >= 0;
}

std::vector<char> ShortMessage(uint8_t id)
{
    return std::vector<char>(1, static_cast<char>(id));
}

std::vector<char> ShortMessage(uint8_t id, uint8_t value)
{
    std::vector<char> bytes;
    bytes.push_back(static_cast<char>(id));
    bytes.push_back(static_cast<char>(value));
    return bytes;
}

std::string TextOf(const char* data, unsigned int size)
{
    if (data == nullptr)
        return std::string();
    // strnlen stops at the first zero byte or at size, so text that arrives without a terminator
    // is never read past its end.
    return std::string(data, strnlen(data, size));
}
} // namespace SessionProtocol
