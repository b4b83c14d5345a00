#pragma once

#include <list>
#include <vector>

#include "engine/render/Vec2f.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"
#include "game/families/BusinessVisitorRegistry.h"
#include "game/families/Family.h"
#include "game/units/civilians/NewspaperBoy.h"

class Building;
class Business;
// What the world's step reads and writes beside the objects the World holds
// itself: the families, the buildings and businesses and the counters the
// step keeps (its generators and its tables of characters and vehicles by id
// are the World's own, in game/sim/WorldGenerators.h and WorldTables.h). The World owns the one object (World::sState);
// the names the code has always used for these tables (gFamilies, gBuildings
// ...) are references into it, bound before any code runs, so nothing that
// reads them changed.
struct WorldState
{
    // Scalars and containers come before the families: a family's
    // constructor already writes the shared family counters.
    int mFamilyIterationStamp = 0;
    int mFamilyLastSecond = 0;
    bool mFamilyFirstUpdateDone = false;
    int mContractStartTime = -1;
    int mNextOfferKey = 0;
    int mNumCivilians = 0;
    int mNumNewspaperBoys = 0;
    // The family with the most kills, looked at once a minute; -1 for none
    // or a tie.
    int mKillLeader = -1;
    int mKillLeaderTime = 0;
    int mVehicleSpotTests = 0;

    std::vector<Building*> mBuildings;
    std::list<Business*> mResidentialBusinesses;
    std::list<Business*> mSafehouseBusinesses;
    BusinessVisitorRegistry mBusinessVisitors;

    std::vector<NewspaperBoy::Headline> mHeadlineQueue;
    // The families' walk stamps and first-seen steps, by character or
    // vehicle id: -1 before a walk or a sighting.
    std::vector<int> mCharacterWalkStamps;
    std::vector<int> mFirstSeenSteps;
    std::vector<int> mVehicleWalkStamps;

    // The program's own start positions; a game start puts the map's in their place.
    VX::Vec2f mDefaultStartPositions[World::kNumStartPositions] = {
        VX::Vec2f(19, 50),  VX::Vec2f(172, 191), VX::Vec2f(172, 34),  VX::Vec2f(40, 190),
        VX::Vec2f(62, 78),  VX::Vec2f(154, 104), VX::Vec2f(116, 142), VX::Vec2f(87, 19),
    };
    VX::Vec2f mStartPositions[World::kNumStartPositions];
    bool mStartPositionTaken[World::kNumStartPositions] = {};


    Family mFamilies[Family::kNumFamilies];
};
