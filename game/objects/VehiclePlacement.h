#pragma once

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"

// Where a new car can stand: a lane on a straight road tile near a wished
// point, with the lane's heading. The search walks rings of tiles around the
// point, so the wished tile itself and its three neighbours up and right are
// never taken.
bool FindFreeVehicleSpot(const VX::Vec2f& near, VX::Vec2f& outPosition, float& outHeading, bool checkSides);
bool TestVehicleSpot(const VX::Vec2i& tile, VX::Vec2f& outPosition, float& outHeading, bool checkSides);
// A street tile whose ground piece has kerbs.
bool IsKerbTile(const VX::Vec2i& tile);
// How many tiles the last FindFreeVehicleSpot tested.
int GetVehicleSpotTestCount();
