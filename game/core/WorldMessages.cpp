/*
 * Carries the orders of every family through the lockstep. SendMessages packs queued orders into
 * one packet per step and opens a TimeStepCommandSet for that step; ReceiveMessages fills the set
 * when the step's packet comes in. GotMessages tells whether the sets now due have arrived, and
 * ExecuteMessages then runs them in step order, passing each message to ExecuteMessage, which
 * sorts by kind and deletes it. The open sets, mCommandDelay, mLag and mWaiting tie these methods
 * together.
 */
#include <iterator>

#include "engine/core/Input.h"
#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "game/characters/Character.h"
#include "game/core/Command.h"
#include "game/core/DataPacker.h"
#include "game/core/DeterministicRandom.h"
#include "game/core/GameTime.h"
#include "game/core/Message.h"
#include "game/core/TimeStepCommandSet.h"
#include "game/core/World.h"
#include "game/core/session/Game.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/ScriptManager.h"
#include "game/objects/DrivableVehicle.h"
#include "game/units/Mafioso.h"

namespace
{
const uint8_t kStepPacketId = 0;
const int kMessagesPerStepBeforeHalving = 7;
const int kRecordOverhead = 13;
const int kMaxPayload = 255;

bool IsFamilyIndex(int index)
{
    return index >= 0 && index < Family::kNumFamilies;
}

// The family slot a building order carries after its opcode and flag byte.
bool ReadBuildingOrderFamily(const Command& command, int& family)
{
    // Reading from a copy leaves the command's own read position at the start, where
    // World::ExecuteMessage put it for the building's handler.
    DataPacker copy = command.mPayload;
    copy.SetReadPos(0);
    copy.ReadInt();
    copy.ReadByte();
    family = copy.ReadInt();
    // A payload too short to hold the family makes the read fail, and the caller then drops the
    // order.
    return !copy.HasFailed();
}

void ExecuteCharacterOrder(Message& message)
{
    // An order runs some steps after it was given, so its character may have left play:
    // DeActivateCharacter leaves a null slot, and the order is dropped.
    int id = message.mTargetId;
    if (id < 0 || id >= static_cast<int>(gCharacterTable.size()))
        return;
    Character* character = gCharacterTable[static_cast<size_t>(id)];
    if (character == nullptr)
        return;
    if (character->GetCharacterClass() == 2)
    {
        Mafioso* mafioso = dynamic_cast<Mafioso*>(character);
        // The refusal comes before SetLastCommandingFamily, so a refused order does not change who
        // last commanded the character.
        if (mafioso != nullptr && !mafioso->AcceptsOrdersFrom(message.mFamily))
            return;
    }
    character->SetLastCommandingFamily(message.mFamily);
    character->DispatchCommand(*message.mCommand);
}

void ExecuteVehicleOrder(Message& message)
{
    int id = message.mTargetId;
    if (id < 0 || id >= static_cast<int>(gVehicles.size()))
        return;
    Vehicle* vehicle = gVehicles[static_cast<size_t>(id)];
    if (vehicle == nullptr || vehicle->GetKind() != 1)
        return;
    // Only the owner drives its vehicle; any other family's order is dropped.
    DrivableVehicle* drivable = dynamic_cast<DrivableVehicle*>(vehicle);
    // mFamily was read from a signed byte and may be negative, so it has to pass IsFamilyIndex
    // before it indexes gFamilies.
    if (drivable == nullptr || !IsFamilyIndex(message.mFamily) ||
        drivable->GetFamily() != &gFamilies[message.mFamily])
        return;
    vehicle->DispatchCommand(*message.mCommand);
}

void ExecuteBuildingOrder(Message& message)
{
    int index = message.mTargetId;
    if (index < 0 || index >= static_cast<int>(gBuildings.size()) || gBuildings[static_cast<size_t>(index)] == nullptr)
        return;
    // The order acts for the family in its payload: a machine must not act for
    // another family, so the payload's family has to be the issuing one.
    int payloadFamily = -1;
    if (!ReadBuildingOrderFamily(*message.mCommand, payloadFamily) || payloadFamily != message.mFamily)
        return;
    gBuildings[static_cast<size_t>(index)]->ExecuteMessage(message);
}

void ExecuteFamilyOrder(Message& message)
{
    int index = message.mTargetId;
    if (!IsFamilyIndex(index))
        return;
    // A family only gives orders to itself; a forged target is dropped alike
    // on every machine.
    if (index != message.mFamily)
        return;
    gFamilies[index].ExecuteOrder(*message.mCommand);
}
} // namespace

// Takes over the message and deletes it on every path, also when its kind is unknown, its target
// is gone or it has no command. The caller must not touch it afterwards.
void World::ExecuteMessage(Message* message, bool)
{
    if (message == nullptr)
        return;
    if (message->mCommand != nullptr)
    {
        message->mCommand->mPayload.SetReadPos(0);
        switch (message->mKind)
        {
        case Message::KIND_CHARACTER:
            ExecuteCharacterOrder(*message);
            break;
        case Message::KIND_VEHICLE:
            ExecuteVehicleOrder(*message);
            break;
        case Message::KIND_BUILDING:
            ExecuteBuildingOrder(*message);
            break;
        case Message::KIND_FAMILY:
            ExecuteFamilyOrder(*message);
            break;
        case Message::KIND_SCRIPT:
            gScriptManager.ExecuteMessage(*message->mCommand);
            break;
        default:
            break;
        }
    }
    delete message;
}

// Sends a packet even when no order is queued, because the set opened in 6. blocks GotMessages
// once it is due until its packet comes back. Call it once per step: a second call would open
// another set with the same number, and ReceiveMessages finds only the first.
void World::SendMessages()
{
    // 1.
    if (gGame != nullptr && gGame->mAborted)
        return;

    // 2.
    int step = gGameTime.GetStep();
    DataPacker packet;
    packet.WriteByte(kStepPacketId);
    packet.WriteInt(step);
    packet.WriteShort(static_cast<uint16_t>(static_cast<int16_t>(mLag)));
    uint32_t syncValues[DeterministicRandom::kSyncCount];
    DeterministicRandom::DrawSyncValues(syncValues);
    for (uint32_t value : syncValues)
        packet.WriteInt(static_cast<int32_t>(value));

    // 3.
    bool held = gDelayCommandsKey >= 0 && gInput != nullptr && gInput->IsKeyDown(gDelayCommandsKey);
    // Only the first n entries are looked at. While the delay key is held n is the whole queue, so
    // other families' orders standing behind the local player's still go out.
    int n = static_cast<int>(mMessageQueue.size());
    // Of 15 queued orders 7 + (15 - 7) / 2 = 11 go now and 4 wait for a later step; of 8, 7 go.
    if (!held && n > kMessagesPerStepBeforeHalving)
        n = kMessagesPerStepBeforeHalving + (n - kMessagesPerStepBeforeHalving) / 2;

    // 4. A payload longer than its length byte cannot travel whole; cutting it
    // would hand every machine a different order than was given, so it is
    // dropped here with a line on the console.
    std::vector<bool> send(static_cast<size_t>(n), false);
    int count = 0;
    int size = 0;
    for (int i = 0; i < n; ++i)
    {
        Message* message = mMessageQueue[static_cast<size_t>(i)];
        // A held order stays in the queue with its send flag false, so it is neither counted nor
        // written and is kept for a later step.
        if (held && message->mFamily == mLocalPlayerNumber)
            continue;
        // An order without a command counts as length 0 and is dropped like an empty one. Step 5
        // relies on this when it uses mCommand without a check.
        int length = message->mCommand != nullptr ? message->mCommand->mPayload.GetSize() : 0;
        if (length < 1 || length > kMaxPayload)
        {
            VX::System::CPrint("World::SendMessages(): order of %d bytes for kind %d dropped", length,
                               message->mKind);
            delete message;
            mMessageQueue[static_cast<size_t>(i)] = nullptr;
            continue;
        }
        send[static_cast<size_t>(i)] = true;
        ++count;
        size += length + kRecordOverhead;
    }
    // Size 0 stands for no orders, and the count is then left out; ReceiveMessages makes the same
    // test. Payloads of 5 and 9 bytes give 18 + 22 + 2 = 42.
    if (size != 0)
        size += 2;
    packet.WriteShort(static_cast<uint16_t>(size));
    if (size != 0)
        packet.WriteShort(static_cast<uint16_t>(count));

    // 5.
    for (int i = 0; i < n; ++i)
    {
        if (!send[static_cast<size_t>(i)])
            continue;
        Message* message = mMessageQueue[static_cast<size_t>(i)];
        const DataPacker& payload = message->mCommand->mPayload;
        // The signed values come back through the matching casts in ReceiveMessages: -1 travels as
        // 255 and is read as -1 again. Family and kind must therefore fit in -128 to 127, the
        // target in 16 signed bits.
        packet.WriteByte(static_cast<uint8_t>(static_cast<int8_t>(message->mFamily)));
        packet.WriteByte(static_cast<uint8_t>(static_cast<int8_t>(message->mKind)));
        packet.WriteShort(static_cast<uint16_t>(static_cast<int16_t>(message->mTargetId)));
        packet.WriteByte(static_cast<uint8_t>(payload.GetSize()));
        packet.WriteBytes(payload.GetData(), payload.GetSize());
        delete message;
        mMessageQueue[static_cast<size_t>(i)] = nullptr;
    }
    // What is not null here was held back or lay beyond n. It keeps its order, so older orders
    // still go before newer ones.
    std::deque<Message*> kept;
    for (Message* message : mMessageQueue)
    {
        if (message != nullptr)
            kept.push_back(message);
    }
    mMessageQueue.swap(kept);

    // 6.
    mOpenCommandSets.push_back(new TimeStepCommandSet(step));

    // 7.
    if (VX::gNetwork != nullptr)
        VX::gNetwork->SendToServer(VX::Network::MT_GAME_DATA, reinterpret_cast<const char*>(packet.GetData()),
                                   static_cast<unsigned int>(packet.GetSize()), false, 0);
    if (gGame != nullptr)
        gGame->SetCommandSetTime();
}

// Fills the open set of the packet's step; a step with no open set, such as one already executed,
// is ignored. Reading starts at the step number, so the caller must already have passed anything
// in front of it.
void World::ReceiveMessages(DataPacker* packet)
{
    if (packet == nullptr)
        return;
    // 1.
    int step = packet->ReadInt();
    if (packet->HasFailed())
        return;
    TimeStepCommandSet* set = nullptr;
    for (TimeStepCommandSet* open : mOpenCommandSets)
    {
        if (open->mStep == step)
        {
            set = open;
            break;
        }
    }
    // A second packet for a step would make its orders run twice.
    if (set == nullptr || set->mArrived)
        return;

    // 2.
    int delay = static_cast<int16_t>(packet->ReadShort());
    int ahead = static_cast<int16_t>(packet->ReadShort());

    // 3. The packet is read whole before anything of it is used: a short or
    // broken packet changes nothing.
    std::list<Message*> messages;
    int size = packet->ReadShort();
    if (size != 0)
    {
        int count = static_cast<int16_t>(packet->ReadShort());
        for (int i = 0; i < count && !packet->HasFailed(); ++i)
        {
            int family = static_cast<int8_t>(packet->ReadByte());
            int kind = static_cast<int8_t>(packet->ReadByte());
            int target = static_cast<int16_t>(packet->ReadShort());
            int length = packet->ReadByte();
            Command* command = new Command();
            std::vector<uint8_t> bytes(static_cast<size_t>(length));
            if (length > 0 && !packet->ReadBytes(bytes.data(), length))
            {
                // This command belongs to no message yet, so it is deleted here; the messages
                // already in the list are deleted below.
                delete command;
                break;
            }
            command->mPayload.WriteBytes(bytes.data(), length);
            messages.push_back(new Message(kind, target, family, command));
        }
        // A count of 65535 reads as -1 and the loop does not run. Moving the read position past
        // the end makes the check below reject the packet.
        if (count < 0)
            packet->SetReadPos(packet->GetSize() + 1);
    }
    if (packet->HasFailed() || (size != 0 && packet->GetReadPos() > packet->GetSize()))
    {
        VX::System::CPrint("World::ReceiveMessages(): broken step packet for step %d dropped", step);
        for (Message* message : messages)
            delete message;
        return;
    }

    // Only stored for now: mCommandDelay and mLag change when ExecuteMessages finishes this set,
    // so the change depends on the step and not on when the packet came in.
    set->mCommandDelay = delay;
    // At step 110, a packet for step 105 with ahead 2 gives a lag of 3; with ahead 7 it would be
    // -2 and becomes 0.
    int lag = gGameTime.GetStep() - ahead - step;
    set->mLag = lag < 0 ? 0 : lag;
    set->mMessages.splice(set->mMessages.end(), messages);

    // 4.
    set->mArrived = true;
}

// At step 100 with a delay of 4, every set up to step 96 must have arrived, while 97 may still be
// missing. A false answer also sets mWaiting, which stays set until ExecuteMessages gets through
// its last part.
bool World::GotMessages()
{
    int due = gGameTime.GetStep() - mCommandDelay;
    for (TimeStepCommandSet* set : mOpenCommandSets)
    {
        if (set->mStep <= due && !set->mArrived)
        {
            mWaiting = true;
            return false;
        }
    }
    return true;
}

void World::ExecuteMessages()
{
    // 1.
    const int due = gGameTime.GetStep() - mCommandDelay;

    // 2.
    bool executed = false;
    // SendMessages appends the sets, so the front is the oldest. The limit was fixed before the
    // loop because each set may change mCommandDelay: if the set run at step 100 lowers the delay
    // from 4 to 3, step 101 runs both 97 and 98; if it raises it to 5, step 101 runs none.
    while (!mOpenCommandSets.empty())
    {
        TimeStepCommandSet* set = mOpenCommandSets.front();
        if (set->mStep > due)
        {
            // Leaving here skips 3., so a wait noted by GotMessages is still counted when a set
            // finally runs.
            if (!executed)
                return;
            break;
        }
        // A set that has not arrived holds the world: World::Update waits for it
        // before it comes here, and a direct call must not run it empty.
        if (!set->mArrived)
        {
            if (!executed)
                return;
            break;
        }
        while (!set->mMessages.empty())
        {
            Message* message = set->mMessages.front();
            set->mMessages.pop_front();
            ExecuteMessage(message, false);
        }
        mCommandDelay = set->mCommandDelay;
        mLag = set->mLag;
        mOpenCommandSets.pop_front();
        delete set;
        executed = true;
    }

    // 3.
    if (mWaiting && !mFastForward)
        mLag = mLag + 1 > mCommandDelay ? mLag + 1 : mCommandDelay;
    // After a wait mLag has grown to at least mCommandDelay: with a delay of 5, a lag of 2 becomes
    // 5 and a lag of 6 becomes 7. Clearing the flag counts one wait once, however often
    // GotMessages was asked.
    mWaiting = false;
}
