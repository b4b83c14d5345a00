#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/core/AmmoPools.h"

class Building;
class Character;
class Command;
class Vehicle;

// One family record per player slot; the eight records live for the whole run.
// It holds what the world's set-up, step and orders use; a family keeps no
// money, members or vision here.
class Family
{
public:
    static const int kNumFamilies = 8;

    Family();

    // The record as for a new game.
    void Reset();

    Character* GetCapo() const { return mCapo; }
    void SetCapo(Character* capo) { mCapo = capo; }
    Character* GetSpouse() const { return mSpouse; }
    void SetSpouse(Character* spouse) { mSpouse = spouse; }
    // 0 "noboss", 1 "all", 2 "partial", 3 "war".
    void SetBossMode(int mode) { mBossMode = mode; }
    // The family's units in the order they joined.
    void AddSoldier(Character* soldier);
    const std::vector<Character*>& GetSoldiers() const { return mSoldiers; }
    // The businesses' staff the family employs, in the order they were hired.
    void AddWorker(Character* worker);
    const std::vector<Character*>& GetWorkers() const { return mWorkers; }
    // A character leaving play is no longer the family's capo, spouse, unit or worker:
    // the family's rules read them every step.
    void RemoveCharacter(const Character* character);

    static void MakeAlliance(int a, int b);
    // False outside 0 to 7.
    bool IsAllied(int familyIndex) const;

    // Records result 2 (won) or 1 (lost) and its game time once; the text is
    // what the family's player is shown.
    void EndGame(bool won, const std::string& text);
    int GetResult() const { return mResult; }
    int GetResultTime() const { return mResultTime; }
    const std::string& GetResultText() const { return mResultText; }

    // The first owned building whose business is a safehouse, or null.
    Building* GetSafehouse() const;
    // The game time at which the family lost its last safehouse.
    void SetSafehouseLostTime(int time)
    {
        mSafehouseLost = true;
        mSafehouseLostTime = time;
    }
    bool IsSafehouseLossExpired() const;

    // A family order (message kind 4). False for an order this record cannot
    // carry out.
    bool ExecuteOrder(Command& command);

    static void UpdateFamilies();

    // What the family's viewers see: characters by id with the game time they
    // were first seen, and every vehicle it ever saw (vehicles stay known).
    // Null is ignored.
    void AddVisibleCharacter(const Character* character);
    void RemoveVisibleCharacter(const Character* character);
    bool IsCharacterVisible(int characterId) const { return mVisibleCharacterIds.count(characterId) != 0; }
    void AddVehicle(const Vehicle* vehicle);
    void RemoveVehicle(const Vehicle* vehicle);
    bool HasVehicle(int vehicleId) const { return mVehicleIds.count(vehicleId) != 0; }
    void UpdateKillLeader();

    int mIndex;
    int mStartPosition;
    int mColour;         // 0xRRGGBB
    bool mAlliances[kNumFamilies];
    int mResult;         // 0 none, 1 lost, 2 won
    int mResultTime;     // ms of game time
    std::string mResultText;
    int mBossMode;       // 0 to 3
    int mCurrentAmmoPool;
    bool mAutoAttack;
    AmmoPools mAmmoPools;
    std::list<Building*> mOwnedBuildings;
    // Ordered by id so that every walk over them is the same on every machine.
    std::map<int, int> mVisibleCharacterIds;
    // Characters the family saw and no longer sees, by id: the view draws them
    // where they were last seen and forgets them a few steps later. Only the
    // drawing reads it, so it never reaches the lockstep.
    std::set<int> mRememberedCharacterIds;
    std::set<int> mVehicleIds;

private:
    Character* mCapo;
    Character* mSpouse;
    std::vector<Character*> mSoldiers;
    std::vector<Character*> mWorkers;
    bool mSafehouseLost;
    int mSafehouseLostTime;
};

extern Family gFamilies[Family::kNumFamilies];
