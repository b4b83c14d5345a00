/*
 * Keeps one shared pointer to the installed calls and hands out a do-nothing object while it is
 * null, so callers need no check.
 */
#include "game/families/FamilyMissionAccess.h"

namespace
{
class NoMissions : public FamilyMissionAccess
{
public:
    void AnswerEngagement(Family&, int, int) const override {}
    void PlaceContract(Family&, int, int, int, int) const override {}
    void AnswerMission(Family&, int) const override {}
    void AnswerTelephone(Family&, int, int) const override {}
    void CloseInfoCall(Family&) const override {}
    long long GetMoneyLentByOffers(const Family&) const override { return 0; }
};

const NoMissions kNoMissions;
const FamilyMissionAccess* sInstalled = nullptr;
} // namespace

const FamilyMissionAccess& FamilyMissionAccess::Get()
{
    return sInstalled != nullptr ? *sInstalled : kNoMissions;
}

void FamilyMissionAccess::Install(const FamilyMissionAccess* access)
{
    // The pointer is stored without ownership, so the object must outlive its use through Get();
    // null brings kNoMissions back.
    sInstalled = access;
}
