#pragma once

#include "game/objects/Item.h"

class TimeBomb;
namespace VX
{
class RenderObject;
}

// The dynamite of a planted time bomb, drawn where the bomb lies. It cannot be
// picked up; its bomb removes it when it goes off or ends.
class TimeBombItem : public Item
{

public:
    TimeBombItem(TimeBomb* bomb, const VX::Vec2f& groundPosition);
    ~TimeBombItem() override;

    void Draw() override { DrawAtPosition(); }

    // Ends the bomb (a bomber disarming it).
    void FinishBomb();

    TimeBomb* GetBomb() const { return mBomb; }
    void SetBomb(TimeBomb* bomb) { mBomb = bomb; }

    static bool LoadModel();
    static void FreeModel();
    static VX::RenderObject* GetModel() { return sModel; }

private:
    // The creation function's item: no bomb.
    TimeBombItem();

    TimeBomb* mBomb;

    static VX::RenderObject* sModel;
};
