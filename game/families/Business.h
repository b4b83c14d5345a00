#pragma once

#include "engine/render/Vec2f.h"
#include "game/core/TypeNames.h"

class Building;
class Character;

// The business inside a game building. This holds what the world's population
// rules use: the door, the inside point, and the gang that guards an unowned
// business. It has no trade and no business rules of its own.
class Business
{
public:
    Business(Building* building, EBusinessType type);
    virtual ~Business();
    Business(const Business&) = delete;
    Business& operator=(const Business&) = delete;

    Building* GetBuilding() const { return mBuilding; }
    EBusinessType GetType() const { return mType; }

    // The door's world position and heading (direction code 0 to 15); false
    // while the business knows no door, which needs its floor plan.
    virtual bool GetEntrance(VX::Vec2f& position, int& heading) const;
    // Where the business's people stand inside, in the building's local frame.
    virtual VX::Vec2f GetLocalPoint() const;
    virtual bool IsDoorClosed() const { return false; }
    // Where recruits head for: the first or the second of the business's two
    // points, in world coordinates. Both are the inside point until the floor
    // plans mark them.
    virtual VX::Vec2f GetRecruitPoint(bool second) const;
    // Takes the character as the business's collector; false when it has one.
    virtual bool AssignCollector(Character* collector);
    Character* GetCollector() const { return mCollector; }
    // A character leaving play is no longer the collector.
    void RemoveCharacter(const Character* character)
    {
        if (mCollector == character)
            mCollector = nullptr;
    }
    // A free work place for the worker near the reference character: its
    // position and its value. False when there is none, and a business holds
    // no work places.
    virtual bool ReserveWorkPlace(Character* worker, VX::Vec2f& position, int& value, Character* reference);

    int GetGangSize() const { return mGangSize; }
    void SetGangSize(int size) { mGangSize = size; }
    // Game time in ms until the gang is topped up again.
    int GetHoodlumTimer() const { return mHoodlumTimer; }
    void SetHoodlumTimer(int time) { mHoodlumTimer = time; }

private:
    Building* mBuilding;
    EBusinessType mType;
    int mGangSize;
    int mHoodlumTimer;
    Character* mCollector;
};

// The nearest safehouse business to the world position, by the distance to its
// door (to the building's corner while it knows none); the first in building
// order wins a tie. Null when there is none.
Business* FindNearestSafehouse(const VX::Vec2f& position, bool onlyUnowned);
// The same for residential businesses; onlyOpenDoor skips those whose door is closed.
Business* FindNearestResidentialBusiness(const VX::Vec2f& position, bool onlyUnowned, bool onlyOpenDoor);
