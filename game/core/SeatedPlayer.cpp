/*
 * Keeps a control group to one kind of id, so removal and lookup can pass over a group by its
 * kind.
 */
#include "game/core/SeatedPlayer.h"

void SeatedPlayer::AddToControlGroup(int id, int kind, int group)
{
    if (group < 0 || group >= kGroupCount)
        return;
    ControlGroup& target = mGroups[group];
    // An emptied group is no longer bound by its old kind: the next id added sets it anew.
    if (!target.mIds.empty() && target.mKind != kind)
        return;
    target.mIds.insert(id);
    target.mKind = kind;
}

void SeatedPlayer::RemoveFromControlGroups(int id, int kind)
{
    for (ControlGroup& group : mGroups)
    {
        if (group.mKind == kind)
            group.mIds.erase(id);
    }
}

void SeatedPlayer::GetControlGroups(int id, int kind, std::vector<int>& out) const
{
    for (int g = 0; g < kGroupCount; ++g)
    {
        if (mGroups[g].mKind == kind && mGroups[g].mIds.count(id) != 0)
            out.push_back(g);
    }
}
