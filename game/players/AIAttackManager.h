#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/Vec2f.h"

class AIOperation;
class AIPlayer;

// Decides what a computer family attacks: rival family members, buildings,
// soldiers seen in the city, vehicles and moles. One operation per target,
// each thinking on every update; ended ones are dropped, and the units of
// operations grown too weak are freed for others.
class AIAttackManager
{
public:
    // The keys in the order they are read.
    static const int kNumSettings = 30;
    static const char* const kSettingKeys[kNumSettings];

    struct FamilySoldierEntry
    {
        std::unique_ptr<AIOperation> mOperation;
        int mTarget = -1;
        int mUnused = -1;
    };
    struct PersonEntry
    {
        std::unique_ptr<AIOperation> mOperation;
        float mPriority = 0.0f;
        int mTarget = -1;
        VX::Vec2f mPosition;
    };

    AIAttackManager();
    ~AIAttackManager();
    AIAttackManager(const AIAttackManager&) = delete;
    AIAttackManager& operator=(const AIAttackManager&) = delete;

    void Init(AIPlayer& owner);
    void LoadSettings();
    void Update();
    // A person operation against the character; false when none was made.
    bool AttackPerson(int characterId, bool urgent);
    // A building operation against the building; false when none was made.
    bool AttackBuilding(int buildingIndex);

    float GetSetting(const std::string& key) const;
    int GetFamilySoldierTimer() const { return mFamilySoldierTimer; }
    int GetBuildingTimer() const { return mBuildingTimer; }
    int GetPersonTimer() const { return mPersonTimer; }
    int GetVehicleTimer() const { return mVehicleTimer; }
    int GetMoleTimer() const { return mMoleTimer; }
    const std::map<int, FamilySoldierEntry>& GetFamilySoldierOperations() const { return mFamilySoldierOperations; }
    const std::map<int, std::unique_ptr<AIOperation>>& GetBuildingOperations() const { return mBuildingOperations; }
    const std::map<int, PersonEntry>& GetPersonOperations() const { return mPersonOperations; }
    const std::map<int, std::unique_ptr<AIOperation>>& GetVehicleOperations() const { return mVehicleOperations; }
    const std::map<int, std::unique_ptr<AIOperation>>& GetMoleOperations() const { return mMoleOperations; }
    // Operations that did not end at once, since the start of the game.
    int GetOperationsFormed() const { return mOperationsFormed; }

    // Gives every unit of the operation to whoever asks with a positive priority.
    static void FreeUnits(AIOperation& operation);

private:
    enum ESetting
    {
        BUILDING_SCALE,
        SAFEHOUSE_EXTRA_PRIO,
        MIN_BUILDING_PRIO,
        MAX_BUILDING_PRIO,
        DIST_TO_SAFEHOUSE_BONUS,
        BUILDING_BOOST_PER_SOLDIER,
        FAMILY_SOLDIER_PRIORITY,
        FAMILY_SOLDIER_LOWER,
        FAMILY_SOLDIER_UPPER,
        FAMILY_SOLDIER_MAX,
        BUILDING_LOWER,
        BUILDING_UPPER,
        BUILDING_MAX,
        PERSON_SCALE,
        PERSON_LOWER,
        PERSON_UPPER,
        PERSON_MAX,
        MIN_PERSON_PRIORITY,
        MAX_PERSON_PRIORITY,
        PERSON_DIST_COEFF,
        MAX_PERSON_DIST,
        VEHICLE_SCALE,
        VEHICLE_LOWER,
        VEHICLE_UPPER,
        VEHICLE_MAX,
        MIN_VEHICLE_PRIORITY,
        MAX_VEHICLE_PRIORITY,
        VEHICLE_DIST_COEFF,
        MAX_VEHICLE_DIST,
        REVEAL_MOLE_CHANCE,
    };

    void FamilySoldierPass(int now);
    void BuildingPass(int now);
    void PersonPass(int now);
    void VehiclePass(int now);
    void MolePass(int now);
    bool SearchBuilding();
    float RandomFactor(float lo, float hi) const;
    float DistanceToHome(const VX::Vec2f& point) const;
    float VehiclePriority(const VX::Vec2f& at) const;
    // Keeps an operation that did not end at once; the answer is whether it was kept.
    bool Keep(std::unique_ptr<AIOperation>& operation);

    int mFamilySoldierTimer = 0;
    int mBuildingTimer = 0;
    int mPersonTimer = 0;
    int mVehicleTimer = 0;
    int mMoleTimer = 0;
    std::map<int, FamilySoldierEntry> mFamilySoldierOperations;
    std::map<int, std::unique_ptr<AIOperation>> mBuildingOperations;
    std::map<int, PersonEntry> mPersonOperations;
    std::map<int, std::unique_ptr<AIOperation>> mVehicleOperations;
    std::map<int, std::unique_ptr<AIOperation>> mMoleOperations;
    AIPlayer* mOwner = nullptr;
    float mSettings[kNumSettings] = {};
    int mOperationsFormed = 0;
};
