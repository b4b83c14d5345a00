#pragma once

#include <string>

#include "game/characters/CommandBase.h"
#include "game/units/Mafioso.h"

class Vehicle;

// One experience range of a named boss: the track it advances (0 combat, 1
// leadership, 2 business), its place in that track, and the experience at
// which it starts and the one it reaches; all -1 for none.
struct NamedBossLevelStep
{
    int mTrack = -1;
    int mIndex = -1;
    int mLower = -1;
    int mThreshold = -1;
};

// The base of every fighting unit of a family: rank, the goon's and worker's
// places, fortifying, stealth, boarding, following, patrols, pick-ups, the
// player's orders, experience and levels, pursuit and the automatic choice of
// targets, and the crate it may leave at death. All of it runs inside the
// lockstep step; the draws it takes, and their order, are part of the game.
class Soldier : public Mafioso
{
public:
    // The soldier's own orders, from its command base.
    static constexpr int kCommandBase = CommandBase::Get(CommandBase::SOLDIER);
    static const int ORDER_ATTACK_CHARACTER = 1;
    static const int ORDER_ATTACK_OWN = kCommandBase + 0;
    static const int ORDER_FOLLOW = kCommandBase + 1;
    static const int ORDER_FORTIFY_OWN = kCommandBase + 3;
    static const int ORDER_VEHICLE = 3;
    static const int ORDER_ITEM = 4;
    static const int ORDER_WORK = 5;
    static const int ORDER_FORTIFY = 7;
    static const int ORDER_STEALTH = 16;
    static const int ORDER_MEDIC_KIT = 20;
    static const int ORDER_RELOAD = 21;
    static const int ORDER_STEALTH_TOO = 23;
    static const int ORDER_CROUCH = 24;
    static const int ORDER_STAND_UP = 25;
    static const int ORDER_PATROL = 26;
    static const int ORDER_CHANGE_WEAPON = 27;
    static const int ORDER_PRIMARY_ATTACK = 28;
    static const int ORDER_SECONDARY_ATTACK = 29;
    // The lifetime of a crate left at death, in ms.
    static const int kCrateLifetime = 30000;

    explicit Soldier(ECharacterType type);
    ~Soldier() override;

    bool HandleCommand(Command& command) override;
    void Think() override;
    Building* GetFortifiedBuilding(Character* target) override;
    void AddCombatXP(float xp) override;
    void GetDebugProperties(DebugPropertyList& list) override;
    void OnDeath() override;
    bool AssignWorkPlace(Business* business, int kind, VX::Vec2f* outPosition) override;
    bool LeaveWorkPlace() override;
    // A family's soldier sent out of a business gives up his place there and
    // stays with his family; only hired staff run off for good.
    void LeaveBusiness(bool run) override;
    bool StopFortifying() override;

    virtual bool HasSecondaryAttack() const { return false; }
    // A store's hoodlum sent out of his building; a soldier of any other kind
    // has no store of his own to leave.
    virtual void LeaveBuilding() {}
    // Whether the soldier may take the prospect into his family now; only the
    // family soldiers recruit.
    virtual bool CanRecruit(Character* /*prospect*/) { return false; }
    virtual bool IsUnoccupied() const { return !mbWorking && !mFortified; }
    virtual int GetRevealStealth() const;
    virtual int GetStealth() const;
    // Named bosses level through six levels; everyone else through three.
    virtual bool IsNamedBoss() const { return false; }
    // A named boss's standing on his business and leadership tracks (0 to 6)
    // and the range of his experience shifted by offset; other soldiers stand
    // at 0 and have no ranges.
    virtual int GetXPRank() const { return 0; }
    virtual int GetLeadershipRank() const { return 0; }
    // The factor on his family's business income: a named boss's business
    // level raises it; everyone else leaves the income as it is.
    virtual float GetIncomeFactor() const { return 1.0f; }
    virtual NamedBossLevelStep GetXPLevelEntry(int /*offset*/) const { return NamedBossLevelStep(); }
    // The character an infiltrator poses as, -1 for none; only infiltrators
    // pose.
    virtual int GetDisguiseID() const { return -1; }

    bool CanBePromoted() const;
    bool IsAvailable() const override;
    bool HasAmmo() const override;
    bool IsInStealth() const { return mpFamily != nullptr && mInStealthMode; }
    bool CanEnterStealth() const;
    void LeaveStealth();
    bool EnterVehicle(int vehicleIndex);
    void LeaveVehicle(const VX::Vec2f& position) override;
    bool IsDriving() const;
    int GetVehicleID() const { return mVehicleID; }

    // The automatic scan; runs from Think, public for the checks that pace it.
    void ScanForTargets();

    // For the unit classes, the scripts and the checks.
    void SetCanFortify(bool can) { mCanFortify = can; }
    bool CanFortify() const { return mCanFortify; }
    void SetFortifyDir(int direction) { mFortifyDir = direction; }
    int GetFortifyDir() const { return mFortifyDir; }
    Business* GetFortifyBusiness() const { return FortifyBusiness; }
    int GetWillAttackCharacterID() const { return mWillAttackCharacterID; }
    int GetWillAttackVehicleID() const { return mWillAttackVehicleID; }
    int GetFollowingCharacterID() const { return mFollowingCharacterID; }
    int GetPatrolState() const { return mPatrolState; }
    int GetPickupItemID() const { return mPickupItemID; }
    int GetEnterVehicleState() const { return mEnterVehicleState; }
    int GetNextEnemyWatchStep() const { return mNextEnemyWatchStep; }
    bool IsInStealthMode() const { return mInStealthMode; }
    void SetInStealthMode(bool on) { mInStealthMode = on; }
    bool IsSecondaryAttack() const { return mSecondaryAttack; }
    // The soldier went after an enemy it found by itself, and no order has
    // taken over since: what switching auto attack off calls back.
    bool IsAttackingOnOwn() const { return mAttackingOnOwn && GetActionKind() != ACTION_NONE; }
    // A unit that sits down to fight from its place gives up its pursuits.
    void ForgetAttackTargets() override
    {
        mWillAttackCharacterID = -1;
        mWillAttackVehicleID = -1;
    }

    // The chance of a crate at death for this game; the difficulty comes
    // from the current profile in a single-player game.
    static float GetCrateChance();

protected:
    // The lookups of the orders and of the step alike; null when the id or
    // the character names none.
    static Vehicle* VehicleAt(int id);
    static Item* ItemAt(int id);
    // The owner's family of a drivable vehicle, null for others and for none.
    static Family* OwnerOf(Vehicle* vehicle);
    static Mafioso* AsUnit(Character* character);

    bool ClassQueryBusinessCommand(int kind, Business* business, int defaultCommand, int* command) override;
    bool ClassQueryVehicleCommand(Vehicle* vehicle, int defaultCommand, int* command) override;
    bool ClassQueryCharacterCommand(Character* target, int defaultCommand, int* command) override;
    bool ClassQueryItemCommand(Item* item, int defaultCommand, int* command) override;
    bool ClassCanTargetVehicle(Vehicle* vehicle, int command, bool forced) override;
    bool ClassCanTargetCharacter(Character* target, int command, bool forced) override;

    // Falls back to the base classes' handling with the reader rewound.
    bool FallBack(Command& command);
    bool AttackCharacterOrder(Command& command, int opcode, int mode);
    bool VehicleOrder(Command& command, int mode);
    bool FollowOrder(Command& command);
    bool WorkOrder(Command& command);
    bool FortifyOrder(Command& command, int opcode);
    bool ChangeWeaponOrder(Command& command, int slot);
    void SwitchAttackMode();
    bool FamilyHoldsAmmo() const;

    void UpdateRecruitArrival();
    void UpdateBoarding();
    void UpdateWorkPlace();
    void UpdatePursuit();
    void UpdateVehiclePursuit();
    void UpdateFortifying();
    void UpdateStealth();
    void UpdatePickup();
    void UpdatePatrol();
    // False when the follow ended and the step ends with it.
    void UpdateFollow();
    bool ScanCharacter(Character* c, bool war, float reveal);
    bool ScanVehicle(Vehicle* v);
    void ReleaseFortifySpot();
    void DropCrate();

    int mWillAttackCharacterID;
    int mWillAttackFamilyID;
    int mWillAttackVehicleID;
    int mLeaderID;
    int mStealthStartTime;
    bool mInStealthMode;
    Building* SpawnBuilding;
    bool mCanFortify;
    Business* FortifyBusiness;
    int mFortifyDir;
    bool mImpersonatedNonMafioso;
    bool mImpersonatedProspect;
    int mFollowingCharacterID;
    VX::Vec2f mFollowingCharactersLastPosition;
    bool mFollowingProspect;
    bool mSecondaryAttack;
    int mEnterVehicleState;
    int mVehicleID;
    VX::Vec2f mVehicleEntryPos;
    VX::Vec2f mAttackVehicleLastSeenPos;
    int mPickupItemID;
    bool mAttackingOnOwn = false;

private:
    // One level step of experience, told to the local player.
    void RaiseCombatLevel(int maxLevel);
    // A named boss's business and leadership levels that rose, told likewise.
    void TellBossLevels(int businessBefore, int leadershipBefore);
    std::string LocalName() const;
};
