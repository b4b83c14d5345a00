// Saved-game records from outside, read through the real archive and class
// registry in the order the game stores them: the clock, a player, the
// resources, the open command sets, a family's supplies, a generator and the
// explored map. Whatever is read is stored again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/AmmoPools.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/Message.h"
#include "game/core/Player.h"
#include "game/core/ResourceManager.h"
#include "game/sim/TimeStepCommandSet.h"
#include "game/map/logic/Map.h"

namespace
{
// The command sets are freed as the world frees the sets that never came
// due: each set its own messages. An object that two records of the archive
// hand out is then freed twice, so the archive must not hand it out twice.
void FreeSets(std::vector<TimeStepCommandSet*>& sets)
{
    for (TimeStepCommandSet* set : sets)
    {
        for (Message* message : set->mMessages)
            delete message;
        delete set;
    }
    sets.clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    Archive in(data, static_cast<int>(size));
    Archive out;
    GameTime* time = nullptr;
    ResourceManager* resources = nullptr;
    std::vector<TimeStepCommandSet*> sets;
    Player player(0);
    AmmoPools pools;
    DeterministicRandom random;
    Map map(7, 5);
    try
    {
        time = in.ReadObjectAs<GameTime>(&GameTime::classGameTime);
        player.DeSerialize(in);
        resources = in.ReadObjectAs<ResourceManager>(&ResourceManager::classResourceManager);
        const int count = in.ReadCount(1);
        for (int i = 0; i < count && i < 64; ++i)
            if (TimeStepCommandSet* set = in.ReadObjectAs<TimeStepCommandSet>(&TimeStepCommandSet::classTimeStepCommandSet))
                sets.push_back(set);
        pools.Load(in);
        random.Load(in);
        map.LoadExploration(in);
    }
    catch (const Archive::Error&)
    {
    }
    out << static_cast<Serializable*>(time);
    player.Serialize(out);
    out << static_cast<Serializable*>(resources);
    for (TimeStepCommandSet* set : sets)
        out << static_cast<Serializable*>(set);
    pools.Store(out);
    random.Store(out);
    map.StoreExploration(out);
    delete time;
    delete resources;
    FreeSets(sets);
    return 0;
}
