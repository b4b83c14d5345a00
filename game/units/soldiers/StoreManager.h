#pragma once

#include "game/units/Soldier.h"

// The family's store manager: a soldier who heals the family's wounded.
class StoreManager : public Soldier
{
public:
    StoreManager();
};
