#pragma once

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/Vec2f.h"
#include "game/players/AIExplorationSquad.h"

class AIPlayer;

// What a computer family knows of the city: the buildings it has seen and
// their owners, the enemies and vehicles it has noticed, where its targets
// were last seen; and the squads it sends to look around. Knowledge decays.
class AIIntelligenceManager
{
public:
    struct BuildingRecord
    {
        int mBuilding = -1;
        int mTime = -1;
        int mOwner = -1;
        int mHoodlums = -1;
    };
    struct CharacterSighting
    {
        int mCharacter = -1;
        int mTime = -1;
        float mX = 0.0f;
        float mY = 0.0f;
    };
    struct VehicleSighting
    {
        int mVehicle = -1;
        int mTime = -1;
        int mOwner = -1;
        float mX = -1.0f;
        float mY = -1.0f;
    };

    static const int kExplorationInterval = 1141;
    static const int kSquadInterval = 5621;
    static const int kBuildingInterval = 1077;
    static const int kCharacterInterval = 788;
    static const int kTrackingInterval = 288;
    static const int kVehicleInterval = 314;

    AIIntelligenceManager() = default;
    ~AIIntelligenceManager();
    AIIntelligenceManager(const AIIntelligenceManager&) = delete;
    AIIntelligenceManager& operator=(const AIIntelligenceManager&) = delete;

    void SetOwner(AIPlayer& owner);
    void LoadSettings();
    void Update();

    // A record of (index, -1, -1, -1) for an index outside the table.
    BuildingRecord GetBuildingInfo(int building) const;
    std::vector<CharacterSighting> GetSeenFamilySoldiers(int family) const;
    // Family -1: every family but the owner's.
    std::vector<CharacterSighting> GetSeenSoldiers(int family) const;
    std::vector<CharacterSighting> GetNearestCharacters(const VX::Vec2f& point, float radius, int count) const;
    float EstimateStrength(const VX::Vec2f& point, float radius) const;
    void TrackTarget(int character);
    void ForgetTarget(int character);
    CharacterSighting GetLastSighting(int character) const;
    VehicleSighting GetVehicleSighting(int vehicle) const;
    std::vector<VehicleSighting> GetHostileVehicles() const;

    const std::list<std::unique_ptr<AIExplorationSquad>>& GetSquads() const { return mSquads; }
    const std::map<int, CharacterSighting>& GetSeenCharacters() const { return mSeenCharacters; }
    const std::map<int, VehicleSighting>& GetVehicles() const { return mVehicles; }
    bool HasExplorationCentre() const { return mExplorationCentre.x >= 0.0f && mExplorationCentre.y >= 0.0f; }
    float GetSetting(int index) const { return index >= 0 && index < 8 ? mSettings[index] : 0.0f; }

private:
    void Explore(int now);
    void SteerSquad(AIExplorationSquad& squad);
    VX::Vec2f ChooseDestination(const VX::Vec2f& average) const;
    void CreateSquad(int now);
    void WatchBuildings(int now);
    void WatchCharacters(int now);
    void NoteSeenPoints();
    void FollowTargets(int now);
    void WatchVehicles(int now);
    bool IsVisible(const VX::Vec2f& point) const;
    bool IsFriendlyFamily(int family) const;
    void Print(const char* text) const;

    std::list<std::unique_ptr<AIExplorationSquad>> mSquads;
    int mSquadTimer = 0;
    int mExplorationTimer = 0;
    std::vector<BuildingRecord> mBuildings;
    int mBuildingTimer = 0;
    std::map<int, CharacterSighting> mSeenCharacters;
    // Where each seen character was seen, in the map's order: the strength
    // estimates of a fight walk these every step, and a walk of the map's
    // nodes is a miss of the cache for each. Made again whenever the
    // sightings change.
    struct SeenPoint
    {
        int mID;
        float mX;
        float mY;
    };
    std::vector<SeenPoint> mSeenPoints;
    int mCharacterTimer = 0;
    std::map<int, CharacterSighting> mTrackedTargets;
    int mTrackingTimer = 0;
    int mVehicleTimer = 0;
    std::map<int, VehicleSighting> mVehicles;
    AIPlayer* mOwner = nullptr;
    // ExplorationScale, MinSoldiers, Aggressiveness, GeneralPriority,
    // MinTeamSize, MaxTeamSize, SeeStealthCharacterChance, SeeCharacterChance.
    float mSettings[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    VX::Vec2f mExplorationCentre = VX::Vec2f(-1.0f, -1.0f);
    float mExplorationRadius = 1000.0f;
};
