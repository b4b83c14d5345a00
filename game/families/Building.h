#pragma once

#include <list>
#include <string>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/saveload/SaveVersion.h"
#include "game/sim/TypeNames.h"

class Archive;
class BuildingFloorPlan;
class Business;
class Character;
class Family;
class MapElement;
class Message;

// The game-logic side of one building of the city: its business, tiles, local
// cost map and floor plan, door, owner and extortioner. It carries out the
// building orders of the lockstep, runs once per world step and keeps a
// savegame record of its own.
class Building
{
public:
    // Appends the building to gBuildings and takes its index as its id, then
    // makes the business of the type.
    Building(EBuildingType type, const VX::Vec2i& tile);
    virtual ~Building();
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

    // The business factory: types outside 2 to 38 make RESIDENTIAL_TRASHY.
    void CreateBusiness(EBuildingType type);

    int GetId() const { return mId; }
    Family* GetOwner() const { return mOwner; }
    EBuildingType GetBuildingType() const { return mType; }
    const VX::Vec2i& GetRootTile() const { return mTilePos; }
    // The business; the building owns it.
    Business* GetBusiness() const { return mBusiness; }
    // Replaces the business (the old one is deleted); the kind stays.
    void SetBusiness(Business* business);
    Family* GetExtortioner() const { return mExtortioner; }
    float GetExtortionShare() const { return mExtortionShare; }
    // Records the extortioner without the family's own bookkeeping.
    void SetExtortioner(Family* family) { mExtortioner = family; }
    // The world places hoodlums in a building that wants them.
    bool IsNPC() const { return mHoodlumsWanted; }
    void SetNPC(bool wanted) { mHoodlumsWanted = wanted; }
    // The kind of the business in the building.
    EBusinessKind GetBusinessKind() const { return mBusinessKind; }
    void SetBusinessKind(EBusinessKind kind) { mBusinessKind = kind; }
    BuildingFloorPlan* GetFloorPlan() const { return mFloorPlan; }
    // 1 a store-manager cell exists, 2 work cells exist.
    int GetFloorPlanFlags() const;
    bool IsBackBuilt() const { return mBackBuilt; }
    // A back is being built.
    bool IsBackConstructionPending() const { return mBackConstructionPending; }
    bool IsRebuildPending() const { return mRebuildPending; }
    EBuildingType GetRebuildType() const { return mRebuildType; }
    const VX::Vec2i& GetFrontDoorCell() const { return mFrontDoorCell; }
    Business* GetOldBusiness() const { return mOldBusiness; }

    // Ownership.
    // Takes the building for the family; a previous owner is not released here.
    void SetOwner(Family* family);
    void ClearOwner(bool spawnHoodlums);
    void StartExtortion(Family* family, float share);
    void StopExtortion(bool notify);
    bool IsFamilyPresent(Family* family) const;
    bool HasFamilyMemberInside() const;

    // Construction.
    void StartBackConstruction();
    void BuildBackNow();
    void Demolish();
    // The building type of an empty site of the footprint.
    static EBuildingType DemolishedTypeFor(int width, int depth);

    // Geometry. Building-local points are world units from the building's
    // origin corner, the back taking the first rows.
    void GetSizes(VX::Vec2i& front, VX::Vec2i& back) const;
    // The sizes of a building that no tile engine holds (set-ups of their
    // own); a map set-up follows with Business::Setup.
    void SetSizes(const VX::Vec2i& front, const VX::Vec2i& back)
    {
        mFrontSize = front;
        mBackSize = back;
    }
    void GetFootprint(VX::Vec2i& out) const;
    // The footprint the tile engine gives the root tile as it stands now,
    // not the sizes kept above; 0 by 0 without a tile engine or a building
    // tile there.
    void GetTileFootprint(int& width, int& depth) const;
    // The map element under a building-local tile; null without a map.
    MapElement* GetTileElement(int x, int y) const;
    int GetCornerType() const;
    int GetRotation() const;
    VX::Vec2f LocalToWorld(const VX::Vec2f& local) const;
    VX::Vec2f WorldToLocal(const VX::Vec2f& world) const;
    void LocalTileToWorldTile(VX::Vec2i& out, const VX::Vec2i& local) const;
    void GetDoorPosition(VX::Vec2f& out) const;
    // The building's two stored points, where units deliver and wait.
    void GetSpot(VX::Vec2f& out, bool first) const;
    // The direction code of the entrance cell turned with the building.
    int GetEntranceHeading() const;
    void GetDoorSegment(VX::Vec2f& a, VX::Vec2f& b) const;
    bool IsOutsideDoor(const VX::Vec2f& point) const;
    bool IsPointOutside(const VX::Vec2f& point) const;
    void GetOperatePoint(VX::Vec2f& out, bool front) const;
    // The characters on the footprint tiles, column by column, each column
    // row by row, each cell in its list's order.
    void CollectCharactersOnFootprint(std::vector<Character*>& out) const;

    // Rendering.
    bool IsRoofShown();
    // The inside is not drawn: a back that must be built is not built yet.
    bool IsInteriorHidden() const { return !mInteriorShown; }
    bool IsVisibleToLocalPlayer();
    void UpdateInteriorFlags(bool alwaysShown, bool forced);

    // Map set-up.
    void LoadMapSetup(const std::string& frontBuilding, const std::string& backBuilding,
                      const std::string& frontWalk, const std::string& backWalk);
    void SetTileObjects(int frontId, int backId);
    void UpdateOperatePoints();
    // The building's visibility in the visibility map, after a set-up.
    void RefreshVisibility();

    // Skimmers.
    void AddSkimmer(Character* skimmer) { mSkimmers.push_back(skimmer); }
    void RemoveSkimmer(Character* skimmer) { mSkimmers.remove(skimmer); }
    int GetNumSkimmers() const { return static_cast<int>(mSkimmers.size()); }

    // The per-step turn of the building.
    virtual void Update();
    // A building order (message kind 2). Payload: int opcode, byte flag, int
    // family slot. False when the order was not carried out.
    bool ExecuteMessage(Message& message);

    // The savegame record.
    void Store(Archive& archive, uint32_t version = SaveVersion::kCurrent);
    // version: the savegame's, whose fields the record holds.
    void Load(Archive& archive, uint32_t version = SaveVersion::kCurrent);
    static const int kRecordTag = 60;

    // Deletes every building and empties gBuildings.
    static void DeleteAll();

    // How long a rebuild and a back construction take, in game ms.
    static const int kConstructionTime = 15000;
    static const int kRebuildPrice = 10000;

private:
    void BuildLocalMap(const std::string& frontFile, const std::string& backFile, bool mirror);
    void BuildPathPatches(const std::string& frontWalk, const std::string* backWalk, bool mirror);
    void InstallPatch(const std::vector<int>& costs, int width, int depth, int size, const VX::Vec2i& origin,
                      int rowOffset);
    VX::Vec2i PartOrigin(int rowFrom, int rows, int columns) const;
    void GetDoorPoints(VX::Vec2f& a, VX::Vec2f& b) const;
    bool HasRootObject() const;
    void RetireBusiness();
    void FinishBackConstruction();
    void SpawnHoodlums();
    void UpdateRules();
    void UpdateStoreManagers();
    bool ExecuteOrder(int opcode, bool flag, Family* family, Message& message);
    bool CanOrder(int opcode, Family* family) const;
    void HoodlumLeaves();
    void EndExtortion(Family* keepCollectorFor);
    Family* FamilyFromIndex(Archive& archive, int index) const;

    bool mBackBuilt;
    Business* mBusiness;
    bool mInteriorShown;
    BuildingFloorPlan* mFloorPlan;
    VX::Vec2i mTilePos;
    EBuildingType mType;
    Family* mOwner;
    Family* mExtortioner;
    bool mHoodlumsWanted;
    float mExtortionShare;
    int mId;
    int mVisibleStep;
    bool mVisibleCached;
    bool mRoofForced;
    bool mRebuildPending;
    int mRebuildStart;
    int mRebuildDuration;
    EBuildingType mRebuildType;
    bool mBackConstructionPending;
    int mBackConstructionStart;
    int mBackConstructionDuration;
    std::list<Character*> mSkimmers;
    Business* mOldBusiness;
    VX::Vec2i mFrontSize;
    VX::Vec2i mBackSize;
    VX::Vec2f mFrontOperatePoint;
    VX::Vec2f mBackOperatePoint;
    VX::Vec2i mFrontDoorCell;
    EBusinessKind mBusinessKind;
};

extern std::vector<Building*>& gBuildings;
extern Building* gSelectedBuilding;
void SetSelectedBuilding(Building* building);
