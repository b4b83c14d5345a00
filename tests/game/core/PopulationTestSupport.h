#pragma once

#include <memory>
#include <utility>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/sim/DeterministicRandom.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/ResidentialBusiness.h"
#include "game/families/SafehouseBusiness.h"
#include "game/map/logic/Map.h"

namespace PopulationTestSupport
{

// A position as a comparable, printable pair.
inline std::pair<float, float> XY(const VX::Vec2f& p)
{
    return std::make_pair(p.x, p.y);
}

// How many draws took the generator from the earlier state to the later one;
// -1 when it is not reached within the limit.
inline int DrawsSince(DeterministicRandom earlier, const DeterministicRandom& later, int limit = 100000)
{
    for (int n = 0; n <= limit; ++n)
    {
        if (earlier.mWord0 == later.mWord0 && earlier.mWord1 == later.mWord1)
            return n;
        earlier.NextInt();
    }
    return -1;
}

// A business with a door and an inside point that the test chooses.
class TestBusiness : public Business
{
public:
    TestBusiness(Building* building, EBusinessType type, bool hasDoor, const VX::Vec2f& door,
                 const VX::Vec2f& localPoint)
        : Business(building, type), mHasDoor(hasDoor), mDoor(door), mLocalPoint(localPoint)
    {
    }
    ~TestBusiness() override
    {
        gSafehouseBusinesses.remove(this);
        gResidentialBusinesses.remove(this);
    }

    bool GetEntrance(VX::Vec2f& position, int& heading) const override
    {
        if (!mHasDoor)
            return false;
        position = mDoor;
        heading = 4;
        return true;
    }
    VX::Vec2f GetLocalPoint() const override { return mLocalPoint; }
    VX::Vec2f GetRecruitPoint(bool second) const override
    {
        return VX::Vec2f(mDoor.x + (second ? 2.0f : 1.0f), mDoor.y);
    }
    // Hands out the free work places one by one at (7 + n, 8) with value n.
    bool ReserveWorkPlace(Character*, VX::Vec2f& position, int& value, Character*) override
    {
        if (mFreeWorkPlaces <= 0)
            return false;
        --mFreeWorkPlaces;
        value = mNextWorkPlace++;
        position = VX::Vec2f(7.0f + value, 8.0f);
        return true;
    }

    int mFreeWorkPlaces = 0;

private:
    int mNextWorkPlace = 0;
    bool mHasDoor;
    VX::Vec2f mDoor;
    VX::Vec2f mLocalPoint;
};

// A game building on the tile with a business of that kind whose door is at
// the tile's corner plus (2.5, 5.0). The world's buildings own it.
inline Building* AddBusinessBuilding(EBusinessKind kind, const VX::Vec2i& tile,
                                     EBusinessType type = static_cast<EBusinessType>(0),
                                     const VX::Vec2f& localPoint = VX::Vec2f(1.0f, 2.0f))
{
    Building* building = new Building(EBuildingType::NONE, tile);
    building->SetBusinessKind(kind);
    VX::Vec2f door(tile.x * 5.0f + 2.5f, tile.y * 5.0f + 5.0f);
    TestBusiness* business = new TestBusiness(building, type, true, door, localPoint);
    building->SetBusiness(business);
    // The nearest-safehouse and nearest-residence searches walk these lists.
    if (kind == EBusinessKind::SAFEHOUSE)
        gSafehouseBusinesses.push_back(business);
    else if (kind == EBusinessKind::RESIDENTIAL)
        gResidentialBusinesses.push_back(business);
    return building;
}

// A city map whose cells all cost the same (1 is pavement); gMap points at it
// while it lives.
class ScopedMap
{
public:
    ScopedMap(int width, int height, int8_t cost = 1) : mMap(new Map(width, height))
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                mMap->GetElementTilePos(VX::Vec2i(x, y))->mCost = cost;
        gMap = mMap.get();
    }
    ~ScopedMap() { gMap = nullptr; }
    Map& Get() { return *mMap; }

private:
    std::unique_ptr<Map> mMap;
};

} // namespace PopulationTestSupport
