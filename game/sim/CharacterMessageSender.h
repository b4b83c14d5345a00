#pragma once

#include "game/sim/MessageSender.h"

namespace VX
{
class Vec2f;
}

// The orders for characters (message kind 0). Each packs its arguments after
// the opcode in the order the characters read them, which is not always the
// order of the call's arguments.
class CharacterMessageSender : public MessageSender
{
public:
    explicit CharacterMessageSender(int family);

    void SendMoveTo(int target, const VX::Vec2f& pos, int mode);
    void SendCharacterClick(int target, int other, int mode);
    void ExecuteCharacterClick(int target, int other, int mode);
    void SendPositionOrder(int target, int opcode, const VX::Vec2f& pos, int value);
    void ExecutePositionOrder(int target, int opcode, const VX::Vec2f& pos, int value);
    void IssuePositionOrder(int target, int opcode, const VX::Vec2f& pos, int value, bool post);
    void SendOrderEx(int target, int opcode, int a, int b, int c);
    void ExecuteOrderEx(int target, int opcode, int a, int b, int c);
    void SendOrderWithOwnId(int target, int opcode, int value);
    void ExecuteOrderWithOwnId(int target, int opcode, int value);
    void SendFloatOrder14(int target, float f, int value);
    void SendExecuteCommand(int target, int command);
    void ExecuteExecuteCommand(int target, int command);
    void SendBuyWeapon(int target, int weapon);
    void ExecuteBuyWeapon(int target, int weapon);
    void SendOrder(int target, int opcode, int a, int b);
    void ExecuteOrder(int target, int opcode, int a, int b);
    void SendTalk(int target, int a, int b);
    void ExecuteTalk(int target, int a, int b);
    // The boss's offer to a store manager (its character id): free packs 2,
    // paid 1.
    void SendTakeOverBuilding(int target, int storeManager, bool free);
    void ExecuteTakeOverBuilding(int target, int storeManager, bool free);
    void SendDialogOrder(int opcode, int a, int target, int b);

    // The first of the 100 opcodes of the family soldier's own orders, which
    // the take-over order is one of; handed out at program start
    // (CommandBase::HandOut), -1 until then.
    static void SetTakeOverOpcodeBase(int base) { sTakeOverOpcodeBase = base; }
    static int GetTakeOverOpcodeBase() { return sTakeOverOpcodeBase; }

private:
    void Issue(int target, Command* command, bool post);
    Command* MakeTakeOver(int storeManager, bool free);

    static int sTakeOverOpcodeBase;
};
