#pragma once

#include "engine/render/Vec2f.h"
#include "game/characters/CommandBase.h"
#include "game/units/Soldier.h"

class Item;
class TimeBomb;

// The family's explosives expert: plants a time bomb at the entrance of a
// building the family does not own, disarms a planted one, and blows in a
// closed door with a door charge. Each is a small machine of the think; every
// new order stops the first two. The bomb costs the family ammunition; the
// times go by the bomber's level.
class Bomber : public Soldier
{
public:
    static constexpr int kCommandBase = CommandBase::Get(CommandBase::BOMBER);
    static constexpr int ORDER_TIME_BOMB = kCommandBase + 1;
    static constexpr int ORDER_DISARM = kCommandBase + 2;
    static constexpr int ORDER_DOOR_CHARGE = kCommandBase + 3;
    // The interface's building and item orders that lead to the same actions.
    static constexpr int ORDER_BREAK_DOOR = 18;
    // The right-click command values.
    static constexpr int kDoorChargeCommand = 10;
    static constexpr int kTimeBombCommand = 11;
    static constexpr int kDisarmCommand = 19;
    // A bomb costs this much of this pool.
    static constexpr int kBombPool = 4;
    static constexpr int kBombCost = 10;
    static constexpr int kStatusPlacing = 21;
    static constexpr int kLevels = 3;

    Bomber();

    bool HandleCommand(Command& command) override;
    void Think() override;
    int GetCurrentWeapon(Character* target) override;
    bool HasSecondaryAttack() const override { return true; }

    bool IsPlacingBomb() const { return mPlacingBomb; }
    int GetPlaceBombState() const { return mPlaceBombState; }
    bool IsDisarmingBomb() const { return mDisarmingBomb; }
    int GetDisarmState() const { return mDisarmState; }
    int GetPlaceBombStart() const { return mPlaceBombStart; }
    int GetDisarmStart() const { return mDisarmStart; }
    int GetDoorChargeState() const { return mDoorChargeState; }
    int GetDoorChargeBuilding() const { return mDoorChargeBuilding; }
    const VX::Vec2f& GetBombPos() const { return mBombPos; }
    TimeBomb* GetPlacedBomb() const { return mPlacedBomb; }
    // The placing and disarming times of a level; a level above the tables'
    // takes their last entry.
    int GetPlaceBombTime(int level) const { return mPlaceBombTime[TableLevel(level)]; }
    int GetDisarmBombTime(int level) const { return mDisarmBombTime[TableLevel(level)]; }

protected:
    bool ClassQueryBusinessCommand(int kind, Business* business, int defaultCommand, int* command) override;
    bool ClassQueryItemCommand(Item* item, int defaultCommand, int* command) override;

private:
    static int TableLevel(int level) { return level < 0 ? 0 : (level >= kLevels ? kLevels - 1 : level); }
    void UpdatePlacing();
    void UpdateDisarming();
    void UpdateDoorCharge();
    void ResetDoorCharge();

    TimeBomb* mPlacedBomb;
    VX::Vec2f mBombPos;
    bool mPlacingBomb;
    int mPlaceBombState;
    int mPlaceBombStart;
    int mDisarmItemIndex;
    // Compared with the slot's item only, never used through.
    Item* mDisarmItem;
    bool mDisarmingBomb;
    int mDisarmState;
    int mDisarmStart;
    int mDoorChargeState;
    int mDoorChargeBuilding;
    int mDoorChargeStart;
    VX::Vec2f mDoorChargePos;
    int mPlaceBombTime[kLevels];
    int mDisarmBombTime[kLevels];
};
