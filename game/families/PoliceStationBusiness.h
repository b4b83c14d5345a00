#pragma once

#include <vector>

#include "game/families/Business.h"

class Character;

// The business of a police station: it keeps the register of its officers,
// at the station or out on the street, pairs the officers who come in into
// patrols, counts the officers it lost, calls the street officers home on an
// alarm, and keeps one chief of police for each of its building's two
// safehouse slots.
class PoliceStationBusiness : public Business
{
public:
    PoliceStationBusiness(EBusinessType front, EBusinessType back) : Business(front, back) {}
    ~PoliceStationBusiness() override;

    bool HasSeparateBack() const override { return true; }
    // Officers and chiefs brought into play for the station stand here first.
    void GetServicePoint(VX::Vec2f& out) const override { out = VX::Vec2f(3.0f, 5.5f); }
    EBusinessKind GetBusinessKind() const override { return EBusinessKind::POLICESTATION; }
    int GetQueryB() const override { return 1; }
    // Builds the back, keeps the chiefs and the officers staffed, then the
    // business's own step.
    void Update() override;

    // The first free slot takes the safehouse; false when both are taken.
    bool AddGuardedSafehouse(int buildingId);
    // An officer of the type comes in by the door, registered at the
    // station; null when no character can come into play.
    Character* HireOfficer(ECharacterType type);

    // Where an officer stands: 1 at the station, 0 out on the street; other
    // modes change nothing.
    void RegisterOfficer(int mode, int id);
    void OnOfficerLost(int id);
    // More than four officers are out on the street.
    bool HasManyStreetOfficers() const;
    // At most once every 30 s: every street officer who is not chasing walks
    // home at a run.
    void AlertStreetOfficers();
    ECharacterType GetOfficerTypeToHire() const;
    // Slot 0 or 1; a chief who leaves (-1) is replaced no sooner than 180 s on.
    void SetChiefId(int slot, int id);
    int GetChiefId(int slot) const { return slot == 0 || slot == 1 ? mChiefIds[slot] : -1; }
    int GetChiefRespawnTime(int slot) const { return slot == 0 || slot == 1 ? mChiefRespawnTimes[slot] : 0; }
    // The safehouse building id of slot 0 or 1, -1 for none or another index.
    int GetGuardedSafehouse(int slot) const;

    int GetOfficersLost() const { return mOfficersLost; }
    // The building record keeps the losses.
    void SetOfficersLost(int lost) { mOfficersLost = lost; }
    int GetNextHireTime() const { return mNextHireTime; }
    const std::vector<int>& GetStationOfficers() const { return mStationOfficers; }
    const std::vector<int>& GetStreetOfficers() const { return mStreetOfficers; }
    int GetPendingPartner() const { return mPendingPartner; }

    // The police station of a building id; null for any other building.
    static PoliceStationBusiness* OfBuilding(int buildingId);

    static const int kAlertInterval = 30000;
    static const int kChiefRespawnDelay = 180000;
    // From this many losses on the station hires FBI agents.
    static const int kLossesForAgents = 6;
    static const int kMaxOfficers = 10;
    static const int kHireInterval = 20000;

private:
    void Unregister(int id);
    void UpdateChiefs();
    void UpdateHiring();
    void HireUpToLimit();
    // The first pairs of a game start out on the street at a random tile.
    void PlacePatrol(Character* first, Character* second);

    int mOfficersLost = 0;
    std::vector<int> mStationOfficers;
    std::vector<int> mStreetOfficers;
    int mNextHireTime = 0;
    int mNextAlertTime = 0;
    int mPendingPartner = -1;
    int mChiefIds[2] = {-1, -1};
    int mChiefRespawnTimes[2] = {0, 0};
    int mGuardedSafehouses[2] = {-1, -1};
};
