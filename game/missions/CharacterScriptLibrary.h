#pragma once

struct lua_State;

// The libraries "character" (the same queries in both engines) and
// "charactercmd" (direct changes and orders in the deterministic engine, the
// orders alone, sent through the lockstep, in the local one).
void RegisterCharacterScriptLibraries(lua_State* state, bool deterministic);

// The queries that "charactercmd" repeats under the same names.
namespace CharacterScriptQueries
{
int HasContract(lua_State* state);
int IsActive(lua_State* state);
int IsSuperUnit(lua_State* state);
} // namespace CharacterScriptQueries
