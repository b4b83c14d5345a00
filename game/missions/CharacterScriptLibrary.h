#pragma once

struct lua_State;
class Character;
class Mafioso;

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

// The character as a mafioso, null for another class or none; as a soldier
// by its mafioso kind alone, so that every soldier kind answers, whatever
// class of unit it is made as.
Mafioso* MafiosoOf(Character* character);
Mafioso* SoldierKindOf(Character* character);
} // namespace CharacterScriptQueries
