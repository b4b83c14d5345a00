#include "game/units/UnitItemSeams.h"

#include "engine/core/System.h"

std::vector<UnitItemSeams::Crate> UnitItemSeams::sCrates;

void UnitItemSeams::PlaceAmmoCrate(const VX::Vec2f& position, int lifetime, const int contents[6])
{
    Crate crate;
    crate.mPosition = position;
    crate.mLifetime = lifetime;
    for (int i = 0; i < 6; ++i)
        crate.mContents[i] = contents[i];
    sCrates.push_back(crate);
    VX::System::CPrint("UnitItemSeams::PlaceAmmoCrate(): no crate item yet; %d %d %d %d %d %d at %.1f %.1f kept",
                       contents[0], contents[1], contents[2], contents[3], contents[4], contents[5], position.x,
                       position.y);
}

int UnitItemSeams::GetItemKind(const Item*)
{
    return -1;
}

bool UnitItemSeams::PickUp(Item*, Character*)
{
    return false;
}
