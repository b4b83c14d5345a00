#pragma once

#include "game/sim/BuildingMessageSender.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/sim/VehicleMessageSender.h"

class Archive;
class Family;

// One participant of the game, human or computer, on every machine: its name,
// its family and the four senders through which all orders of that family go.
class Player
{
public:
    explicit Player(int familyIndex);
    virtual ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The per-step turn; a plain player has none.
    virtual void Update();

    const char* GetName() const { return mName; }
    // Not owned: World::AddPlayer passes the set-up record's name.
    void SetName(const char* name);
    Family* GetFamily() const { return mFamily; }
    void SetFamily(Family* family) { mFamily = family; }
    int GetFamilyIndex() const { return mFamilyIndex; }

    CharacterMessageSender& GetCharacterSender() { return mCharacterSender; }
    FamilyMessageSender& GetFamilySender() { return mFamilySender; }
    BuildingMessageSender& GetBuildingSender() { return mBuildingSender; }
    VehicleMessageSender& GetVehicleSender() { return mVehicleSender; }

private:
    void SetFamilyIndex(int familyIndex);

    const char* mName;
    Family* mFamily;
    int mFamilyIndex;
    CharacterMessageSender mCharacterSender;
    FamilyMessageSender mFamilySender;
    BuildingMessageSender mBuildingSender;
    VehicleMessageSender mVehicleSender;
};
