#pragma once

#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/core/TypeNames.h"

class Business;
class Family;
class Message;

// A game building of the city. This holds what the world's set-up, step and
// orders use; it has no business inside, floor plan or rules of its own.
class Building
{
public:
    // Appends the building to gBuildings and takes its index as its id.
    Building(EBuildingType type, const VX::Vec2i& tile);
    virtual ~Building();

    int GetId() const { return mId; }
    Family* GetOwner() const { return mOwner; }
    void SetOwner(Family* owner) { mOwner = owner; }
    EBuildingType GetBuildingType() const { return mType; }
    // The building's root tile on the tile grid.
    const VX::Vec2i& GetRootTile() const { return mTile; }
    // The front business; the building owns it. Null while it has none.
    Business* GetBusiness() const { return mBusiness; }
    void SetBusiness(Business* business);
    // The family that takes protection money from the building, or null.
    Family* GetExtortioner() const { return mExtortioner; }
    void SetExtortioner(Family* family) { mExtortioner = family; }
    // Set for a building of a new game, whose business may get its gang; a
    // saved game keeps it.
    bool IsNPC() const { return mNPC; }
    void SetNPC(bool npc) { mNPC = npc; }
    // The kind of the business in the building; GENERAL while it has none.
    EBusinessKind GetBusinessKind() const { return mBusinessKind; }
    void SetBusinessKind(EBusinessKind kind) { mBusinessKind = kind; }

    // A building-local point in world coordinates. Buildings are not rotated
    // here and their local frame starts at the root tile's corner.
    VX::Vec2f LocalToWorld(const VX::Vec2f& local) const;
    // The world tile of a tile of the building's own grid (column, row), turned
    // with the root tile's rotation.
    void LocalTileToWorldTile(VX::Vec2i& out, const VX::Vec2i& local) const;
    // The police station's two safehouse slots (the police-station business's);
    // false when both are used.
    bool AddSafehouse(int buildingIndex);
    int GetSafehouse(int slot) const { return slot >= 0 && slot < 2 ? mSafehouses[slot] : -1; }

    // The per-step turn of the building.
    virtual void Update();
    // A building order (message kind 2). Payload: int opcode, byte flag, int
    // family slot. False when the order was not carried out.
    bool ExecuteMessage(Message& message);

    // Deletes every building and empties gBuildings.
    static void DeleteAll();

protected:
    int mId;
    EBuildingType mType;
    EBusinessKind mBusinessKind;
    VX::Vec2i mTile;
    Family* mOwner;
    int mSafehouses[2];
    Business* mBusiness;
    Family* mExtortioner;
    bool mNPC;
};

extern std::vector<Building*> gBuildings;
