#pragma once

#include <vector>

#include "game/core/ControlGroup.h"

// What the objects, characters and units of the city ask about this machine's
// own player: the family slot it plays and its control groups. The answers
// are this screen's, never part of the world's step, and come from the local
// player, which is built on the families and the players; the questions are
// declared here so that what is built below them can ask without reaching up.
class LocalSeat
{
public:
    // Whether this machine has a local player at all.
    static bool IsTaken();
    // The local player's family index as it holds it (its unbound value while
    // no family is bound); -1 while there is no local player.
    static int GetFamilyIndex();
    // The family index while the local player is bound to a family; -1 else.
    static int GetBoundFamilyIndex();

    // The local player's control groups; nothing happens, and nothing is
    // found, while there is no local player.
    static void AddToControlGroup(int id, int kind, int group);
    static void RemoveFromControlGroups(int id, int kind);
    static void GetControlGroups(int id, int kind, std::vector<int>& out);
};
