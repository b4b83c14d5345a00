#pragma once

#include "game/families/Business.h"

// A restaurant whose back may serve liquor: with it switched on (order 112)
// the back's civilian revenue doubles while the owner has liquor to pour.
class RestaurantBusiness : public Business
{
public:
    static const int kLiquorPerVisit = 4;

    RestaurantBusiness(EBusinessType front, EBusinessType back) : Business(front, back), mLiquorEnabled(false) {}
    EBusinessKind GetBusinessKind() const override { return EBusinessKind::RESTAURANT; }
    bool HandleCommand(Message& message) override;
    int GetCivilianRevenue(bool back) override;
    bool IsLiquorEnabled() const { return mLiquorEnabled; }
    // A loaded game's.
    void SetLiquorEnabled(bool enabled) { mLiquorEnabled = enabled; }

private:
    bool mLiquorEnabled;
};
