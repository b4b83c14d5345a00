#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Vec2i.h"
#include "game/characters/Character.h"
#include "game/saveload/SaveVersion.h"

class Archive;
class Business;
class Family;

// The kind of family unit a class makes.
enum class EMafiosoType : int
{
    Bloodfamily = 0,
    Soldier = 1,
    Worker = 2,
    Storemanager = 3,
};

// Where a unit stands in a business.
enum EWorkPlaceType : int
{
    WORKPLACE_NONE = 0,
    WORKPLACE_GOON = 1,
    WORKPLACE_WORK = 2,
    WORKPLACE_SNIPER = 3,
};

// Every unit that can belong to a family: its soldiers, relatives and business
// workers. It holds the family membership, another family's control of the
// unit, the work place, the bodyguard ring, medic-kit healing, conversion, the
// alliance test and the family's sight through the unit. All of it is lockstep
// state.
class Mafioso : public Character
{
public:
    // The kinds as ints, for code that compares GetMafiosoType with them.
    static const int kBloodfamily = 0;
    static const int kSoldier = 1;
    static const int kWorker = 2;
    static const int kMaxBodyguards = 8;
    // Own-family orders wait this long after another family's control ends.
    static const int kControlledIdleDelay = 500;

    explicit Mafioso(ECharacterType type, int mafiosoType = kSoldier);
    Mafioso(ECharacterType type, EMafiosoType mafiosoType);
    ~Mafioso() override;

    int GetCharacterClass() const override { return CLASS_MAFIOSO; }
    bool HandleCommand(Command& command) override;
    bool TakeHit(int damage, int attacker) override;
    // The local family's boss hit: "<name> is under attack!", now and then.
    void TellBossUnderAttack();
    void HearNoise(int kind, float x, float y, int source) override;
    bool TryConvert(int strength, int converter) override;
    void Think() override;
    void PostUpdate() override;
    const char* GetDefaultName() override;
    float GetEvasionFactor() override;
    void GetDebugProperties(DebugPropertyList& list) override;
    void OnDeath() override;

    // Work places: the base class takes none and gives none up.
    virtual bool AssignWorkPlace(Business* business, int kind, VX::Vec2f* outPosition);
    virtual bool LeaveWorkPlace();
    // A unit changing sides leaves its business for good: the place given up,
    // off the map once it stands idle. Workers walk out first.
    virtual void LeaveBusiness(bool run);
    virtual bool CanBeAttackedBy(Character* attacker);
    // A soldier kind gives up its fortify spot; others hold none.
    virtual bool StopFortifying() { return false; }
    // The boss's relatives and the named characters answer true.
    virtual bool IsFamilySoldier() const { return false; }
    // A bride's wedding: only the capo's spouse walks to one and marries.
    virtual bool IsWalkingToWedding() const { return false; }
    virtual void SetWalkingToWedding(bool /*walking*/) {}
    virtual void SetMarried(bool /*married*/) {}

    // Whether an order from the family may run. With fromSteps the order came
    // through the step traffic (a player's or a peer's): then a unit of a
    // family takes it only from its own family, or, under another's control,
    // from a family the control allows. Orders executed at once (scripts, the
    // unit loader) and units without a family keep the plain rule.
    bool AcceptsOrderFrom(int familyIndex) const;
    bool AcceptsOrderFrom(int familyIndex, bool fromSteps) const;

    int GetFamilyIndex() const override { return mFamilyIndex; }
    bool IsLocalPlayerSoldier() const override;
    // For code that places a unit in a family without the role operations.
    void SetFamilyIndex(int familyIndex);
    int GetMafiosoType() const { return mMafiosoType; }
    bool IsSoldierKindUnit() const override
    {
        return GetCharacterClass() == CLASS_MAFIOSO && GetMafiosoType() == Mafioso::kSoldier;
    }
    bool IsFamilySoldierUnit() const override { return IsSoldierKindUnit() && IsFamilySoldier(); }
    int GetMemberKind() const { return mMafiosoType; }
    Family* GetFamily() const override { return mpFamily; }
    void SetFamily(Family* family);
    int GetTaskForceIndex() const override { return mTaskForceIndex; }
    bool IsWorkerUnit() const override { return GetMafiosoType() == Mafioso::kWorker; }
    void SetTaskForceIndex(int index) { mTaskForceIndex = index; }

    // What the family records keep of every unit: the rank (2 capo, 3
    // consigliere, 4 lieutenant, 5 soldier; 0 for none), the roster number
    // and the members it commands as a leader.
    int GetRank() const override { return mRank; }
    void SetRank(int rank) { mRank = rank; }
    int GetRosterNumber() const { return mRosterNumber; }
    void SetRosterNumber(int number) { mRosterNumber = number; }
    int GetMemberCapacity() const;
    void SetMemberCapacity(int capacity) { mMemberCapacity = capacity; }
    bool IsNPCBossControlled() const override { return mNPCBossControlled; }
    void SetNPCBossControlled(bool controlled) { mNPCBossControlled = controlled; }
    bool WillAutoAttack() const { return mWillAutoAttack; }
    void SetWillAutoAttack(bool on) { mWillAutoAttack = on; }
    int GetLastHealingTime() const { return mLastHealingTime; }
    // A healer standing by the unit takes over from the medic kit.
    void ResetHealingTime() { mLastHealingTime = -1; }
    // Whether the current order asked to run.
    bool IsRunningOrder() const { return mbRunWhileExecutingCommand; }
    // Whether a computer family's unit manager may lend the unit out; set for
    // every unit from its creation, changed by the scripts.
    bool IsAvailableToUnitManager() const { return mAvailableToUnitManager; }
    void SetAvailableToUnitManager(bool available) { mAvailableToUnitManager = available; }

    // The character is a mafioso with hit points left.
    static bool IsLivingMafioso(const Character* character);
    // The family of a character that is a mafioso, null otherwise.
    static Family* FamilyOf(const Character* character);
    // The family's wife or bride when it has one of the spouse's kind, else
    // null: what the priest and the boss's orders ask of her.
    static Mafioso* SpouseOf(const Family* family);
    bool IsAlly(Character* other) const;
    bool IsRegularSoldier() const;
    bool ChangeFamily(Family* family);
    void SetRecruitedBy(Family* family, const VX::Vec2f& rallyPoint);
    Family* GetRecruitingFamily() const { return SpawnFamily; }
    const VX::Vec2f& GetRecruitPoint() const { return mSpawnRallyPoint; }
    int GetLoyalty() const;

    // The business workers' place the world reserves for them.
    bool GoToWorkPlace(Business* business, const VX::Vec2f& position, int value);
    Business* GetWorkPlaceBusiness() const override { return WorkBusiness; }
    const VX::Vec2f& GetWorkPlace() const { return mWorkPlace; }
    int GetWorkPlaceType() const { return WorkPlaceType; }
    bool IsWorking() const { return mbWorking; }
    bool IsWorkRunAway() const { return mbWorkRunAway; }
    void SetWorkRunAway(bool away) { mbWorkRunAway = away; }

    Mafioso* GetControllingCharacter() const override { return ControllingCharacter; }
    void SetControllingCharacter(Mafioso* controller);
    int GetControlledIdleSince() const { return mControlledIdleSince; }
    void SetControlledIdleSince(int time) { mControlledIdleSince = time; }
    Building* GetControllerMarkedBuilding() const { return mControllerMarkedBuilding; }

    // The bodyguard ring: at most eight, each standing on the circle.
    bool AddBodyguard(Character* bodyguard);
    void RemoveBodyguard(Character* bodyguard);
    int GetNumFreeBodyguards() const;
    int GetFreeBodyguardSlots() const { return GetNumFreeBodyguards(); }
    VX::Vec2f GetBodyguardPosition(Character* bodyguard) const;
    const std::vector<int>& GetBodyguards() const { return mBodyguards; }
    // The unit this one guards, -1 for none.
    int GetProtectedCharacterID() const { return mProtectedCharacterID; }

    // Moves the family's sight to the tile; (-1, -1) takes it off the map.
    void UpdateFamilySight(VX::Vec2i tile, int sector, bool force, bool altList);

    // The savegame's record of a family unit: what its type does not give
    // back (family and role, place, damage, experience, statistics, weapon,
    // the type's own values and the local player's control groups). Passing
    // activities (sitting, fortifying, the secondary attack, the office, a
    // vehicle) are kept as flags and replayed as orders when loaded.
    static const uint32_t kSaveIsCapo = 0x01;
    static const uint32_t kSaveIsConsigliere = 0x02;
    static const uint32_t kSaveIsCaposotto = 0x04;
    static const uint32_t kSaveIsSitting = 0x08;
    static const uint32_t kSaveIsFortified = 0x10;
    static const uint32_t kSaveIsUsingSecondaryAttack = 0x20;
    static const uint32_t kSaveIsInOffice = 0x40;
    static const uint32_t kSaveIsVehicle = 0x80;
    static const uint32_t kSaveWillAutoAttack = 0x100;
    static const uint32_t kSaveIsFavorProspect = 0x200;
    static const uint32_t kSaveIsCapoChild = 0x400;
    // The lieutenant's slot rides in the flags' top four bits.
    static const int kSaveSlotShift = 28;

    // version: the savegame's being written, whose fields the record holds.
    void SaveUnit(Archive& archive, uint32_t version = SaveVersion::kCurrent);
    // Reads the record into this freshly made unit. Experience mode 0 keeps
    // the saved experience, 1 adds experienceValue to it, 2 replaces it.
    // False, with a console line and nothing applied, for a record that
    // makes no sense (a family or slot that does not exist, experience,
    // place or facing that is not a finite number in range, a disguise of
    // no type); the reader then ends the load. version: the savegame's,
    // whose fields the record holds.
    bool LoadUnit(Archive& archive, int experienceMode, float experienceValue,
                  uint32_t version = SaveVersion::kCurrent);
    // The labels of the set flags in bit order, each ending in a blank. The
    // text lives in one buffer that the next call overwrites.
    static const char* GetSaveFlagsText(uint32_t flags);

protected:
    // The family index of a character that is a mafioso, -1 otherwise.
    static int FamilyIndexOf(const Character* character);
    static Mafioso* AsMafiosoOf(Character* character);
    void MarkControllerBuilding(Building* building, int slot);
    void UnmarkControllerBuilding();
    void SetProtectedCharacterID(int id) { mProtectedCharacterID = id; }

    int mTaskForceIndex;
    int mFamilyIndex;
    bool mNPCBossControlled;
    bool mWillAutoAttack;
    int mLastHealingTime;
    Business* WorkBusiness;
    int WorkPlaceType;
    int mWorkDir;
    bool mbWorking;
    bool mbRunWhileExecutingCommand;
    int mMafiosoType;
    Family* mpFamily;
    Mafioso* ControllingCharacter;
    Building* mControllerMarkedBuilding;
    // The slot the marked building was marked for.
    int mControllerMarkedSlot;
    std::vector<int> mBodyguards;
    Family* SpawnFamily;
    VX::Vec2f mSpawnRallyPoint;
    int mInformerID;
    VX::Vec2f mAttackTargetLastSeenPos;
    VX::Vec2f mAttackMoveTarget;
    int mNextEnemyWatchStep;
    int mLastRevenueTime;
    int mPatrolState;
    VX::Vec2f mPatrolPos1;
    VX::Vec2f mPatrolPos2;
    bool mbWorkRunAway;
    int mControlledIdleSince;

    int mRank;
    int mRosterNumber;
    int mMemberCapacity;
    int mProtectedCharacterID;
    VX::Vec2f mWorkPlace;
    int mWorkValue;
    bool mAvailableToUnitManager = true;
};
