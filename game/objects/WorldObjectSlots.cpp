#include "game/sim/World.h"

#include <algorithm>

#include "engine/core/System.h"
#include "game/objects/Dynamic.h"
#include "game/objects/Item.h"

// The world's lists of dynamic objects and items. Each object keeps its own
// slot number, which its records carry, so the lists are kept beside the
// objects' classes rather than with the world's step.

namespace
{
// Where each kind of listed object keeps its slot number.
int& SlotOf(Item* item)
{
    return item->mWorldIndex;
}

int& SlotOf(Dynamic* dynamic)
{
    return dynamic->mIndex;
}

// Puts the object into the first empty slot, else appends it; the slot index.
template <class T>
int AddToSlots(std::vector<T*>& slots, T* object)
{
    for (size_t i = 0; i < slots.size(); ++i)
    {
        if (slots[i] == nullptr)
        {
            slots[i] = object;
            SlotOf(object) = static_cast<int>(i);
            return SlotOf(object);
        }
    }
    slots.push_back(object);
    SlotOf(object) = static_cast<int>(slots.size() - 1);
    VX::ResetFPU();
    return SlotOf(object);
}
} // namespace

void World::AddDeterministicDynamic(Dynamic* dynamic)
{
    AddToSlots(mDeterministicDynamics, dynamic);
}

void World::AddVisualDynamic(Dynamic* dynamic)
{
    AddToSlots(mVisualDynamics, dynamic);
}

int World::AddItem(Item* item)
{
    return AddToSlots(mItems, item);
}

void World::RemoveItem(Item* item)
{
    auto found = std::find(mItems.begin(), mItems.end(), item);
    if (found == mItems.end() || item == nullptr)
        return;
    *found = nullptr;
    delete item;
}
