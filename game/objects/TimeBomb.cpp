#include "game/objects/TimeBomb.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/core/Archive.h"
#include "game/core/TypeNames.h"
#include "game/core/World.h"
#include "game/families/Building.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/TimeBombItem.h"

TW_IMPLEMENT_SERIAL(TimeBomb, Serializable, 1)

namespace
{
const float kOwnerExperience = 150.0f;

bool StandsInRuin(const VX::Vec3f& position)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(VX::Vec2f(position.x, position.z)) : nullptr;
    return element != nullptr && element->mBuilding != nullptr &&
           element->mBuilding->GetBusinessKind() == EBusinessKind::DEMOLISHED;
}
} // namespace

TimeBomb::TimeBomb() : Ballistic(), mItem(nullptr), mFinished(false), mInteriorCleared(false)
{
    mDamageDelay = 0.5f;
}

TimeBomb::TimeBomb(const Character* owner, const VX::Vec2f& groundPosition, float fuseSeconds)
    : Ballistic(), mItem(nullptr), mFinished(false), mInteriorCleared(false)
{
    mOwnerID = owner != nullptr ? owner->GetID() : -1;
    mPosition = VX::Vec3f(groundPosition.x, 0.0f, groundPosition.y);
    mFuseTime = fuseSeconds;
    mDamage = 0.0f;
    mRadius = 0.0f;
    mDamageDelay = 0.5f;
    if (g_pWorld != nullptr)
    {
        mItem = new TimeBombItem(this, groundPosition);
        g_pWorld->AddItem(mItem);
    }
}

TimeBomb::~TimeBomb()
{
    RemoveItem();
}

void TimeBomb::RemoveItem()
{
    if (mItem == nullptr)
        return;
    // The world's items go before its dynamics when a game ends: only an item
    // the world still holds is touched.
    if (g_pWorld != nullptr)
    {
        const std::vector<Item*>& items = g_pWorld->GetItems();
        if (std::find(items.begin(), items.end(), mItem) != items.end())
        {
            mItem->SetBomb(nullptr);
            g_pWorld->RemoveItem(mItem);
        }
    }
    mItem = nullptr;
}

void TimeBomb::Update()
{
    if (!mDetonated && StandsInRuin(mPosition))
        mFinished = true;
    Ballistic::Update();
}

void TimeBomb::Detonate()
{
    if (StandsInRuin(mPosition))
        return;
    RemoveItem();
    Character* owner = mOwnerID != -1 ? Character::FromID(mOwnerID) : nullptr;
    if (owner != nullptr)
        owner->AddCombatXP(kOwnerExperience);
}

void TimeBomb::Serialize(Archive& archive)
{
    Ballistic::Serialize(archive);
    archive << mFinished << mInteriorCleared << (mItem != nullptr ? mItem->mWorldIndex : -1);
}

void TimeBomb::DeSerialize(Archive& archive)
{
    Ballistic::DeSerialize(archive);
    char flags[2] = {0, 0};
    if (archive.Read(flags, 2) != 2)
        archive.Fail("TimeBomb::DeSerialize", "the record ends early");
    mFinished = static_cast<signed char>(flags[0]) > 0;
    mInteriorCleared = static_cast<signed char>(flags[1]) > 0;
    const int index = archive.ReadInt();
    mItem = nullptr;
    if (index == -1)
        return;
    const std::vector<Item*>* items = g_pWorld != nullptr ? &g_pWorld->GetItems() : nullptr;
    TimeBombItem* item = nullptr;
    if (items != nullptr && index >= 0 && index < static_cast<int>(items->size()))
        item = dynamic_cast<TimeBombItem*>((*items)[static_cast<size_t>(index)]);
    if (item == nullptr)
        archive.Fail("TimeBomb::DeSerialize", "item slot " + std::to_string(index) + " holds no time bomb's dynamite");
    mItem = item;
}
