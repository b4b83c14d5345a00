#include <gtest/gtest.h>

#include <memory>

#include "game/core/Archive.h"
#include "game/core/Command.h"
#include "game/core/Message.h"
#include "game/core/TimeStepCommandSet.h"
#include "tests/game/core/WorldTestSupport.h"

using WorldTestSupport::Bytes;
using WorldTestSupport::PayloadOf;

namespace
{
Command* MakeCommand(const std::vector<uint8_t>& bytes)
{
    Command* command = new Command();
    command->mPayload.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
    return command;
}
} // namespace

TEST(MessageTest, ArchiveRoundTripKeepsKindTargetFamilyAndCommandBytes)
{
    std::vector<uint8_t> payload = Bytes().I(20).I(0).I(-1).Get();
    Message original(Message::KIND_BUILDING, 17, 3, MakeCommand(payload));

    Archive store;
    store << static_cast<Serializable*>(&original);
    const std::vector<uint8_t>& bytes = store.GetStoredBytes();

    Archive load(bytes.data(), static_cast<int>(bytes.size()));
    std::unique_ptr<Message> copy(load.ReadObjectAs<Message>(&Message::classMessage));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mKind, Message::KIND_BUILDING);
    EXPECT_EQ(copy->mTargetId, 17);
    EXPECT_EQ(copy->mFamily, 3);
    EXPECT_EQ(PayloadOf(copy->mCommand), payload);
}

TEST(MessageTest, CreatedByItsClassHasNoTargetNoFamilyNoCommand)
{
    std::unique_ptr<Serializable> object(Message::classMessage.mCreateObject());
    Message* message = dynamic_cast<Message*>(object.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->mTargetId, -1);
    EXPECT_EQ(message->mFamily, -1);
    EXPECT_EQ(message->mCommand, nullptr);
}

TEST(MessageTest, CommandSetRoundTripKeepsFieldsWithAndWithoutMessages)
{
    for (int messages : {0, 2})
    {
        TimeStepCommandSet set(41);
        set.mArrived = true;
        set.mLag = 3;
        set.mCommandDelay = 5;
        for (int i = 0; i < messages; ++i)
            set.mMessages.push_back(new Message(Message::KIND_FAMILY, i, i, MakeCommand(Bytes().I(40).I(i).Get())));

        Archive store;
        store << static_cast<Serializable*>(&set);
        for (Message* m : set.mMessages)
            delete m;
        const std::vector<uint8_t>& bytes = store.GetStoredBytes();

        Archive load(bytes.data(), static_cast<int>(bytes.size()));
        std::unique_ptr<TimeStepCommandSet> copy(
            load.ReadObjectAs<TimeStepCommandSet>(&TimeStepCommandSet::classTimeStepCommandSet));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->mStep, 41);
        EXPECT_TRUE(copy->mArrived);
        EXPECT_EQ(copy->mLag, 3);
        EXPECT_EQ(copy->mCommandDelay, 5);
        ASSERT_EQ(static_cast<int>(copy->mMessages.size()), messages);
        int i = 0;
        for (Message* m : copy->mMessages)
        {
            EXPECT_EQ(m->mTargetId, i);
            EXPECT_EQ(PayloadOf(m->mCommand), Bytes().I(40).I(i).Get());
            ++i;
            delete m;
        }
    }
}

TEST(MessageTest, CommandSetWithImpossibleMessageCountIsRefused)
{
    // lag, arrived, delay, step, then a count no data could hold.
    Archive store;
    TimeStepCommandSet set(1);
    store << static_cast<Serializable*>(&set);
    std::vector<uint8_t> bytes = store.GetStoredBytes();
    // The count is the last four bytes of the object.
    bytes[bytes.size() - 4] = 0xFF;
    bytes[bytes.size() - 3] = 0xFF;
    bytes[bytes.size() - 2] = 0xFF;
    bytes[bytes.size() - 1] = 0x7F;
    Archive load(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_THROW(load.ReadObjectAs<TimeStepCommandSet>(&TimeStepCommandSet::classTimeStepCommandSet),
                 Archive::Error);
}
