/*
 * Keeps every ResidentialBusiness in the global gResidentialBusinesses from construction to
 * destruction and hands out that list as its kind list.
 */
#include "game/families/ResidentialBusiness.h"

ResidentialBusiness::ResidentialBusiness(EBusinessType front, EBusinessType back) : Business(front, back)
{
    gResidentialBusinesses.push_back(this);
}

ResidentialBusiness::~ResidentialBusiness()
{
    gResidentialBusinesses.remove(this);
}

const std::list<Business*>* ResidentialBusiness::GetKindList() const
{
    return &gResidentialBusinesses;
}
