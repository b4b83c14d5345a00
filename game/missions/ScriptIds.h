#pragma once

#include <cstdint>

struct lua_State;

// World objects travel to and from scripts as light userdata: the top 3 bits
// of the 32-bit value name the kind, the low 29 bits hold the index. Scripts
// compare them and pass them back; they never look inside.
enum EScriptIdType
{
    SCRIPTID_NONE = 0,
    SCRIPTID_FAMILY = 1,
    SCRIPTID_CHARACTER = 2,
    SCRIPTID_BUILDING = 3,
    SCRIPTID_ITEM = 4,
    SCRIPTID_VEHICLE = 5,
};

const uint32_t kScriptIdPayloadMask = 0x1FFFFFFFu;
// The family id a script sees for a machine without a family of its own.
const int kNoFamilyScriptId = 57005;

uint32_t MakeScriptId(EScriptIdType type, uint32_t payload);
// "FamilyID" and so on; "invalid type" for tags 0, 6 and 7.
const char* GetScriptIdTypeName(uint32_t tag);

void PushFamilyID(lua_State* state, int id);
void PushCharacterID(lua_State* state, int id);
void PushBuildingID(lua_State* state, int id);
void PushVehicleID(lua_State* state, int id);

// The payload of the argument, or raise: a value that is not a light userdata
// with the interpreter's type error, one of another kind with "<expected>
// expected, got <kind>".
int GetScriptID(lua_State* state, int index, EScriptIdType expected);
int GetFamilyID(lua_State* state, int index);
int GetCharacterID(lua_State* state, int index);
int GetBuildingID(lua_State* state, int index);
int GetVehicleID(lua_State* state, int index);

// False for -1 (no object); raise for an id that names nothing.
bool CheckValidFamily(lua_State* state, int id);
bool CheckValidCharacter(lua_State* state, int id);
bool CheckValidVehicle(lua_State* state, int id);
bool CheckValidBuilding(lua_State* state, int id);
bool CheckValidAmmoPool(lua_State* state, int id);
bool CheckRequiredParams(lua_State* state, int count);

// The family of this machine's player as the script libraries see it: -1 for none.
int GetLocalScriptFamily();
