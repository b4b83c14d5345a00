/*
 * Answers the lower folders' questions by forwarding them to the local player, with a fallback
 * while there is none.
 */
#include "game/core/LocalSeat.h"

#include "game/players/LocalPlayer.h"

bool LocalSeat::IsTaken()
{
    return gHumanPlayer != nullptr;
}

int LocalSeat::GetFamilyIndex()
{
    // -1 means no player at all; a player with no family bound reports LocalPlayer::kUnbound,
    // which is not negative.
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamilyIndex() : -1;
}

int LocalSeat::GetBoundFamilyIndex()
{
    return LocalPlayer::GetLocalSlot();
}

void LocalSeat::AddToControlGroup(int id, int kind, int group)
{
    if (gHumanPlayer != nullptr)
        gHumanPlayer->AddToControlGroup(id, kind, group);
}

void LocalSeat::RemoveFromControlGroups(int id, int kind)
{
    if (gHumanPlayer != nullptr)
        gHumanPlayer->RemoveFromControlGroups(id, kind);
}

void LocalSeat::GetControlGroups(int id, int kind, std::vector<int>& out)
{
    // Without a player, out stays exactly as the caller passed it.
    if (gHumanPlayer != nullptr)
        gHumanPlayer->GetControlGroups(id, kind, out);
}
