#include "game/sim/WorldTables.h"

#include "game/sim/World.h"

WorldTables World::sTables;

// Each binds to its place in the one set before any code runs (the address of
// a static object's member is a constant), so that it is good in every other
// file's start-up code as well, as the names bound into World::sState are.
std::vector<Vehicle*>& gVehicles = World::sTables.mVehicles;

std::vector<Character*>& gCharacterTable = World::sTables.mCharacterTable;
std::list<int>& gActiveCharacterIDs = World::sTables.mActiveCharacterIDs;
std::list<int>& gFreeCharacterIDs = World::sTables.mFreeCharacterIDs;
std::list<int>::iterator*& gActiveCharacterWalk = World::sTables.mActiveCharacterWalk;
std::vector<int>& gDeadCharacterIDs = World::sTables.mDeadCharacterIDs;
