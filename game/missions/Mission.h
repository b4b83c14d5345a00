#pragma once

#include <map>
#include <string>

#include "game/missions/MarkedBuilding.h"

class Archive;
class BuildingMarker;
class EventNode;
class Family;

// The payload of one node of a family's mission graph: the boss's offer, its
// acceptance, its running state, the markers it shows over buildings and the
// dialogs it opens. The graph makes a node's mission when it enters the node
// and deletes it when it leaves.
class Mission
{
public:
    enum EMissionKind
    {
        MISSION_NATIVE = 0,
        MISSION_LUA = 1,
    };

    Mission(EventNode* node, int kind);
    virtual ~Mission();
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;


    virtual void Update() {}
    virtual bool IsPlayPossible() { return true; }
    // The player asks about the accepted mission, or about the offer.
    virtual void GetMissionStatus() = 0;
    virtual void GetOfferStatus() = 0;
    virtual std::string GetDescription() = 0;
    virtual void MissionResponse(int) {}
    virtual bool IsAvailable() { return true; }
    virtual void StartMission() {}
    virtual void EndMission() {}

    // The player's answer: the first accepts; after completion it ends and
    // closes the mission; in between it goes to the mission.
    void HandleResponse(int answer);
    void UpdateMissionStatus();
    void SetCompleted() { mCompleted = true; }
    // With war, the graph halts for good too.
    void SetEnded(bool alsoWar);
    bool IsEnded() const { return mEnded; }
    bool IsAccepted() const { return mAccepted; }
    bool IsCompleted() const { return mCompleted; }
    bool IsClosed() const { return mClosed; }
    int GetMissionKind() const { return mMissionKind; }
    int GetGiverId() const { return mGiverId; }
    Family* GetFamily() const { return mFamily; }
    EventNode* GetNode() const { return mNode; }
    void SetFirstMission(bool first) { mIsFirstMission = first; }
    bool IsFirstMission() const { return mIsFirstMission; }

    void ShowBuildingMarker(int buildingId);
    void HideBuildingMarker(int buildingId);
    void ResetMarkersAndDescription();
    const std::map<int, MarkedBuilding>& GetMarkers() const { return mMarkers; }
    int GetMarksOwner() const { return mMarksOwner; }

    void ShowCloseDialog(const std::string& text, int speechEvent);
    void ShowOkCloseDialog(const std::string& text, const std::string& samplePath);

    // The boss of the family: its last mafioso of type NPCBOSS in id order,
    // -1 when none.
    static int FindGiver(const Family* family);

private:
    // The offer dialog of the local family; the interface opens it when it
    // has it free.
    void ShowOfferDialog(const std::string& text, const std::string& firstButton);
    // The giver speaks to the family's capo, on every machine.
    void PlayGiverSpeech(int speechEvent);

protected:
    bool mIsFirstMission;
    int mReserved;
    bool mCompleted;
    Family* mFamily;
    int mGiverId;
    bool mEnded;
    // Ordered by building id, so that saving and resetting walk them alike.
    std::map<int, MarkedBuilding> mMarkers;
    bool mClosed;
    bool mAccepted;
    int mMissionKind;
    EventNode* mNode;
    // Tells this mission's drawn markers from those of others.
    int mMarksOwner;
};
