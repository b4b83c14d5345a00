#pragma once

// A pick-up or placed object of the city, kept in a slot of the world's items.
class Item
{
public:
    Item() = default;
    virtual ~Item() = default;

    // The per-step hook.
    virtual void Update() {}

    int mSlot = -1;
};
