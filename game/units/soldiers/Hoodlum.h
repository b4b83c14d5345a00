#pragma once

#include "engine/render/Vec2f.h"
#include "game/units/Soldier.h"

class Building;
class Business;

// A street thug guarding a store no family owns. The first to stand idle in
// the business holds it for the store, takes a spot near the front and
// watches: a family's soldier coming near inside is warned first and fought
// at the next look, and the others in the store join in. Sent away when a
// family takes or extorts the store, or won over, it walks out and leaves
// play. Its step replaces the soldier's entirely.
class Hoodlum : public Soldier
{
public:
    // The draws of the intruder checks spread them by up to this (ms).
    static constexpr uint32_t kCheckSpread = 2047;
    static constexpr int kCheckPause = 10000;
    static constexpr int kWarningPause = 30000;
    static constexpr int kAttackPause = 50000;
    static constexpr int kWarningLine = 21;

    // 40 (the guard) keeps its look and draws its weapon; -1 draws one of four
    // looks; any other look is kept.
    explicit Hoodlum(int visualType);
    ~Hoodlum() override;

    bool TakeHit(int damage, int attacker) override;
    bool TryConvert(int strength, int converter) override;
    void Think() override;
    void PostUpdate() override;
    void OnDeath() override;
    virtual bool IsIdle() const;

    // Sent out of the building: the takings are dropped, the store's own
    // hoodlum takes the others along, and it walks out of the door.
    void LeaveBuilding() override;
    // The store's hoodlum role passes to another plain hoodlum inside.
    void HandOverBusiness();
    void SendOthersAway();

    Business* GetBusiness() const { return mBusiness; }
    int GetNextCheckTime() const { return mNextCheckTime; }
    bool IsAtSpot() const { return mAtSpot; }
    bool IsWarned() const { return mWarned; }
    bool IsLeaving() const { return mLeaving; }
    float GetFaceSpotChance() const { return mFaceSpotChance; }
    bool HasSpokenWarning() const { return mSpokeWarning; }
    int GetLastPursuitTime() const { return mLastPursuitTime; }
    // The target is a living mafioso, taken as the one to fight.
    void TakeTarget(Character* target);

protected:
    // What a converter gains, per hit point the hoodlum has left.
    virtual float GetConvertXPFactor() const { return 1.0f; }
    Building* BuildingUnder() const;
    // Every other hoodlum (of the types given) on the building's footprint,
    // column by column.
    template <typename Visit> static void ForFootprint(Building* building, Visit visit);
    void CheckForIntruders();
    void UpdatePursuit();

    Business* mBusiness;
    int mNextCheckTime;
    VX::Vec2f mClaimDoorPos;
    bool mAtSpot;
    bool mWarned;
    bool mLeaving;
    float mFaceSpotChance;
    bool mSpokeWarning;
    int mLastPursuitTime;
};
