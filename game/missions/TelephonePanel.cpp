/*
 * Holds one replaceable pointer to the telephone, null until Install sets it.
 */
#include "game/missions/TelephonePanel.h"

namespace
{
TelephonePanel* sInstalled = nullptr;
}

TelephonePanel* TelephonePanel::Get()
{
    return sInstalled;
}

void TelephonePanel::Install(TelephonePanel* implementation)
{
    sInstalled = implementation;
}
