#pragma once

#include "game/objects/Item.h"

namespace VX
{
class RenderObject;
}

// A bag of stolen money, dropped where its carrier fell. It lies for 30
// seconds; the family unit that takes it pays the money into its family.
class MoneyBag : public Item
{

public:
    static const int kLifetime = 30000;

    MoneyBag(int amount, const VX::Vec2f& groundPosition);
    ~MoneyBag() override;

    // Removes the bag from the world once its lifetime is past; the bag is
    // gone when this returns.
    void Update() override;
    void Draw() override;
    void OnPickUp(Character* character) override;


    int GetAmount() const { return mAmount; }
    int GetCreationTime() const { return mCreationTime; }
    // A loaded game's bag, made that long before.
    void SetCreationTime(int time) { mCreationTime = time; }

    static bool LoadModel();
    static void FreeModel();
    static VX::RenderObject* GetModel() { return sModel; }

private:
    // The creation function's bag: no money, made now.
    MoneyBag();

    int mAmount;
    int mCreationTime;

    static VX::RenderObject* sModel;
};
