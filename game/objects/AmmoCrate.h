#pragma once

#include "game/objects/Item.h"

namespace VX
{
class RenderObject;
}

// A crate of supplies: bullets of the three grades, medkits, explosives and
// poison, for the family pools 0 to 5 in that order. A soldier's crate
// vanishes after its lifetime; a scripted one lies until it is taken. Saved
// as a plain item, without its contents.
class AmmoCrate : public Item
{
public:
    static const int kPoolCount = 6;

    // A negative lifetime: the crate never vanishes.
    AmmoCrate(const VX::Vec2f& groundPosition, int lifetime);
    ~AmmoCrate() override;

    void SetContents(int bullets, int dumdum, int explosive, int medkits, int explosives, int poison);
    const int* GetContents() const { return mContents; }
    int GetExpiryTime() const { return mExpiryTime; }
    // A loaded game's crate: the game time it vanishes after, -1 for never.
    void SetExpiryTime(int time) { mExpiryTime = time; }

    // Removes the crate from the world once its time is past; the crate is
    // gone when this returns.
    void Update() override;
    void Draw() override { DrawAtPosition(); }
    // A family unit's family gets the contents; the local family hears the
    // reward and reads what it got.
    void OnPickUp(Character* character) override;

    static bool LoadModel();
    static void FreeModel();
    static VX::RenderObject* GetModel() { return sModel; }

private:
    int mExpiryTime;
    int mContents[kPoolCount];

    static VX::RenderObject* sModel;
};
