/*
 * Keeps a safehouse in the shared list from construction to destruction, so the search meets no
 * dead pointer.
 */
#include "game/families/SafehouseBusiness.h"

SafehouseBusiness::SafehouseBusiness(EBusinessType front, EBusinessType back) : Business(front, back)
{
    gSafehouseBusinesses.push_back(this);
}

SafehouseBusiness::~SafehouseBusiness()
{
    gSafehouseBusinesses.remove(this);
}

const std::list<Business*>* SafehouseBusiness::GetKindList() const
{
    return &gSafehouseBusinesses;
}
