/*
 * Turns stolen cash into a money bag lying in the world and finds that bag again later. PutDown
 * returns an item id for the caller to keep; BagAt turns the id back into a bag, which
 * IsWithinReach, AmountIn and Remove then work on. Nothing is remembered here between calls.
 */
#include "game/characters/abilities/CarriedCash.h"

#include "game/characters/Character.h"
#include "game/sim/World.h"
#include "game/objects/Item.h"
#include "game/objects/MoneyBag.h"

namespace CarriedCash
{
namespace
{
const float kReach = 0.3f;

bool IsGait(ECharacterState state)
{
    return state == ECharacterState::WALKING || state == ECharacterState::RUNNING;
}
} // namespace

bool IsMovingOn(const Character* unit)
{
    const ECharacterState state = unit->GetState();
    const ECharacterState next = unit->GetNextState();
    // A pending state outranks the current one: a unit WALKING with IDLING next is not moving on.
    if (next == ECharacterState::NONE)
        return IsGait(state) || state == ECharacterState::CARRYING_MONEY;
    return IsGait(next) || next == ECharacterState::CARRYING_MONEY;
}

bool IsStartingToWalk(const Character* unit)
{
    const ECharacterState next = unit->GetNextState();
    return next == ECharacterState::NONE ? IsGait(unit->GetState()) : IsGait(next);
}

int PutDown(Character* unit, int amount)
{
    if (g_pWorld == nullptr)
        return -1;
    return g_pWorld->AddItem(new MoneyBag(amount, unit->GetPos()));
}

Item* BagAt(int itemId)
{
    // The id is used directly as an index into the world's items, hence the range check.
    if (g_pWorld == nullptr || itemId < 0 || itemId >= static_cast<int>(g_pWorld->GetItems().size()))
        return nullptr;
    Item* item = g_pWorld->GetItems()[static_cast<size_t>(itemId)];
    // This kind check is what makes the cast in AmountIn valid.
    return item != nullptr && item->mKind == MONEYBAG ? item : nullptr;
}

bool IsWithinReach(const Character* unit, const Item* bag)
{
    const VX::Vec3f& at = bag->mPosition;
    // Height is ignored: the bag's x and z are compared with the unit's map position.
    return VX::Vec2f(at.x, at.z).Dist(unit->GetPos()) <= kReach && unit->GetHitPoints() >= 0;
}

int AmountIn(const Item* bag)
{
    return static_cast<const MoneyBag*>(bag)->GetAmount();
}

void Remove(Item* bag)
{
    if (g_pWorld != nullptr)
        g_pWorld->RemoveItem(bag);
}
} // namespace CarriedCash
