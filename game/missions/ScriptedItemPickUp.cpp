#include "game/missions/ScriptedItem.h"

#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/missions/ScriptManager.h"

namespace
{
// Scripts tell a character's id from the other kinds of id by this bit.
const int kCharacterIdTag = 1 << 30;
} // namespace

// Picking the item up starts its script, which the missions run; the item
// itself is built below them.
void ScriptedItem::OnPickUp(Character* character)
{
    if (character == nullptr)
        return;
    mScriptArguments.insert(mScriptArguments.begin(), std::to_string(character->GetID() | kCharacterIdTag));
    const std::vector<std::string> arguments = mScriptArguments;
    gScriptManager.StartLocalScript(mScriptName, arguments);
}
