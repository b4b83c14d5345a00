// The abilities some of the city's people are made with, attached as the last
// step of their making.

#include "game/characters/abilities/Blesser.h"
#include "game/characters/abilities/Curser.h"
#include "game/characters/abilities/Skimmer.h"
#include "game/units/civilians/Priest.h"
#include "game/units/workers/Collecter.h"

void Priest::AttachBornAbilities()
{
    AttachFunction(new Blesser(this));
    AttachFunction(new Curser(this));
}

void Collecter::AttachBornAbilities()
{
    AttachFunction(new Skimmer(this));
}
