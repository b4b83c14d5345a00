/*
 * Turns calls into character orders: an OrderWriter packs the arguments behind the opcode, and the
 * finished command goes to the target. The Send methods end in Post and the Execute methods in
 * ExecuteNow; where both exist for an order they pack the same payload, so a change to one must be
 * made in the other. The take-over order differs in that its opcode is computed from a static base
 * that has to be set first.
 */
#include "game/sim/CharacterMessageSender.h"

#include "engine/core/System.h"
#include "engine/render/Vec2f.h"
#include "game/sim/Message.h"
#include "game/sim/orders/CharacterOrders.h"
#include "game/sim/orders/OrderWriter.h"

using namespace CharacterOrders;

// Shared by all senders, so setting it once serves every family; any negative value counts as not
// set.
int CharacterMessageSender::sTakeOverOpcodeBase = -1;

CharacterMessageSender::CharacterMessageSender(int family) : MessageSender(family, Message::KIND_CHARACTER) {}

// Lets one packing expression serve both routes, so the posted and the executed form of a position
// order cannot drift apart.
void CharacterMessageSender::Issue(int target, Command* command, bool post)
{
    if (post)
        Post(target, command, false);
    else
        ExecuteNow(target, command);
}

void CharacterMessageSender::SendMoveTo(int target, const VX::Vec2f& pos, int mode)
{
    // The mode goes in ahead of the coordinates, although the caller passes it last.
    Post(target, OrderWriter(Table(), MOVE_TO).Int(mode).Float(pos.x).Float(pos.y).Take(), false);
}

void CharacterMessageSender::SendCharacterClick(int target, int other, int mode)
{
    Post(target, OrderWriter(Table(), CHARACTER_CLICK).Int(mode).Int(other).Take(), false);
}

void CharacterMessageSender::ExecuteCharacterClick(int target, int other, int mode)
{
    ExecuteNow(target, OrderWriter(Table(), CHARACTER_CLICK).Int(mode).Int(other).Take());
}

void CharacterMessageSender::SendPositionOrder(int target, int opcode, const VX::Vec2f& pos, int value)
{
    IssuePositionOrder(target, opcode, pos, value, true);
}

void CharacterMessageSender::ExecutePositionOrder(int target, int opcode, const VX::Vec2f& pos, int value)
{
    IssuePositionOrder(target, opcode, pos, value, false);
}

void CharacterMessageSender::IssuePositionOrder(int target, int opcode, const VX::Vec2f& pos, int value, bool post)
{
    Issue(target, OrderWriter(opcode, kPositionLayout).Int(value).Float(pos.x).Float(pos.y).Take(), post);
}

void CharacterMessageSender::SendOrderEx(int target, int opcode, int a, int b, int c)
{
    // The first two arguments swap places: a call with a = 1, b = 2, c = 3 packs 2, 1, 3.
    // ExecuteOrderEx has to keep the same order.
    Post(target, OrderWriter(opcode, kOrderExLayout).Int(b).Int(a).Int(c).Take(), false);
}

void CharacterMessageSender::ExecuteOrderEx(int target, int opcode, int a, int b, int c)
{
    ExecuteNow(target, OrderWriter(opcode, kOrderExLayout).Int(b).Int(a).Int(c).Take());
}

void CharacterMessageSender::SendOrderWithOwnId(int target, int opcode, int value)
{
    // The target travels twice, once as the addressee given to Post and once inside the payload as
    // its last integer.
    Post(target, OrderWriter(opcode, kOwnIdLayout).Int(value).Int(target).Take(), false);
}

void CharacterMessageSender::ExecuteOrderWithOwnId(int target, int opcode, int value)
{
    ExecuteNow(target, OrderWriter(opcode, kOwnIdLayout).Int(value).Int(target).Take());
}

void CharacterMessageSender::SendFloatOrder14(int target, float f, int value)
{
    Post(target, OrderWriter(Table(), FLOAT_ORDER).Int(value).Float(f).Take(), false);
}

void CharacterMessageSender::SendExecuteCommand(int target, int commandValue)
{
    // The second integer is fixed at -1 here and in ExecuteExecuteCommand; callers supply only the
    // first.
    Post(target, OrderWriter(Table(), EXECUTE_COMMAND).Int(commandValue).Int(-1).Take(), false);
}

void CharacterMessageSender::ExecuteExecuteCommand(int target, int commandValue)
{
    ExecuteNow(target, OrderWriter(Table(), EXECUTE_COMMAND).Int(commandValue).Int(-1).Take());
}

void CharacterMessageSender::SendBuyWeapon(int target, int weapon)
{
    // A constant 0 fills the first integer, so the weapon is the second one the handler reads.
    Post(target, OrderWriter(Table(), BUY_WEAPON).Int(0).Int(weapon).Take(), false);
}

void CharacterMessageSender::ExecuteBuyWeapon(int target, int weapon)
{
    ExecuteNow(target, OrderWriter(Table(), BUY_WEAPON).Int(0).Int(weapon).Take());
}

void CharacterMessageSender::SendOrder(int target, int opcode, int a, int b)
{
    // Packed in reverse: a = 5 and b = 9 go out as 9, 5. Code that reads the payload gets b first.
    Post(target, OrderWriter(opcode, kOrderLayout).Int(b).Int(a).Take(), false);
}

void CharacterMessageSender::ExecuteOrder(int target, int opcode, int a, int b)
{
    ExecuteNow(target, OrderWriter(opcode, kOrderLayout).Int(b).Int(a).Take());
}

void CharacterMessageSender::SendTalk(int target, int a, int b)
{
    // Unlike SendOrder, this keeps the order of the call, a before b.
    Post(target, OrderWriter(Table(), TALK).Int(a).Int(b).Take(), false);
}

void CharacterMessageSender::ExecuteTalk(int target, int a, int b)
{
    ExecuteNow(target, OrderWriter(Table(), TALK).Int(a).Int(b).Take());
}

Command* CharacterMessageSender::MakeTakeOver(int storeManager, bool free)
{
    // Without the take-over function its opcode is unknown, and a guessed one
    // would reach some other character function on every machine. The line is
    // named after SendTakeOverBuilding on purpose, for the sent and the
    // executed order alike.
    if (sTakeOverOpcodeBase < 0)
    {
        VX::System::CPrint("CharacterMessageSender::SendTakeOverBuilding(): no take-over function is registered");
        return nullptr;
    }
    // The opcode is known only at run time, as the registered base plus a fixed offset, so it is
    // added up for each order and not kept.
    return OrderWriter(sTakeOverOpcodeBase + kTakeOverOffset, kTakeOverLayout)
        .Int(0)
        .Int(storeManager)
        .Int(free ? 2 : 1)
        .Take();
}

void CharacterMessageSender::SendTakeOverBuilding(int target, int storeManager, bool free)
{
    // MakeTakeOver returns null while no base is set; the order is then dropped after its console
    // line, and Post never sees a null command.
    if (Command* command = MakeTakeOver(storeManager, free))
        Post(target, command, false);
}

void CharacterMessageSender::ExecuteTakeOverBuilding(int target, int storeManager, bool free)
{
    if (Command* command = MakeTakeOver(storeManager, free))
        ExecuteNow(target, command);
}

// The target is the third parameter here, not the first as in the other senders, and all the
// integers around it would compile in the wrong order too.
void CharacterMessageSender::SendDialogOrder(int opcode, int a, int target, int b)
{
    Post(target, OrderWriter(opcode, kDialogLayout).Int(0).Int(a).Int(b).Take(), false);
}
