#include <iterator>

#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "game/characters/Character.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/Message.h"
#include "game/sim/TimeStepCommandSet.h"
#include "game/sim/World.h"
#include "game/sim/orders/BuildingOrders.h"
#include "game/sim/orders/OrderReader.h"
#include "game/core/session/SessionProtocol.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/ScriptManager.h"
#include "game/play/WorldRecord.h"
#include "game/objects/DrivableVehicle.h"
#include "game/units/Mafioso.h"

namespace
{
const int kMessagesPerStepBeforeHalving = 7;

bool IsFamilyIndex(int index)
{
    return index >= 0 && index < Family::kNumFamilies;
}

// The family slot a building order carries after its opcode and flag byte.
bool ReadBuildingOrderFamily(const Command& command, int& family)
{
    DataPacker copy = command.mPayload;
    OrderReader order(copy, BuildingOrders::kHeaderLayout);
    uint8_t flag = 0;
    int32_t slot = -1;
    if (!order.Byte(flag) || !order.Int(slot))
        return false;
    family = slot;
    return true;
}

void ExecuteCharacterOrder(Message& message, bool atOnce)
{
    Character* character = Character::FromID(message.mTargetId);
    if (character == nullptr)
        return;
    if (character->GetCharacterClass() == Character::CLASS_MAFIOSO)
    {
        Mafioso* mafioso = dynamic_cast<Mafioso*>(character);
        if (mafioso != nullptr && !mafioso->AcceptsOrderFrom(message.mFamily, !atOnce))
            return;
    }
    character->SetOrderFamily(message.mFamily);
    character->DispatchCommand(*message.mCommand);
}

void ExecuteVehicleOrder(Message& message)
{
    int id = message.mTargetId;
    if (id < 0 || id >= static_cast<int>(gVehicles.size()))
        return;
    Vehicle* vehicle = gVehicles[static_cast<size_t>(id)];
    if (vehicle == nullptr || vehicle->GetKind() != Vehicle::KIND_DRIVABLE)
        return;
    // Only the owner drives its vehicle; any other family's order is dropped.
    DrivableVehicle* drivable = dynamic_cast<DrivableVehicle*>(vehicle);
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

// atOnce: the order is executed where it is given (a script, the unit loader),
// not taken from a step's traffic.
void World::CarryOutMessage(Message* message, bool atOnce)
{
    if (message == nullptr)
        return;
    if (message->mCommand != nullptr)
    {
        message->mCommand->mPayload.SetReadPos(0);
        switch (message->mKind)
        {
        case Message::KIND_CHARACTER:
            ExecuteCharacterOrder(*message, atOnce);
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
            gScriptManager.ExecuteMessage(*message);
            break;
        default:
            break;
        }
    }
    delete message;
}

void World::SendMessages()
{
    // Every step this machine sends its sync values and lag with its orders,
    // orders or not, unless sending has stopped.
    if (mSendingStopped)
        return;
    SessionProtocol::ClientStep packet;
    packet.step = gGameTime.GetStep();
    packet.lag = mLag;
    uint32_t syncValues[DeterministicRandom::kSyncCount];
    DeterministicRandom::DrawSyncValues(syncValues);
    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
        packet.sync[i] = static_cast<int32_t>(syncValues[i]);

    // A long queue goes out over several steps: beyond the first orders only
    // half of the rest travels now. While the "Delay Commands" key is down the
    // local player's orders stay queued.
    const bool held = mLocalOrdersHeld;
    int n = static_cast<int>(mMessageQueue.size());
    if (!held && n > kMessagesPerStepBeforeHalving)
        n = kMessagesPerStepBeforeHalving + (n - kMessagesPerStepBeforeHalving) / 2;

    // An order that cannot travel whole (a payload longer than its
    // length byte, a target beyond 16 bits) would reach every machine as some
    // other order than was given, so it is dropped here with a line on the
    // console.
    for (int i = 0; i < n; ++i)
    {
        Message*& message = mMessageQueue[static_cast<size_t>(i)];
        if (held && message->mFamily == mLocalPlayerNumber)
            continue;
        if (SessionProtocol::CanTravel(*message))
            packet.records.push_back(SessionProtocol::RecordOf(*message));
        else
        {
            int length = message->mCommand != nullptr ? message->mCommand->mPayload.GetSize() : 0;
            VX::System::CPrint("World::SendMessages(): order of %d bytes for kind %d, target %d dropped", length,
                               message->mKind, message->mTargetId);
        }
        delete message;
        message = nullptr;
    }
    std::deque<Message*> kept;
    for (Message* message : mMessageQueue)
    {
        if (message != nullptr)
            kept.push_back(message);
    }
    mMessageQueue.swap(kept);

    // The step's set waits for the host's answer; the sent step goes to the
    // host.
    mOpenCommandSets.push_back(new TimeStepCommandSet(packet.step));
    DataPacker bytes;
    SessionProtocol::WriteClientStep(bytes, packet);
    if (VX::gNetwork != nullptr)
        VX::gNetwork->SendToServer(VX::Network::MT_GAME_DATA, reinterpret_cast<const char*>(bytes.GetData()),
                                   static_cast<unsigned int>(bytes.GetSize()), false, 0);

    // Every few steps the world as this step found it goes beside the
    // contribution, in a message of its own, so that the host compares the
    // worlds themselves and not only one draw of each generator.
    if (WorldRecord::IsTakenStep(packet.step))
    {
        WorldRecord& record = WorldRecord::Get();
        record.Take();
        record.NoteTaken();
        DataPacker digest;
        SessionProtocol::WriteWorldDigest(digest, packet.step, record.GetSections());
        if (VX::gNetwork != nullptr)
            VX::gNetwork->SendToServer(VX::Network::MT_GAME_DATA, reinterpret_cast<const char*>(digest.GetData()),
                                       static_cast<unsigned int>(digest.GetSize()), false, 0);
    }
    else
    {
        // A dump asked for at this step takes the world for itself alone.
        if (WorldRecord::Get().IsDumpDemanded(packet.step))
            WorldRecord::Get().Take();
        // The steps between keep their digests alone, for the host's search
        // back to the step at which two worlds parted; a machine that plays
        // alone has nobody to part from.
        if (VX::gNetwork != nullptr && VX::gNetwork->GetNumPlayers() > 1)
            WorldRecord::Get().Note();
    }
    if (mStepSent != nullptr)
        mStepSent();
}

void World::ReceiveMessages(DataPacker* packet)
{
    // Without its step number a packet names no set at all.
    if (packet == nullptr || packet->GetBytesLeft() < 4)
        return;
    SessionProtocol::HostStep host;
    const bool whole = SessionProtocol::ReadHostStep(*packet, host);
    TimeStepCommandSet* set = nullptr;
    for (TimeStepCommandSet* open : mOpenCommandSets)
    {
        if (open->mStep == host.step)
        {
            set = open;
            break;
        }
    }
    // A second packet for a step would make its orders run twice.
    if (set == nullptr || set->mArrived)
        return;
    // The packet is read whole before anything of it is used: a short or
    // broken packet changes nothing.
    if (!whole)
    {
        VX::System::CPrint("World::ReceiveMessages(): broken step packet for step %d dropped", host.step);
        return;
    }

    // The host's command delay, and how far this machine runs behind the host.
    set->mCommandDelay = host.delay;
    int lag = gGameTime.GetStep() - host.ahead - host.step;
    set->mLag = lag < 0 ? 0 : lag;

    for (const SessionProtocol::MessageRecord& record : host.records)
        set->mMessages.push_back(SessionProtocol::MakeMessage(record));
    set->mArrived = true;
}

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
    // Every arrived set that is due runs in step order, each taking on the
    // delay and lag its packet brought; a missing one stops the run.
    const int due = gGameTime.GetStep() - mCommandDelay;
    bool executed = false;
    while (!mOpenCommandSets.empty())
    {
        TimeStepCommandSet* set = mOpenCommandSets.front();
        if (set->mStep > due)
        {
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

    // A world that had to wait for a packet runs further behind.
    if (mWaiting && !mFastForward)
        mLag = mLag + 1 > mCommandDelay ? mLag + 1 : mCommandDelay;
    mWaiting = false;
}
