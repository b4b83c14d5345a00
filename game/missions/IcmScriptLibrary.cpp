/*
 * Gives offer scripts a set of functions that check their arguments and pass the call on to the
 * contract manager, or to the game statistics for a completed offer. A script names its offer by
 * the key it received as its fourth argument. A key read as -1 makes the call do nothing, and so
 * does a missing manager where one is needed. Each function returns 0, so scripts get no values
 * back.
 */
#include "game/missions/IcmScriptLibrary.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/ScriptApi.h"
#include "game/core/GameStatistics.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/missions/ScriptIds.h"

namespace
{
const char* const kBadUniqueId = "Error. Parameter format is invallid (unique id).";
const char* const kUniqueIdNotString = "Type mismatch. Parameter must be a string (unique id).";
const char* const kAmountNotNumber = "Type mismatch. Parameter must be a number (amount)";

// Errors leave the function by a long jump, so every check comes before the
// first object with a destructor.
void RequireString(lua_State* state, int index, const char* message)
{
    if (!ScriptApi::IsString(state, index))
        ScriptApi::ArgError(state, index, message);
}

void OptionalString(lua_State* state, int index, const char* message)
{
    if (!ScriptApi::IsAbsent(state, index))
        RequireString(state, index, message);
}

std::string StringArgument(lua_State* state, int index)
{
    // Built from pointer and length, so zero bytes inside the script's text are kept; a null text
    // becomes an empty string.
    size_t length = 0;
    const char* text = ScriptApi::ToString(state, index, &length);
    return text != nullptr ? std::string(text, length) : std::string();
}

// The offer key in a unique id, read as a text stream reads an unsigned
// number: blanks skipped, the digits taken, the rest ignored. -1 for a number
// too large to be any offer's key; no digits raise the format error.
int UniqueIdArgument(lua_State* state, int index)
{
    RequireString(state, index, kUniqueIdNotString);
    size_t length = 0;
    const char* text = ScriptApi::ToString(state, index, &length);
    size_t at = 0;
    while (at < length && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    // The sign matters only for a number other than zero: "-0" gives key 0, while "-5" gives -1.
    bool negative = false;
    if (at < length && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    if (at >= length || !std::isdigit(static_cast<unsigned char>(text[at])))
    {
        ScriptApi::ArgError(state, index, kBadUniqueId);
        return -1;
    }
    long long value = 0;
    // The value stops growing once it has passed INT_MAX, so the long long cannot overflow however
    // many digits follow. With a 32-bit int the largest value reached is 21474836479.
    for (; at < length && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
    {
        if (value <= INT_MAX)
            value = value * 10 + (text[at] - '0');
    }
    // A negative number wraps to one far above every key.
    if (value > INT_MAX || (negative && value != 0))
        return -1;
    return static_cast<int>(value);
}

// An amount in whole dollars, cut towards zero and kept inside an int.
int AmountArgument(lua_State* state, int index)
{
    if (!ScriptApi::IsNumber(state, index))
        ScriptApi::ArgError(state, index, kAmountNotNumber);
    const double amount = ScriptApi::ToNumber(state, index);
    // NaN fails both range tests below and has no defined conversion to int, so it becomes 0 here.
    if (std::isnan(amount))
        return 0;
    // Both limits are tested before the cast, since a double outside the int range has no defined
    // conversion. Inside the range the cast drops the fraction: 12.9 gives 12 and -12.9 gives -12.
    if (amount >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (amount <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(amount);
}

InternationalConnectionsManager* Manager()
{
    // Null without a world; callers test it on each call rather than keep the pointer.
    return g_pWorld != nullptr ? g_pWorld->GetContractManager() : nullptr;
}

int UpdateShortDescription(lua_State* state)
{
    CheckRequiredParams(state, 2);
    RequireString(state, 1, "Type mismatch. Parameter must be a string (description).");
    const int key = UniqueIdArgument(state, 2);
    if (Manager() != nullptr && key >= 0)
        Manager()->UpdateShortDescription(key, StringArgument(state, 1));
    return 0;
}

int SetInstanceInfo(lua_State* state)
{
    CheckRequiredParams(state, 2);
    RequireString(state, 1, "Type mismatch. Parameter must be a string (dialog text).");
    RequireString(state, 2, "Type mismatch. Parameter must be a string (main arguments).");
    const int key = UniqueIdArgument(state, 3);
    if (Manager() == nullptr || key < 0)
        return 0;
    Manager()->SetMainArgs(key, StringArgument(state, 2));
    // An empty dialog text leaves the offer's own in place, so a script can set the main arguments
    // alone. Any other text makes the manager present the offer in its next update, unless it was
    // shown already.
    const std::string dialog = StringArgument(state, 1);
    if (!dialog.empty())
        Manager()->UpdateDialogText(key, dialog);
    return 0;
}

int EndMission(lua_State* state)
{
    CheckRequiredParams(state, 1);
    const int key = UniqueIdArgument(state, 1);
    // Works whether or not the offer was ever accepted.
    if (Manager() != nullptr && key >= 0)
        Manager()->EndMission(key);
    return 0;
}

int AddInfoLine(lua_State* state)
{
    CheckRequiredParams(state, 2);
    RequireString(state, 2, "Type mismatch. Parameter must be a string (info).");
    const int family = GetFamilyID(state, 1);
    // The result is kept rather than acted on, so a false one does not skip the type checks of the
    // optional texts below.
    const bool valid = CheckValidFamily(state, family);
    OptionalString(state, 3, "Type mismatch. Parameter must be a string (short info).");
    OptionalString(state, 4, "Type mismatch. Parameter must be a string (source).");
    if (!valid || Manager() == nullptr)
        return 0;
    // An absent source gets the default name, which the manager maps to NEWSPAPERBOY.
    const std::string source = ScriptApi::IsAbsent(state, 4)
                                   ? std::string(InternationalConnectionsManager::kDefaultSourceName)
                                   : StringArgument(state, 4);
    Manager()->AddInfoLine(family, StringArgument(state, 2), StringArgument(state, 3), source);
    return 0;
}

int AddMission(lua_State* state)
{
    CheckRequiredParams(state, 2);
    RequireString(state, 1, "Type mismatch. Parameter must be a string (ini-file).");
    RequireString(state, 2,
                  "Type mismatch. Parameter must be a string (extra-parameters, leave as blank if not needed).");
    // -1 leaves the family open: the manager then draws among the families played by people. A
    // script that does give a third argument must name a valid family, or nothing is added.
    int family = -1;
    if (ScriptApi::GetArgCount(state) >= 3)
    {
        family = GetFamilyID(state, 3);
        if (!CheckValidFamily(state, family))
            return 0;
    }
    // The manager takes the extra arguments first and the file second, the reverse of the script's
    // order.
    if (Manager() != nullptr)
        Manager()->AddDynamicMission(StringArgument(state, 2), StringArgument(state, 1), family);
    return 0;
}

int SetSource(lua_State* state)
{
    CheckRequiredParams(state, 1);
    RequireString(state, 1, "Type mismatch. Parameter must be a string (source).");
    const int key = UniqueIdArgument(state, 2);
    if (Manager() != nullptr && key >= 0)
        Manager()->SetSource(key, GetCharacterType(StringArgument(state, 1)));
    return 0;
}

// Counts in the statistics only; the offer itself goes on until its main script ends or endmission
// is called.
int Completed(lua_State* state)
{
    CheckRequiredParams(state, 1);
    const int family = GetFamilyID(state, 1);
    if (CheckValidFamily(state, family))
        gGameStatistics.AddCompletedOffer(family);
    return 0;
}

int ExcludeUnitFromSave(lua_State* state)
{
    CheckRequiredParams(state, 2);
    const int family = GetFamilyID(state, 1);
    const int character = GetCharacterID(state, 2);
    // Both checks run before the test below, so a false result for the family does not skip the
    // one for the character.
    const bool validFamily = CheckValidFamily(state, family);
    const bool validCharacter = CheckValidCharacter(state, character);
    if (validFamily && validCharacter && Manager() != nullptr)
        Manager()->ExcludeUnitFromSave(family, character);
    return 0;
}

int RemoveExcludedUnit(lua_State* state)
{
    CheckRequiredParams(state, 2);
    const int family = GetFamilyID(state, 1);
    // The unit may be gone by the time its loan ends.
    const int character = GetCharacterID(state, 2);
    // Only the family is checked; the manager ignores an id that is not on its list.
    if (CheckValidFamily(state, family) && Manager() != nullptr)
        Manager()->RemoveExcludedUnit(family, character);
    return 0;
}

typedef void (InternationalConnectionsManager::*AmountChange)(int family, int amount);

// The member function is a template argument, so each change becomes a plain function that fits
// the table below, while the checks are written once.
template <AmountChange change>
int ChangeExcludedAmount(lua_State* state)
{
    CheckRequiredParams(state, 2);
    const int family = GetFamilyID(state, 1);
    const bool valid = CheckValidFamily(state, family);
    const int amount = AmountArgument(state, 2);
    if (valid && Manager() != nullptr)
        (Manager()->*change)(family, amount);
    return 0;
}

// The null pair ends the table, which is handed over without a length.
const ScriptFunctionEntry kIcmFunctions[] = {
    {"updateshortdescription", UpdateShortDescription},
    {"setinstanceinfo", SetInstanceInfo},
    {"endmission", EndMission},
    {"addinfoline", AddInfoLine},
    {"addmission", AddMission},
    {"setsource", SetSource},
    {"completed", Completed},
    {"excludeunitfromsave", ExcludeUnitFromSave},
    {"excludeamountfromsave", ChangeExcludedAmount<&InternationalConnectionsManager::ExcludeAmountFromSave>},
    {"removeexcludedunit", RemoveExcludedUnit},
    {"removeexcludedamount", ChangeExcludedAmount<&InternationalConnectionsManager::RemoveExcludedAmount>},
    {nullptr, nullptr},
};
} // namespace

void RegisterIcmScriptLibrary(lua_State* state)
{
    ScriptApi::RegisterLibrary(state, "icm", kIcmFunctions);
}
