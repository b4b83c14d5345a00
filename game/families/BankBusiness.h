#pragma once

#include "game/families/Business.h"

// The kind of every bank business; the kind is all it adds.
class BankBusiness : public Business
{
public:
    BankBusiness(EBusinessType front, EBusinessType back) : Business(front, back) {}
    EBusinessKind GetBusinessKind() const override { return EBusinessKind::BANK; }
};
