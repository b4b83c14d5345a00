#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "game/sim/WorldSections.h"

class DataPacker;
class Message;

// The byte layouts of the game messages that travel inside the transport's
// game-data records, and their checked readers. Every reader treats its bytes
// as a peer's: each length and count is held against the bytes that are left.
namespace SessionProtocol
{
enum EMessageId
{
    MSG_STEP = 0,
    MSG_STOP = 2,
    MSG_FILE = 4,
    MSG_NOTHING = 5,
    MSG_LOBBY = 6,
    MSG_START_POSITION = 8,
    MSG_BOSS = 11,
    MSG_TEAM = 12,
    MSG_READY = 13,
    MSG_PROFILE = 14,
    MSG_MAP = 15,
    MSG_HAS_MAP = 16,
    MSG_JOIN = 18,
    // C to H, beside every step contribution: int32 step, uint8 count, then
    // count uint32 digests, one per section of the world (WorldSections).
    MSG_WORLD_DIGEST = 20,
    // H to all, sync: int32 step. A machine went out of sync at that step:
    // every machine writes its world of that step out.
    MSG_DESYNC = 21,
    // H to C: int32 first step, uint8 count (1 to kMaxDigestQuerySteps). The
    // world digests of two compared steps differ: the host asks for those of
    // the steps between.
    MSG_DIGEST_QUERY = 22,
    // C to H, the answer: int32 first step, uint8 count, uint8 sections, then
    // for each step uint8 held (0 or 1) and sections uint32 digests.
    MSG_STEP_DIGESTS = 23,
    // H to all: the nick of a player who has just joined, with its 0 byte;
    // every machine says so on its screen.
    MSG_JOINED = 24
};

// The most steps one digest query asks for: those between two compared
// steps, and as many again should a compare's digests have been lost.
const int kMaxDigestQuerySteps = 2 * WorldSections::kInterval;

const int kNumSlots = 8;
const int kNumSyncValues = 6;
// The size figure counts 13 per record, more than the record's 5 bytes of
// header: peers rely on the figure only being 0 or not.
const int kRecordOverhead = 13;
const int kRecordHeaderBytes = 5;
const int kMinPayload = 1;
const int kMaxPayload = 255;
const int kMaxTargetId = 32767;
// The size figure is 16 bits wide; a figure that wrapped to 0 would tell the
// receivers that the step holds no orders.
const int kMaxSizeFigure = 65535;
const int kClientStepHeaderBytes = 33;
const int kHostStepHeaderBytes = 11;
// The largest host step packet whose size figure fits: one record carrying
// all the payload the figure allows (each further record costs 8 bytes more
// of figure than of packet).
const int kMaxHostStepBytes = kHostStepHeaderBytes + 2 + kRecordHeaderBytes + (kMaxSizeFigure - 4 - kRecordOverhead);
const uint8_t kVersionMajor = 14;
const uint8_t kVersionMinor = 0;
// Start positions travel 1-based, 0 for none.
const int kMaxStartPosition = 8;
// The host takes a lag of at most this many steps from a contribution, and
// its command delay follows the largest lag, one step more.
const int kMaxLag = 500;
const int kMaxCommandDelay = kMaxLag + 1;
// Computer players play at levels 1 to 4; a human slot carries 0.
const int kMaxComputerLevel = 4;

// One order as it travels inside a step packet.
struct MessageRecord
{
    int family = 0;
    int kind = 0;
    int targetId = 0;
    std::vector<uint8_t> payload;
};

// A machine's step contribution, the id byte already read.
struct ClientStep
{
    int32_t step = 0;
    int lag = 0;
    int32_t sync[kNumSyncValues] = {};
    std::vector<MessageRecord> records;
};

// The host's combined step, the id byte already read.
struct HostStep
{
    int32_t step = 0;
    int delay = 0;
    int ahead = 0;
    std::vector<MessageRecord> records;
};

// One lobby slot as the lobby data carries it.
struct LobbySlot
{
    std::string nick;
    bool open = false;
    bool closedOrComputer = true;
    int32_t startPosition = 0;
    int hasMap = -1;
    int bossType = -1;
    int team = -1;
    bool setup = true;
    bool accepted = false;
    int computerLevel = 1;
    // The transport id of the machine that holds the slot; 0xFFFFFFFF for none.
    uint32_t networkPlayerId = 0xFFFFFFFFu;
};

struct LobbyData
{
    int32_t seed = 0;
    LobbySlot slots[kNumSlots];
    std::string statistics;
};

enum EJoinResult
{
    JOIN_OK = 0,
    JOIN_WRONG_VERSION = 1,
    JOIN_WRONG_PASSWORD = 2
};

// Message records. Writing refuses (false, nothing written) a message whose
// payload is outside 1 to 255 bytes or whose target id does not fit.
bool CanTravel(const Message& message);
bool WriteMessageRecord(DataPacker& out, const Message& message);
// Reads count records; false when any record runs past the bytes left.
bool ReadMessageRecords(DataPacker& in, int count, std::vector<MessageRecord>& records);
Message* MakeMessage(const MessageRecord& record);
// The record a message travels as; only for a message that can travel.
MessageRecord RecordOf(const Message& message);
int SizeFigureOf(const Message& message);

// Step packets.
void WriteClientStep(DataPacker& out, const ClientStep& step);
// The bytes after the id; false on a short packet, a negative count or a
// record that runs past the end.
bool ReadClientStep(DataPacker& in, ClientStep& step);
// The host packet for one step with the given messages; those that cannot
// travel are left out, and the caller keeps the figure within 16 bits.
void WriteHostStep(DataPacker& out, int32_t step, int delay, int ahead, const std::list<Message*>& messages);
// The bytes after the id. The step number is read first and kept even when
// the rest turns out broken; false on a short packet, a negative count or a
// record that runs past the end or carries no payload (no host writes one).
bool ReadHostStep(DataPacker& in, HostStep& step);

// Lobby data (id 6), written whole and read whole.
void WriteLobbyData(DataPacker& out, const LobbyData& lobby);
// Refuses, with a line naming the field, lobby data any of whose slots holds
// a value out of range (SlotInRange).
bool ReadLobbyData(DataPacker& in, LobbyData& lobby);
bool SlotInRange(int k, const LobbySlot& slot);
// The chosen map has a start position for each of its players (its map ini's
// NumPlayers, 2 to 8); without a chosen map, the slots' eight.
int NumPlayersOfMap();
// The lobby offers the four heroes as a family's boss, and no other type.
bool IsHeroBossType(int type);
// False, with a line naming the field, for an order (the i-th of a client's
// contribution) of a family beyond the slots or of a kind no game sends.
bool RecordInRange(int i, const MessageRecord& record);

// Join request (id 18).
void WriteJoinRequest(DataPacker& out, const std::string& password);
EJoinResult CheckJoinRequest(const char* data, unsigned int size, const std::string& password);

// Start positions (id 8).
void WriteStartPositionRequest(DataPacker& out, int32_t slot, int32_t position);
bool ReadStartPositionRequest(const char* data, unsigned int size, int32_t& slot, int32_t& position);
void WriteStartPositions(DataPacker& out, const int32_t positions[kNumSlots]);
bool ReadStartPositions(const char* data, unsigned int size, int32_t positions[kNumSlots]);

// Messages of an id and at most one byte: {2, restart}, {13, byte}, {13},
// {11, boss}, {12, team}, {16, has-map}.
// The world's digests of a step, and the host's notice of a desync.
void WriteWorldDigest(DataPacker& out, int32_t step, const WorldSections& sections);
// The bytes after the id; false unless they hold exactly one digest for each
// section this program knows.
bool ReadWorldDigest(DataPacker& in, int32_t& step, WorldSections& sections);
// The host's query for the digests of count steps from the first, and a
// machine's answer: one entry per step, held false where the machine no
// longer keeps that step's digests.
struct StepDigests
{
    int32_t first = 0;
    std::vector<bool> held;
    std::vector<WorldSections> sections;
};
void WriteDigestQuery(DataPacker& out, int32_t first, int count);
bool ReadDigestQuery(const char* data, unsigned int size, int32_t& first, int& count);
void WriteStepDigests(DataPacker& out, const StepDigests& digests);
// The bytes after the id; false unless the count is 1 to
// kMaxDigestQuerySteps, the sections are this program's, every held byte is
// 0 or 1 and the bytes end with the last step.
bool ReadStepDigests(DataPacker& in, StepDigests& digests);
void WriteDesyncNotice(DataPacker& out, int32_t step);
bool ReadDesyncNotice(const char* data, unsigned int size, int32_t& step);

std::vector<char> ShortMessage(uint8_t id);
std::vector<char> ShortMessage(uint8_t id, uint8_t value);
// Text up to its 0 byte, never past the bytes given.
std::string TextOf(const char* data, unsigned int size);
} // namespace SessionProtocol
