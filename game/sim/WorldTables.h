#pragma once

#include <list>
#include <vector>

class Character;
class Vehicle;

// The world's tables of characters and vehicles: pointers and ids only, so
// they need nothing above the simulation. gCharacterTable and the rest are
// references into the World's one set (World::sTables); what the families'
// step keeps beside them is the World's other state (World::sState).
struct WorldTables
{
    std::vector<Vehicle*> mVehicles;

    std::vector<Character*> mCharacterTable;
    std::list<int> mActiveCharacterIDs;
    std::list<int> mFreeCharacterIDs;
    std::list<int>::iterator* mActiveCharacterWalk = nullptr;
    std::vector<int> mDeadCharacterIDs;
};
