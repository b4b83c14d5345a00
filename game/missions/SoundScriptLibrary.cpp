/*
 * Gives scripts one sound function per engine, both ending in PostSoundSample through a shared
 * helper. The registration picks the table, so an engine gets playsound or playuisound from it,
 * not both.
 */
#include "game/missions/SoundScriptLibrary.h"

#include <string>

#include "engine/core/ScriptApi.h"
#include "game/core/SoundCuePlayer.h"
#include "game/missions/ScriptIds.h"
#include "game/sim/StepEvents.h"

namespace
{
// The caller must have checked the argument with IsString first; the explicit length keeps zero
// bytes inside the name.
void PlaySoundArgument(lua_State* state, int index)
{
    size_t length = 0;
    const char* file = ScriptApi::ToString(state, index, &length);
    PostSoundSample(std::string(file, length));
}

int SoundPlaySound(lua_State* state)
{
    CheckRequiredParams(state, 1);
    if (!ScriptApi::IsString(state, 1))
        return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a string (soundfile).");
    PlaySoundArgument(state, 1);
    return 0;
}

int SoundPlayUiSound(lua_State* state)
{
    CheckRequiredParams(state, 2);
    int family = GetFamilyID(state, 1);
    bool valid = CheckValidFamily(state, family);
    // The type is checked before the local family is compared, so a wrong argument fails alike on
    // all machines, not just on the one that would play the sound.
    if (!ScriptApi::IsString(state, 2))
        return ScriptApi::ArgError(state, 2, "Type mismatch. Parameter must be a string (soundfile).");
    if (valid && family == GetLocalScriptFamily())
        PlaySoundArgument(state, 2);
    return 0;
}

// The null pair ends the table, since RegisterLibrary is given no count.
const ScriptFunctionEntry kLocalTable[] = {
    {"playsound", SoundPlaySound},
    {nullptr, nullptr},
};

const ScriptFunctionEntry kDeterministicTable[] = {
    {"playuisound", SoundPlayUiSound},
    {nullptr, nullptr},
};
} // namespace

void RegisterSoundScriptLibrary(lua_State* state, bool deterministic)
{
    ScriptApi::RegisterLibrary(state, "sound", deterministic ? kDeterministicTable : kLocalTable);
}
