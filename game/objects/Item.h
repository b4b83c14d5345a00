#pragma once

#include "engine/render/Vec3f.h"

class SceneObject;

// A pick-up or placed object of the city, kept in a slot of the world's items.
class Item
{
public:
    Item() = default;
    // Deletes the scene object; the pick result forgets the item.
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // The per-step hook.
    virtual void Update() {}
    // Queues the item for drawing; the item kinds draw themselves.
    virtual void Render() {}

    int mSlot = -1;
    // Where the item lies (world x, height, z).
    VX::Vec3f mPosition;
    // What draws the item, owned; null for an item that nothing draws, which
    // cannot be picked either.
    SceneObject* mSceneObject = nullptr;
};
