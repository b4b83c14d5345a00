#pragma once

#include "game/families/Business.h"

// The kind of every demolished business; the kind is all it adds.
class DemolishedBusiness : public Business
{
public:
    DemolishedBusiness(EBusinessType front, EBusinessType back) : Business(front, back) {}
    EBusinessKind GetBusinessKind() const override { return EBusinessKind::DEMOLISHED; }
};
