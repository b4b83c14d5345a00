/*
 * Provides the script library "rk": starting scripts, random numbers, game time, texts, small key
 * and tag stores, and requests such as ending or saving the game. Each handler reads its arguments
 * from the Lua stack, then answers directly or passes the work to the script manager, the request
 * queues or the server, and returns the number of values pushed. The key and tag stores are
 * globals outside any Lua state, so they last until ClearScriptStores. RegisterCoreScriptLibrary
 * chooses the deterministic or the local variant of each function, and automatic saving needs
 * SetScriptAutoSave to have been called first.
 */
#include "game/missions/CoreScriptLibrary.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/ScriptApi.h"
#include "engine/core/System.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/core/session/Server.h"
#include "game/missions/FrontEndRequests.h"
#include "game/missions/ScriptIds.h"
#include "game/missions/ScriptRequests.h"
#include "game/missions/ScriptManager.h"
#include "game/objects/Vehicle.h"

// Key and value pairs in the order of their first insertion. RkAddSpKey keeps the keys unique,
// which lets lookup and deletion stop at the first match.
std::vector<std::pair<std::string, std::string>> gSpKeys;
// Each tag is held at most once, in order of definition.
std::vector<std::string> gWorldScriptTags;

// Every function checks all of its arguments before it builds a C++ object:
// a failed check leaves by a long jump that runs no destructor.

void ClearScriptStores()
{
    gSpKeys.clear();
    gWorldScriptTags.clear();
}

// Minutes are padded to two places with a space and seconds with a zero: 75.9 becomes " 1:15" and
// 605 becomes "10:05".
std::string FormatScriptSeconds(double seconds)
{
    // Truncated towards zero; times beyond the int range are held at its ends.
    long long t = 0;
    // The limits are tested before the cast because converting a double that does not fit the
    // integer type is undefined. NaN fails all three tests, including the comparison with itself,
    // and leaves t at 0.
    if (seconds >= 2147483647.0)
        t = 2147483647LL;
    else if (seconds <= -2147483648.0)
        t = -2147483648LL;
    else if (seconds == seconds)
        t = static_cast<long long>(seconds);
    // Zero, NaN and anything strictly between -1 and 1 give an empty text, not "0:00".
    if (t == 0)
        return std::string();
    long long m = t / 60;
    long long r = t - 60 * m;
    // Both parts are tested because division truncates towards zero: -5 gives m = 0 and r = -5,
    // while -60 gives m = -1 and r = 0.
    if (m < 0 || r < 0)
        return "0:00";
    char text[64];
    // The longest case is 2147483647 seconds, written as "35791394:07", which fits the buffer
    // easily.
    std::snprintf(text, sizeof(text), "%s%lld:%s%lld", m < 10 ? " " : "", m, r < 10 ? "0" : "", r);
    return text;
}

// Reads a decimal number at the start of a terminated, non-null text and stops at the first other
// character: "12abc" gives 12, and a text without digits gives 0. Values outside the 32-bit range
// are held at its ends.
int32_t ParseScriptIdText(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f')
        ++text;
    bool negative = false;
    // The character is compared and skipped in one step. One sign is accepted, so "+-5" stops at
    // the second sign and gives 0.
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        // Once the value is past the 32-bit range further digits are skipped, so the sum cannot
        // overflow: it stays at or below 21474836489. For "99999999999" it stops growing at
        // 9999999999 and is then held at 2147483647.
        if (value <= 2147483648LL)
            value = value * 10 + (*text - '0');
    }
    // The sign is applied before the limits, so that "-2147483648" keeps its exact value.
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        value = 2147483647LL;
    if (value < -2147483648LL)
        value = -2147483648LL;
    return static_cast<int32_t>(value);
}

namespace
{
// Stays null until SetScriptAutoSave is called; RkAutoSave then checks its arguments and does
// nothing more.
ScriptAutoSave sScriptAutoSave = nullptr;

// The length is passed on so that zero bytes inside a Lua string survive. An argument without text
// gives an empty string.
std::string StringArgument(lua_State* state, int index)
{
    size_t length = 0;
    const char* text = ScriptApi::ToString(state, index, &length);
    return text ? std::string(text, length) : std::string();
}

// The text of an argument that goes into a script start: strings and numbers
// as the language writes them, booleans and nil by name. Any other value's
// text holds an address, which differs from machine to machine.
void CheckStartArguments(lua_State* state)
{
    ScriptApi::CheckString(state, 1, nullptr);
    int count = ScriptApi::GetArgCount(state);
    for (int i = 2; i <= count; ++i)
    {
        // Tables, functions and userdata are refused here, before StartArguments builds a vector
        // that the jump would leave behind.
        if (!ScriptApi::IsString(state, i) && !ScriptApi::IsBoolean(state, i) && !ScriptApi::IsAbsent(state, i))
            ScriptApi::TypeError(state, i, "string");
    }
}

// Must follow CheckStartArguments, because the last branch turns whatever is left into "nil". Each
// argument after the script name gives exactly one text, which keeps positions intact: ("intro",
// 5, true, nil) becomes "5", "true", "nil".
std::vector<std::string> StartArguments(lua_State* state)
{
    std::vector<std::string> arguments;
    int count = ScriptApi::GetArgCount(state);
    for (int i = 2; i <= count; ++i)
    {
        if (ScriptApi::IsString(state, i))
            arguments.push_back(StringArgument(state, i));
        else if (ScriptApi::IsBoolean(state, i))
            arguments.push_back(ScriptApi::ToBoolean(state, i) ? "true" : "false");
        else
            arguments.push_back("nil");
    }
    return arguments;
}

int RkStartScript(lua_State* state)
{
    CheckStartArguments(state);
    gScriptManager.StartLocalScript(StringArgument(state, 1), StartArguments(state));
    return 0;
}

// Variant for the deterministic engine: the start goes straight to the script manager, with no
// order in between.
int RkStartDeterministicScriptHere(lua_State* state)
{
    CheckStartArguments(state);
    gScriptManager.StartDeterministicScript(StringArgument(state, 1), StartArguments(state), nullptr);
    return 0;
}

// Variant for the local engine. A direct start would happen on this machine alone, so the request
// is sent as an order instead.
int RkStartDeterministicScriptByOrder(lua_State* state)
{
    CheckStartArguments(state);
    ScriptManager::SendStartDeterministicScript(StringArgument(state, 1), StartArguments(state));
    return 0;
}

int RkRandDeterministic(lua_State* state)
{
    // Each call advances the script generator, so the deterministic engine must draw from it in
    // the same order on every machine.
    ScriptApi::PushNumber(state, gRandomScript.NextFloat());
    return 1;
}

int RkRandLocal(lua_State* state)
{
    // Uses a separate generator, so local scripts can draw as often as they like without shifting
    // the deterministic sequence.
    ScriptApi::PushNumber(state, gRandomLocal.NextFloat());
    return 1;
}

int RkGetGameTime(lua_State* state)
{
    ScriptApi::PushNumber(state, gGameTime.GetTime());
    return 1;
}

int RkGetTimeStep(lua_State* state)
{
    ScriptApi::PushNumber(state, gGameTime.GetStep());
    return 1;
}

int RkGetVehiclePosition(lua_State* state)
{
    int id = GetVehicleID(state, 1);
    // The order matters: a negative id would become a huge index in the cast, and the slot may be
    // read only after the bounds test. A null slot within the bounds is also an error.
    if (id < 0 || static_cast<size_t>(id) >= gVehicles.size() || !gVehicles[static_cast<size_t>(id)])
        return ScriptApi::Error(state, "CheckVehicle(): id '%d' is invalid.", id);
    const VX::Vec2f& position = gVehicles[static_cast<size_t>(id)]->GetPosition();
    ScriptApi::PushNumber(state, position.x);
    ScriptApi::PushNumber(state, position.y);
    return 2;
}

int RkIsVehicleValid(lua_State* state)
{
    // An absent argument is answered with false before GetVehicleID sees it, so a script can test
    // a variable that was never set.
    if (ScriptApi::IsAbsent(state, 1))
    {
        ScriptApi::PushBoolean(state, false);
        return 1;
    }
    int id = GetVehicleID(state, 1);
    // Applies the same three tests as RkGetVehiclePosition, so an id that passes here is accepted
    // there while the vehicle exists.
    ScriptApi::PushBoolean(state, id >= 0 && static_cast<size_t>(id) < gVehicles.size() &&
                                      gVehicles[static_cast<size_t>(id)] != nullptr);
    return 1;
}

int RkOnScreenMessage(lua_State* state)
{
    int family = GetFamilyID(state, 1);
    if (!ScriptApi::IsString(state, 2))
        return ScriptApi::ArgError(state, 2, "Type mismatch. Parameter must be a string.");
    // The message appears only where the addressed family is the local one. Elsewhere the call
    // does nothing and raises no error, so the same script can run on each machine.
    if (CheckValidFamily(state, family) && family == GetLocalScriptFamily())
        ScriptRequests::AddOnScreenMessage(StringArgument(state, 2));
    return 0;
}

int RkUserdataToString(lua_State* state)
{
    CheckRequiredParams(state, 1);
    if (!ScriptApi::IsLightUserdata(state, 1))
        return ScriptApi::TypeError(state, 1, "userdata");
    uint32_t value = ScriptApi::ToTaggedValue(state, 1);
    // Refuses values whose top three bits are 6 or 7, that is 0xC0000000 and above. Read as signed
    // numbers these are -1073741824 to -1.
    if ((value >> 29) >= 6)
        return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be userdata.");
    char text[16];
    // The signed form is what ParseScriptIdText can read back. 0xA0000000 is written as
    // "-1610612736"; as the unsigned 2684354560 it would be held at 2147483647 on the way back.
    std::snprintf(text, sizeof(text), "%d", static_cast<int32_t>(value));
    ScriptApi::PushString(state, text);
    return 1;
}

int RkStringToUserdata(lua_State* state)
{
    CheckRequiredParams(state, 1);
    if (!ScriptApi::IsString(state, 1))
        return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a string.");
    const char* text = ScriptApi::ToString(state, 1, nullptr);
    // The inverse of RkUserdataToString: "-1610612736" becomes 0xA0000000 again. A text without
    // digits becomes the value 0.
    ScriptApi::PushTaggedValue(state, static_cast<uint32_t>(ParseScriptIdText(text)));
    return 1;
}

// Writes to the console and returns, so RkLocalize can carry on with a fallback text. The
// parameter number counts from 1, as in the script.
void PrintLocalizeError(int parameter, const std::string& reason, const std::string& key)
{
    VX::System::CPrint("Script localization error: Parameter %d: %s, key is: [%s]", parameter, reason.c_str(),
                       key.c_str());
}

// Expands the placeholders of the text; false after printing what failed.
bool ExpandPlaceholders(lua_State* state, const std::string& text, const std::string& key, std::string& out)
{
    // Arguments 1 and 2 are the key and the category, so %1 stands for argument 3. With the extra
    // arguments "a" and "b", the text "%2 of %1" becomes "b of a".
    int count = ScriptApi::GetArgCount(state);
    int token = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            out += text[i];
            continue;
        }
        size_t start = i + 1;
        size_t end = start;
        // Takes all the digits that follow, so "%12" is token 12 and not token 1 followed by a 2.
        // The cast is needed because isdigit is undefined for negative char values.
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        ++token;
        // There is no escape for a percent sign: "50%" or "%%" in a translation fails the whole
        // text.
        if (end == start)
        {
            PrintLocalizeError(1, "'%' must be followed by one or more digits.", key);
            return false;
        }
        std::string digits = text.substr(start, end - start);
        // Nine digits fit an int with room for the + 2 below; a tenth might not.
        if (digits.size() > 9)
        {
            PrintLocalizeError(1, "A token is not valid (this should not happen).", key);
            return false;
        }
        int n = std::atoi(digits.c_str());
        // Token 0 is refused because it would name argument 2, the category. With four arguments
        // %2 is the last valid token, since %3 would need a fifth.
        if (n == 0 || count < n + 2)
        {
            char reason[64];
            std::snprintf(reason, sizeof(reason), "Token %d '%s' out of bounds error.", token, digits.c_str());
            PrintLocalizeError(1, reason, key);
            return false;
        }
        if (!ScriptApi::IsString(state, n + 2))
        {
            char reason[64];
            std::snprintf(reason, sizeof(reason), "Parameter %d could not be converted to a string.", n + 2);
            PrintLocalizeError(1, reason, key);
            return false;
        }
        // The inserted text is not scanned again, so a percent sign in an argument stays as it is.
        out += StringArgument(state, n + 2);
        // The loop's own increment then moves on to the first character after the digits.
        i = end - 1;
    }
    return true;
}

// Never raises: a script that shows a text must not end over a missing one.
int RkLocalize(lua_State* state)
{
    const int count = ScriptApi::GetArgCount(state);
    // Without a usable key there is nothing to fall back on, so the script gets a fixed text.
    if (count < 2 || !ScriptApi::IsString(state, 1))
    {
        PrintLocalizeError(1,
                           count < 2 ? "Error: This biding needs two parameters: Input text (string) and a "
                                       "localization category (string)"
                                     : "Type mismatch. Parameter must be a string (input text).",
                           "Invalid");
        ScriptApi::PushString(state, "Localization error");
        return 1;
    }
    std::string key = StringArgument(state, 1);
    std::string result;
    // An empty key gives an empty text and prints nothing.
    if (!key.empty())
    {
        // The key itself is the fallback: whatever fails below, the player sees the key instead of
        // a blank.
        result = key;
        int category = -1;
        if (!ScriptApi::IsString(state, 2))
            PrintLocalizeError(2, "Type mismatch. Parameter must be a string (category).", key);
        else if ((category = LocaleTable::GetCategoryIndex(StringArgument(state, 2))) < 0)
            PrintLocalizeError(2, "Syntax error: Specified category is not vallid.", key);
        else
        {
            std::string text = LocaleTable::Get().GetText(key, category);
            std::string expanded;
            if (text.empty())
                PrintLocalizeError(1, "Specified key was not found.", key);
            // The result is replaced only after a complete expansion, so a half-filled text is
            // never shown. An empty table entry counts as missing and prints both messages.
            if (!text.empty() && ExpandPlaceholders(state, text, key, expanded))
                result = expanded;
            else
                VX::System::CPrint("Script localization error: All translation possibilities exhausted");
        }
    }
    ScriptApi::PushString(state, result.data(), result.size());
    return 1;
}

int RkSplashScreen(lua_State* state)
{
    CheckRequiredParams(state, 3);
    if (!ScriptApi::IsString(state, 1))
        return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a string (image filename)");
    if (!ScriptApi::IsString(state, 2))
        return ScriptApi::ArgError(state, 2, "Type mismatch. Parameter must be a string (headline)");
    if (!ScriptApi::IsString(state, 3))
        return ScriptApi::ArgError(state, 3, "Type mismatch. Parameter must be a string (text)");
    if (!ScriptApi::IsAbsent(state, 4) && !ScriptApi::IsString(state, 4))
        return ScriptApi::ArgError(state, 4, "Type mismatch. Parameter must be a string (soundfile)");
    if (!ScriptApi::IsAbsent(state, 5) && !ScriptApi::IsString(state, 5))
        return ScriptApi::ArgError(state, 5, "Type mismatch. Parameter must be a string (character type)");
    // -1 stands for a splash screen without a character type. A missing sound file is likewise
    // passed on as an empty string.
    int type = ScriptApi::IsAbsent(state, 5) ? -1 : static_cast<int>(GetCharacterType(StringArgument(state, 5)));
    ScriptRequests::ShowSplashScreen(StringArgument(state, 1), StringArgument(state, 2), StringArgument(state, 3),
                                     ScriptApi::IsAbsent(state, 4) ? std::string() : StringArgument(state, 4), type);
    return 0;
}

bool IsHost()
{
    // The server object serves as the mark of the hosting machine.
    return gServer != nullptr;
}

int RkEndGameDeterministic(lua_State* state)
{
    // Left out, the argument keeps the credits setting as it was. The setting is made on every
    // machine that runs the script, not just on the host.
    if (!ScriptApi::IsAbsent(state, 1))
    {
        if (!ScriptApi::IsBoolean(state, 1))
            return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a boolean");
        gFrontEndRequests.mShowCreditsAfterGame = ScriptApi::ToBoolean(state, 1);
    }
    // Other machines pass over this silently, because the same script runs on them too and must
    // not fail there.
    if (IsHost())
        Server::EndGame();
    return 0;
}

int RkEndGameLocal(lua_State* state)
{
    // A local script runs for one machine, so asking from a machine that does not host is reported
    // as an error. Arguments are ignored in this variant.
    if (!IsHost())
        return ScriptApi::Error(state, "This machine is not the server!");
    Server::EndGame();
    return 0;
}

void CheckKeyArguments(lua_State* state, int count)
{
    // A failed check leaves the calling function as well, so callers test no result and must call
    // this before they build any string.
    CheckRequiredParams(state, count);
    if (!ScriptApi::IsString(state, 1))
        ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a string (identifier)");
    if (count >= 2 && !ScriptApi::IsString(state, 2))
        ScriptApi::ArgError(state, 2, "Type mismatch. Parameter must be a string (value)");
}

int RkAddSpKey(lua_State* state)
{
    CheckKeyArguments(state, 2);
    std::string key = StringArgument(state, 1);
    std::string value = StringArgument(state, 2);
    // An existing key gets the new value in place, which keeps keys unique and their order
    // unchanged.
    for (std::pair<std::string, std::string>& entry : gSpKeys)
    {
        if (entry.first == key)
        {
            entry.second = value;
            return 0;
        }
    }
    gSpKeys.emplace_back(key, value);
    return 0;
}

int RkDeleteSpKey(lua_State* state)
{
    CheckKeyArguments(state, 1);
    std::string key = StringArgument(state, 1);
    for (size_t i = 0; i < gSpKeys.size(); ++i)
    {
        if (gSpKeys[i].first == key)
        {
            // Erasing shifts the later entries, but the loop ends at once because a key occurs
            // only once. An unknown key is ignored.
            gSpKeys.erase(gSpKeys.begin() + static_cast<long>(i));
            break;
        }
    }
    return 0;
}

int RkGetSpKey(lua_State* state)
{
    CheckKeyArguments(state, 1);
    size_t length = 0;
    const char* key = ScriptApi::ToString(state, 1, &length);
    for (const std::pair<std::string, std::string>& entry : gSpKeys)
    {
        // Sizes are compared first so that memcmp stays within both texts. Working on the
        // argument's own bytes avoids building a string here.
        if (entry.first.size() == length && std::memcmp(entry.first.data(), key, length) == 0)
        {
            // The stored text "nil" reads as if the key did not exist, so a script cannot tell the
            // two apart.
            if (entry.second == "nil")
                break;
            ScriptApi::PushString(state, entry.second.data(), entry.second.size());
            return 1;
        }
    }
    ScriptApi::PushNil(state);
    return 1;
}

int RkFormatSeconds(lua_State* state)
{
    CheckRequiredParams(state, 1);
    if (!ScriptApi::IsNumber(state, 1))
        return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a number (seconds)");
    std::string text = FormatScriptSeconds(ScriptApi::ToNumber(state, 1));
    ScriptApi::PushString(state, text.data(), text.size());
    return 1;
}

int RkSetObjective(lua_State* state)
{
    int family = GetFamilyID(state, 1);
    CheckRequiredParams(state, 2);
    if (!ScriptApi::IsString(state, 2))
        return ScriptApi::ArgError(state, 2, "Type mismatch. Parameter must be a string (objective)");
    // Filtered like RkOnScreenMessage: the objective is set only on the machine whose local family
    // is addressed.
    if (CheckValidFamily(state, family) && family == GetLocalScriptFamily())
        ScriptRequests::SetGoal(StringArgument(state, 2));
    return 0;
}

void CheckTagArgument(lua_State* state)
{
    CheckRequiredParams(state, 1);
    if (!ScriptApi::IsString(state, 1))
        ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a string (tag identifier)");
}

// Compares exactly, including upper and lower case.
bool IsTagDefined(const std::string& tag)
{
    for (const std::string& defined : gWorldScriptTags)
    {
        if (defined == tag)
            return true;
    }
    return false;
}

int RkDefineWsTag(lua_State* state)
{
    CheckTagArgument(state);
    std::string tag = StringArgument(state, 1);
    // Defining a tag again changes nothing, so a script may do it repeatedly.
    if (!IsTagDefined(tag))
        gWorldScriptTags.push_back(tag);
    return 0;
}

int RkIsWsTagDefined(lua_State* state)
{
    CheckTagArgument(state);
    ScriptApi::PushBoolean(state, IsTagDefined(StringArgument(state, 1)));
    return 1;
}

int RkAutoSave(lua_State* state)
{
    CheckRequiredParams(state, 2);
    if (!ScriptApi::IsNumber(state, 1))
        return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a number (unique ID).");
    if (!ScriptApi::IsString(state, 2))
        return ScriptApi::ArgError(state, 2, "Type mismatch. Parameter must be a string (description).");
    if (!ScriptApi::IsAbsent(state, 3) && !ScriptApi::IsString(state, 3))
        return ScriptApi::ArgError(state, 3, "Type mismatch. Parameter must be a string (image path).");
    const double id = ScriptApi::ToNumber(state, 1);
    // NaN must be refused here: it fails both comparisons below and would reach the cast to int,
    // which is undefined for it.
    if (id != id)
        return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a number (unique ID).");
    // The checkpoint is the truncated id plus one, held within the int range: 0 gives 1, 4.7 gives
    // 5, and 2147483646 or more gives 2147483647. The upper limit lies one below the largest int
    // so that adding one cannot overflow.
    int checkpoint = id >= 2147483646.0 ? 2147483647 : id <= -2147483648.0 ? -2147483647 : static_cast<int>(id) + 1;
    if (sScriptAutoSave != nullptr)
        sScriptAutoSave(checkpoint, StringArgument(state, 2),
                        ScriptApi::IsAbsent(state, 3) ? std::string() : StringArgument(state, 3));
    return 0;
}

// Both engines' functions in table order; three have a variant per engine.
struct CoreFunction
{
    const char* name;
    ScriptFunction deterministic;
    ScriptFunction local;
};

// A function that must behave alike on all machines in one engine but not in the other needs two
// different columns, as "rand" does. Otherwise the same function stands in both.
const CoreFunction kTable[] = {
    {"startscript", RkStartScript, RkStartScript},
    {"startdeterministicscript", RkStartDeterministicScriptHere, RkStartDeterministicScriptByOrder},
    {"rand", RkRandDeterministic, RkRandLocal},
    {"getgametime", RkGetGameTime, RkGetGameTime},
    {"gettimestep", RkGetTimeStep, RkGetTimeStep},
    {"getvehicleposition", RkGetVehiclePosition, RkGetVehiclePosition},
    {"isvehiclevalid", RkIsVehicleValid, RkIsVehicleValid},
    {"onscreenmessage", RkOnScreenMessage, RkOnScreenMessage},
    {"userdatatostring", RkUserdataToString, RkUserdataToString},
    {"stringtouserdata", RkStringToUserdata, RkStringToUserdata},
    {"localize", RkLocalize, RkLocalize},
    {"splashscreen", RkSplashScreen, RkSplashScreen},
    {"endgame", RkEndGameDeterministic, RkEndGameLocal},
    {"addspkey", RkAddSpKey, RkAddSpKey},
    {"deletespkey", RkDeleteSpKey, RkDeleteSpKey},
    {"getspkey", RkGetSpKey, RkGetSpKey},
    {"formatseconds", RkFormatSeconds, RkFormatSeconds},
    {"setobjective", RkSetObjective, RkSetObjective},
    {"definewstag", RkDefineWsTag, RkDefineWsTag},
    {"iswstagdefined", RkIsWsTagDefined, RkIsWsTagDefined},
    {"autosave", RkAutoSave, RkAutoSave},
};
} // namespace

// The hook is shared by all script states, and passing null turns automatic saving off.
void SetScriptAutoSave(ScriptAutoSave autoSave)
{
    sScriptAutoSave = autoSave;
}

void RegisterCoreScriptLibrary(lua_State* state, bool deterministic)
{
    // One entry more than the table has; it keeps its zero values and marks the end of the list
    // for RegisterLibrary.
    ScriptFunctionEntry entries[sizeof(kTable) / sizeof(kTable[0]) + 1] = {};
    size_t count = 0;
    for (const CoreFunction& function : kTable)
        entries[count++] = {function.name, deterministic ? function.deterministic : function.local};
    ScriptApi::RegisterLibrary(state, "rk", entries);
}
