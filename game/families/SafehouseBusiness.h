/*
 * Declares the business kind whose objects list themselves while they live.
 */
#pragma once

#include <list>

#include "game/families/Business.h"

// A family's safehouse; listed for the nearest-safehouse search.
class SafehouseBusiness : public Business
{
public:
    SafehouseBusiness(EBusinessType front, EBusinessType back);
    ~SafehouseBusiness() override;
    EBusinessKind GetBusinessKind() const override { return EBusinessKind::SAFEHOUSE; }
    const std::list<Business*>* GetKindList() const override;
};

// A reference to the list inside World::sState, bound in WorldState.cpp; it owns nothing.
extern std::list<Business*>& gSafehouseBusinesses;
