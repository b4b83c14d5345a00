#pragma once

#include "game/families/Business.h"

// The kind of every church business; the kind is all it adds.
class ChurchBusiness : public Business
{
public:
    ChurchBusiness(EBusinessType front, EBusinessType back) : Business(front, back) {}
    EBusinessKind GetBusinessKind() const override { return EBusinessKind::CHURCH; }
};
