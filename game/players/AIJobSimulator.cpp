#include "game/players/AIJobSimulator.h"

#include "game/players/AIPlayer.h"

void AIJobSimulator::Init(AIPlayer& owner)
{
    mOwner = &owner;
    mNextTime = owner.GetFamilyIndex() * 100 + 50000;
}
