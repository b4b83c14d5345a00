#include "game/families/WorldState.h"

#include "game/families/ResidentialBusiness.h"
#include "game/families/SafehouseBusiness.h"
#include "game/sim/ComputerPlayerRandom.h"
#include "game/families/Building.h"

WorldState World::sState;

// Each binds to its place in the one state before any code runs (the address
// of a static object's member is a constant), so that it is good in every
// other file's start-up code as well.
Family (&gFamilies)[Family::kNumFamilies] = World::sState.mFamilies;
int& gFamilyIterationStamp = World::sState.mFamilyIterationStamp;
int& gFamilyLastSecond = World::sState.mFamilyLastSecond;
bool& gFamilyFirstUpdateDone = World::sState.mFamilyFirstUpdateDone;
int& gContractStartTime = World::sState.mContractStartTime;
int& gNumCivilians = World::sState.mNumCivilians;
int& gNumNewspaperBoys = World::sState.mNumNewspaperBoys;

std::vector<Building*>& gBuildings = World::sState.mBuildings;
std::list<Business*>& gResidentialBusinesses = World::sState.mResidentialBusinesses;
std::list<Business*>& gSafehouseBusinesses = World::sState.mSafehouseBusinesses;
BusinessVisitorRegistry& gBusinessVisitors = World::sState.mBusinessVisitors;

std::vector<NewspaperBoy::Headline>& gHeadlineQueue = World::sState.mHeadlineQueue;

VX::Vec2f (&gDefaultStartPositions)[World::kNumStartPositions] = World::sState.mDefaultStartPositions;
VX::Vec2f (&gStartPositions)[World::kNumStartPositions] = World::sState.mStartPositions;
bool (&gStartPositionTaken)[World::kNumStartPositions] = World::sState.mStartPositionTaken;
