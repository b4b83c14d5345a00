/*
 * Builds a store manager and attaches a Healer to him.
 */
#include "game/units/soldiers/StoreManager.h"

#include "game/characters/abilities/Healer.h"

StoreManager::StoreManager() : Soldier(STOREMANAGER)
{
    Type = STOREMANAGER;
    InitType();
    AttachFunction(new Healer(this));
}
