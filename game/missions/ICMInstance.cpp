/*
 * Runs the scripts of one telephone offer and remembers their ids. The guard script is asked
 * before the offer is kept, the instance script starts next, and the main or the decline script
 * comes last. They share one argument list, built anew for each call, so texts set in the meantime
 * reach the later scripts. The alive checks read the stored ids to tell the owner when a script
 * has ended.
 */
#include "game/missions/ICMInstance.h"

#include <cstdint>

#include "game/missions/ICMDefinition.h"
#include "game/missions/IcmScriptLibrary.h"
#include "game/missions/ScriptIds.h"
#include "game/missions/ScriptManager.h"

ICMInstance::ICMInstance(ICMDefinition* definition, int key, int family)
    : mDefinition(definition), mFamily(family), mKey(key), mDialogText(definition->mDialogText)
{
}

std::vector<std::string> ICMInstance::GetScriptArguments(bool withMainArguments) const
{
    // The family travels as its script id's signed value, the text that
    // rk.stringtouserdata turns back into the id.
    const int32_t familyId =
        static_cast<int32_t>(MakeScriptId(SCRIPTID_FAMILY, static_cast<uint32_t>(mFamily)));
    std::vector<std::string> arguments = {std::to_string(familyId), mDefinition->mExtraArguments, "",
                                          std::to_string(mKey)};
    if (withMainArguments)
        arguments.push_back(mScriptArguments);
    return arguments;
}

void ICMInstance::InitInstance()
{
    mInstanceScriptId = gScriptManager.StartDeterministicScript(mDefinition->mInstanceScript,
                                                                GetScriptArguments(false), RegisterIcmScriptLibrary);
}

void ICMInstance::Start()
{
    mScriptId =
        gScriptManager.StartDeterministicScript(mDefinition->mScript, GetScriptArguments(true), RegisterIcmScriptLibrary);
    // A main script that did not start is not tried again: the offer ends.
    mStarted = true;
}

void ICMInstance::Decline()
{
    if (mDefinition->mDeclineScript.empty())
        return;
    mDeclineScriptId = gScriptManager.StartDeterministicScript(mDefinition->mDeclineScript, GetScriptArguments(true),
                                                               RegisterIcmScriptLibrary);
}

bool ICMInstance::CanBePlayed()
{
    // A kind without a guard script is never playable, so its offer is dropped before any other
    // script starts.
    if (mDefinition->mGuardScript.empty())
        return false;
    const std::vector<std::string> results =
        gScriptManager.CallScript(mDefinition->mGuardScript, GetScriptArguments(false), RegisterIcmScriptLibrary);
    return !results.empty() && results[0] == "true";
}

bool ICMInstance::IsMainScriptAlive() const
{
    // -1 marks a script that was not started, and the script manager is not asked about it.
    return mScriptId != -1 && gScriptManager.IsScriptAlive(mScriptId);
}

bool ICMInstance::IsDeclineScriptAlive() const
{
    return mDeclineScriptId != -1 && gScriptManager.IsScriptAlive(mDeclineScriptId);
}
