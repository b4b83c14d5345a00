#include "game/missions/CharacterCommandScriptLibrary.h"

#include "engine/core/ScriptApi.h"
#include "game/characters/Character.h"
#include "game/missions/ScriptIds.h"
#include "game/units/Mafioso.h"

namespace
{
// charactercmd.setavailabletounitmanager (character, flag): whether a
// computer family's unit manager may lend the soldier out. Other characters
// have no such flag and are left as they are.
int SetAvailableToUnitManager(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    const int id = GetCharacterID(state, 1);
    const bool available = ScriptApi::ToBoolean(state, 2);
    if (!CheckValidCharacter(state, id))
        return 0;
    Character* character = Character::FromID(id);
    if (character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO)
        static_cast<Mafioso*>(character)->SetAvailableToUnitManager(available);
    return 0;
}

const ScriptFunctionEntry kTable[] = {
    {"setavailabletounitmanager", SetAvailableToUnitManager},
    {nullptr, nullptr},
};
} // namespace

void RegisterCharacterCommandScriptLibrary(lua_State* state)
{
    ScriptApi::RegisterLibrary(state, "charactercmd", kTable);
}
