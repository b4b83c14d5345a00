#include "game/units/police/FbiAgent.h"

// The street cop's record first, then the agent's type and looks over it.
FbiAgent::FbiAgent()
{
    Type = FBIAGENT;
    VisualType = FBIAGENT;
    InitType();
}

FbiAgent::~FbiAgent() = default;
