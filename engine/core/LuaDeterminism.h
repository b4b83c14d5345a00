#pragma once

#include <string>

struct lua_State;

// What keeps a script state that runs in the lockstep alike on every machine,
// beyond the libraries it is given: the interpreter's own power operator and
// the order in which it walks a table are the two places where the machine
// shows through.
//
// The operator ^ calls the C library's pow, and the compiler folds constant
// powers with it while it loads the chunk, so a chunk that uses it is refused
// when it is loaded (math.pow of the deterministic engine computes the same
// on every machine). Walking a table with next or pairs follows the hash
// order of its keys, which for tables, functions, userdata and coroutines is
// their address: such a walk is refused when it starts.
namespace LuaDeterminism
{
// Marks the state and installs the checked next, pairs and table.foreach.
// Call it while the state is set up, before any chunk is loaded into it.
void Install(lua_State* state);
bool IsInstalled(lua_State* state);

// The 1-based line of the first ^ operator in Lua source text (strings and
// comments skipped), 0 when there is none.
int FindPowerOperator(const std::string& source);
// Whether a precompiled chunk holds a power instruction in any of its
// functions; a chunk that cannot be read whole counts as holding one.
bool BytecodeUsesPower(const std::string& bytecode);

// After a successful lua_load of the given bytes into an installed state:
// when the chunk uses ^, replaces the loaded function on the stack by the
// refusal's message and returns false.
bool CheckLoadedChunk(lua_State* state, const std::string& bytes, const char* what);
} // namespace LuaDeterminism
