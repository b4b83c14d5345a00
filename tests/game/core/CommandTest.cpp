/*
 * Checks the byte layout a command takes in an archive, and that a command stored as an object
 * record comes back with its payload and read position intact. The payload is filled and partly
 * read first, so that the position differs from zero when it is stored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/sim/Archive.h"
#include "game/sim/Command.h"

namespace
{
std::vector<uint8_t> Archived(Command& command)
{
    Archive out;
    command.Serialize(out);
    return out.GetStoredBytes();
}
} // namespace

TEST(Command, ArchivedFormIsCountBytesAndReadPosition)
{
    Command empty;
    EXPECT_EQ(Archived(empty), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));

    Command order;
    order.mPayload.WriteInt(7);
    order.mPayload.WriteInt(0x0102);
    order.mPayload.WriteInt(-1);
    order.mPayload.ReadInt();
    order.mPayload.ReadInt();
    // Three ints make 12 payload bytes, low byte first, so 0x0102 is stored as 2, 1, 0, 0. Two
    // ints were read, which puts the position at 8.
    std::vector<uint8_t> expected = {12, 0, 0, 0, 7, 0, 0, 0, 2, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 8, 0, 0, 0};
    EXPECT_EQ(Archived(order), expected);
}

TEST(Command, RoundTripsThroughTheObjectRecordsKeepingItsReadPosition)
{
    Command* order = new Command;
    order->mPayload.WriteInt(34);
    order->mPayload.WriteInt(1);
    order->mPayload.WriteFloat(2.5f);
    order->mPayload.ReadInt();
    order->mPayload.ReadInt();

    Archive out;
    out << order << order << static_cast<Serializable*>(nullptr);
    const std::vector<uint8_t>& data = out.GetStoredBytes();
    Archive in(data.data(), static_cast<int>(data.size()));
    Command* read = nullptr;
    // Starts out non-null, so the null record has to overwrite it for the check below to hold.
    Command* none = order;
    in >> read;
    // The second record only names the command again: a reference, not an owner.
    Serializable* again = in.ReadObject(&Command::classCommand);
    in >> none;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(again, read);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(read->mPayload.GetReadPos(), 8);
    EXPECT_EQ(read->mPayload.ReadFloat(), 2.5f);
    read->mPayload.SetReadPos(0); // a dispatcher offering it to the next handler
    EXPECT_EQ(read->mPayload.ReadInt(), 34);
    EXPECT_STREQ(read->GetRuntimeClass()->mClassName, "Command");
    // One delete is enough, since both reads gave the same object.
    delete read;
    delete order;
}
