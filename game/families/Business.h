#pragma once

#include <deque>
#include <list>
#include <set>
#include <vector>

#include "engine/render/Vec2f.h"
#include "game/sim/TypeNames.h"

class Building;
class Character;
class Family;
class Message;
class SoundSample;

// What runs inside a game building: its staff (workers on work spots,
// soldiers on fortify spots, a store manager, a collector, a holding
// hoodlum), the recruitment of workers from prospects, the revenue, the door
// and the recruits seated at its tables. The kinds and the business of each
// building type derive from it.
class Business
{
public:
    // Work spots and fortify spots are held in this many entries; a floor plan
    // with more cells offers only the first ones.
    static const int kMaxSpots = 8;
    enum EDoorState
    {
        DOOR_OPEN = 0,
        DOOR_CLOSING = 1,
        DOOR_CLOSED = 2,
        DOOR_DESTROYED = 3,
    };

    Business(EBusinessType front, EBusinessType back);
    // A business of one type whose back is the same type, attached at once.
    Business(Building* building, EBusinessType type);
    virtual ~Business();
    Business(const Business&) = delete;
    Business& operator=(const Business&) = delete;

    // Reset without staff and out of the visitor registry: the business a
    // rebuild or demolition replaced.
    virtual void Retire();
    virtual bool IsUnoccupied();
    virtual void Update();
    // Called as a family takes or loses the building.
    virtual void OnAcquired() {}
    virtual void OnLost() {}
    // Business orders (opcode 110 and up): the door toggle 111.
    virtual bool HandleCommand(Message& message);
    virtual bool HasSeparateBack() const { return false; }
    // Building-local point where characters activated for the business go.
    virtual void GetServicePoint(VX::Vec2f& out) const { out = VX::Vec2f(5.0f, 2.5f); }
    virtual int GetCivilianRevenue(bool back);
    virtual ECharacterType GetWorkerType() const { return static_cast<ECharacterType>(-1); }
    virtual void OnCivilianVisit(bool) {}
    // The tile renderer always shows such a building's roof.
    virtual bool KeepsRoof() const { return false; }
    virtual EBusinessKind GetBusinessKind() const { return EBusinessKind::GENERAL; }
    virtual int GetQueryA() const { return 0; }
    // The global list of every business of the class's kind; null for most.
    virtual const std::list<Business*>* GetKindList() const { return nullptr; }
    virtual int GetQueryB() const { return 0; }

    // What the world's population and the units ask of every business.
    // The door's world position and the entrance heading (0 to 15); false
    // while the building has no floor plan.
    virtual bool GetEntrance(VX::Vec2f& position, int& heading) const;
    // The service point (building-local).
    virtual VX::Vec2f GetLocalPoint() const;
    // Where recruits head for: the front (first) or back (second) operate point.
    virtual VX::Vec2f GetRecruitPoint(bool second) const;
    VX::Vec2f GetSpot(bool second) const { return GetRecruitPoint(second); }
    // A work spot for the worker (a reservation is the reference character);
    // the heading comes back as the value.
    virtual bool ReserveWorkPlace(Character* worker, VX::Vec2f& position, int& value, Character* reference);

    void AttachToBuilding(Building* building);
    void Setup();
    Building* GetBuilding() const { return mBuilding; }
    EBusinessType GetType() const { return mFrontType; }
    EBusinessType GetFrontType() const { return mFrontType; }
    EBusinessType GetBackType() const { return mBackType; }
    bool IsSetUp() const { return mSetUp; }
    float GetBoost() const { return mBoost; }
    // A businessman's lift of the takings, added and later taken back.
    void AddBoost(float amount) { mBoost += amount; }

    // Staff.
    void RequestWorker();
    bool HasFreeWorkSpot() const;
    bool ReserveWorkSpot(Character* worker);
    bool CancelWorkSpot(Character* worker);
    bool AssignWorkSpot(Character* worker, VX::Vec2f& position, int& heading, Character* reservation);
    bool RemoveWorker(Character* worker);
    bool AssignFortifySpot(Character* soldier, VX::Vec2f& position, int& heading);
    // The soldiers' name for it: the spot's point and direction come back
    // through the pointers, either of which may be null.
    bool AddFortifier(Character* soldier, VX::Vec2f* position, int* direction);
    bool RemoveFortifier(Character* soldier);
    bool HasFortifySpot() const { return FortifySpotLimit() > 0; }
    // Family units working here beside the staff: the staff and they share
    // the work spots of the floor plan.
    bool AddWorkingUnit(Character* unit);
    bool RemoveWorkingUnit(Character* unit);
    int GetWorkerCapacity() const { return WorkSpotLimit(); }
    const std::vector<int>& GetWorkingUnits() const { return mWorkingUnits; }
    Character* GetStoreManager() const { return mStoreManager; }
    // The hoodlum the business called for has come.
    bool HasGoonArrived() const { return mGoonArrived; }
    bool AssignStoreManager(Character* manager, VX::Vec2f& position, int& heading);
    bool RemoveStoreManager(Character* manager);
    bool GetStoreManagerSpot(VX::Vec2f& position, int& heading) const;
    Family* SetGoonArrived(Character* manager, int value);
    Character* GetHoodlum();
    bool SetHoodlum(Character* hoodlum, VX::Vec2f& position);
    virtual bool AssignCollector(Character* collector);
    bool ReleaseCollector(Character* collector);
    void DismissCollector();
    Character* GetCollector() const { return mCollector; }
    void Reset(bool keepStaff);
    // A character leaving play holds no place here any more.
    void RemoveCharacter(const Character* character);

    // Money.
    void AddRevenue(int amount);
    int GetRevenue() const { return mRevenue; }
    void SetRevenue(int revenue) { mRevenue = revenue; }
    int TakeRevenue();
    // The revenue of the second counter. No sale or visit adds to it: it
    // gives 0.
    int TakeSecondRevenue();
    int GetCost() const;
    int GetPeriodRevenue() const { return mPeriodRevenue; }
    int GetPeriodFigure() const { return mPeriodFigure; }
    int GetPeriodCount() const { return mPeriodCount; }

    // Recruits.
    void GetRecruitmentTypes(std::vector<ECharacterType>& out) const;
    bool CanRecruit(ECharacterType visualType, bool back) const;
    void ResetTableRecruits();
    const std::vector<int>& GetTableRecruits(bool back) const { return back ? mBackTable : mFrontTable; }
    bool CanSitAtTable(Character* prospect, bool back) const;
    bool SitAtTable(Character* prospect, bool back);
    bool LeaveTable(Character* prospect, bool back);
    bool RecruitFromTable(ECharacterType visualType, bool back);
    void BlockRecruitType(ECharacterType type, bool back);
    void UnblockRecruitType(ECharacterType type, bool back);
    bool IsRecruitTypeBlocked(ECharacterType type, bool back) const;

    // Door.
    int GetDoorState() const { return mDoorState; }
    virtual bool IsDoorClosed() const { return mDoorState == DOOR_CLOSED; }
    bool IsDoorDestroyed() const { return mDoorState == DOOR_DESTROYED; }
    bool DestroyDoor();
    void CloseDoor();

    // Other.
    void GetMapFiles(std::string& frontBuilding, std::string& backBuilding, std::string& frontWalk,
                     std::string& backWalk) const;
    bool IsNPCBuilding() const;
    void SetRallyPoint(bool back, const VX::Vec2f& point);
    void GetRallyPoint(VX::Vec2f& out, bool back) const { out = back ? mBackRallyPoint : mFrontRallyPoint; }
    void SetLastTheftTime(int time) { mLastTheftTime = time; }
    int GetLastTheftTime() const { return mLastTheftTime; }

    int GetNumWorkSpots() const { return mNumWorkSpots; }
    int GetNumWorkers() const { return mNumWorkers; }
    int GetNumFortifySpots() const { return mNumFortifySpots; }
    int GetNumFortified() const { return mNumFortified; }
    const std::list<int>& GetArrivingWorkers() const { return mArrivingWorkers; }
    const std::deque<int>& GetWorkerRequests() const { return mWorkerRequests; }
    const std::vector<Character*>& GetWorkers() const { return mWorkers; }
    int GetWorkersSentAway() const { return mWorkersSentAway; }
    void SetWorkersSentAway(int count) { mWorkersSentAway = count; }
    int GetHoodlumId() const { return mHoodlumId; }
    int GetNextCallTime() const { return mNextCallTime; }

    // The gang that guards an unowned business: how many the world placed and
    // when it tops them up.
    int GetGangSize() const { return mHoodlumCount; }
    void SetGangSize(int size) { mHoodlumCount = size; }
    int GetHoodlumTimer() const { return mHoodlumTimer; }
    void SetHoodlumTimer(int time) { mHoodlumTimer = time; }

    // The family staff work for: the owner, else the extortioner.
    Family* GetWorkingFamily() const;

protected:
    // Serves the worker queue.
    void CallArrivingWorkers();
    void UpdateCollectorRequest();
    void UpdateArrivals();
    void UpdatePeriod();
    void UpdateDoorClosing();
    // The world point of a building-local cell's centre, and its heading.
    void CellSpot(int cellX, int cellY, int flags, VX::Vec2f& position, int& heading) const;
    int WorkSpotLimit() const;
    int FortifySpotLimit() const;
    void PlayDoorSound(bool opening);

private:
    void Init();
    void UnbindArrivals();

    float mBoost;
    bool mSetUp;
    Building* mBuilding;
    EBusinessType mFrontType;
    EBusinessType mBackType;
    int mNumWorkSpots;
    int mNumWorkers;
    std::list<int> mArrivingWorkers;
    std::deque<int> mWorkerRequests;
    int mWorkersSentAway;
    int mNextCallTime;
    int mNextCollectorTime;
    int mDoorState;
    int mDoorDestroyedTime;
    int mNumFortifySpots;
    int mNumFortified;
    std::vector<int> mFortifySpots;
    int mRevenue;
    int mSecondRevenue;
    int mPeriodStart;
    int mPeriodRevenue;
    int mPeriodFigure;
    int mPeriodCount;
    VX::Vec2f mFrontRallyPoint;
    VX::Vec2f mBackRallyPoint;
    Character* mStoreManager;
    bool mGoonArrived;
    int mHoodlumId;
    int mHoodlumCount;
    int mHoodlumTimer;
    std::vector<Character*> mWorkers;
    std::list<Character*> mReservedWorkers;
    std::vector<int> mWorkingUnits;
    std::vector<int> mBackTable;
    std::vector<int> mFrontTable;
    std::set<int> mBackBlocked;
    std::set<int> mFrontBlocked;
    Character* mCollector;
    int mLastTheftTime;

    static int sLiveCount;
    static SoundSample* sDoorClosing;
    static SoundSample* sDoorOpening;
};

// The member of the kind's list whose building reference point is nearest to
// the position (strictly nearer than the best so far, from 1e8; the first of
// equals wins). Null when none qualifies.
Business* FindNearestSafehouse(const VX::Vec2f& position, bool onlyUnowned);
// The same for residential businesses; onlyOpenDoor skips closed doors.
Business* FindNearestResidentialBusiness(const VX::Vec2f& position, bool onlyUnowned, bool onlyOpenDoor);
