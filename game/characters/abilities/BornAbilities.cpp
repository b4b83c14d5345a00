// The abilities some of the city's people are made with, attached as the last
// step of their making.

#include "game/characters/abilities/BornAbilities.h"

#include "game/characters/Character.h"
#include "game/characters/abilities/Blesser.h"
#include "game/characters/abilities/Curser.h"
#include "game/characters/abilities/Skimmer.h"

void BornAbilities::AttachPriestAbilities(Character& priest) const
{
    priest.AttachFunction(new Blesser(&priest));
    priest.AttachFunction(new Curser(&priest));
}

void BornAbilities::AttachCollecterAbilities(Character& collecter) const
{
    collecter.AttachFunction(new Skimmer(&collecter));
}

const BornAbilities& BornAbilities::Abilities()
{
    static const BornAbilities abilities;
    return abilities;
}
