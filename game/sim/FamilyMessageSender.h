#pragma once

#include "game/sim/MessageSender.h"

// The orders for a family (message kind 4); they always go to the owning
// family itself.
class FamilyMessageSender : public MessageSender
{
public:
    explicit FamilyMessageSender(int family);

    // The argument is left out when it is -1; nothing is sent without a family.
    void SendCheat(int code, int argument);
    void SendOrder(int opcode, int a, int b);
    void SendSetAmmoPool(int pool);
    void ExecuteSetAmmoPool(int pool);
    void SendSetAutoAttack(int value);
    void ExecuteSetAutoAttack(int value);
    void SendAIOrder(int a1, int a2, int a3, int a4, int a5, int a6, float f);
    void SendSetContract(int character, int sum, int time, int kind);
    void ExecuteSetContract(int character, int sum, int time, int kind);
};
