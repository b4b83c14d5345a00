#pragma once

#include "game/units/police/StreetCop.h"

// The agent a police station sends once it has lost six cops: a street cop
// with the agent's own tuning and looks.
class FbiAgent : public StreetCop
{
public:
    FbiAgent();
    ~FbiAgent() override;
};
