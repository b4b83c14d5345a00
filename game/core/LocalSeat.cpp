/*
 * Keeps one static pointer to the local player and forwards family and control-group questions to
 * it, answering for an empty seat itself so that callers need no null check.
 */
#include "game/core/LocalSeat.h"

#include "game/core/SeatedPlayer.h"

SeatedPlayer* LocalSeat::sPlayer = nullptr;

// Null empties the seat; the player is neither owned nor freed here.
void LocalSeat::Seat(SeatedPlayer* player)
{
    sPlayer = player;
}

bool LocalSeat::IsTaken()
{
    return sPlayer != nullptr;
}

int LocalSeat::GetFamilyIndex()
{
    return sPlayer != nullptr ? sPlayer->GetFamilyIndex() : -1;
}

int LocalSeat::GetBoundFamilyIndex()
{
    return sPlayer != nullptr && sPlayer->IsBound() ? sPlayer->GetFamilyIndex() : -1;
}

void LocalSeat::AddToControlGroup(int id, int kind, int group)
{
    if (sPlayer != nullptr)
        sPlayer->AddToControlGroup(id, kind, group);
}

void LocalSeat::RemoveFromControlGroups(int id, int kind)
{
    if (sPlayer != nullptr)
        sPlayer->RemoveFromControlGroups(id, kind);
}

// With an empty seat, out stays as the caller passed it.
void LocalSeat::GetControlGroups(int id, int kind, std::vector<int>& out)
{
    if (sPlayer != nullptr)
        sPlayer->GetControlGroups(id, kind, out);
}
