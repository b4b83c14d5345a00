#include "game/objects/TimeBombItem.h"

#include "game/sim/Archive.h"
#include "game/sim/World.h"
#include "game/objects/TimeBomb.h"

TW_IMPLEMENT_SERIAL(TimeBombItem, Serializable, 1)

VX::RenderObject* TimeBombItem::sModel = nullptr;

namespace
{
const char* const kModelFile = "data/models/general/items/weapons/Dynamite.vxo";
} // namespace

TimeBombItem::TimeBombItem() : Item(TIMEBOMB), mBomb(nullptr)
{
    mPosition = VX::Vec3f(0.0f, 0.0f, 0.0f);
    mRenderObject = sModel;
}

TimeBombItem::TimeBombItem(TimeBomb* bomb, const VX::Vec2f& groundPosition) : Item(TIMEBOMB), mBomb(bomb)
{
    SetPosition(groundPosition);
    mRenderObject = sModel;
}

TimeBombItem::~TimeBombItem()
{
    // The model is every bomb's.
    mRenderObject = nullptr;
    // The bomb outlives its dynamite when a game ends.
    if (mBomb != nullptr && mBomb->mItem == this)
        mBomb->mItem = nullptr;
}

void TimeBombItem::SaveLinks(Archive& archive)
{
    archive << (mBomb != nullptr ? mBomb->mIndex : -1);
}

void TimeBombItem::LoadLinks(Archive& archive)
{
    const int index = archive.ReadInt();
    mBomb = nullptr;
    if (index < 0 || g_pWorld == nullptr)
        return;
    const std::vector<Dynamic*>& dynamics = g_pWorld->GetDeterministicDynamics();
    if (index >= static_cast<int>(dynamics.size()))
        return;
    // Whatever else sits at the slot is not this item's bomb.
    mBomb = dynamic_cast<TimeBomb*>(dynamics[static_cast<size_t>(index)]);
}

void TimeBombItem::FinishBomb()
{
    if (mBomb != nullptr)
        mBomb->Finish();
}

bool TimeBombItem::LoadModel()
{
    return LoadSharedModel(kModelFile, sModel);
}

void TimeBombItem::FreeModel()
{
    FreeSharedModel(sModel);
}
