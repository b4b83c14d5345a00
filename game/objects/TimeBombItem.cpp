/*
 * Shows a time bomb's dynamite and keeps the pointers between item and bomb in step. The items
 * share one model, taken in the constructor, so LoadModel has to run before any is made.
 */
#include "game/objects/TimeBombItem.h"

#include "game/sim/World.h"
#include "game/objects/TimeBomb.h"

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

// Only marks the bomb as finished; the item stays until the bomb takes it away. An item without a
// bomb ignores the call.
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
