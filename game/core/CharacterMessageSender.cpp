/*
 * Turns orders for characters into commands: each method takes an opcode, writes its arguments to
 * the payload in a fixed order and hands the command on. Send methods go through Post, Execute
 * methods through ExecuteNow, and each Send/Execute pair writes the same layout. The payload
 * carries no field names, so the order of the writes is the format. Take-over orders also need
 * sTakeOverOpcodeBase to be set first.
 */
#include "game/core/CharacterMessageSender.h"

#include "engine/core/System.h"
#include "engine/render/Vec2f.h"
#include "game/core/Command.h"
#include "game/core/Message.h"

// Negative means no take-over function is registered, and MakeTakeOver then builds nothing.
int CharacterMessageSender::sTakeOverOpcodeBase = -1;

namespace
{
const int kMoveTo = 0;
const int kCharacterClick = 1;
const int kFloatOrder = 14;
const int kExecuteCommand = 16;
const int kBuyWeapon = 27;
const int kTalk = 54;
const int kTakeOverOffset = 5;
} // namespace

CharacterMessageSender::CharacterMessageSender(int family) : MessageSender(family, Message::KIND_CHARACTER) {}

// Hands a finished command to one of the two routes, so a shared builder need not know which one
// its caller wants.
void CharacterMessageSender::Issue(int target, Command* command, bool post)
{
    if (post)
        Post(target, command, false);
    else
        ExecuteNow(target, command);
}

// The mode is written ahead of the coordinates, although it is the last parameter.
void CharacterMessageSender::SendMoveTo(int target, const VX::Vec2f& pos, int mode)
{
    Command* command = NewCommand(kMoveTo);
    command->mPayload.WriteInt(mode);
    command->mPayload.WriteFloat(pos.x);
    command->mPayload.WriteFloat(pos.y);
    Post(target, command, false);
}

void CharacterMessageSender::SendCharacterClick(int target, int other, int mode)
{
    Command* command = NewCommand(kCharacterClick);
    command->mPayload.WriteInt(mode);
    command->mPayload.WriteInt(other);
    Post(target, command, false);
}

// Writes the same opcode and layout as SendCharacterClick; a change to either payload has to be
// made in both.
void CharacterMessageSender::ExecuteCharacterClick(int target, int other, int mode)
{
    Command* command = NewCommand(kCharacterClick);
    command->mPayload.WriteInt(mode);
    command->mPayload.WriteInt(other);
    ExecuteNow(target, command);
}

void CharacterMessageSender::SendPositionOrder(int target, int opcode, const VX::Vec2f& pos, int value)
{
    IssuePositionOrder(target, opcode, pos, value, true);
}

void CharacterMessageSender::ExecutePositionOrder(int target, int opcode, const VX::Vec2f& pos, int value)
{
    IssuePositionOrder(target, opcode, pos, value, false);
}

// Both position orders are built here, which keeps their payloads identical: value, then x, then
// y.
void CharacterMessageSender::IssuePositionOrder(int target, int opcode, const VX::Vec2f& pos, int value, bool post)
{
    Command* command = NewCommand(opcode);
    command->mPayload.WriteInt(value);
    command->mPayload.WriteFloat(pos.x);
    command->mPayload.WriteFloat(pos.y);
    Issue(target, command, post);
}

// b is written before a: arguments 1, 2, 3 are stored as 2, 1, 3. Swapping the writes would change
// the format without any compile error.
void CharacterMessageSender::SendOrderEx(int target, int opcode, int a, int b, int c)
{
    Command* command = NewCommand(opcode);
    command->mPayload.WriteInt(b);
    command->mPayload.WriteInt(a);
    command->mPayload.WriteInt(c);
    Post(target, command, false);
}

void CharacterMessageSender::ExecuteOrderEx(int target, int opcode, int a, int b, int c)
{
    Command* command = NewCommand(opcode);
    command->mPayload.WriteInt(b);
    command->mPayload.WriteInt(a);
    command->mPayload.WriteInt(c);
    ExecuteNow(target, command);
}

// The target's id is also the last int of the payload, so the order's data names the character it
// is addressed to.
void CharacterMessageSender::SendOrderWithOwnId(int target, int opcode, int value)
{
    Command* command = NewCommand(opcode);
    command->mPayload.WriteInt(value);
    command->mPayload.WriteInt(target);
    Post(target, command, false);
}

void CharacterMessageSender::ExecuteOrderWithOwnId(int target, int opcode, int value)
{
    Command* command = NewCommand(opcode);
    command->mPayload.WriteInt(value);
    command->mPayload.WriteInt(target);
    ExecuteNow(target, command);
}

// The int goes in before the float, the reverse of the parameter order.
void CharacterMessageSender::SendFloatOrder14(int target, float f, int value)
{
    Command* command = NewCommand(kFloatOrder);
    command->mPayload.WriteInt(value);
    command->mPayload.WriteFloat(f);
    Post(target, command, false);
}

void CharacterMessageSender::SendExecuteCommand(int target, int commandValue)
{
    Command* command = NewCommand(kExecuteCommand);
    command->mPayload.WriteInt(commandValue);
    // This order always carries a second int, fixed at -1 here and in the Execute twin.
    command->mPayload.WriteInt(-1);
    Post(target, command, false);
}

void CharacterMessageSender::ExecuteExecuteCommand(int target, int commandValue)
{
    Command* command = NewCommand(kExecuteCommand);
    command->mPayload.WriteInt(commandValue);
    command->mPayload.WriteInt(-1);
    ExecuteNow(target, command);
}

void CharacterMessageSender::SendBuyWeapon(int target, int weapon)
{
    Command* command = NewCommand(kBuyWeapon);
    // The weapon is the second int; a constant 0 fills the first.
    command->mPayload.WriteInt(0);
    command->mPayload.WriteInt(weapon);
    Post(target, command, false);
}

void CharacterMessageSender::ExecuteBuyWeapon(int target, int weapon)
{
    Command* command = NewCommand(kBuyWeapon);
    command->mPayload.WriteInt(0);
    command->mPayload.WriteInt(weapon);
    ExecuteNow(target, command);
}

// Stores b before a, like SendOrderEx but without a third value.
void CharacterMessageSender::SendOrder(int target, int opcode, int a, int b)
{
    Command* command = NewCommand(opcode);
    command->mPayload.WriteInt(b);
    command->mPayload.WriteInt(a);
    Post(target, command, false);
}

void CharacterMessageSender::ExecuteOrder(int target, int opcode, int a, int b)
{
    Command* command = NewCommand(opcode);
    command->mPayload.WriteInt(b);
    command->mPayload.WriteInt(a);
    ExecuteNow(target, command);
}

// Unlike SendOrder, this keeps the parameter order: 1 and 2 are stored as 1, 2, where SendOrder
// would store 2, 1.
void CharacterMessageSender::SendTalk(int target, int a, int b)
{
    Command* command = NewCommand(kTalk);
    command->mPayload.WriteInt(a);
    command->mPayload.WriteInt(b);
    Post(target, command, false);
}

void CharacterMessageSender::ExecuteTalk(int target, int a, int b)
{
    Command* command = NewCommand(kTalk);
    command->mPayload.WriteInt(a);
    command->mPayload.WriteInt(b);
    ExecuteNow(target, command);
}

// Returns null when no command can be built, so both callers test the result before passing it on.
Command* CharacterMessageSender::MakeTakeOver(int building, bool flag)
{
    // Without the take-over function its opcode is unknown, and a guessed one
    // would reach some other character function on every machine.
    if (sTakeOverOpcodeBase < 0)
    {
        VX::System::CPrint("CharacterMessageSender::SendTakeOverBuilding(): no take-over function is registered");
        return nullptr;
    }
    // The opcode is relative to the registered base: a base of 100 gives 105.
    Command* command = NewCommand(sTakeOverOpcodeBase + kTakeOverOffset);
    command->mPayload.WriteInt(0);
    command->mPayload.WriteInt(building);
    // The flag travels as 2 or 1, never as 0.
    command->mPayload.WriteInt(flag ? 2 : 1);
    return command;
}

void CharacterMessageSender::SendTakeOverBuilding(int target, int building, bool flag)
{
    if (Command* command = MakeTakeOver(building, flag))
        Post(target, command, false);
}

void CharacterMessageSender::ExecuteTakeOverBuilding(int target, int building, bool flag)
{
    if (Command* command = MakeTakeOver(building, flag))
        ExecuteNow(target, command);
}

// Here the target stands between a and b in the parameter list and is not part of the payload,
// which holds 0, a, b.
void CharacterMessageSender::SendDialogOrder(int opcode, int a, int target, int b)
{
    Command* command = NewCommand(opcode);
    command->mPayload.WriteInt(0);
    command->mPayload.WriteInt(a);
    command->mPayload.WriteInt(b);
    Post(target, command, false);
}
