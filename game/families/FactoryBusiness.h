#pragma once

#include "game/families/Business.h"

// A business that produces resources for its owner (whole) or extortioner
// (half) every few seconds, or per visiting civilian.
class FactoryBusiness : public Business
{
public:
    static const int kProductionInterval = 3000;

    FactoryBusiness(EBusinessType front, EBusinessType back) : Business(front, back), mLastProduction(0) {}
    EBusinessKind GetBusinessKind() const override { return EBusinessKind::FACTORY; }
    void Update() override;
    void OnCivilianVisit(bool back) override;
    int GetLastProduction() const { return mLastProduction; }
    // A loaded game's: the game time of the last production.
    void SetLastProduction(int time) { mLastProduction = time; }

private:
    void Produce(bool back);
    // The family that gets the goods and how much of them: owner 1, else
    // extortioner 2. False for neither.
    bool Receiver(Family*& family, int& divisor) const;

    int mLastProduction;
};
