#pragma once

#include "engine/render/Vec2f.h"
#include "game/characters/CommandBase.h"
#include "game/units/Soldier.h"

class Building;
class Business;
class Vehicle;

// The thief: robs a business and picks pockets through his two abilities,
// and besides breaks open a closed door, empties another family's safe of a
// share of its liquor and ammunition, and steals a free car. Each of the
// three is a small machine of his think; every order resets them.
class Thief : public Soldier
{
public:
    static constexpr int kCommandBase = CommandBase::Get(CommandBase::THIEF);
    static constexpr int ORDER_BREAK_DOOR = kCommandBase + 1;
    // The interface's door, safe and vehicle orders.
    static constexpr int ORDER_DOOR = 18;
    static constexpr int ORDER_SAFE = 6;
    // The right-click command values.
    static constexpr int kBreakDoorCommand = 15;
    static constexpr int kStealSafeCommand = 16;
    static constexpr int kStealVehicleCommand = 32;
    static constexpr int kSecondaryWeapon = 42;
    static constexpr int kSpeechDoorOpen = 93;
    // The time at the safe, in ms: the take comes only after more than this.
    static constexpr int kSafeTime = 15000;
    static constexpr int kLiquor = 3;

    Thief();

    bool HandleCommand(Command& command) override;
    void Think() override;
    int GetCurrentWeapon(Character* target) override;
    bool HasSecondaryAttack() const override { return true; }
    void GetDebugProperties(DebugPropertyList& list) override;

    int GetBlowupDoorState() const { return mBlowupDoorState; }
    int GetBlowupDoorBuilding() const { return mBlowupDoorBuilding; }
    int GetStealFromSafeState() const { return mStealFromSafeState; }
    int GetStealFromSafeStart() const { return mStealFromSafeStart; }
    int GetStealFromSafeBuilding() const { return mStealFromSafeBuilding; }
    int GetStealVehicleState() const { return mStealVehicleState; }
    int GetStealVehicleID() const { return mStealVehicleID; }
    int GetStealVehicleUnlockTime() const { return mStealVehicleUnlockTime; }

protected:
    bool ClassQueryBusinessCommand(int kind, Business* business, int defaultCommand, int* command) override;
    bool ClassQueryVehicleCommand(Vehicle* vehicle, int defaultCommand, int* command) override;

private:
    // A car he may steal: drivable, nobody's, not wrecked.
    static bool IsStealable(Vehicle* vehicle);
    void UpdateSafe();
    void UpdateDoor();
    void UpdateVehicle();
    // Takes the share of the owner's liquor and ammunition and tells the
    // local player what it came to.
    void EmptySafe(Family* owner);

    int mBlowupDoorState;
    int mBlowupDoorBuilding;
    int mBlowupDoorStart;
    VX::Vec2f mBlowupDoorPos;
    int mStealFromSafeState;
    int mStealFromSafeStart;
    int mStealFromSafeBuilding;
    int mStealVehicleState;
    int mStealVehicleUnlockTime;
    int mStealVehicleID;
};
