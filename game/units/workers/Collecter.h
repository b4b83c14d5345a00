#pragma once

#include "game/units/BusinessWorker.h"

// The collector takes the money out of its family's businesses. Its skimming
// ability carries the rounds; the collector itself takes no order and does
// no work at a place.
class Collecter : public BusinessWorker
{
public:
    Collecter();
    ~Collecter() override;

    bool HandleCommand(Command& command) override;
    bool TakeHit(int damage, int attacker) override;
    void Think() override;
    bool LeaveWorkPlace() override;
    void OnDeath() override;
    void UpdateWork() override {}

    // Set by the business that hires the collector.
    void SetWorkBusiness(Business* business) { WorkBusiness = business; }

private:
    // The skimming every collector is made with, which the abilities attach.
    void AttachBornAbilities();
};
