#pragma once

class Family;

// What a family's orders ask of the missions, the telephone and the
// contracts: the family's own members that answer them are defined with the
// missions they act on, which install these calls; each is the member of the
// same name.
class FamilyMissionAccess
{
public:
    virtual ~FamilyMissionAccess() = default;

    virtual void AnswerEngagement(Family& family, int answer, int beautyId) const = 0;
    virtual void PlaceContract(Family& family, int id, int sum, int delay, int count) const = 0;
    virtual void AnswerMission(Family& family, int answer) const = 0;
    virtual void AnswerTelephone(Family& family, int answer, int offerKey) const = 0;
    virtual void CloseInfoCall(Family& family) const = 0;
    virtual long long GetMoneyLentByOffers(const Family& family) const = 0;

    // The installed calls; before they are installed there are no missions,
    // no telephone and no contracts: the orders do nothing and nothing is lent.
    static const FamilyMissionAccess& Get();
    static void Install(const FamilyMissionAccess* access);
};
