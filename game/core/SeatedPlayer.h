#pragma once

#include <vector>

#include "game/core/ControlGroup.h"

// What this machine's own player is to the city below the players: the
// family slot it plays and its ten control groups, which it owns here as plain
// data. The local player (game/players/LocalPlayer.h) is the one kind; while it
// is this machine's player it sits in the LocalSeat.
class SeatedPlayer
{
public:
    static constexpr int kGroupCount = ControlGroup::kCount;

    virtual ~SeatedPlayer() = default;

    // The family index as the player holds it: an unbound value of its own
    // while no family is bound.
    virtual int GetFamilyIndex() const = 0;
    virtual bool IsBound() const = 0;

    // Group numbers outside 0 to 9 are ignored; a group keeps one kind.
    void AddToControlGroup(int id, int kind, int group);
    void RemoveFromControlGroups(int id, int kind);
    // Appends, in ascending order, the groups of that kind that hold the id.
    void GetControlGroups(int id, int kind, std::vector<int>& out) const;
    const ControlGroup& GetControlGroup(int group) const { return mGroups[group]; }

protected:
    ControlGroup mGroups[kGroupCount];
};
