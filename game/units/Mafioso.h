#pragma once

#include "game/characters/Character.h"

class Business;
class Family;

// A family unit. This holds the order-acceptance rule the world applies to
// every order for a mafioso, its work kind and its place of work; it has no
// behaviour of its own beyond that.
class Mafioso : public Character
{
public:
    // The work kind: a business's worker is of kind 2.
    static const int kWorker = 2;

    // The soldier classes' member kind.
    static const int kSoldier = 1;

    explicit Mafioso(ECharacterType type, int mafiosoType = kSoldier);

    int GetCharacterClass() const override { return CLASS_MAFIOSO; }

    // Without a controlling character every family's order is taken; with one,
    // the controlling character's family, the family that commanded it last,
    // and its own family once it has been in state 3 for 500 ms of game time.
    bool AcceptsOrdersFrom(int familyIndex) const;

    int GetFamilyIndex() const { return mFamilyIndex; }
    void SetFamilyIndex(int familyIndex) { mFamilyIndex = familyIndex; }
    int GetMafiosoType() const { return mMafiosoType; }

    // What the family records keep of their units until the unit classes hold
    // it themselves: the family, the rank (2 capo, 3 consigliere, 4
    // lieutenant, 5 soldier; 0 for none), the roster number, the overlord's
    // hold on the unit, how many members it commands as a leader and whether
    // it is one of the family's own relatives or named characters.
    Family* GetFamily() const { return mFamily; }
    void SetFamily(Family* family);
    int GetRank() const { return mRank; }
    void SetRank(int rank) { mRank = rank; }
    // 1 for the soldier classes, 2 for business workers, 0 for other family
    // characters.
    int GetMemberKind() const { return mMafiosoType; }
    int GetRosterNumber() const { return mRosterNumber; }
    void SetRosterNumber(int number) { mRosterNumber = number; }
    bool IsNPCBossControlled() const { return mNPCBossControlled; }
    void SetNPCBossControlled(bool controlled) { mNPCBossControlled = controlled; }
    int GetMemberCapacity() const;
    void SetMemberCapacity(int capacity) { mMemberCapacity = capacity; }
    bool IsFamilySoldier() const;
    // Drops the path and, with the flag, the attack target.
    void CancelOrders(bool clearTargets);
    float GetCombatXP() const { return miCombatXP; }

    // Remembers the recruiting family and the point the recruit heads for.
    void BeginRecruitment(Family* family, const VX::Vec2f& point);
    Family* GetRecruitingFamily() const { return mRecruitingFamily; }
    const VX::Vec2f& GetRecruitPoint() const { return mRecruitPoint; }
    // Remembers the work place; nothing walks the worker there.
    bool GoToWorkPlace(Business* business, const VX::Vec2f& position, int value);
    Business* GetWorkPlaceBusiness() const { return mWorkBusiness; }
    const VX::Vec2f& GetWorkPlace() const { return mWorkPlace; }

    void SetControllingCharacter(Mafioso* controller) { mControllingCharacter = controller; }
    Mafioso* GetControllingCharacter() const { return mControllingCharacter; }
    // Game time at which the mafioso entered its state 3; -1 while not in it.
    void SetState3Since(int time) { mState3Since = time; }

    // Whether a computer family's unit manager may lend the unit out; set for
    // every unit from its creation, changed by the scripts.
    bool IsAvailableToUnitManager() const { return mAvailableToUnitManager; }
    void SetAvailableToUnitManager(bool available) { mAvailableToUnitManager = available; }

private:
    int mFamilyIndex;
    Family* mFamily;
    int mRank;
    int mRosterNumber;
    bool mNPCBossControlled;
    int mMemberCapacity;
    Mafioso* mControllingCharacter;
    int mState3Since;
    int mMafiosoType;
    Family* mRecruitingFamily;
    VX::Vec2f mRecruitPoint;
    Business* mWorkBusiness;
    VX::Vec2f mWorkPlace;
    int mWorkValue;
    bool mAvailableToUnitManager = true;
};
