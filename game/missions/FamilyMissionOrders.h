#pragma once

#include "game/families/FamilyMissionAccess.h"

// The missions' answers to a family's orders; each calls the family's member
// of the same name.
class MissionFamilyOrders : public FamilyMissionAccess
{
public:
    void AnswerEngagement(Family& family, int answer, int beautyId) const override;
    void PlaceContract(Family& family, int id, int sum, int delay, int count) const override;
    void AnswerMission(Family& family, int answer) const override;
    void AnswerTelephone(Family& family, int answer, int offerKey) const override;
    void CloseInfoCall(Family& family) const override;
    long long GetMoneyLentByOffers(const Family& family) const override;

    static const MissionFamilyOrders& Answers();
};
