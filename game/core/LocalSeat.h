#pragma once

#include <vector>

#include "game/core/ControlGroup.h"

class LocalPlayerPointer;
class SeatedPlayer;

// What the objects, characters and units of the city ask about this machine's
// own player: the family slot it plays and its control groups. The answers
// are this screen's, never part of the world's step. The player in the seat
// is the local player, seated by every assignment of gHumanPlayer and by
// nothing else, so the seat and the pointer never differ.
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

private:
    friend class LocalPlayerPointer;
    static void Seat(SeatedPlayer* player);
    static SeatedPlayer* sPlayer;
};
