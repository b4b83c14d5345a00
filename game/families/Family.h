#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Vec2f.h"
#include "game/core/AmmoPools.h"
#include "game/saveload/SaveVersion.h"
#include "game/core/ResourceManager.h"

class Archive;
class Building;
class Business;
class Character;
class Command;
class Mafioso;
class OrderReader;
class Vehicle;

// One family record per player slot: the player's money, supplies and goods,
// its characters by role, the buildings it owns or extorts, what it sees, its
// standing and its result. The eight records live for the whole run and are
// reset at the start of every game. Everything here changes inside the world
// step, identically on every machine.
class Family
{
    // The missions' side of the family orders calls the members that carry
    // them out, which are defined with the missions.
    friend class MissionFamilyOrders;

public:
    static constexpr int kNumFamilies = 8;
    static constexpr int kRosterSize = 6;
    static constexpr int kNumCapoSottos = 5;
    static constexpr int kMaxSuperUnits = 8;
    static constexpr int kNumCapoTypeFlags = 16;
    static constexpr int kMaxRespect = 999;
    static constexpr int kMaxWantedLevel = 999;
    // The capo's name must fit the family's 200-byte savegame section with
    // everything else the section holds, the kill count among it.
    static constexpr int kMaxSavedNameLength = 68;

    Family();
    virtual ~Family();
    Family(const Family&) = delete;
    Family& operator=(const Family&) = delete;

    // The record as for a new game.
    void Init();
    // Lets go of the characters and buildings of a game that has ended: the
    // world deletes them, and the record may still be read before the next
    // game's Init.
    void ForgetWorld();

    // Roles and members.
    Character* GetCapo() const { return mCapo; }
    Character* GetConsigliere() const { return mConsigliere; }
    Character* GetCapoSotto(int slot) const;
    void SetCapo(Character* capo);
    void SetConsigliere(Character* consigliere);
    void SetCapoSotto(int slot, Character* lieutenant);
    Character* GetSpouse() const { return mSpouse; }
    void SetSpouse(Character* spouse) { mSpouse = spouse; }
    bool HasChild() const { return !mChildren.empty(); }
    // Every type of recruit is welcome to the family.
    bool CanRecruitType(int characterType, bool flag) const;
    void AddSoldier(Character* soldier);
    void AddWorker(Character* worker);
    void AddAssociate(Character* associate);
    const std::list<Character*>& GetSoldiers() const { return mSoldiers; }
    const std::list<Character*>& GetWorkers() const { return mWorkers; }
    const std::list<Character*>& GetAssociates() const { return mAssociates; }
    // Takes the character out of its role by its member kind and rank; the
    // character released, or null.
    Character* RemoveCharacter(Character* character);
    // Clears every reference the record holds to a character leaving play:
    // role slots, lists, spouse, children and roster entries (its roster
    // number stays used).
    void ForgetLeavingCharacter(const Character* character);
    bool PromoteToRank(Character* character);
    int GetMemberCapacity() const;
    bool CanAddMember() const;
    void AddMember(Character* character);
    void RemoveMember(Character* character, bool erase);
    bool CanAddSuperUnit() const { return mSuperUnitIds.size() < static_cast<size_t>(kMaxSuperUnits); }
    void AddSuperUnitMember(Character* character);
    const std::list<int>& GetSuperUnitIds() const { return mSuperUnitIds; }
    int GetNumSoldiers() const { return static_cast<int>(mSoldiers.size()); }
    void AddKill() { ++mKillCount; }
    int GetKillCount() const { return mKillCount; }
    bool HasFreeFamilySeat() const;

    // Money: mCash is spent first.
    int GetMoney() const;
    // firstCounterOnly asks mSavings alone.
    bool HasMoney(int amount, bool firstCounterOnly = false) const;
    bool UseMoney(int amount, bool savingsOnly);
    void AddMoney(int amount, bool toSavings, bool ignoreBossMode);

    // Buildings.
    bool AddBuilding(Building* building);
    bool RemoveBuilding(Building* building);
    bool AddExtortedBuilding(Building* building);
    bool RemoveExtortedBuilding(Building* building);
    int GetNumOwnedBuildings() const { return static_cast<int>(mOwnedBuildings.size()); }
    Building* GetOwnedBuilding(int index) const;
    // The first owned building with a safehouse business: the main safehouse.
    Building* GetSafehouse() const;
    VX::Vec2f GetHomePosition() const;
    // The prospects waiting at the recruit tables of the family's owned and
    // extorted businesses, each once, owned buildings first.
    void GetBusinessCharacters(std::vector<Character*>& out) const;
    void WatchBuilding(Building* building);
    void AddBusinessTypes(Business* business);
    void RemoveBusinessTypes(Business* business);
    bool IsSafehouseLossExpired() const;

    // Vision and vehicles. Null is ignored.
    void AddVisibleCharacter(Character* character);
    void RemoveVisibleCharacter(const Character* character);
    // RemoveVisibleCharacter then AddVisibleCharacter in one: a unit walking
    // from one watched cell to the next is seen from this step on.
    void KeepVisibleCharacter(Character* character);
    bool IsCharacterVisible(int characterId) const { return mVisibleCharacterIds.count(characterId) != 0; }
    void AddControlledCharacter(const Character* character);
    void ForgetCharacter(const Character* character);
    void AddVehicle(const Vehicle* vehicle);
    void RemoveVehicle(const Vehicle* vehicle);
    bool HasVehicle(int vehicleId) const { return mKnownVehicleIds.count(vehicleId) != 0; }
    // Each character once per walk, also when walks are nested: a character
    // seen by an enclosing walk is skipped.
    void BeginCharacterIteration();
    Character* NextCharacter();
    void BeginVehicleIteration();
    Vehicle* NextVehicle();

    // Alliances and other state.
    static void MakeAlliance(int a, int b);
    static void BreakAlliance(int a, int b);
    // False outside 0 to 7.
    bool IsAllied(int familyIndex) const;
    void GetAllies(std::vector<int>& out) const;
    bool IsAIControlled() const;
    bool IsLocalFamily() const;
    int GetCurrentAmmoPool() const { return mCurrentAmmoPool; }
    int GetResourceAmount(int type) const { return mResources.Get(type); }
    bool IsInvincible() const { return mInvincible; }
    float GetArmorFactor() const { return mInvincible ? 0.0f : mArmorFactor; }
    float GetStealthFactor() const { return mStealthFactor; }
    void SetUnderAttack();
    bool IsUnderAttack() const;

    // Standing.
    static void UpdateAll();
    int GetWantedLevel() const;
    void SetWantedLevel(int value);
    void AddWantedLevel(int amount);
    int GetRespect() const { return mRespect; }
    int GetRespectTier() const;
    int GetRespectCap() const;
    void ReduceRespect(int amount);
    void RaiseRespect(int amount);
    // 0 "noboss", 1 "all", 2 "partial", 3 "war".
    int GetBossMode() const { return mBossMode; }
    void SetBossMode(int mode);
    static void PayBounty(Family* placer, Family* killer, Character* character);
    static void TurnIntoProspect(Character* character);
    // Every 60000 ms of game time the family with the uniquely highest kill
    // count becomes the kill leader; -1 when none leads alone.
    static void UpdateKillLeader();
    static int GetKillLeader();

    // Records result 2 (won) or 1 (lost) and its game time once; the text is
    // what the family's player is shown. A losing family is dissolved, but a
    // human player's in a single-player game.
    void EndGame(bool won, const std::string& text);
    // The family lets go of its cars and buildings, its leaders and children
    // die and its soldiers go back to the street as prospects.
    void Dissolve();
    bool IsDissolved() const { return mDissolved; }
    // 0 the family sees what its units see, 1 every cell but those whose tile
    // is left out of full vision, 2 every cell.
    void SetVisibilityMode(int mode);
    int GetResult() const { return mResult; }
    int GetResultTime() const { return mResultTime; }
    // The family's player left the session and the host handed its boss
    // over: its end is no other family's win by itself.
    void MarkLeftGame() { mLeftGame = true; }
    bool HasLeftGame() const { return mLeftGame; }
    const std::string& GetResultText() const { return mResultText; }

    // A family order (message kind 4). False for an order this record cannot
    // carry out.
    bool ExecuteOrder(Command& command);

    // The savegame's section for this family (block 200); false when the
    // section's data is bad, and the family keeps what was read before it.
    void StoreSavegameBlock(Archive& archive) const;
    // version: the savegame's, whose fields the section holds.
    bool LoadSavegameBlock(Archive& archive, uint32_t version = SaveVersion::kCurrent);

    // The state every walk and every game start shares. A character's and a
    // vehicle's walk stamp, and the step a character was first seen at, are
    // kept by id until the character and vehicle records hold them.
    static void ResetIterationMarks();
    static void ResetCharacterMark(int characterId);
    static void ResetVehicleMark(int vehicleId);
    static int GetFirstSeenStep(int characterId);

    // Slot, alliances, colour.
    int mIndex;
    int mStartPosition;
    int mColorIndex;
    int mColor; // 0xRRGGBB
    bool mAllied[kNumFamilies];

    // Stock.
    AmmoPools mAmmoPools;
    ResourceManager mResources;
    int mSavings;
    int mCash;
    int mCurrentAmmoPool;
    bool mAutoAttack;

    // Members by role.
    Character* mRoster[kRosterSize];
    int mRosterCount;
    bool mCapoTypeFlags[kNumCapoTypeFlags];
    std::list<Character*> mChildren;
    std::list<int> mSuperUnitIds;
    std::list<int> mMemberIds;
    std::list<int> mLeavingIds;
    int mFavorProspectId;

    // Buildings; ordered containers only, so every walk is alike everywhere.
    std::list<Building*> mOwnedBuildings;
    std::list<Building*> mExtortedBuildings;
    std::map<int, int> mBusinessTypes;

    // Vision. The visible ids map to the step the family began to see them.
    std::map<int, int> mVisibleCharacterIds;
    // Characters the family saw and no longer sees; the drawing shows them
    // where they were last seen for a few steps.
    std::set<int> mRememberedCharacterIds;
    std::set<int> mKnownVehicleIds;
    std::set<int> mControlledCharacterIds;
    std::set<int> mSharedExplorationSlots;
    int mInfiltrationCounts[kNumFamilies];
    int mVisibilityMode;

    // Standing.
    int mWantedLevel;
    bool mWantedDamped;
    int mRespect;
    int mBossMode;
    int mKillCount;
    bool mInvincible;
    float mArmorFactor;
    float mCapoXPLimit;
    float mStealthFactor;
    bool mAbilityActive;
    float mAbilityFactor;
    int mAbilityStartTime;
    int mSafehouseLostTime;
    int mLastAttackTime;
    bool mDissolved;
    int mResult;     // 0 none, 1 lost, 2 won
    bool mLeftGame;
    int mResultTime; // ms of game time
    std::string mResultText;

    // Saved and restored; nothing here changes them.
    int mExtraCounters[3];
    int mExtraValue;
    int mExtraIds[2];

    // The state of this family's walks.
    int mIterationPass;
    int mIterationStamp;

private:
    void InitAt(int now);
    // The computer player's grant: resources paid, a unit, money, supplies
    // and the capo's experience.
    bool ExecuteAIOrder(OrderReader& order);
    // The answer to the favour the prospect in the favour slot asks: button
    // 0 accepts, any other refuses.
    void AnswerFavor(int button);
    // The orders' steps, in the words of the family that executes them.
    void AnswerEngagement(int answer, int beautyId);
    bool ExecuteCheat(OrderReader& order);
    void SpawnCheatCharacter(int type);
    void KillBossControlledUnits();
    // moveTo, when given, holds where the new unit walks.
    void TakeProspect(int id, OrderReader* moveTo);
    void SwitchAutoAttack(bool on);
    void StartCapoAbility();
    void PlaceContract(int id, int sum, int delay, int count);
    void AnswerMission(int answer);
    // answer 0 accepts the offer, the picked-up mark leaves it open while the
    // player reads it, anything else declines it.
    void AnswerTelephone(int answer, int offerKey);
    void CloseInfoCall();
    // What the telephone offers lent the family and a save leaves out.
    long long GetMoneyLentByOffers() const;
    // Adds (or, with remove, takes away) the family as a viewer of every cell
    // the mode shows.
    void ChangeViewers(int mode, bool remove);
    // A new roster number for an appointee that has none, while any are left.
    void GiveRosterNumber(Character* character);
    void JoinAsRank(Character* character, int rank);
    void ShowMessage(const char* key) const;
    void UnwatchBuilding(Building* building);
    // The steps the character and the vehicle walk share: the next id of the
    // set not yet taken, and the stamp that marks what this walk took.
    void BeginWalk(int& nextId, bool& active, bool empty);
    template <class Ids> bool NextWalkId(const Ids& ids, int& nextId, bool& active, int& id);
    bool TakeStamp(std::vector<int>& stamps, int id) const;

    Character* mCapo;
    Character* mConsigliere;
    Character* mCapoSottos[kNumCapoSottos];
    Character* mSpouse;
    std::list<Character*> mSoldiers;
    std::list<Character*> mWorkers;
    std::list<Character*> mAssociates;

    // Where each walk goes on: the smallest id not yet taken. Looked up again
    // at every step of the walk, so that the sets may change while it runs.
    int mCharacterNextId;
    bool mCharacterIterationActive;
    int mVehicleNextId;
    bool mVehicleIterationActive;
};

extern Family (&gFamilies)[Family::kNumFamilies];

// Shared by the eight records; World::Init starts every game with them alike.
extern int& gFamilyIterationStamp;
extern int& gFamilyLastSecond;
extern bool& gFamilyFirstUpdateDone;
extern int& gContractStartTime;

// h = h * 13 + c over the text's characters as signed bytes, wrapping at 32 bits.
int StringHash(const char* text);
