/*
 * Gives Lua scripts their functions on families: queries, changes to a family's money, stocks and
 * members, and three orders. A typical function reads its arguments from the Lua stack through the
 * ScriptArguments helpers, acts on the Family it finds and returns the number of results it
 * pushed. RegisterFamilyScriptLibrary decides what an engine gets: the queries go to both kinds,
 * the direct changes only to the deterministic one, and the other gets the orders in a form that
 * is queued through the player's sender. Nothing is stored here; the state lives in the families
 * and the world.
 */
#include "game/missions/FamilyScriptLibrary.h"

#include <string>

#include "engine/core/ScriptApi.h"
#include "game/characters/Character.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/core/Player.h"
#include "game/core/ResourceManager.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/ScriptArguments.h"
#include "game/missions/ScriptIds.h"
#include "game/objects/Vehicle.h"
#include "game/units/Mafioso.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/family/Spouse.h"

using namespace ScriptArguments;

namespace
{
// The resource type behind the liquor calls. They are the general resource calls with this type
// fixed, and it lies in the range 1 to 9 that GetAvailableResourceTypes walks.
const int kLiquor = 3;
// Values compared with Mafioso::GetMemberKind(). ListCharacters also takes -1, which matches
// neither and switches the test off.
const int kMemberSoldier = 1;
const int kMemberWorker = 2;
const int kContractDelay = 240;
const char* const kNumberMismatch = "Type mismatch. Parameter must be a number.";
const char* const kBooleanMismatch = "Type mismatch. Parameter must be a boolean.";
const char* const kFunctionMismatch = "Type mismatch. Parameter must be a function.";
const char* const kFamilyMismatch = "Type mismatch. Parameter must be userdata (Family).";
const char* const kGradeMismatch = "Type mismatch. Parameter must be a number between 0-2.";
const char* const kPoolMismatch = "Type mismatch. Parameter must be a number between 0-8.";
const char* const kResourceTypeMismatch = "Type mismatch. Parameter must be a string (resourcetype).";
const char* const kNegativeAmmo = "Parameter cannot be negative - use the 'family.useammo()' command.";
const char* const kSoldierMismatch = "Type mismatch. Parameter must be a character of the soldier class (or derived).";
// Both arrays are indexed by the mode number, 0 to 3, and must keep the same order. GetBossMode
// hands out the lower-case names and SetBossMode compares with the upper-case ones, so mode 3 is
// read as "war" and set as "WAR".
const char* const kBossModeNames[] = {"noboss", "all", "partial", "war"};
const char* const kBossModeOrders[] = {"NOBOSS", "ALL", "PARTIAL", "WAR"};

// Lists carry ids tagged with their kind, not bare numbers, so an entry says that it is a
// character and not a building or vehicle with the same number.
uint32_t CharacterTag(int id)
{
    return MakeScriptId(SCRIPTID_CHARACTER, static_cast<uint32_t>(id));
}

// The pool of an ammunition call: a number, then one of the nine pools.
bool PoolAt(lua_State* state, int index, const char* message, int& pool)
{
    // The pool is written before it is checked, so a caller may use it only when the result is
    // true.
    pool = TruncatedInt(NumberAt(state, index, message));
    return CheckValidAmmoPool(state, pool);
}

// Gives null for a null character too, so callers can pass on a failed lookup untested. A worker
// is also of the mafioso class, but its kind is 2 and not 1, so it gives null as well.
Mafioso* SoldierOf(Character* character)
{
    // The class is tested before the cast because only a Mafioso has a member kind to ask for.
    Mafioso* mafioso = character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO
                           ? static_cast<Mafioso*>(character)
                           : nullptr;
    return mafioso != nullptr && mafioso->GetMemberKind() == kMemberSoldier ? mafioso : nullptr;
}

// The family's player record, through whose senders its orders go.
Player* PlayerOf(const Family& family)
{
    // The player is found by comparing family indexes, not by using the index as a position in the
    // list. Without a world or a match the result is null, and the order functions then do
    // nothing.
    if (g_pWorld == nullptr)
        return nullptr;
    for (Player* player : g_pWorld->GetPlayers())
    {
        if (player != nullptr && player->GetFamilyIndex() == family.mIndex)
            return player;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Queries

int GetFamilies(lua_State* state)
{
    ListBuilder list(state, 0);
    // The loop stops at the smaller of the player count and kNumFamilies, so gFamilies is not read
    // past its end. Without a world the count is 0 and no family is added.
    const int players = g_pWorld != nullptr ? static_cast<int>(g_pWorld->GetPlayers().size()) : 0;
    for (int i = 0; i < players && i < Family::kNumFamilies; ++i)
        list.Add(MakeScriptId(SCRIPTID_FAMILY, static_cast<uint32_t>(gFamilies[i].mIndex)));
    return 1;
}

// The query is a template argument, so that FamilyNumber<MoneyOf> is an ordinary function with the
// one lua_State* parameter the tables need. A new numeric query takes a one-line reader and a
// table row. Without a family nothing is pushed, which a script sees as no value and not as 0.
template <int (*Query)(const Family&)>
int FamilyNumber(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    return family != nullptr ? PushNumber(state, Query(*family)) : 0;
}

int WantedLevelOf(const Family& family) { return family.GetWantedLevel(); }
int MoneyOf(const Family& family) { return family.GetMoney(); }
int LiquorOf(const Family& family) { return family.GetResourceAmount(kLiquor); }
int KillsOf(const Family& family) { return family.GetKillCount(); }
int AmmoPoolOf(const Family& family) { return family.GetCurrentAmmoPool(); }

int GetBossMode(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    const int mode = family->GetBossMode();
    // The mode indexes a four-entry array below, so anything outside 0 to 3 is turned into a
    // script error before it can read past the end.
    if (mode < 0 || mode > 3)
        return ScriptApi::Error(state,
                                "GetBossMode(): Internal error: Family::GetBossMode() returned unknown mode (%d).", mode);
    ScriptApi::PushString(state, kBossModeNames[mode]);
    return 1;
}

int GetAmmoPoolValue(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Family* family = FamilyAt(state, 1);
    int pool = 0;
    // The family is tested first, so the pool argument is not looked at when there is none.
    if (family == nullptr || !PoolAt(state, 2, kGradeMismatch, pool))
        return 0;
    return PushNumber(state, family->mAmmoPools.Get(pool));
}

int GetCapo(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    // A family without a capo returns no value at all, so a script can test the result against
    // nil.
    if (family == nullptr || family->GetCapo() == nullptr)
        return 0;
    PushCharacterID(state, family->GetCapo()->GetID());
    return 1;
}

int GetSpouse(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    if (family == nullptr || family->GetSpouse() == nullptr)
        return 0;
    PushCharacterID(state, family->GetSpouse()->GetID());
    const Spouse* spouse = Spouse::AsSpouse(family->GetSpouse());
    // The second result tells marriage from engagement: a bride as AnswerEngagement leaves her
    // gives false. A character that is no Spouse object gives false too. Without any spouse the
    // call returns nothing, not even the flag.
    ScriptApi::PushBoolean(state, spouse != nullptr && spouse->IsMarried());
    return 2;
}

int GetCapoSottos(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    ListBuilder list(state, 0);
    for (int slot = 0; slot < Family::kNumCapoSottos; ++slot)
    {
        // Empty slots are left out, so an entry's place in the list is not its slot number. With
        // only the last slot filled, the list has a single entry.
        if (family->GetCapoSotto(slot) != nullptr)
            list.Add(CharacterTag(family->GetCapoSotto(slot)->GetID()));
    }
    return 1;
}

int GetFavorProspect(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    PushCharacterID(state, family->mFavorProspectId);
    return 1;
}

int GetCapoChildren(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    ListBuilder list(state, 0);
    for (const Character* child : family->mChildren)
    {
        if (child != nullptr)
            list.Add(CharacterTag(child->GetID()));
    }
    return 1;
}

int GetSuperUnits(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    ListBuilder list(state, 0);
    for (int id : family->mSuperUnitIds)
        list.Add(CharacterTag(id));
    return 1;
}

// The family's characters by the walk; memberKind -1 takes every one.
int ListCharacters(lua_State* state, int memberKind)
{
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    // The second script argument is a filter function, which is handed on to the list builder; the
    // lists without such an argument pass 0 in its place.
    const int filter = FilterAt(state, 2, kFunctionMismatch);
    ListBuilder list(state, filter);
    // The walk takes no cursor from here, so its position is kept behind the family's own calls.
    // Do not begin another character walk of the same family inside this loop.
    family->BeginCharacterIteration();
    for (Character* character = family->NextCharacter(); character != nullptr; character = family->NextCharacter())
    {
        if (memberKind != -1)
        {
            // The walk also yields characters that are no mafiosi, so the class is tested before
            // the cast.
            const Mafioso* mafioso = character->GetCharacterClass() == Character::CLASS_MAFIOSO
                                         ? static_cast<const Mafioso*>(character)
                                         : nullptr;
            // For kind 1 a worker (kind 2) is passed over, and so is a soldier whose family is
            // another one. With memberKind -1 none of these tests run, and whatever the walk
            // yields is listed.
            if (mafioso == nullptr || mafioso->GetMemberKind() != memberKind || mafioso->GetFamily() != family)
                continue;
        }
        list.Add(CharacterTag(character->GetID()));
    }
    return 1;
}

int GetSoldiers(lua_State* state) { return ListCharacters(state, kMemberSoldier); }
int GetWorkers(lua_State* state) { return ListCharacters(state, kMemberWorker); }
int GetVisibleCharacters(lua_State* state) { return ListCharacters(state, -1); }

int GetOwnedBuildings(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    // The message is the game's own, misspelt as scripts have always seen it.
    const int filter = FilterAt(state, 2, "Type mismatch. Parameter mush be of type funtion.");
    ListBuilder list(state, filter);
    // A copy of the list is walked, so the loop's iterators stay valid even if the family's own
    // list changes while entries are added. The copy holds only pointers; the buildings themselves
    // are shared.
    const std::list<Building*> owned = family->mOwnedBuildings;
    for (const Building* building : owned)
    {
        // The owner is asked again for each entry, so a building in the list that now belongs to
        // someone else is left out.
        if (building != nullptr && building->GetOwner() == family)
            list.Add(MakeScriptId(SCRIPTID_BUILDING, static_cast<uint32_t>(building->GetId())));
    }
    return 1;
}

int GetExtortedBuildings(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    const int filter = FilterAt(state, 2, kFunctionMismatch);
    ListBuilder list(state, filter);
    // Copied for the same reason as the owned buildings. No owner is tested here, since being in
    // this list is the only condition.
    const std::list<Building*> extorted = family->mExtortedBuildings;
    for (const Building* building : extorted)
    {
        if (building != nullptr)
            list.Add(MakeScriptId(SCRIPTID_BUILDING, static_cast<uint32_t>(building->GetId())));
    }
    return 1;
}

int GetPlayerInfo(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    Family* family = FamilyAt(state, 1);
    if (family == nullptr || g_pWorld == nullptr)
        return 0;
    const std::vector<PlayerSetup>& setups = g_pWorld->GetPlayerSetups();
    // The family index is used as a position in the setups, so both ends are tested first. With 4
    // setups the indexes 0 to 3 pass, and 4 returns nothing.
    if (family->mIndex < 0 || family->mIndex >= static_cast<int>(setups.size()))
        return 0;
    const PlayerSetup& setup = setups[static_cast<size_t>(family->mIndex)];
    ScriptApi::NewTable(state);
    // The new table is on top of the stack, so the count of stack entries is its index. It is kept
    // as a fixed number because the values pushed next move the top.
    const int table = ScriptApi::GetArgCount(state);
    ScriptApi::PushString(state, setup.mName.c_str());
    ScriptApi::SetField(state, table, "name");
    const char* hero = GetCharacterTypeName(static_cast<ECharacterType>(setup.mBossType));
    // A boss type without a name gives an empty string, so the "type" field is still filled with a
    // string.
    ScriptApi::PushString(state, hero != nullptr ? hero : "");
    ScriptApi::SetField(state, table, "type");
    ScriptApi::PushBoolean(state, setup.mIsComputer);
    ScriptApi::SetField(state, table, "ai");
    // The colour goes with the start position.
    ScriptApi::PushNumber(state, family->mColorIndex);
    ScriptApi::SetField(state, table, "coloridx");
    return 1;
}

int IsAllied(lua_State* state)
{
    Family* a = FamilyAt(state, 1);
    if (a == nullptr)
        return 0;
    Family* b = FamilyAt(state, 2);
    if (b == nullptr)
        return 0;
    ScriptApi::PushBoolean(state, a->IsAllied(b->mIndex));
    return 1;
}

int GetAvailableResourceTypes(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    ScriptApi::NewTable(state);
    const int table = ScriptApi::GetArgCount(state);
    int count = 0;
    for (int type = 1; type <= 9; ++type)
    {
        if (!family->mResources.IsResourceAvailable(type))
            continue;
        const char* name = GetResourceTypeName(type);
        ScriptApi::PushString(state, name != nullptr ? name : "");
        // The index counts the types found, not the type numbers. If types 1, 3 and 9 are
        // available, they are stored with the indexes 0, 1 and 2, and "n" becomes 3. Scripts
        // should therefore read "n" for the length.
        ScriptApi::SetIndex(state, table, count++);
    }
    ScriptApi::PushNumber(state, count);
    ScriptApi::SetField(state, table, "n");
    return 1;
}

int GetResourceAmount(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    const char* name = StringAt(state, 2, kResourceTypeMismatch);
    return PushNumber(state, family->mResources.Get(GetResourceType(name)));
}

int CanAddSuperUnit(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    ScriptApi::PushBoolean(state, family->CanAddSuperUnit());
    return 1;
}

int GetVehicles(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    ListBuilder list(state, 0, 1);
    family->BeginVehicleIteration();
    for (Vehicle* vehicle = family->NextVehicle(); vehicle != nullptr; vehicle = family->NextVehicle())
    {
        // The walk can yield other vehicles too, so only drivable ones whose family is this one
        // are listed.
        if (vehicle->GetKind() == Vehicle::KIND_DRIVABLE && vehicle->GetFamily() == family)
            list.Add(MakeScriptId(SCRIPTID_VEHICLE, static_cast<uint32_t>(vehicle->GetID())));
    }
    // The count goes in after the loop, when the number of entries is final.
    list.AddCount();
    return 1;
}

// ---------------------------------------------------------------------------
// Changes (deterministic engine)

int UseResource(lua_State* state)
{
    if (!CheckRequiredParams(state, 3))
        return 0;
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    const char* name = StringAt(state, 2, kResourceTypeMismatch);
    const double amount = NumberAt(state, 3, "Type mismatch. Parameter must be a number (resourceamount).");
    family->mResources.Take(GetResourceType(name), TruncatedInt(amount));
    // The call hands back the last value it was given.
    return 1;
}

int AddSoldier(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Family* family = FamilyAt(state, 1);
    // The character is looked up only once the family is known. Its pointer is null in both
    // failures, so the single test below covers a missing family as well as a missing character;
    // the other changes that take a family and a character work alike.
    Character* character = family != nullptr ? CharacterAt(state, 2) : nullptr;
    if (character == nullptr)
        return 0;
    if (SoldierOf(character) == nullptr)
        return ScriptApi::ArgError(state, 2, kSoldierMismatch);
    family->AddSoldier(character);
    return 0;
}

int SetCapo(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Family* family = FamilyAt(state, 1);
    Character* character = family != nullptr ? CharacterAt(state, 2) : nullptr;
    if (character == nullptr)
        return 0;
    Mafioso* soldier = SoldierOf(character);
    // Stricter than AddSoldier: being of the soldier kind is not enough, the character must also
    // be a family soldier. The null test has to come first because SoldierOf refuses other kinds
    // with null.
    if (soldier == nullptr || !soldier->IsFamilySoldier())
        return ScriptApi::ArgError(state, 2,
                                   "Type mismatch. Parameter must be a character of the familysoldier class (or derived).");
    family->SetCapo(character);
    return 0;
}

int SetSpouse(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Family* family = FamilyAt(state, 1);
    Character* character = family != nullptr ? CharacterAt(state, 2) : nullptr;
    if (character == nullptr)
        return 0;
    if (character->GetType() != SPOUSE)
        return ScriptApi::ArgError(state, 2, "Type mismatch. Parameter must be a character of the spouse class");
    // The third argument is optional. Whether it was given is remembered apart from its value, so
    // that leaving it out keeps the spouse's present state, while an explicit false sets her
    // unmarried.
    const bool hasMarried = !ScriptApi::IsAbsent(state, 3);
    const bool married = hasMarried && BooleanAt(state, 3, kBooleanMismatch);
    family->SetSpouse(character);
    if (Spouse* spouse = Spouse::AsSpouse(character); spouse != nullptr && hasMarried)
        spouse->SetMarried(married);
    // Only a Mafioso has a family to set, so the class is tested before the cast. SetSpouse above
    // links the family to the spouse, and this links her back.
    if (character->GetCharacterClass() == Character::CLASS_MAFIOSO)
        static_cast<Mafioso*>(character)->SetFamily(family);
    return 0;
}

int SetBossMode(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    const char* name = StringAt(state, 2, "Type mismatch. Parameter must be a string (TODO)");
    for (int mode = 0; mode < 4; ++mode)
    {
        // The name becomes a std::string so that the text is compared; two plain char pointers
        // would compare as addresses. The match is exact, so "War" falls through to the error
        // after the loop.
        if (std::string(name) == kBossModeOrders[mode])
        {
            family->SetBossMode(mode);
            return 0;
        }
    }
    return ScriptApi::ArgError(state, 2, "Type error. The specified boss mode is invalid.");
}

// Takes a soldier into the family's ranks or its super units, while there is room.
template <bool (Family::*HasRoom)() const, void (Family::*Take)(Character*)>
int TakeMember(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    Mafioso* soldier = family != nullptr ? SoldierOf(CharacterAt(state, 2)) : nullptr;
    // When the family has no room, the call does nothing and reports nothing. A script that must
    // know asks canaddmember or canaddsuperunit first.
    if (soldier != nullptr && (family->*HasRoom)())
    {
        (family->*Take)(soldier);
        // Cleared only for a soldier who was really taken in; RemoveMember sets the flag again
        // when he leaves.
        soldier->SetNPCBossControlled(false);
    }
    return 0;
}

int RemoveMember(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    Character* character = family != nullptr ? CharacterAt(state, 2) : nullptr;
    if (character == nullptr)
        return 0;
    Mafioso* soldier = SoldierOf(character);
    if (soldier == nullptr)
        return ScriptApi::ArgError(state, 2, kSoldierMismatch);
    family->RemoveMember(soldier, true);
    soldier->SetNPCBossControlled(true);
    return 0;
}

int CanAddMember(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    // The same test that addmember makes before it takes a soldier, so a script can ask before it
    // tries.
    ScriptApi::PushBoolean(state, family->CanAddMember());
    return 1;
}

int SetWantedLevel(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    family->SetWantedLevel(TruncatedInt(ScriptApi::CheckNumber(state, 2)));
    return 0;
}

int AddMoney(lua_State* state)
{
    if (!CheckRequiredParams(state, 3))
        return 0;
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    const double amount = NumberAt(state, 2, kNumberMismatch);
    const bool ignoreBossMode = BooleanAt(state, 3, kNumberMismatch);
    family->AddMoney(TruncatedInt(amount), true, ignoreBossMode);
    return 0;
}

// The family of a money or liquor call, tested as userdata first.
Family* PayingFamily(lua_State* state, double& amount)
{
    if (!CheckRequiredParams(state, 2))
        return nullptr;
    if (!ScriptApi::IsLightUserdata(state, 1))
        ScriptApi::ArgError(state, 1, kFamilyMismatch);
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return nullptr;
    // The amount is written only when a family is returned, so callers may use it only inside
    // their test of the result.
    amount = NumberAt(state, 2, kNumberMismatch);
    return family;
}

int UseMoney(lua_State* state)
{
    double amount = 0.0;
    // The success that UseMoney reports is dropped here, so the script is not told whether the
    // family paid. It has to compare with getmoney itself when that matters.
    if (Family* family = PayingFamily(state, amount))
        family->UseMoney(TruncatedInt(amount), true);
    return 0;
}

int AddLiquor(lua_State* state)
{
    double amount = 0.0;
    if (Family* family = PayingFamily(state, amount))
        family->mResources.Add(kLiquor, TruncatedInt(amount));
    return 0;
}

int UseLiquor(lua_State* state)
{
    double amount = 0.0;
    if (Family* family = PayingFamily(state, amount))
        family->mResources.Take(kLiquor, TruncatedInt(amount));
    return 0;
}

// The family, pool and amount of an ammunition call, in argument order.
Family* AmmoCall(lua_State* state, const char* poolMismatch, int& pool, int& amount)
{
    if (!CheckRequiredParams(state, 3))
        return nullptr;
    if (!ScriptApi::IsLightUserdata(state, 1))
        ScriptApi::ArgError(state, 1, kFamilyMismatch);
    Family* family = FamilyAt(state, 1);
    // The pool is read only when there is a family, and the amount only when the pool is valid. On
    // a null result the caller must use neither.
    if (family == nullptr || !PoolAt(state, 2, poolMismatch, pool))
        return nullptr;
    amount = TruncatedInt(NumberAt(state, 3, kNumberMismatch));
    // Adding and using share this test. Without it a negative amount would turn adding into
    // taking, and the other way round.
    if (amount < 0)
        ScriptApi::ArgError(state, 3, kNegativeAmmo);
    return family;
}

int AddAmmo(lua_State* state)
{
    int pool = 0;
    int amount = 0;
    if (Family* family = AmmoCall(state, kPoolMismatch, pool, amount))
        family->mAmmoPools.Add(pool, amount);
    return 0;
}

int UseAmmo(lua_State* state)
{
    int pool = 0;
    int amount = 0;
    Family* family = AmmoCall(state, kGradeMismatch, pool, amount);
    // Ammunition is taken in full or not at all. With 10 in the pool and 15 asked for, nothing is
    // taken and the script gets no error.
    if (family != nullptr && family->mAmmoPools.Has(pool, amount))
        family->mAmmoPools.Take(pool, amount);
    return 0;
}

int EndGame(lua_State* state, bool won)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    const char* text = StringAt(state, 2, "Type mismatch. Parameter must be a string (text)");
    // Win and Lose differ only in the flag passed along here; the text is required for both.
    family->EndGame(won, text);
    return 0;
}

int Win(lua_State* state) { return EndGame(state, true); }
int Lose(lua_State* state) { return EndGame(state, false); }

int Dissolve(lua_State* state)
{
    if (Family* family = FamilyAt(state, 1))
        family->Dissolve();
    return 0;
}

template <void (*Change)(int, int)>
int AllianceChange(lua_State* state)
{
    Family* a = FamilyAt(state, 1);
    // The second family is looked up only if the first was found, so a valid b also proves that a
    // may be used. The change itself is given the two indexes, not the families.
    Family* b = a != nullptr ? FamilyAt(state, 2) : nullptr;
    if (b != nullptr)
        Change(a->mIndex, b->mIndex);
    return 0;
}

int SetAlliedBossScript(lua_State* state)
{
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    const char* name = ScriptApi::CheckString(state, 2, nullptr);
    // The script name is set on the present capo and not on the family, so a capo appointed later
    // does not get it from this call. Call setcapo first, then this.
    FamilySoldier* capo = AsFamilySoldier(family->GetCapo());
    if (capo == nullptr)
        return ScriptApi::Error(state, "No capo defined for family");
    capo->SetAlliedBossScript(name);
    return 0;
}

// ---------------------------------------------------------------------------
// The three orders: executed at once by a deterministic script, which runs
// on every machine; queued by a local one, so that they travel.

int SetAmmoPoolOrder(lua_State* state, bool queued)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Family* family = FamilyAt(state, 1);
    int pool = 0;
    if (family == nullptr || !PoolAt(state, 2, "Type mismatch. Parameter must be a number between 0-...", pool))
        return 0;
    // Both forms of the order go through the player's sender and not straight to the family. A
    // family without a player is therefore passed over without an error.
    if (Player* player = PlayerOf(*family))
    {
        if (queued)
            player->GetFamilySender().SendSetAmmoPool(pool);
        else
            player->GetFamilySender().ExecuteSetAmmoPool(pool);
    }
    return 0;
}

int SetContractOrder(lua_State* state, bool queued)
{
    if (!CheckRequiredParams(state, 3))
        return 0;
    Family* family = FamilyAt(state, 1);
    Character* character = family != nullptr ? CharacterAt(state, 2) : nullptr;
    if (character == nullptr)
        return 0;
    const int sum = TruncatedInt(NumberAt(state, 3, kNumberMismatch));
    // A script's contract calls no task force.
    if (Player* player = PlayerOf(*family))
    {
        // The target goes out as its id and not as a pointer, since an address means nothing on
        // another machine.
        if (queued)
            player->GetFamilySender().SendSetContract(character->GetID(), sum, kContractDelay, 0);
        else
            player->GetFamilySender().ExecuteSetContract(character->GetID(), sum, kContractDelay, 0);
    }
    return 0;
}

int SetAutoAttackOrder(lua_State* state, bool queued)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    const bool on = BooleanAt(state, 2, kBooleanMismatch);
    if (Player* player = PlayerOf(*family))
    {
        // The order carries a number, so the script's boolean becomes 1 or 0.
        if (queued)
            player->GetFamilySender().SendSetAutoAttack(on ? 1 : 0);
        else
            player->GetFamilySender().ExecuteSetAutoAttack(on ? 1 : 0);
    }
    return 0;
}

// These wrappers fix the queued flag, because a table row needs a function with only the
// lua_State* parameter. The same script name thus leads to Execute in the "family" library and to
// Send in "familycmd".
int ExecuteSetAmmoPool(lua_State* state) { return SetAmmoPoolOrder(state, false); }
int ExecuteSetContract(lua_State* state) { return SetContractOrder(state, false); }
int ExecuteSetAutoAttack(lua_State* state) { return SetAutoAttackOrder(state, false); }
int SendSetAmmoPool(lua_State* state) { return SetAmmoPoolOrder(state, true); }
int SendSetContract(lua_State* state) { return SetContractOrder(state, true); }
int SendSetAutoAttack(lua_State* state) { return SetAutoAttackOrder(state, true); }

// What both engines may ask of a family.
const ScriptFunctionEntry kQueryTable[] = {
    {"getfamilies", GetFamilies},
    {"getwantedlevel", FamilyNumber<WantedLevelOf>},
    {"getmoney", FamilyNumber<MoneyOf>},
    {"getliquor", FamilyNumber<LiquorOf>},
    {"getkillcount", FamilyNumber<KillsOf>},
    {"getbossmode", GetBossMode},
    {"getcurrentammopool", FamilyNumber<AmmoPoolOf>},
    {"getammopoolvalue", GetAmmoPoolValue},
    {"getcapo", GetCapo},
    {"getspouse", GetSpouse},
    {"getcaposottos", GetCapoSottos},
    {"getfavorprospect", GetFavorProspect},
    {"getcapochildren", GetCapoChildren},
    {"getsuperunits", GetSuperUnits},
    {"getsoldiers", GetSoldiers},
    {"getworkers", GetWorkers},
    {"getvisiblecharacters", GetVisibleCharacters},
    {"getownedbuildings", GetOwnedBuildings},
    {"getextortedbuildings", GetExtortedBuildings},
    {"getplayerinfo", GetPlayerInfo},
    {"isallied", IsAllied},
    {"getavailableresourcetypes", GetAvailableResourceTypes},
    {"getresourceamount", GetResourceAmount},
    {"canaddsuperunit", CanAddSuperUnit},
    {"getvehicles", GetVehicles},
    {nullptr, nullptr},
};

// What only the world's own engine may do: every machine runs it on the same step.
const ScriptFunctionEntry kChangeTable[] = {
    {"useresource", UseResource},
    {"addsoldier", AddSoldier},
    {"setcapo", SetCapo},
    {"setspouse", SetSpouse},
    {"setbossmode", SetBossMode},
    {"addmember", TakeMember<&Family::CanAddMember, &Family::AddMember>},
    {"addsuperunitmember", TakeMember<&Family::CanAddSuperUnit, &Family::AddSuperUnitMember>},
    {"removemember", RemoveMember},
    {"canaddmember", CanAddMember},
    {"setwantedlevel", SetWantedLevel},
    {"addmoney", AddMoney},
    {"usemoney", UseMoney},
    {"addliquor", AddLiquor},
    {"useliquor", UseLiquor},
    {"addammo", AddAmmo},
    {"useammo", UseAmmo},
    {"win", Win},
    {"lose", Lose},
    {"dissolve", Dissolve},
    {"makealliance", AllianceChange<Family::MakeAlliance>},
    {"breakalliance", AllianceChange<Family::BreakAlliance>},
    {"setalliedbossscript", SetAlliedBossScript},
    {"setammopool", ExecuteSetAmmoPool},
    {"setcontract", ExecuteSetContract},
    {"setautoattack", ExecuteSetAutoAttack},
    {nullptr, nullptr},
};

// The names repeat those in the change table, so a local script writes familycmd.setcontract where
// a deterministic one writes family.setcontract. The row of nulls must stay last in each table, as
// registration is given no length.
const ScriptFunctionEntry kCommandTable[] = {
    {"setammopool", SendSetAmmoPool},
    {"setcontract", SendSetContract},
    {"setautoattack", SendSetAutoAttack},
    {nullptr, nullptr},
};
} // namespace

void RegisterFamilyScriptLibrary(lua_State* state, bool deterministic)
{
    ScriptApi::RegisterLibrary(state, "family", kQueryTable);
    if (deterministic)
    {
        // Registered under the same name as the queries, so a deterministic script finds both in
        // one library. These functions change the world at once and must not reach a local engine:
        // a change made on one machine alone would leave its world different from the others.
        ScriptApi::RegisterLibrary(state, "family", kChangeTable);
        return;
    }
    // A local engine gets just the three queued orders besides the queries. A new change for local
    // scripts needs a sender call of its own before it can be added here.
    ScriptApi::RegisterLibrary(state, "familycmd", kCommandTable);
}
