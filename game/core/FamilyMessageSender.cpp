/*
 * Builds commands addressed to the sender's own family: mFamily is the target in each method, so
 * callers pass only the order's data. Send methods post the command and Execute methods run it at
 * once, with the same payload for a pair.
 */
#include "game/core/FamilyMessageSender.h"

#include "game/core/Command.h"
#include "game/core/Message.h"

namespace
{
const int kCheat = 34;
const int kSetAmmoPool = 40;
const int kSetAutoAttack = 43;
const int kAIOrder = 48;
const int kSetContract = 49;
} // namespace

FamilyMessageSender::FamilyMessageSender(int family) : MessageSender(family, Message::KIND_FAMILY) {}

void FamilyMessageSender::SendCheat(int code, int argument)
{
    // Without a family there is no target, so the cheat is dropped before a command is created.
    if (mFamily == -1)
        return;
    Command* command = NewCommand(kCheat);
    command->mPayload.WriteInt(code);
    // -1 means no argument, and the payload is then one int shorter: code 7 alone writes 4 bytes,
    // code 7 with argument 3 writes 8.
    if (argument != -1)
        command->mPayload.WriteInt(argument);
    Post(mFamily, command, false);
}

// Writes a before b, the opposite of CharacterMessageSender::SendOrder.
void FamilyMessageSender::SendOrder(int opcode, int a, int b)
{
    Command* command = NewCommand(opcode);
    command->mPayload.WriteInt(a);
    command->mPayload.WriteInt(b);
    Post(mFamily, command, false);
}

void FamilyMessageSender::SendSetAmmoPool(int pool)
{
    Command* command = NewCommand(kSetAmmoPool);
    command->mPayload.WriteInt(pool);
    Post(mFamily, command, false);
}

void FamilyMessageSender::ExecuteSetAmmoPool(int pool)
{
    Command* command = NewCommand(kSetAmmoPool);
    command->mPayload.WriteInt(pool);
    ExecuteNow(mFamily, command);
}

void FamilyMessageSender::SendSetAutoAttack(int value)
{
    Command* command = NewCommand(kSetAutoAttack);
    command->mPayload.WriteInt(value);
    Post(mFamily, command, false);
}

void FamilyMessageSender::ExecuteSetAutoAttack(int value)
{
    Command* command = NewCommand(kSetAutoAttack);
    command->mPayload.WriteInt(value);
    ExecuteNow(mFamily, command);
}

void FamilyMessageSender::SendAIOrder(int a1, int a2, int a3, int a4, int a5, int a6, float f)
{
    Command* command = NewCommand(kAIOrder);
    // The order of this list is the payload order; six ints and the float make 28 bytes.
    for (int value : {a1, a2, a3, a4, a5, a6})
        command->mPayload.WriteInt(value);
    command->mPayload.WriteFloat(f);
    Post(mFamily, command, false);
}

void FamilyMessageSender::SendSetContract(int character, int sum, int time, int kind)
{
    Command* command = NewCommand(kSetContract);
    for (int value : {character, sum, time, kind})
        command->mPayload.WriteInt(value);
    Post(mFamily, command, false);
}

// Has to list the four values in the same order as SendSetContract, since both use one opcode.
void FamilyMessageSender::ExecuteSetContract(int character, int sum, int time, int kind)
{
    Command* command = NewCommand(kSetContract);
    for (int value : {character, sum, time, kind})
        command->mPayload.WriteInt(value);
    ExecuteNow(mFamily, command);
}
