#pragma once

#include <string>

#include "game/units/Soldier.h"

class Archive;

// The units of a family's own household: the boss, its relatives and the
// named characters. Over a soldier it adds the boss's private life (the walk
// to the wife, the hidden phase, the walk to the priest), the capo's own
// collection of business revenue, promotion into the family's posts, the
// place in the capo bar and the notices of a capo's death.
class FamilySoldier : public Soldier
{
public:
    static constexpr int kCommandBase = CommandBase::Get(CommandBase::FAMILYSOLDIER);

    explicit FamilySoldier(ECharacterType type);
    ~FamilySoldier() override;

    void Serialize(Archive& archive) override;
    void DeSerialize(Archive& archive) override;
    void Think() override;
    void GetDebugProperties(DebugPropertyList& list) override;
    void OnDeath() override;
    bool IsFamilySoldier() const override { return true; }

    virtual float GetInfluenceRadius() const;
    virtual bool CanRecruit(Character* prospect);
    virtual int GetControlCapacity() const;

    void EndMating();
    int GetMateState() const { return miMateState; }
    void SetMateState(int state) { miMateState = state; }
    int GetWeddingState() const { return mWeddingState; }
    void BeginWedding(int priestId)
    {
        mWeddingPriestID = priestId;
        mWeddingState = 0;
    }
    int GetTaxCollectorID() const { return mTaxCollectorID; }
    void SetTaxCollectorID(int id) { mTaxCollectorID = id; }
    bool IsTakeOverPending() const { return mTakeOverPending; }
    void SetTakeOverPending(bool pending) { mTakeOverPending = pending; }
    // The capo-bar slot is the family's roster number of the unit.
    int GetCapoBarPosition() const { return mRosterNumber; }
    // The script an allied computer boss runs for this capo.
    const std::string& GetAlliedBossScript() const { return mAlliedBossScript; }
    void SetAlliedBossScript(const std::string& name) { mAlliedBossScript = name; }

protected:
    void UpdateMating();
    void UpdateTakeOver();
    void UpdateWedding();
    void UpdateTaxCollector();
    void CollectRevenue();

    int miMateState;
    VX::Vec2f miPreMatePosition;
    Building* mHomeBuilding;
    int mTalkToNPCBossID;
    int mTalkToNPCBossState;
    int mTaxCollectorID;
    int mReserved;
    int mWeddingState;
    int mWeddingPriestID;
    std::string mAlliedBossScript;
    bool mTakeOverPending;
};

// The character when it is a family unit of the household kind, else null.
FamilySoldier* AsFamilySoldier(Character* character);
