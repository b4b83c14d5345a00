#include "game/families/Building.h"

#include "game/core/Command.h"
#include "game/core/Message.h"
#include "game/families/Business.h"
#include "game/core/orders/BuildingOrders.h"
#include "game/core/orders/OrderReader.h"
#include "game/families/Family.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"

#include <cmath>

std::vector<Building*> gBuildings;

Building::Building(EBuildingType type, const VX::Vec2i& tile)
    : mId(static_cast<int>(gBuildings.size())), mType(type), mBusinessKind(EBusinessKind::GENERAL),
      mTile(tile), mOwner(nullptr), mSafehouses{-1, -1}, mBusiness(nullptr), mExtortioner(nullptr), mNPC(true)
{
    gBuildings.push_back(this);
}

Building::~Building()
{
    delete mBusiness;
}

void Building::SetBusiness(Business* business)
{
    if (business == mBusiness)
        return;
    delete mBusiness;
    mBusiness = business;
}

VX::Vec2f Building::LocalToWorld(const VX::Vec2f& local) const
{
    const float kTileSize = 5.0f;
    return VX::Vec2f(mTile.x * kTileSize + local.x, mTile.y * kTileSize + local.y);
}

void Building::LocalTileToWorldTile(VX::Vec2i& out, const VX::Vec2i& local) const
{
    const Tile* root = gTileEngine != nullptr ? gTileEngine->GetTile(mTile) : nullptr;
    const int rotation = root != nullptr ? root->GetRotation() : 0;
    // The building's own grid starts at the far corner of its back part, which
    // lies behind the front's root tile, away from the door.
    VX::Vec2i front(0, 0);
    VX::Vec2i back(0, 0);
    if (gTileEngine != nullptr)
        gTileEngine->GetBuildingSizes(mTile, front, back);
    const int row = local.y - back.y;
    // A point just inside the local tile, so the turn lands inside the world tile.
    VX::Vec2f local5(5.0f * static_cast<float>(local.x) + 0.1f, 5.0f * static_cast<float>(row) + 0.1f);
    VX::Vec2f world = BuildingFloorPlan::LocalToWorldAt(mTile, rotation, local5);
    out = VX::Vec2i(static_cast<int>(std::floor(world.x * 0.2f)), static_cast<int>(std::floor(world.y * 0.2f)));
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
    OrderReader order(message.mCommand->mPayload, BuildingOrders::kHeaderLayout);
    uint8_t flag = 0;
    int32_t slot = -1;
    if (!order.Byte(flag) || !order.Int(slot) || slot < 0 || slot >= Family::kNumFamilies)
        return false;
    if (order.GetOpcode() == BuildingOrders::SELL)
    {
        // Only the owner may sell: the acting family is the issuing family (the
        // world checks the payload), so no family can sell another's building.
        if (mOwner == nullptr || mOwner != &gFamilies[slot])
            return false;
        // The sale price is half the business cost; without a business there is
        // nothing to pay, and the building is released.
        // The family stops watching it as it lets it go.
        mOwner->RemoveBuilding(this);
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
