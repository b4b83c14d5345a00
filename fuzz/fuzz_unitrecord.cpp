// A family unit's savegame record from outside, read into a freshly made
// unit of one of the kinds whose record differs (a plain soldier, a soldier
// with a second attack, an infiltrator, the spouse, a child, a worker) in a
// headless world of two families on a small city. The first byte picks the
// kind, the second the experience mode, the next four the experience value;
// the rest is the record. A refused record must leave nothing behind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "game/sim/Archive.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/units/Mafioso.h"

namespace
{
const ECharacterType kKinds[] = {GUNMAN, BOMBER, INFILTRATOR, SPOUSE, BOYLAWYER, DISTILLER, PELNO};

struct City
{
    City() : mMap(new Map(8, 6))
    {
        gMap = mMap.get();
        g_pWorld = &mWorld;
        mWorld.GetPlayerSetups().push_back(PlayerSetup("me", 5, false, 0, 0, 0));
        mWorld.GetPlayerSetups().push_back(PlayerSetup("rival", 5, false, 0, 1, 1));
    }
    ~City()
    {
        g_pWorld = nullptr;
        gMap = nullptr;
    }
    std::unique_ptr<Map> mMap;
    World mWorld;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6 || size > 4096)
        return 0;
    static City city;
    city.mWorld.Init(true, true);
    const ECharacterType type = kKinds[data[0] % (sizeof(kKinds) / sizeof(kKinds[0]))];
    const int mode = data[1] % 3;
    float value = 0.0f;
    std::memcpy(&value, data + 2, 4);
    Character* character = city.mWorld.ActivateCharacter(type, nullptr, false, static_cast<ECharacterType>(-1), -1);
    if (character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO)
    {
        Archive in(data + 6, static_cast<int>(size - 6));
        Mafioso* unit = static_cast<Mafioso*>(character);
        if (unit->LoadUnit(in, mode, value))
        {
            // What was loaded is stored again, and the world steps on with it.
            Archive out;
            unit->SaveUnit(out);
            city.mWorld.Update();
        }
    }
    city.mWorld.Clear();
    for (Family& family : gFamilies)
        family.Init();
    return 0;
}
