/*
 * Turns script arguments into game objects and plain values, and builds the tables handed back to
 * scripts. An object argument passes three steps: the ScriptIds getter checks its kind, Payload
 * restores "none", and the validity check decides whether the table lookup runs. The value readers
 * test the type before they convert. For lists, FilterAt yields 0 or a stack index, and
 * ListBuilder consults the filter at that index for each value added.
 */
#include "game/missions/ScriptArguments.h"

#include "engine/core/ScriptApi.h"
#include "game/characters/Character.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/ScriptIds.h"

namespace
{
// A query pushes "none" (-1) with every payload bit set; it comes back so.
int Payload(int id)
{
    // The getters return only 29 bits, so a pushed -1 arrives as 536870911 and must become -1
    // again before the checks see it.
    return static_cast<uint32_t>(id) == kScriptIdPayloadMask ? -1 : id;
}
} // namespace

namespace ScriptArguments
{
Family* FamilyAt(lua_State* state, int index)
{
    const int id = Payload(GetFamilyID(state, index));
    return CheckValidFamily(state, id) ? &gFamilies[id] : nullptr;
}

Character* CharacterAt(lua_State* state, int index)
{
    const int id = Payload(GetCharacterID(state, index));
    return CheckValidCharacter(state, id) ? Character::FromID(id) : nullptr;
}

int CharacterSlotAt(lua_State* state, int index)
{
    return Payload(GetCharacterID(state, index));
}

Building* BuildingAt(lua_State* state, int index)
{
    const int id = Payload(GetBuildingID(state, index));
    return CheckValidBuilding(state, id) ? gBuildings[static_cast<size_t>(id)] : nullptr;
}

double NumberAt(lua_State* state, int index, const char* message)
{
    if (!ScriptApi::IsNumber(state, index))
        ScriptApi::ArgError(state, index, message);
    return ScriptApi::ToNumber(state, index);
}

bool BooleanAt(lua_State* state, int index, const char* message)
{
    if (!ScriptApi::IsBoolean(state, index))
        ScriptApi::ArgError(state, index, message);
    return ScriptApi::ToBoolean(state, index);
}

const char* StringAt(lua_State* state, int index, const char* message)
{
    if (!ScriptApi::IsString(state, index))
        ScriptApi::ArgError(state, index, message);
    return ScriptApi::ToString(state, index, nullptr);
}

int TruncatedInt(double value)
{
    // NaN alone differs from itself. It would slip past both limits below and reach the cast,
    // which is undefined for it.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    // The value fits an int by now, so the cast just drops the fraction: 3.9 gives 3 and -3.9
    // gives -3.
    return static_cast<int>(value);
}

float CoordinateAt(lua_State* state, int index)
{
    const double value = ScriptApi::CheckNumber(state, index);
    // NaN fails both comparisons.
    if (!(value >= -kFarthestCoordinate && value <= kFarthestCoordinate))
        ScriptApi::ArgError(state, index, "Number out of range. A place or distance on the map lies within 1e6.");
    return static_cast<float>(value);
}

float CoordinateNumberAt(lua_State* state, int index, const char* message)
{
    const double value = NumberAt(state, index, message);
    if (!(value >= -kFarthestCoordinate && value <= kFarthestCoordinate))
        ScriptApi::ArgError(state, index, "Number out of range. A place or distance on the map lies within 1e6.");
    return static_cast<float>(value);
}

int PushBoolean(lua_State* state, bool value)
{
    ScriptApi::PushBoolean(state, value);
    return 1;
}

int PushNumber(lua_State* state, double value)
{
    ScriptApi::PushNumber(state, value);
    return 1;
}

int FilterAt(lua_State* state, int index, const char* message)
{
    if (ScriptApi::IsAbsent(state, index))
        return 0;
    if (!ScriptApi::IsFunction(state, index))
        ScriptApi::ArgError(state, index, message);
    return index;
}

ListBuilder::ListBuilder(lua_State* state, int filter, int firstKey)
    : mState(state), mFilter(filter), mFirstKey(firstKey), mKey(firstKey)
{
    ScriptApi::NewTable(state);
    // The new table lies on top of the stack, so the stack height is its absolute index, which
    // still holds while Add pushes values above it.
    mTable = ScriptApi::GetArgCount(state);
}

void ListBuilder::Add(uint32_t taggedValue)
{
    // A refused value uses up no key, so the keys have no gaps: from first key 1, three values
    // with the second refused get keys 1 and 2, and GetCount gives 2.
    if (mFilter != 0 && !ScriptApi::CallFilter(mState, mFilter, taggedValue))
        return;
    ScriptApi::PushTaggedValue(mState, taggedValue);
    ScriptApi::SetIndex(mState, mTable, mKey++);
}

void ListBuilder::AddCount()
{
    ScriptApi::PushNumber(mState, GetCount());
    ScriptApi::SetField(mState, mTable, "n");
}
} // namespace ScriptArguments
