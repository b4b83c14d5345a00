#pragma once

#include "game/families/Business.h"

// The kind of every museum business; the kind is all it adds.
class MuseumBusiness : public Business
{
public:
    MuseumBusiness(EBusinessType front, EBusinessType back) : Business(front, back) {}
    EBusinessKind GetBusinessKind() const override { return EBusinessKind::MUSEUM; }
};
