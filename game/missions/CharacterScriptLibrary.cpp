/*
 * Answers the questions that mission scripts ask about a character, without changing it. A table
 * entry usually goes through Query, which turns argument 1 into a character and hands it to a
 * small answer function; that function pushes its values and returns how many it pushed. Functions
 * that must cope with an empty slot, or that accept a type name, read the arguments themselves.
 * MafiosoOf and SoldierKindOf narrow the class first, and on a wrong class an answer is either
 * false, no value or an argument error.
 */
#include "game/missions/CharacterScriptLibrary.h"

#include <string>

#include "engine/core/ScriptApi.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/TypeNames.h"
#include "game/families/Family.h"
#include "game/missions/CharacterCommandScriptLibrary.h"
#include "game/missions/ScriptArguments.h"
#include "game/missions/ScriptIds.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"

using namespace ScriptArguments;
using CharacterScriptQueries::MafiosoOf;
using CharacterScriptQueries::SoldierKindOf;

namespace CharacterScriptQueries
{
Mafioso* MafiosoOf(Character* character)
{
    // The class tag has to be tested before the cast, because static_cast checks nothing at run
    // time.
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    return static_cast<Mafioso*>(character);
}

// The result stays a Mafioso pointer because the kind alone does not prove that the object is a
// Soldier. Members of Soldier must be reached through SoldierOf.
Mafioso* SoldierKindOf(Character* character)
{
    Mafioso* mafioso = MafiosoOf(character);
    return mafioso != nullptr && mafioso->GetMafiosoType() == Mafioso::kSoldier ? mafioso : nullptr;
}
} // namespace CharacterScriptQueries

namespace
{
// Used where a false answer would mislead: a bodyguard count or a family has no meaning for
// another class. The soldier text below does the same for the stealth queries.
const char* const kMafiosoOnly = "This function can only be used on characters of the Mafioso class.";
const char* const kSoldierOnly = "This function can only be used on characters of the Soldier class.";

// Null becomes an empty string, so the script receives a string even for a type or state without a
// name. The return value is the number of results, as for a Lua C function.
int PushText(lua_State* state, const char* text)
{
    ScriptApi::PushString(state, text != nullptr ? text : "");
    return 1;
}

// The soldier class's own flags need the class as well as the kind.
Soldier* SoldierOf(Character* character)
{
    // Null passes through dynamic_cast unchanged. A character of the soldier kind that is built as
    // another class also gives null, so callers test this result even after SoldierKindOf has
    // succeeded.
    return dynamic_cast<Soldier*>(SoldierKindOf(character));
}

const CharacterProperties* TypeProperties(const Character& character)
{
    return character.GetProperties();
}

// A query of the checked character argument: nothing for "none".
template <int (*Answer)(lua_State*, Character&)>
int Query(lua_State* state)
{
    // Answer is a template argument, so each instantiation is a plain function that fits the
    // table. Returning 0 gives the script no value at all, which reads as nil, and the answer
    // functions can rely on a real character.
    Character* character = CharacterAt(state, 1);
    return character != nullptr ? Answer(state, *character) : 0;
}

int Position(lua_State* state, Character& c)
{
    ScriptApi::PushNumber(state, c.GetPosX());
    ScriptApi::PushNumber(state, c.GetPosY());
    return 2;
}

int VisualType(lua_State* state, Character& c) { return PushText(state, GetCharacterTypeName(c.GetVisualType())); }
int Type(lua_State* state, Character& c) { return PushText(state, GetCharacterTypeName(c.GetType())); }
int Name(lua_State* state, Character& c) { return PushText(state, c.GetName()); }
int Sitting(lua_State* state, Character& c) { return PushBoolean(state, c.IsSitting()); }
int Deteriorated(lua_State* state, Character& c) { return PushBoolean(state, c.IsDeteriorated()); }
int Moving(lua_State* state, Character& c) { return PushBoolean(state, c.IsMoving()); }
int State(lua_State* state, Character& c) { return PushText(state, GetCharacterStateName(c.GetState())); }
// Registered as "gethitpoints", this is the hit points value of the character's type. The current
// value of the individual comes from "getlife".
int MaxHitPoints(lua_State* state, Character& c) { return PushNumber(state, TypeProperties(c)->mHitPoints); }
int Range(lua_State* state, Character& c) { return PushNumber(state, c.GetWeaponRange()); }
int VisualRange(lua_State* state, Character& c) { return PushNumber(state, TypeProperties(c)->mVisualRange); }
int RecruitCost(lua_State* state, Character& c) { return PushNumber(state, TypeProperties(c)->mRecruitCost); }
int IsSoldier(lua_State* state, Character& c) { return PushBoolean(state, SoldierKindOf(&c) != nullptr); }
int IsMafioso(lua_State* state, Character& c) { return PushBoolean(state, MafiosoOf(&c) != nullptr); }

int IsCivilian(lua_State* state, Character& c)
{
    return PushBoolean(state, c.GetCharacterClass() == Character::CLASS_CIVILIAN);
}

int IsLawEnforcer(lua_State* state, Character& c)
{
    return PushBoolean(state, c.GetCharacterClass() == Character::CLASS_POLICEMAN);
}

int AutoAttacking(lua_State* state, Character& c)
{
    // Another class answers false here instead of raising an error, so scripts may ask this of any
    // character.
    const Mafioso* mafioso = MafiosoOf(&c);
    return PushBoolean(state, mafioso != nullptr && mafioso->WillAutoAttack());
}

int SecondaryWeapon(lua_State* state, Character& c)
{
    const Soldier* soldier = SoldierOf(&c);
    return PushBoolean(state, soldier != nullptr && soldier->IsSecondaryAttack());
}

int PathDone(lua_State* state, Character& c)
{
    // A character without a locomotion controller answers false, not true, so a script that waits
    // for the end of a path should not use this on one.
    return PushBoolean(state, c.GetLocomotion() != nullptr && c.GetLocomotion()->IsStopped());
}

int GoalReached(lua_State* state, Character& c)
{
    // Asks about the target, where PathDone asks about having stopped. The two are separate
    // questions and need not agree.
    return PushBoolean(state, c.GetLocomotion() != nullptr && c.GetLocomotion()->IsAtTarget());
}

int FamilySoldier(lua_State* state, Character& c)
{
    // Requires the soldier kind, while VisualSoldier below accepts a mafioso of any kind and
    // leaves the decision to IsRegularSoldier.
    const Mafioso* soldier = SoldierKindOf(&c);
    return PushBoolean(state, soldier != nullptr && soldier->IsFamilySoldier());
}

int VisualSoldier(lua_State* state, Character& c)
{
    const Mafioso* mafioso = MafiosoOf(&c);
    return PushBoolean(state, mafioso != nullptr && mafioso->IsRegularSoldier());
}

int NPCBossControlled(lua_State* state, Character& c)
{
    const Mafioso* mafioso = MafiosoOf(&c);
    return PushBoolean(state, mafioso != nullptr && mafioso->IsNPCBossControlled());
}

// Any contract mode other than 0 counts as having a contract.
int Contract(lua_State* state, Character& c) { return PushBoolean(state, c.GetContractMode() != 0); }

int FreeBodyguards(lua_State* state, Character& c)
{
    const Mafioso* mafioso = MafiosoOf(&c);
    if (mafioso == nullptr)
        return ScriptApi::ArgError(state, 1, kMafiosoOnly);
    // The cast keeps the subtraction signed; with the unsigned size a result below zero would wrap
    // to a huge number. A mafioso with 2 bodyguards gets kMaxBodyguards - 2.
    return PushNumber(state, Mafioso::kMaxBodyguards - static_cast<int>(mafioso->GetBodyguards().size()));
}

int FamilyOf(lua_State* state, Character& c)
{
    const Mafioso* mafioso = MafiosoOf(&c);
    if (mafioso == nullptr)
        return ScriptApi::ArgError(state, 1, kMafiosoOnly);
    // A mafioso without a family returns an explicit nil as one result, whereas a character of
    // another class has already raised an error above.
    if (mafioso->GetFamily() == nullptr)
    {
        ScriptApi::PushNil(state);
        return 1;
    }
    PushFamilyID(state, mafioso->GetFamily()->mIndex);
    return 1;
}

int InStealth(lua_State* state, Character& c)
{
    // Two stages: the wrong kind is a script error, but a soldier kind whose object is not a
    // Soldier simply answers false below.
    if (SoldierKindOf(&c) == nullptr)
        return ScriptApi::ArgError(state, 1, kSoldierOnly);
    const Soldier* soldier = SoldierOf(&c);
    return PushBoolean(state, soldier != nullptr && soldier->IsInStealth());
}

int CanEnterStealth(lua_State* state, Character& c)
{
    // The same two stages as in InStealth, so both queries accept and refuse the same characters.
    if (SoldierKindOf(&c) == nullptr)
        return ScriptApi::ArgError(state, 1, kSoldierOnly);
    const Soldier* soldier = SoldierOf(&c);
    return PushBoolean(state, soldier != nullptr && soldier->CanEnterStealth());
}

// The queries that read the slot as it is: an unknown id is an empty slot.
int Life(lua_State* state)
{
    // An empty slot counts as 0 hit points, so a script can compare the number without first
    // asking whether the character exists.
    const Character* character = Character::FromID(CharacterSlotAt(state, 1));
    return PushNumber(state, character != nullptr ? character->GetHitPoints() : 0);
}

int Level(lua_State* state)
{
    const Character* character = Character::FromID(CharacterSlotAt(state, 1));
    // Unlike Life, an empty slot gives no value here, so the script sees nil instead of a number.
    return character != nullptr ? PushNumber(state, character->GetLevel()) : 0;
}

int AvailableToUnitManager(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    const int id = CharacterSlotAt(state, 1);
    // A negative id is turned into null here and never reaches FromID.
    const Mafioso* soldier = id >= 0 ? SoldierKindOf(Character::FromID(id)) : nullptr;
    // A missing character or one of another kind gives no value instead of false. Both fail a Lua
    // condition, but a comparison with false tells them apart.
    return soldier != nullptr ? PushBoolean(state, soldier->IsAvailableToUnitManager()) : 0;
}

int UiName(lua_State* state)
{
    // The argument may be a type name or a character. Light userdata is excluded here so that a
    // character id is not read as a name.
    if (ScriptApi::IsString(state, 1) && !ScriptApi::IsLightUserdata(state, 1))
    {
        const char* name = ScriptApi::ToString(state, 1, nullptr);
        const ECharacterType type = GetCharacterType(name != nullptr ? name : "");
        const CharacterProperties* properties = GetCharacterProperties(type);
        // Both an unknown name and a type without properties are refused, since there is no name
        // to show for either.
        if (type < 0 || properties == nullptr)
            return ScriptApi::ArgError(state, 1, "Invalid string.");
        return PushText(state, properties->mUIName.c_str());
    }
    Character* character = CharacterAt(state, 1);
    if (character == nullptr)
        return 0;
    // The name comes from the type, so two characters of one type get the same text; "getname"
    // gives the individual's own.
    const CharacterProperties* properties = GetCharacterProperties(character->GetType());
    return PushText(state, properties != nullptr ? properties->mUIName.c_str() : "");
}

// The strings are the names that scripts call, so renaming one breaks missions that use it. The
// row of nulls marks the end, as RegisterLibrary is given no count.
const ScriptFunctionEntry kCharacterTable[] = {
    {"getposition", Query<Position>},
    {"getlife", Life},
    {"getvisualtype", Query<VisualType>},
    {"gettype", Query<Type>},
    {"getuiname", UiName},
    {"getlevel", Level},
    {"getname", Query<Name>},
    {"issitting", Query<Sitting>},
    {"isautoattacking", Query<AutoAttacking>},
    {"isusingsecondaryweapon", Query<SecondaryWeapon>},
    {"isdeteriorated", Query<Deteriorated>},
    {"ismoving", Query<Moving>},
    {"pathdone", Query<PathDone>},
    {"goalreached", Query<GoalReached>},
    {"getstate", Query<State>},
    {"gethitpoints", Query<MaxHitPoints>},
    {"getrange", Query<Range>},
    {"getvisualrange", Query<VisualRange>},
    {"getrecruitcost", Query<RecruitCost>},
    {"issoldier", Query<IsSoldier>},
    {"ismafioso", Query<IsMafioso>},
    {"iscivilian", Query<IsCivilian>},
    {"islawenforcer", Query<IsLawEnforcer>},
    {"isfamilysoldier", Query<FamilySoldier>},
    {"isvisualsoldier", Query<VisualSoldier>},
    {"isactive", CharacterScriptQueries::IsActive},
    {"isavailabletounitmanager", AvailableToUnitManager},
    {"isnpcbosscontrolled", Query<NPCBossControlled>},
    {"issuperunit", CharacterScriptQueries::IsSuperUnit},
    {"hascontract", CharacterScriptQueries::HasContract},
    {"getnumfreebodyguards", Query<FreeBodyguards>},
    {"getfamily", Query<FamilyOf>},
    {"isinstealthmode", Query<InStealth>},
    {"canenterstealth", Query<CanEnterStealth>},
    {nullptr, nullptr},
};
} // namespace

namespace CharacterScriptQueries
{
// Gives the command library access to an answer that is otherwise private to the unnamed
// namespace.
int HasContract(lua_State* state)
{
    return Query<Contract>(state);
}

int IsActive(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    const int id = CharacterSlotAt(state, 1);
    // Reads the slot directly, so an empty one yields false. Through Query it would yield no
    // value.
    return PushBoolean(state, id >= 0 && Character::FromID(id) != nullptr);
}

int IsSuperUnit(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    // The argument is the name of a unit type, not a character.
    if (!ScriptApi::IsString(state, 1))
        return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a string (unittype).");
    const char* name = ScriptApi::ToString(state, 1, nullptr);
    const int type = GetCharacterType(name != nullptr ? name : "");
    // Relies on the order of the enumeration: each type from ASSASSIN to BUSINESSMAN counts, both
    // ends included. A type inserted between them becomes a super unit, and moving either end
    // changes the answer for others.
    return PushBoolean(state, type >= ASSASSIN && type <= BUSINESSMAN);
}
} // namespace CharacterScriptQueries

void RegisterCharacterScriptLibraries(lua_State* state, bool deterministic)
{
    ScriptApi::RegisterLibrary(state, "character", kCharacterTable);
    // The engine matters only to the command library; the queries above are registered alike for
    // both.
    RegisterCharacterCommandScriptLibrary(state, deterministic);
}
