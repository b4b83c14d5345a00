/*
 * Pins down the byte layout of the session messages and the checks made when they are read back.
 * The writers fill a DataPacker whose bytes are compared with hand-written little-endian arrays,
 * and the matching readers then get those bytes whole, cut short or with single fields changed.
 * Readers for steps and lobby data start behind the one-byte message id, so their input has that
 * byte taken off first. Refusals are judged by the return value, by what the output struct holds
 * afterwards and, for range errors, by the line captured from stdout. Start positions are also
 * limited by the global gMapIniFile, which the test for that limit sets and clears itself.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/ReadLimits.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/core/MapIniFile.h"
#include "game/sim/Message.h"
#include "game/core/session/SessionProtocol.h"
#include "tests/support/TempFolder.h"

using namespace SessionProtocol;

namespace
{
// Copies the packed bytes into a vector so that gtest can compare them and print the differing
// elements when a case fails.
std::vector<uint8_t> Bytes(const DataPacker& packet)
{
    return std::vector<uint8_t>(packet.GetData(), packet.GetData() + packet.GetSize());
}

std::vector<uint8_t> Bytes(const std::vector<char>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Builds an order whose payload counts up from 1, so a dropped or shifted byte shows in a
// comparison. Four bytes give 1, 2, 3, 4; the 256th would wrap to 0. The caller deletes the
// returned message.
Message* NewMessage(int kind, int target, int family, int payloadBytes)
{
    Command* command = new Command();
    for (int i = 0; i < payloadBytes; ++i)
        command->mPayload.WriteByte(static_cast<uint8_t>(i + 1));
    return new Message(kind, target, family, command);
}

// Returns a copy of the packet without its one-byte id, which is where the step and lobby readers
// begin. The packet must hold at least that one byte, otherwise the size passed on would be
// negative.
DataPacker PacketAfterId(const DataPacker& packet)
{
    DataPacker body;
    body.WriteBytes(packet.GetData() + 1, packet.GetSize() - 1);
    return body;
}

// One row of the layout table; the name is printed with a mismatch so the failing message can be
// told from the others.
struct GoldenCase
{
    const char* name;
    std::vector<uint8_t> actual;
    std::vector<uint8_t> expected;
};

TEST(SessionProtocolTest, MessagesHaveTheirGoldenBytes)
{
    ClientStep empty;
    // Four different bytes make the byte order visible: 0x01020304 has to appear as 4, 3, 2, 1.
    empty.step = 0x01020304;
    empty.lag = 2;
    for (int i = 0; i < kNumSyncValues; ++i)
        empty.sync[i] = 0x10 + i;
    DataPacker emptyClient;
    WriteClientStep(emptyClient, empty);

    ClientStep one = empty;
    MessageRecord record;
    record.family = 3;
    record.kind = 4;
    record.targetId = 0x0102;
    record.payload = {0xAA, 0xBB, 0xCC, 0xDD};
    one.records.push_back(record);
    DataPacker oneClient;
    WriteClientStep(oneClient, one);

    DataPacker emptyHost;
    // With no orders the host step ends after its zero size figure and carries no record count,
    // which makes 1 + 4 + 2 + 2 + 2 = 11 bytes.
    WriteHostStep(emptyHost, 7, 3, 1, std::list<Message*>());

    Message* message = NewMessage(4, 0x0102, 3, 4);
    DataPacker oneHost;
    WriteHostStep(oneHost, 7, 3, 1, std::list<Message*>{message});
    // The message can go before the bytes are compared, because the packet already holds its own
    // copy of the payload.
    delete message;

    DataPacker positionRequest;
    WriteStartPositionRequest(positionRequest, 2, 5);
    int32_t positions[kNumSlots] = {1, 2, 0, 0, 0, 0, 0, 8};
    DataPacker allPositions;
    WriteStartPositions(allPositions, positions);
    DataPacker join;
    WriteJoinRequest(join, "pw");

    // Shared start of both client steps: the id 0, the step in four bytes and the lag in two. The
    // sync values follow as four bytes each, so the size figure comes right behind them.
    std::vector<uint8_t> header = {0, 4, 3, 2, 1, 2, 0};
    for (int i = 0; i < kNumSyncValues; ++i)
    {
        std::vector<uint8_t> value = {static_cast<uint8_t>(0x10 + i), 0, 0, 0};
        header.insert(header.end(), value.begin(), value.end());
    }
    std::vector<uint8_t> emptyClientBytes = header;
    // A step without records ends in a zero size figure and leaves out the count, just as on the
    // host side.
    emptyClientBytes.insert(emptyClientBytes.end(), {0, 0});
    std::vector<uint8_t> oneClientBytes = header;
    // Size figure 4 + 13 + 2 = 19, one record of 9 bytes.
    oneClientBytes.insert(oneClientBytes.end(), {19, 0, 1, 0, 3, 4, 2, 1, 4, 0xAA, 0xBB, 0xCC, 0xDD});
    // Here the id takes four bytes, unlike the one-byte ids of the step, lobby and join messages.
    // The whole message is 4 + 8 * 4 = 36 bytes.
    std::vector<uint8_t> positionsBytes = {8, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        positionsBytes.insert(positionsBytes.end(), {0, 0, 0, 0});
    positionsBytes.insert(positionsBytes.end(), {8, 0, 0, 0});

    const GoldenCase cases[] = {
        {"empty client step", Bytes(emptyClient), emptyClientBytes},
        {"client step with one order", Bytes(oneClient), oneClientBytes},
        {"empty host step", Bytes(emptyHost), {0, 7, 0, 0, 0, 3, 0, 1, 0, 0, 0}},
        // Size figure 4 + 13 + 4 = 21.
        {"host step with one order", Bytes(oneHost), {0, 7, 0, 0, 0, 3, 0, 1, 0, 21, 0, 1, 0, 3, 4, 2, 1, 4, 1, 2, 3, 4}},
        {"start position request", Bytes(positionRequest), {8, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0}},
        {"start positions", Bytes(allPositions), positionsBytes},
        {"join request", Bytes(join), {18, 14, 0, 'p', 'w', 0}},
        {"stop with restart", Bytes(ShortMessage(MSG_STOP, 1)), {2, 1}},
        {"ready answer", Bytes(ShortMessage(MSG_READY, 0)), {13, 0}},
        {"all ready", Bytes(ShortMessage(MSG_READY)), {13}},
        {"has map", Bytes(ShortMessage(MSG_HAS_MAP, 1)), {16, 1}},
    };
    // EXPECT instead of ASSERT lets the remaining rows run after a mismatch, so one run shows each
    // layout that moved.
    for (const GoldenCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    // The header constants cover the id and the size figure but not the record count, since the
    // count is written only when there are records.
    EXPECT_EQ(emptyClient.GetSize(), kClientStepHeaderBytes);
    EXPECT_EQ(emptyHost.GetSize(), kHostStepHeaderBytes);
}

// Slot 0 gets values that differ from the defaults while slots 1 to 7 stay untouched, so the test
// fixes both the field positions and the default values as they travel.
TEST(SessionProtocolTest, LobbyDataHasItsLayoutAndReadsBack)
{
    LobbyData lobby;
    lobby.seed = 0x11223344;
    lobby.slots[0].nick = "Boss";
    lobby.slots[0].open = false;
    lobby.slots[0].closedOrComputer = false;
    lobby.slots[0].startPosition = 3;
    lobby.slots[0].hasMap = 1;
    lobby.slots[0].bossType = 9;
    lobby.slots[0].team = 0;
    lobby.slots[0].accepted = true;
    lobby.slots[0].computerLevel = 0;
    lobby.slots[0].networkPlayerId = 0x0A0B0C0Du;
    lobby.statistics = "figures";
    DataPacker packet;
    WriteLobbyData(packet, lobby);

    // An empty nick makes a 21-byte slot record.
    const int expectedSize = 1 + 4 + (4 + 5 + 16) + 7 * 21 + 4 + 7;
    // A wrong size has to stop the test here, because the slices below use fixed offsets and could
    // run past the end of the vector.
    ASSERT_EQ(packet.GetSize(), expectedSize);
    const std::vector<uint8_t> bytes = Bytes(packet);
    // The nick length counts the closing 0 byte, so "Boss" is sent as 5. Four length bytes, five
    // nick bytes and 16 bytes of fixed fields make the 25 bytes of this record.
    const std::vector<uint8_t> firstSlot = {5, 0, 0, 0, 'B', 'o', 's', 's', 0,   0,   0,   3,   0,
                                            0, 0, 1, 9, 0,   1,   1,   0,   0x0D, 0x0C, 0x0B, 0x0A};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5, bytes.begin() + 5 + 25), firstSlot);
    // The second record begins at 5 + 25 = 30. Its empty nick still has length 1 for the 0 byte,
    // and the -1 defaults appear as 0xFF.
    const std::vector<uint8_t> emptySlot = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 1, 0, 1,
                                            0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 30, bytes.begin() + 51), emptySlot);

    DataPacker body = PacketAfterId(packet);
    LobbyData read;
    ASSERT_TRUE(ReadLobbyData(body, read));
    EXPECT_EQ(read.seed, lobby.seed);
    EXPECT_EQ(read.slots[0].nick, "Boss");
    EXPECT_EQ(read.slots[0].startPosition, 3);
    EXPECT_EQ(read.slots[0].bossType, 9);
    EXPECT_TRUE(read.slots[0].accepted);
    EXPECT_EQ(read.slots[0].networkPlayerId, 0x0A0B0C0Du);
    // Slot 1 was never filled in, so these two checks show that the -1 defaults survive the trip:
    // as 0xFFFFFFFF in the unsigned id and as a signed -1 in the team, not 255.
    EXPECT_EQ(read.slots[1].networkPlayerId, 0xFFFFFFFFu);
    EXPECT_EQ(read.slots[1].team, -1);
    EXPECT_EQ(read.statistics, "figures");
}

TEST(SessionProtocolTest, LobbyDataWithLengthsBeyondItsBytesIsRefused)
{
    struct Case
    {
        const char* name;
        // Counted in the body without the id byte, so the nick length of slot 0 sits at 4, right
        // behind the seed.
        int offset; // where the int32 is patched
        int32_t value;
    };
    LobbyData lobby;
    lobby.slots[0].nick = "Boss";
    lobby.statistics = "abc";
    DataPacker good;
    WriteLobbyData(good, lobby);
    // Counts back from the end: one byte for the id that the body lacks, three for "abc" and four
    // for the length field itself.
    const int statisticsLength = good.GetSize() - 1 - 3 - 4;
    // A nick length of 0 is refused because even an empty nick counts its 0 byte. The statistics
    // length 4 is just one more than the three bytes present, and 0x7FFFFFFF would overflow a
    // check that added it to a read position.
    const Case cases[] = {
        {"nick length 0", 4, 0},
        {"negative nick length", 4, -7},
        {"nick longer than the message", 4, 100000},
        {"negative statistics length", statisticsLength, -1},
        {"statistics longer than the message", statisticsLength, 4},
        {"huge statistics length", statisticsLength, 0x7FFFFFFF},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = Bytes(good);
        std::vector<uint8_t> body(bytes.begin() + 1, bytes.end());
        // Writes the value lowest byte first, as the packer does. Going through uint32_t keeps the
        // shifts well defined for negatives: -1 becomes four 0xFF bytes.
        for (int i = 0; i < 4; ++i)
            body[static_cast<size_t>(c.offset + i)] = static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
        DataPacker in;
        in.WriteBytes(body.data(), static_cast<int>(body.size()));
        LobbyData read;
        // A marker value: if the reader stored the seed before it had checked the whole message,
        // the 99 would be gone after the refusal.
        read.seed = 99;
        EXPECT_FALSE(ReadLobbyData(in, read)) << c.name;
        EXPECT_EQ(read.seed, 99) << c.name << ": nothing is taken over";
    }
    // Every cut of a good message is refused too.
    std::vector<uint8_t> bytes = Bytes(good);
    // The cut counts the id byte, so the body gets cut - 1 bytes: none at the first cut, and all
    // but the last one at the final cut.
    for (size_t cut = 1; cut < bytes.size(); ++cut)
    {
        DataPacker in;
        in.WriteBytes(bytes.data() + 1, static_cast<int>(cut - 1));
        LobbyData read;
        EXPECT_FALSE(ReadLobbyData(in, read)) << "cut at " << cut;
    }
}

TEST(SessionProtocolTest, LobbyDataWithAValueNoLobbySendsIsRefusedWithItsField)
{
    // Each case is a whole, readable message with one slot field beyond what
    // a world can be set up from; the client keeps what it had and the line
    // names the field.
    struct Case
    {
        // Changes a single field of the slot; lambdas without captures convert to this plain
        // function pointer.
        void (*spoil)(LobbySlot&);
        const char* line;
    } const cases[] = {
        {[](LobbySlot& s) { s.startPosition = 9; }, "slot 3 start position 9 is out of range"},
        {[](LobbySlot& s) { s.startPosition = -1; }, "slot 3 start position -1 is out of range"},
        {[](LobbySlot& s) { s.hasMap = 2; }, "slot 3 has-map answer 2 is out of range"},
        {[](LobbySlot& s) { s.bossType = 100; }, "slot 3 boss type 100 is out of range"},
        {[](LobbySlot& s) { s.bossType = -2; }, "slot 3 boss type -2 is out of range"},
        // A character type, but none of the four heroes the lobby offers.
        {[](LobbySlot& s) { s.bossType = 7; }, "slot 3 boss type 7 is out of range"},
        {[](LobbySlot& s) { s.bossType = 14; }, "slot 3 boss type 14 is out of range"},
        {[](LobbySlot& s) { s.team = 8; }, "slot 3 team 8 is out of range"},
        {[](LobbySlot& s) { s.computerLevel = 5; }, "slot 3 computer level 5 is out of range"},
    };
    // Slot 3 holds the highest value allowed for the start position, map answer, team and computer
    // level, so the cases with 9, 2, 8 and 5 are each one step too far. Position 8 is readable
    // only while no map with fewer players is chosen.
    LobbyData sound;
    sound.seed = 7;
    sound.slots[3].nick = "Nico";
    sound.slots[3].startPosition = 8;
    sound.slots[3].hasMap = 1;
    sound.slots[3].bossType = 10;
    sound.slots[3].team = 7;
    sound.slots[3].computerLevel = 4;
    {
        DataPacker packet;
        WriteLobbyData(packet, sound);
        DataPacker body = PacketAfterId(packet);
        LobbyData read;
        ASSERT_TRUE(ReadLobbyData(body, read)) << "the edges of every range are sound";
        EXPECT_EQ(read.slots[3].startPosition, 8);
    }
    for (const Case& c : cases)
    {
        // A fresh copy for each case leaves just one field out of range, so the refusal and the
        // printed line can come from nothing else.
        LobbyData spoilt = sound;
        c.spoil(spoilt.slots[3]);
        DataPacker packet;
        WriteLobbyData(packet, spoilt);
        DataPacker body = PacketAfterId(packet);
        LobbyData read;
        read.seed = 99;
        testing::internal::CaptureStdout();
        bool result = true;
        {
            // While this object lives, its text is put between the function name and the field in
            // the printed line. The inner block ends it before the output is examined.
            const ReadLimits::Source source("lobby data from the host");
            result = ReadLobbyData(body, read);
        }
        // The capture has to be ended before the next loop pass starts another one, and before the
        // checks so that their own output is not swallowed.
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(result) << c.line;
        EXPECT_EQ(read.seed, 99) << c.line << ": nothing is taken over";
        EXPECT_NE(lines.find(std::string("SessionProtocol::ReadLobbyData(): lobby data from the host: ") + c.line),
                  std::string::npos)
            << lines;
    }
}

// The two records sit at opposite ends: a 200-byte payload needs its length byte read as unsigned,
// while the family and target of -1 must come back signed.
TEST(SessionProtocolTest, StepPacketRecordsTravelWholeAndBrokenOnesAreRefused)
{
    ClientStep step;
    step.step = 12;
    MessageRecord big;
    big.family = 1;
    big.kind = 0;
    big.targetId = 32767;
    big.payload.assign(200, 0x5A);
    MessageRecord small;
    small.family = -1;
    small.kind = 5;
    small.targetId = -1;
    small.payload = {1};
    step.records = {big, small};
    DataPacker packet;
    WriteClientStep(packet, step);

    DataPacker body = PacketAfterId(packet);
    ClientStep read;
    ASSERT_TRUE(ReadClientStep(body, read));
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0].payload.size(), 200u);
    EXPECT_EQ(read.records[0].targetId, 32767);
    EXPECT_EQ(read.records[1].family, -1);
    EXPECT_EQ(read.records[1].targetId, -1);

    const std::vector<uint8_t> bytes = Bytes(packet);
    // One of these cuts falls right behind the size figure. The figure is not zero there, so the
    // reader must refuse the missing count instead of taking the message for a step without
    // records.
    for (size_t cut = 1; cut < bytes.size(); ++cut)
    {
        DataPacker in;
        in.WriteBytes(bytes.data() + 1, static_cast<int>(cut - 1));
        ClientStep partial;
        EXPECT_FALSE(ReadClientStep(in, partial)) << "cut at " << cut;
    }

    struct Patch
    {
        const char* name;
        size_t offset;
        uint8_t value;
    };
    // Offsets include the id: 1 + 4 + 2 bytes, six sync values of 4 and the size figure of 2 put
    // the count at 33 and 34. The first record starts at 35 and has its payload length at 39.
    // Setting 34 to 0x80 turns the count 2 into -32766, and setting 33 to 3 announces one record
    // more than is there.
    const Patch patches[] = {
        {"negative count", 34, 0x80},
        {"more records than bytes", 33, 3},
        {"payload length 0", 39, 0},
    };
    for (const Patch& p : patches)
    {
        std::vector<uint8_t> patched = bytes;
        patched[p.offset] = p.value;
        DataPacker in;
        in.WriteBytes(patched.data() + 1, static_cast<int>(patched.size() - 1));
        ClientStep broken;
        EXPECT_FALSE(ReadClientStep(in, broken)) << p.name;
    }
}

TEST(SessionProtocolTest, HostStepReadsBackWhatWasWrittenAndRefusesEveryCut)
{
    Message* first = NewMessage(4, 0x0102, 3, 4);
    Message* second = NewMessage(0, -1, -1, 200);
    DataPacker packet;
    WriteHostStep(packet, 0x01020304, 3, -1, std::list<Message*>{first, second});
    // Both messages are deleted before the packet is read, so the payloads checked below can only
    // come from the packed bytes.
    delete first;
    delete second;

    DataPacker body = PacketAfterId(packet);
    HostStep read;
    ASSERT_TRUE(ReadHostStep(body, read));
    // The reader must use up exactly what was written; leftover bytes would mean that the two
    // sides disagree about the layout.
    EXPECT_EQ(body.GetBytesLeft(), 0);
    EXPECT_EQ(read.step, 0x01020304);
    EXPECT_EQ(read.delay, 3);
    EXPECT_EQ(read.ahead, -1);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0].family, 3);
    EXPECT_EQ(read.records[0].kind, 4);
    EXPECT_EQ(read.records[0].targetId, 0x0102);
    EXPECT_EQ(read.records[0].payload, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(read.records[1].targetId, -1);
    EXPECT_EQ(read.records[1].payload.size(), 200u);

    // The step number survives a cut behind it, so a receiver can name it.
    const std::vector<uint8_t> bytes = Bytes(packet);
    for (size_t cut = 1; cut < bytes.size(); ++cut)
    {
        DataPacker in;
        in.WriteBytes(bytes.data() + 1, static_cast<int>(cut - 1));
        HostStep partial;
        EXPECT_FALSE(ReadHostStep(in, partial)) << "cut at " << cut;
        // This also holds when the cut lies inside the second record: the first one, though
        // complete, must not be left in the output, or a caller could carry out half a step.
        EXPECT_TRUE(partial.records.empty()) << "cut at " << cut;
        // From 5 on, the body has the four bytes of the step number.
        if (cut >= 5)
        {
            EXPECT_EQ(partial.step, 0x01020304) << "cut at " << cut;
        }
    }

    // A record without payload and a negative count are refused.
    std::vector<uint8_t> empty = bytes;
    // The 11 header bytes and the 2 count bytes put the first record at 13, and its length byte
    // follows the family, kind and two-byte target at 17. Byte 12 is the high half of the count,
    // so 0x80 there makes it negative.
    empty[17] = 0;
    std::vector<uint8_t> negative = bytes;
    negative[12] = 0x80;
    for (const std::vector<uint8_t>& broken : {empty, negative})
    {
        DataPacker in;
        in.WriteBytes(broken.data() + 1, static_cast<int>(broken.size() - 1));
        HostStep refused;
        EXPECT_FALSE(ReadHostStep(in, refused));
    }
}

// The limits come from the record format: the payload length is one byte, so 255 fits and 256 does
// not, and the target is a signed 16-bit number, so 32767 is the highest. An empty payload is
// refused as well, matching the readers, which reject length 0.
TEST(SessionProtocolTest, OrdersThatCannotTravelAreRefusedWhereTheyArePacked)
{
    struct Case
    {
        int payload;
        int target;
        bool travels;
    };
    const Case cases[] = {{0, 1, false}, {1, 1, true}, {255, 1, true}, {256, 1, false}, {4, 32767, true},
                          {4, 32768, false}};
    for (const Case& c : cases)
    {
        Message* message = NewMessage(0, c.target, 0, c.payload);
        DataPacker out;
        EXPECT_EQ(WriteMessageRecord(out, *message), c.travels) << c.payload << " bytes, target " << c.target;
        // A refused order must leave the packet untouched, because a half-written record would
        // shift everything behind it.
        EXPECT_EQ(out.GetSize(), c.travels ? 5 + c.payload : 0);
        DataPacker host;
        WriteHostStep(host, 0, 2, 0, std::list<Message*>{message});
        // If the only order is refused, the host step goes out as an empty one of 11 bytes without
        // a count. With a 255-byte order it has 13 + 5 + 255 = 273 bytes.
        EXPECT_EQ(host.GetSize(), c.travels ? 13 + 5 + c.payload : 11);
        delete message;
    }
}

// The version is judged before the password, so a request with version 13 gets the version answer
// although its password is right. Requests too short to hold both version bytes get that answer
// too.
TEST(SessionProtocolTest, JoinRequestsAreCheckedForVersionAndPassword)
{
    struct Case
    {
        const char* name;
        std::vector<char> bytes;
        EJoinResult expected;
    };
    const Case cases[] = {
        {"our version, right password", {18, 14, 0, 'p', 'w', 0}, JOIN_OK},
        {"password without its 0 byte", {18, 14, 0, 'p', 'w'}, JOIN_OK},
        {"older version", {18, 13, 0, 'p', 'w', 0}, JOIN_WRONG_VERSION},
        {"id only", {18}, JOIN_WRONG_VERSION},
        {"one version byte", {18, 14}, JOIN_WRONG_VERSION},
        {"wrong password", {18, 14, 0, 'x', 0}, JOIN_WRONG_PASSWORD},
        {"no password", {18, 14, 0}, JOIN_WRONG_PASSWORD},
    };
    // The vectors end exactly at the last byte of the request, so the password has to be bounded
    // by the size passed in and not by a closing 0.
    for (const Case& c : cases)
        EXPECT_EQ(CheckJoinRequest(c.bytes.data(), static_cast<unsigned int>(c.bytes.size()), "pw"), c.expected)
            << c.name;
}

TEST(SessionProtocolTest, AHostStepWithACommandDelayNoHostAdaptsToIsRefusedWithItsField)
{
    struct Case
    {
        int delay;
        // 0xFFFF and -1 put the same two bytes into the packet, and both are read as -1.
        bool read;
    } const cases[] = {{0, true}, {2, true}, {kMaxCommandDelay, true}, {kMaxCommandDelay + 1, false},
                       {32767, false}, {-1, false}, {0xFFFF, false}};
    for (const Case& c : cases)
    {
        Message* message = NewMessage(0, 5, 1, 4);
        DataPacker packet;
        WriteHostStep(packet, 40, c.delay, 0, std::list<Message*>{message});
        delete message;
        DataPacker body = PacketAfterId(packet);
        HostStep read;
        testing::internal::CaptureStdout();
        const bool result = ReadHostStep(body, read);
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.read) << "delay " << c.delay;
        // The step number comes ahead of the delay in the message and is kept on refusal, so the
        // caller can still say which step was bad.
        EXPECT_EQ(read.step, 40) << "delay " << c.delay << ": the step is still named";
        if (c.read)
        {
            EXPECT_EQ(read.records.size(), 1u) << "delay " << c.delay;
            continue;
        }
        EXPECT_NE(lines.find("SessionProtocol::ReadHostStep(): command delay " +
                             std::to_string(static_cast<int16_t>(c.delay)) + " is out of range"),
                  std::string::npos)
            << lines;
    }
}

// Runs the same position through the lobby data and the start position message, since both readers
// have to apply the same limit.
TEST(SessionProtocolTest, StartPositionsAreBoundByTheChosenMapsPlayers)
{
    TestSupport::TempFolder folder("startpositions");
    TestSupport::WriteFile("map.ini", "[Logic]\nNumPlayers=4\n");
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = nullptr;
    // (map chosen, position, read): without a chosen map, the eight slots.
    struct Case
    {
        bool map;
        int position;
        // With a map for four players, 4 is the last position taken and 5 the first one refused; 0
        // stays allowed. Position 8 passes without a map and fails with this one.
        bool read;
    } const cases[] = {{false, 8, true}, {true, 4, true}, {true, 0, true}, {true, 5, false}, {true, 8, false}};
    for (const Case& c : cases)
    {
        gMapIniFile = c.map ? VX::IniFile::Open("map.ini") : nullptr;
        LobbyData lobby;
        lobby.slots[2].nick = "Nico";
        lobby.slots[2].startPosition = c.position;
        DataPacker packet;
        WriteLobbyData(packet, lobby);
        DataPacker body = PacketAfterId(packet);
        LobbyData read;
        std::vector<char> positions(36, 0);
        // Slot 2 lies behind the four id bytes and two positions of four bytes, at offset 12. The
        // value fits into the lowest byte, so the other three stay 0.
        positions[4 + 2 * 4] = static_cast<char>(c.position);
        int32_t readPositions[kNumSlots];
        testing::internal::CaptureStdout();
        const bool lobbyRead = ReadLobbyData(body, read);
        const bool positionsRead = ReadStartPositions(positions.data(), 36, readPositions);
        const std::string lines = testing::internal::GetCapturedStdout();
        // The map may be closed only after both reads, because the limit is looked up while they
        // run. Clearing the pointer keeps later tests from using a closed file or this map's
        // limit.
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        const std::string what = std::string(c.map ? "a map of four" : "no map") + ", position " +
                                 std::to_string(c.position);
        EXPECT_EQ(lobbyRead, c.read) << what;
        EXPECT_EQ(positionsRead, c.read) << what;
        if (c.read)
        {
            EXPECT_EQ(read.slots[2].startPosition, c.position) << what;
            EXPECT_EQ(readPositions[2], c.position) << what;
            continue;
        }
        const std::string field = "slot 2 start position " + std::to_string(c.position) + " is out of range";
        // No source object is active here, so the field follows the function name directly,
        // without a sender in between.
        EXPECT_NE(lines.find("SessionProtocol::ReadLobbyData(): " + field), std::string::npos) << lines;
        EXPECT_NE(lines.find("SessionProtocol::ReadStartPositions(): " + field), std::string::npos) << lines;
    }
}

// Both messages have a fixed size, 12 and 36 bytes, and a single missing byte is enough for a
// refusal.
TEST(SessionProtocolTest, ShortStartPositionMessagesAreRefused)
{
    const char request[12] = {8, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0};
    int32_t slot = 0;
    int32_t position = 0;
    EXPECT_TRUE(ReadStartPositionRequest(request, 12, slot, position));
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(position, 4);
    EXPECT_FALSE(ReadStartPositionRequest(request, 11, slot, position));
    int32_t positions[kNumSlots];
    // The id bytes are zero here and the message is still accepted, so the reader does not check
    // the id; telling messages apart is left to its caller.
    std::vector<char> all(36, 0);
    EXPECT_TRUE(ReadStartPositions(all.data(), 36, positions));
    EXPECT_FALSE(ReadStartPositions(all.data(), 35, positions));
}
} // namespace
