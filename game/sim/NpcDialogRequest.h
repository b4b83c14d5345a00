#pragma once

// A store manager's bargain as the take-over dialog puts it to the local
// player: the price, who talks with whom, what can be offered, and the order
// (opcode, 0, npc, answer) the answer goes back to the talker as.
struct NpcDialogRequest
{
    int mCost = 0;
    int mNpcId = -1;
    bool mAlreadyExtorted = false;
    bool mExtortPossible = true;
    // 0 real estate, 1 arms dealer, 2 any other business.
    int mTakeOverKind = 2;
    int mOpcode = -1;
    int mTalkerId = -1;
};
