/*
 * Checks that messages and command sets survive being stored in an archive and read back, and that
 * broken data is refused without freeing an object twice. Ownership decides how the tests are
 * built: a message frees its command, but a command set does not free its messages, so the tests
 * delete those themselves. Objects are written through a Serializable pointer and read back as new
 * heap objects that belong to the reader.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/Message.h"
#include "game/sim/TimeStepCommandSet.h"
#include "tests/game/core/WorldTestSupport.h"

using WorldTestSupport::Bytes;
using WorldTestSupport::PayloadOf;

namespace
{
// The caller owns the result; handing it to a Message passes it on, and that message then frees
// it.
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
    // bytes refers to the buffer inside store, so store has to stay alive while it is used.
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
        // Target, family and payload all hold the index, so a swapped or lost message shows when
        // the copy is walked in order.
        for (int i = 0; i < messages; ++i)
            set.mMessages.push_back(new Message(Message::KIND_FAMILY, i, i, MakeCommand(Bytes().I(40).I(i).Get())));

        Archive store;
        store << static_cast<Serializable*>(&set);
        // The set leaves its messages alone when it is destroyed, so they are freed here, after
        // their bytes have been stored. The copy's messages are freed in the loop below for the
        // same reason.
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
    // This is a copy, since it gets changed. The set is empty, so its count is 0 and nothing
    // follows it. FF FF FF 7F, read low byte first, turns that into 2147483647, and the load must
    // throw.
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

namespace
{
// Reads top-level records the way their owners hold them: 'C' a command, 'M' a
// message, 'S' a command set whose messages are freed one by one, as the World
// frees them when it executes the set. Everything read is freed by exactly one
// owner; the sanitizer reports any object freed twice.
bool LoadAsOwnersDo(const std::vector<uint8_t>& bytes, const std::string& records)
{
    Archive load(bytes.data(), static_cast<int>(bytes.size()));
    // The three lists are declared outside the try, so what was read before a refusal still has
    // its owner and is freed on return.
    std::vector<std::unique_ptr<Command>> commands;
    std::vector<std::unique_ptr<Message>> messages;
    std::vector<std::unique_ptr<TimeStepCommandSet>> sets;
    bool refused = false;
    try
    {
        for (char record : records)
        {
            if (record == 'C')
            {
                Command* command = nullptr;
                load >> command;
                commands.emplace_back(command);
            }
            else if (record == 'M')
                messages.emplace_back(load.ReadObjectAs<Message>(&Message::classMessage));
            else
                sets.emplace_back(load.ReadObjectAs<TimeStepCommandSet>(&TimeStepCommandSet::classTimeStepCommandSet));
        }
    }
    catch (const Archive::Error&)
    {
        refused = true;
    }
    // This must run while the sets still exist, as they hold the pointers. A null set is replaced
    // by an empty list. A message that was also in the messages list would be freed a second time
    // on return, which is why the load has to refuse it.
    for (std::unique_ptr<TimeStepCommandSet>& set : sets)
        for (Message* message : set ? set->mMessages : std::list<Message*>())
            delete message;
    return refused;
}

// mRecords has one letter for each top-level object that mWrite stores, in the same order; the
// letter decides how the object is read and who owns it.
struct SharedOwnerCase
{
    const char* mName;
    std::string mRecords;
    std::function<std::vector<uint8_t>()> mWrite;
};

Message* NewOrder(int target, Command* command)
{
    return new Message(Message::KIND_CHARACTER, target, 1, command);
}
} // namespace

// A writer that names one object from two owners (or a hostile peer that forges
// it) must not get the object freed twice: the second owner's read is refused
// like any corrupt record, and each object read is freed once.
TEST(MessageTest, TwoOwnersNamingOneObjectEndTheLoadAndFreeEverythingOnce)
{
    // Each writer must itself free everything once, although it names an object twice. Its objects
    // are gone when it returns the bytes, so the reader shares no pointer with it.
    const SharedOwnerCase cases[] = {
        {"two messages sharing one command", "MM",
         [] {
             Command* shared = MakeCommand(Bytes().I(7).I(1).Get());
             std::unique_ptr<Message> first(NewOrder(1, shared));
             std::unique_ptr<Message> second(NewOrder(2, shared));
             Archive store;
             store << static_cast<Serializable*>(first.get()) << static_cast<Serializable*>(second.get());
             // Both messages would free the shared command when they are destroyed, so second
             // gives it up once it has been stored.
             second->mCommand = nullptr;
             return store.GetStoredBytes();
         }},
        {"a message taking a command its reader already holds", "CM",
         [] {
             // The command is stored on its own and again as part of its message, while order
             // alone owns it on the writing side.
             std::unique_ptr<Message> order(NewOrder(1, MakeCommand(Bytes().I(7).Get())));
             Archive store;
             store << static_cast<Serializable*>(order->mCommand) << static_cast<Serializable*>(order.get());
             return store.GetStoredBytes();
         }},
        {"a command set naming one message twice", "S",
         [] {
             TimeStepCommandSet set(5);
             std::unique_ptr<Message> order(NewOrder(1, MakeCommand(Bytes().I(7).Get())));
             // Two entries point to one object; the set frees neither, so order frees it once.
             set.mMessages = {order.get(), order.get()};
             Archive store;
             store << static_cast<Serializable*>(&set);
             return store.GetStoredBytes();
         }},
        {"a failing command set read after naming one message twice", "S",
         [] {
             TimeStepCommandSet set(5);
             std::unique_ptr<Message> order(NewOrder(1, MakeCommand(Bytes().I(7).Get())));
             // The last payload is two integers, eight bytes, so cutting six off leaves it
             // incomplete. The data then has two faults, and whatever was read before the load
             // ends must still be freed once.
             std::unique_ptr<Message> last(NewOrder(2, MakeCommand(Bytes().I(8).I(9).Get())));
             set.mMessages = {order.get(), order.get(), last.get()};
             Archive store;
             store << static_cast<Serializable*>(&set);
             std::vector<uint8_t> bytes = store.GetStoredBytes();
             // Cut into the last command's payload so its read fails.
             bytes.resize(bytes.size() - 6);
             return bytes;
         }},
        {"a command set taking a message its reader already holds", "MS",
         [] {
             // The reader already holds the message from the first record when the set names it
             // again, so the set is the record to be refused.
             TimeStepCommandSet set(5);
             std::unique_ptr<Message> order(NewOrder(1, MakeCommand(Bytes().I(7).Get())));
             set.mMessages = {order.get()};
             Archive store;
             store << static_cast<Serializable*>(order.get()) << static_cast<Serializable*>(&set);
             return store.GetStoredBytes();
         }},
    };
    for (const SharedOwnerCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // True shows that the load was refused. The freeing happens inside the call as well, so a
        // double one would strike there, while this case's name is in the trace.
        EXPECT_TRUE(LoadAsOwnersDo(c.mWrite(), c.mRecords));
    }
}
