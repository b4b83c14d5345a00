/*
 * Holds six amounts of supplies on the ground and pays them into the ammo pools of the family
 * whose mafioso picks the crate up. The crates share one static model, which must be loaded before
 * they are created because the constructor copies its pointer. A crate starts empty and is filled
 * by SetContents.
 */
#include "game/core/LocalSeat.h"
#include "game/objects/AmmoCrate.h"

#include "game/characters/Character.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/StepEvents.h"
#include "game/core/SoundCuePlayer.h"
#include "game/core/FamilyAccess.h"
#include "game/sim/World.h"

VX::RenderObject* AmmoCrate::sModel = nullptr;

namespace
{
const char* const kModelFile = "data/Models/General/Items/Ammo_box/Ammo_box.vxo";
const char* const kRewardSound = "data/sound/fx/reward.wav";
const char* const kEmptyCrate = "YOU FOUND AN EMPTY CRATE!";
// Indexed by pool number, so the order must match the amounts in SetContents.
const char* const kPoolLines[AmmoCrate::kPoolCount] = {
    "YOU GOT %d BULLETS!",    "YOU GOT %d DUMDUM BULLETS!", "YOU GOT %d EXPLOSIVE BULLETS!",
    "YOU GOT %d MEDKITS!",    "YOU GOT %d EXPLOSIVES!",     "YOU GOT %d POISON!",
};
const int kOnScreenCategory = 3;
} // namespace

AmmoCrate::AmmoCrate(const VX::Vec2f& groundPosition, int lifetime) : Item(AMMOCRATE), mContents{}
{
    // A lifetime of 5000 given at game time 20000 expires at 25000; the first update later than
    // that removes the crate.
    mExpiryTime = lifetime < 0 ? -1 : gGameTime.GetTime() + lifetime;
    SetPosition(groundPosition);
    mRenderObject = sModel;
}

AmmoCrate::~AmmoCrate()
{
    // The model is every crate's.
    mRenderObject = nullptr;
}

void AmmoCrate::SetContents(int bullets, int dumdum, int explosive, int medkits, int explosives, int poison)
{
    const int contents[kPoolCount] = {bullets, dumdum, explosive, medkits, explosives, poison};
    for (int i = 0; i < kPoolCount; ++i)
        mContents[i] = contents[i];
}

void AmmoCrate::Update()
{
    // RemoveItem must come last, as the crate is gone afterwards.
    if (mExpiryTime >= 0 && mExpiryTime < gGameTime.GetTime() && g_pWorld != nullptr)
        g_pWorld->RemoveItem(this);
}

void AmmoCrate::OnPickUp(Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return;
    Family* family = character->GetFamily();
    if (family == nullptr)
        return;
    int granted = 0;
    for (int i = 0; i < kPoolCount; ++i)
    {
        // Empty or negative amounts leave the pool alone and don't count as granted.
        if (mContents[i] <= 0)
            continue;
        FamilyAccess::Get().GetAmmoPools(family).Add(i, mContents[i]);
        ++granted;
    }
    // The grant above applies to every family; sound and messages are for the local player's
    // family alone.
    if (!LocalSeat::IsTaken() || LocalSeat::GetFamilyIndex() != FamilyAccess::Get().GetIndex(family))
        return;
    PostSoundSample(kRewardSound);
    LocaleTable& texts = LocaleTable::Get();
    if (granted == 0)
    {
        HandMessageToInterfaceNow(texts.GetText(kEmptyCrate, kOnScreenCategory));
        return;
    }
    for (int i = 0; i < kPoolCount; ++i)
    {
        if (mContents[i] > 0)
            HandMessageToInterfaceNow(
                LocaleTable::Format(texts.GetText(kPoolLines[i], kOnScreenCategory), mContents[i]));
    }
}

bool AmmoCrate::LoadModel()
{
    return LoadSharedModel(kModelFile, sModel);
}

void AmmoCrate::FreeModel()
{
    FreeSharedModel(sModel);
}
