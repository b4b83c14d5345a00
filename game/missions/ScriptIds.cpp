/*
 * Packs object indices into tagged 32-bit values for scripts, unpacks them again and checks that
 * they name something. The push functions go through MakeScriptId, and the typed getters through
 * GetScriptID, which raises on a wrong kind. A getter does not look at the world tables; that is
 * left to the CheckValid functions, which take the plain index. Between the two, the caller must
 * turn the all-ones payload of "none" back into -1.
 */
#include "game/missions/ScriptIds.h"

#include <cstdio>

#include "engine/core/ScriptApi.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/objects/Vehicle.h"
#include "game/players/LocalPlayer.h"

namespace
{
// Indexed by the 3-bit tag, so the order follows EScriptIdType and all eight entries are needed: a
// script value may carry tag 0, 6 or 7 as well.
const char* const kTypeNames[8] = {"invalid type", "FamilyID", "CharacterID", "BuildingID",
                                   "ItemID",       "VehicleID", "invalid type", "invalid type"};
}

uint32_t MakeScriptId(EScriptIdType type, uint32_t payload)
{
    // Character 5 becomes 0x40000005. The mask keeps a payload of -1 out of the tag bits:
    // character -1 becomes 0x5FFFFFFF, still a character.
    return (static_cast<uint32_t>(type) << 29) | (payload & kScriptIdPayloadMask);
}

const char* GetScriptIdTypeName(uint32_t tag)
{
    return kTypeNames[tag & 7u];
}

void PushFamilyID(lua_State* state, int id)
{
    ScriptApi::PushTaggedValue(state, MakeScriptId(SCRIPTID_FAMILY, static_cast<uint32_t>(id)));
}

void PushCharacterID(lua_State* state, int id)
{
    ScriptApi::PushTaggedValue(state, MakeScriptId(SCRIPTID_CHARACTER, static_cast<uint32_t>(id)));
}

void PushBuildingID(lua_State* state, int id)
{
    ScriptApi::PushTaggedValue(state, MakeScriptId(SCRIPTID_BUILDING, static_cast<uint32_t>(id)));
}

void PushVehicleID(lua_State* state, int id)
{
    ScriptApi::PushTaggedValue(state, MakeScriptId(SCRIPTID_VEHICLE, static_cast<uint32_t>(id)));
}

int GetScriptID(lua_State* state, int index, EScriptIdType expected)
{
    const char* expectedName = kTypeNames[expected];
    if (!ScriptApi::IsLightUserdata(state, index))
        return ScriptApi::TypeError(state, index, expectedName);
    uint32_t value = ScriptApi::ToTaggedValue(state, index);
    // The shift leaves 0 to 7, so the tag can index the names directly. Building 2 is 0x60000002
    // with tag 3; where a family is wanted it raises "FamilyID expected, got BuildingID".
    uint32_t tag = value >> 29;
    if (tag != static_cast<uint32_t>(expected))
    {
        char message[96];
        std::snprintf(message, sizeof(message), "%s expected, got %s", expectedName, kTypeNames[tag]);
        return ScriptApi::ArgError(state, index, message);
    }
    return static_cast<int>(value & kScriptIdPayloadMask);
}

int GetFamilyID(lua_State* state, int index)
{
    return GetScriptID(state, index, SCRIPTID_FAMILY);
}

int GetCharacterID(lua_State* state, int index)
{
    return GetScriptID(state, index, SCRIPTID_CHARACTER);
}

int GetBuildingID(lua_State* state, int index)
{
    return GetScriptID(state, index, SCRIPTID_BUILDING);
}

int GetVehicleID(lua_State* state, int index)
{
    return GetScriptID(state, index, SCRIPTID_VEHICLE);
}

bool CheckValidFamily(lua_State* state, int id)
{
    if (id == -1)
        return false;
    // The unsigned compare covers both ends, since a negative id turns into a huge number.
    // kNoFamilyScriptId lies above 7 too, so a script that passes it back gets the error, not the
    // quiet false of "none".
    if (static_cast<uint32_t>(id) <= 7u)
        return true;
    ScriptApi::Error(state, "CheckValidFamily(): id '%d' is invallid. Family ID's cannot exceed 7.", id);
    return false;
}

bool CheckValidCharacter(lua_State* state, int id)
{
    if (id == -1)
        return false;
    if (id >= 0 && static_cast<size_t>(id) < gCharacterTable.size() && gCharacterTable[static_cast<size_t>(id)])
        return true;
    ScriptApi::Error(state,
                     "CheckValidCharacter(): id '%d' is invallid. The specified character does not exist (may "
                     "have been killed).",
                     id);
    return false;
}

namespace
{
// -1 is no object; an id beyond the table or of an empty slot raises.
template <typename T>
bool CheckValidSlot(lua_State* state, int id, const std::vector<T*>& table, const char* beyond, const char* empty)
{
    if (id == -1)
        return false;
    int highest = static_cast<int>(table.size()) - 1;
    // An empty table has to be caught first: its highest index of -1 would turn into 4294967295 in
    // the unsigned compare and let every id through.
    if (highest < 0 || static_cast<uint32_t>(id) > static_cast<uint32_t>(highest))
        ScriptApi::Error(state, beyond, id, highest);
    // No return follows either Error call in this template, so the check relies on the raise
    // leaving the function.
    if (!table[static_cast<size_t>(id)])
        ScriptApi::Error(state, empty, id);
    return true;
}
} // namespace

bool CheckValidVehicle(lua_State* state, int id)
{
    return CheckValidSlot(state, id, gVehicles,
                          "CheckValidVehicle(): id '%d' is invallid. Vehicle ID's cannot (currently) exceed %d.",
                          "CheckValidVehicle(): id '%d' is invallid. The specified vehicle does not exist (may have "
                          "been destroyed).");
}

bool CheckValidBuilding(lua_State* state, int id)
{
    return CheckValidSlot(state, id, gBuildings,
                          "CheckValidBuilding(): id '%d' is invallid. Building ID's cannot (currently) exceed %d.",
                          "CheckValidBuilding(): id '%d' is invallid. The specified reference is NULL.");
}

bool CheckValidAmmoPool(lua_State* state, int id)
{
    // There is no "none" for ammo pools: -1 becomes a huge unsigned number and raises like any id
    // above 8.
    if (static_cast<uint32_t>(id) <= 8u)
        return true;
    ScriptApi::Error(state, "CheckValidAmmoPool(): id '%d' is invallid. AmmoPool ID's cannot exceed 8.", id);
    return false;
}

bool CheckRequiredParams(lua_State* state, int count)
{
    // Surplus arguments are accepted; just too few of them raise.
    if (ScriptApi::GetArgCount(state) >= count)
        return true;
    ScriptApi::Error(state, "CheckRequiredParams(): Too few parameters specified in method call.");
    return false;
}

int GetLocalScriptFamily()
{
    return gHumanPlayer != nullptr && gHumanPlayer->IsBound() ? gHumanPlayer->GetFamilyIndex() : -1;
}
