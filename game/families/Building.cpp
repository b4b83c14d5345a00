#include "game/families/Building.h"

#include "game/core/Command.h"
#include "game/core/Message.h"
#include "game/families/Family.h"

std::vector<Building*> gBuildings;

namespace
{
const int kOrderSell = 1;
}

Building::Building(EBuildingType type, const VX::Vec2i& tile)
    : mId(static_cast<int>(gBuildings.size())), mType(type), mBusinessKind(EBusinessKind::GENERAL),
      mTile(tile), mOwner(nullptr), mSafehouses{-1, -1}
{
    gBuildings.push_back(this);
}

Building::~Building() = default;

VX::Vec2f Building::LocalToWorld(const VX::Vec2f& local) const
{
    const float kTileSize = 5.0f;
    return VX::Vec2f(mTile.x * kTileSize + local.x, mTile.y * kTileSize + local.y);
}

bool Building::AddSafehouse(int buildingIndex)
{
    for (int& slot : mSafehouses)
    {
        if (slot < 0)
        {
            slot = buildingIndex;
            return true;
        }
    }
    return false;
}

void Building::Update()
{
    // Businesses run their own turn once they exist; a bare building has none.
}

bool Building::ExecuteMessage(Message& message)
{
    if (message.mCommand == nullptr)
        return false;
    DataPacker& payload = message.mCommand->mPayload;
    payload.SetReadPos(0);
    int opcode = payload.ReadInt();
    payload.ReadByte();
    int slot = payload.ReadInt();
    if (payload.HasFailed() || slot < 0 || slot >= Family::kNumFamilies)
        return false;
    if (opcode == kOrderSell)
    {
        // Only the owner may sell: the acting family is the issuing family (the
        // world checks the payload), so no family can sell another's building.
        if (mOwner == nullptr || mOwner != &gFamilies[slot])
            return false;
        // The sale price is half the business cost; without a business there is
        // nothing to pay, and the building is released.
        mOwner->mOwnedBuildings.remove(this);
        mOwner = nullptr;
        return true;
    }
    // The other building orders (lists, locks, rebuilds) need the business.
    return false;
}

void Building::DeleteAll()
{
    std::vector<Building*> buildings;
    buildings.swap(gBuildings);
    for (Building* building : buildings)
        delete building;
}
