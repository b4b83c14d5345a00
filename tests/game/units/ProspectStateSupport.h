#pragma once

#include "game/units/civilians/Prospect.h"

// Puts a prospect straight into the recruitment and favour state a game in
// progress has him in: the table he waits at, the favour's stage, the family
// asked, when the asking runs out and the killings he wants.
struct ProspectState : Prospect
{
    static void Set(Prospect& prospect, int table, int cycle, int family, int timeOut, int killCount)
    {
        prospect.*(&ProspectState::mRecruitBuildingID) = table;
        prospect.*(&ProspectState::mIsBeingAdRecruited) = false;
        prospect.*(&ProspectState::FavorCycle) = cycle;
        prospect.*(&ProspectState::mFavorFamily) = family;
        prospect.*(&ProspectState::mFavorTimeOut) = timeOut;
        prospect.*(&ProspectState::mFavorTargetsChosen) = false;
        (prospect.*(&ProspectState::mFavorMissingKills)).clear();
        prospect.*(&ProspectState::mFavorKillCount) = killCount;
    }
};
