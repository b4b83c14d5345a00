#pragma once

#include "game/families/Business.h"

// An arms dealer delivers supplies to its owner (whole) or its extortioner
// (half) once a minute, and takes supplies with it when it is lost.
class ArmsDealerBusiness : public Business
{
public:
    static const int kDeliveryInterval = 60000;

    ArmsDealerBusiness(EBusinessType front, EBusinessType back) : Business(front, back), mNextDelivery(0) {}
    EBusinessKind GetBusinessKind() const override { return EBusinessKind::ARMSDEALER; }
    void Update() override;
    void OnLost() override;
    // What one delivery of each of the six pools amounts to, before the front's
    // factor.
    void GetDeliveryAmounts(int out[6]) const;
    int GetNextDelivery() const { return mNextDelivery; }
    // A loaded game's: the game time after which the next delivery comes.
    void SetNextDelivery(int time) { mNextDelivery = time; }

    static const int kDelivery[6];

private:
    int mNextDelivery;
};
