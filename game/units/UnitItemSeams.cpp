/*
 * Places ammo crates in the world while keeping a list of them, and passes kind queries and
 * pick-ups on to the item itself.
 */
#include "game/units/UnitItemSeams.h"

#include "game/core/World.h"
#include "game/objects/AmmoCrate.h"
#include "game/objects/Item.h"

std::vector<UnitItemSeams::Crate> UnitItemSeams::sCrates;

void UnitItemSeams::PlaceAmmoCrate(const VX::Vec2f& position, int lifetime, const int contents[6])
{
    Crate crate;
    crate.mPosition = position;
    crate.mLifetime = lifetime;
    for (int i = 0; i < 6; ++i)
        crate.mContents[i] = contents[i];
    sCrates.push_back(crate);
    // The crate is already on the list here, so it is recorded even when there is no world to put
    // it in.
    if (g_pWorld == nullptr)
        return;
    AmmoCrate* item = new AmmoCrate(position, lifetime);
    item->SetContents(contents[0], contents[1], contents[2], contents[3], contents[4], contents[5]);
    g_pWorld->AddItem(item);
}

int UnitItemSeams::GetItemKind(const Item* item)
{
    return item != nullptr ? item->mKind : -1;
}

bool UnitItemSeams::PickUp(Item* item, Character* picker)
{
    // A time bomb is turned away before OnPickUp, so the call has no effect on it.
    if (item == nullptr || item->mKind == TIMEBOMB)
        return false;
    item->OnPickUp(picker);
    return true;
}
