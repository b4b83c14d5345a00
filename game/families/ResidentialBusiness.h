#pragma once

#include <list>

#include "game/families/Business.h"

// Residential blocks: always drawn with their roof, and listed for the
// nearest-residence search.
class ResidentialBusiness : public Business
{
public:
    ResidentialBusiness(EBusinessType front, EBusinessType back);
    ~ResidentialBusiness() override;
    EBusinessKind GetBusinessKind() const override { return EBusinessKind::RESIDENTIAL; }
    bool KeepsRoof() const override { return true; }
    const std::list<Business*>* GetKindList() const override;
};

extern std::list<Business*>& gResidentialBusinesses;
