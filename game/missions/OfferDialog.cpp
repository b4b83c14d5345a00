/*
 * Holds a non-owning pointer to the installed dialog, null until Install.
 */
#include "game/missions/OfferDialog.h"

namespace
{
OfferDialog* sInstalled = nullptr;
}

OfferDialog* OfferDialog::Get()
{
    return sInstalled;
}

void OfferDialog::Install(OfferDialog* implementation)
{
    sInstalled = implementation;
}
