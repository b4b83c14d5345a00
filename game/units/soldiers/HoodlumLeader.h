#pragma once

#include "game/units/soldiers/Hoodlum.h"

// The hoodlum a store calls first. Guards as the others do, but never takes
// over the store's hoodlum role from another.
class HoodlumLeader : public Hoodlum
{
public:
    HoodlumLeader();
    ~HoodlumLeader() override;

    bool IsIdle() const override;

    bool IsBusy() const { return mLeaderBusy; }
    void SetBusy(bool busy) { mLeaderBusy = busy; }

protected:
    float GetConvertXPFactor() const override { return 2.0f; }

private:
    int mLeaderValueA;
    int mLeaderValueB;
    bool mLeaderBusy;
};
