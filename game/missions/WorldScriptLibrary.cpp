/*
 * Bindings that let mission scripts act on the world, the hero's family and the campaign profile.
 * A binding checks its argument count, reads its arguments, then acts through globals such as
 * g_pWorld, gProfile and gServer, which may be null; the number it returns is the number of
 * results it left for the script. Arguments are mostly read before the world or profile is tested,
 * so a bad script is reported even where the call would have no effect. Calls that change campaign
 * progress first pass a shared check that this is a campaign game. Registration at the end hands
 * over the full table or an empty one.
 */
#include "game/missions/WorldScriptLibrary.h"

#include <string>
#include <vector>

#include "engine/core/ScriptApi.h"
#include "engine/core/System.h"
#include "engine/render/Vec2f.h"
#include "game/characters/Character.h"
#include "game/core/Profile.h"
#include "game/core/ResourceManager.h"
#include "game/core/GameStatistics.h"
#include "game/core/SinglePlayerProfile.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/core/session/Server.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/ScriptArguments.h"
#include "game/missions/ScriptIds.h"
#include "game/objects/AmmoCrate.h"
#include "game/missions/ScriptedItem.h"
#include "game/objects/Vehicle.h"
#include "game/units/ControllableUnits.h"

using namespace ScriptArguments;

namespace
{
const char* const kNumberMismatch = "Type mismatch. Parameter must be a number.";
const char* const kLevelMismatch = "Type mismatch. Parameter must be a number (level).";
const char* const kChallengeMismatch = "Type mismatch. Parameter must be a boolean (is_challenge).";
const char* const kPositionX = "Type mismatch. Parameter must be a number (pos_x)";
const char* const kPositionY = "Type mismatch. Parameter must be a number (pos_y)";
// Given as a crate's lifetime; AmmoCrate turns a negative lifetime into no expiry at all.
const int kNeverExpires = -1;
// First step of the search for the hero's experience. Halved in whole numbers it runs 1000, 500,
// 250, 125, 62, 31, 15, 7, 3, 1, and the search stops at 1, so its finest move is 3 points.
const int kHeroStep = 1000;
// Passes in a row that leave the count where it is before the hero's
// experience is taken to be beyond any count's reach.
const int kMaxUnchangedPasses = 64;

// The super units a game without a campaign offers.
const char* const kSkirmishSuperUnits[] = {"ASSASSIN",    "BOMBER",     "SNIPER",      "THIEF",
                                           "INFILTRATOR", "STOREMANAGER", "SUPERBOUNCER", "BODYGUARD",
                                           "BLACKWIDOW",  "BAZOOKAUNIT", "SUPERNINJA",  "BUSINESSMAN"};

// Only a missing argument takes the default. One that is present but of the wrong type still goes
// through BooleanAt and its message.
bool OptionalBooleanAt(lua_State* state, int index, const char* message, bool absent)
{
    return ScriptApi::IsAbsent(state, index) ? absent : BooleanAt(state, index, message);
}

// Returns the result count a binding must hand back: 1 with the ID pushed, or 0 for a null
// vehicle, which the script then sees as nil.
int PushVehicle(lua_State* state, const Vehicle* vehicle)
{
    if (vehicle == nullptr)
        return 0;
    PushVehicleID(state, vehicle->GetID());
    return 1;
}

// ---------------------------------------------------------------------------
// Characters, vehicles and pickups

int ActivateCharacter(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    const char* name = StringAt(state, 1, "Type mismatch. Parameter must be a string (charactertype).");
    const ECharacterType type = GetCharacterType(name);
    // GetCharacterType marks an unknown name with a negative value. Vehicle types mark it with
    // VEHICLE_TYPE_COUNT instead, so the two checks can't be swapped.
    if (type < 0)
        return ScriptApi::ArgError(state, 1, "Character type is invalid.");
    Building* building = nullptr;
    // The building may be left out, but one that is named must exist: a missing argument means no
    // building, a wrong ID is an error.
    if (!ScriptApi::IsAbsent(state, 2))
    {
        building = BuildingAt(state, 2);
        if (building == nullptr)
            return ScriptApi::ArgError(state, 2, "Building ID is invalid.");
    }
    // -1 stands for no second type. An argument that is absent or not a string leaves it so,
    // without an error, unlike the first type.
    ECharacterType second = static_cast<ECharacterType>(-1);
    if (!ScriptApi::IsAbsent(state, 3) && ScriptApi::IsString(state, 3))
        second = GetCharacterType(ScriptApi::ToString(state, 3, nullptr));
    const int number = ScriptApi::IsAbsent(state, 4) ? -1 : TruncatedInt(ScriptApi::ToNumber(state, 4));
    if (g_pWorld == nullptr)
        return 0;
    // The third argument is true exactly when no building was given, which is also when the
    // business is null. Keep the two in step.
    Character* character = g_pWorld->ActivateCharacter(type, building != nullptr ? building->GetBusiness() : nullptr,
                                                       building == nullptr, second, number);
    if (character == nullptr)
        return 0;
    PushCharacterID(state, character->GetID());
    return 1;
}

// Shared by both vehicle calls, so that they accept the same names and report an unknown one in
// the same words, against the argument index passed in.
EVehicleType VehicleTypeAt(lua_State* state, int index)
{
    const char* name = StringAt(state, index, "Type mismatch. Parameter must be a string (vehicletype).");
    const EVehicleType type = GetVehicleType(name);
    if (type == VEHICLE_TYPE_COUNT)
        ScriptApi::ArgError(state, index, "Vehicle type is invalid.");
    return type;
}

int ActivateVehicle(lua_State* state)
{
    if (!CheckRequiredParams(state, 4))
        return 0;
    const EVehicleType type = VehicleTypeAt(state, 1);
    const double orientation = NumberAt(state, 2, "Type mismatch. Parameter must be a number (orientation)");
    // NaN fails both comparisons.
    if (!(orientation >= -kFarthestCoordinate && orientation <= kFarthestCoordinate))
        return ScriptApi::ArgError(state, 2, "Number out of range. An orientation lies within 1e6.");
    const float x = CoordinateNumberAt(state, 3, kPositionX);
    const float y = CoordinateNumberAt(state, 4, kPositionY);
    // The family is optional and is read before the world is tested, so a wrong family argument is
    // reported before a vehicle comes into being.
    Family* family = ScriptApi::IsAbsent(state, 5) ? nullptr : FamilyAt(state, 5);
    if (g_pWorld == nullptr)
        return 0;
    Vehicle* vehicle = g_pWorld->ActivateVehicle(type, static_cast<float>(orientation),
                                                 VX::Vec2f(x, y));
    // The family can only be set once the vehicle exists. Without one the vehicle keeps whatever
    // family the world gave it.
    if (vehicle != nullptr && family != nullptr)
        vehicle->SetFamily(family);
    return PushVehicle(state, vehicle);
}

// The variant without an orientation: it picks the overload of World::ActivateVehicle that takes
// the position and a flag, where the flag is true unless the script passes its own.
int ActivateVehicleSimple(lua_State* state)
{
    if (!CheckRequiredParams(state, 3))
        return 0;
    const EVehicleType type = VehicleTypeAt(state, 1);
    const float x = CoordinateNumberAt(state, 2, kPositionX);
    const float y = CoordinateNumberAt(state, 3, kPositionY);
    Family* family = ScriptApi::IsAbsent(state, 4) ? nullptr : FamilyAt(state, 4);
    const bool flag = OptionalBooleanAt(state, 5, "Type mismatch. Parameter must be a boolean.", true);
    Vehicle* vehicle = g_pWorld != nullptr
                           ? g_pWorld->ActivateVehicle(type, VX::Vec2f(x, y), flag)
                           : nullptr;
    // A missing world and a refusal by the world both end here and give the same console line. The
    // script gets no result in either case.
    if (vehicle == nullptr)
    {
        VX::System::CPrint("g_pWorld->ActivateVehicle() returned NULL! VehicleType: '%s' (%.4f, %.4f)",
                           GetVehicleTypeName(type), x, y);
        return 0;
    }
    if (family != nullptr)
        vehicle->SetFamily(family);
    return PushVehicle(state, vehicle);
}

int SpawnAmmoPack(lua_State* state)
{
    if (!CheckRequiredParams(state, 7))
        return 0;
    // Only the eighth number may be left out. Its slot in values then stays 0, so a call with
    // seven numbers makes a crate without poison.
    const int given = ScriptApi::IsAbsent(state, 8) ? 7 : 8;
    double values[8] = {};
    // The first two numbers are the position and go through the coordinate check; the rest are
    // amounts. Script argument 3 lands in values[2], the bullets, and argument 8 in values[7], the
    // poison.
    for (int index = 1; index <= given; ++index)
        values[index - 1] = index <= 2 ? CoordinateNumberAt(state, index, kNumberMismatch)
                                       : NumberAt(state, index, kNumberMismatch);
    // Tested before the crate is allocated, since without a world there is nothing to hand it to.
    if (g_pWorld == nullptr)
        return 0;
    // A scripted crate lies until it is taken.
    AmmoCrate* crate =
        new AmmoCrate(VX::Vec2f(static_cast<float>(values[0]), static_cast<float>(values[1])), kNeverExpires);
    g_pWorld->AddItem(crate);
    // The constructor starts all six amounts at 0, so the crate is empty until this call. The
    // order must match the pool order that SetContents expects.
    crate->SetContents(TruncatedInt(values[2]), TruncatedInt(values[3]), TruncatedInt(values[4]), TruncatedInt(values[5]),
                       TruncatedInt(values[6]), TruncatedInt(values[7]));
    return 0;
}

int SpawnMagicPack(lua_State* state)
{
    if (!CheckRequiredParams(state, 5))
        return 0;
    const float x = CoordinateNumberAt(state, 1, kPositionX);
    const float y = CoordinateNumberAt(state, 2, kPositionY);
    const char* model = StringAt(state, 3, "Type mismatch. Parameter must be a string (renderobject filename)");
    const char* script = StringAt(state, 4, "Type mismatch. Parameter must be a string (scriptname)");
    const char* parameters = StringAt(state, 5, "Type mismatch. Parameter must be a string (script parameters)");
    // As with the ammo pack, the world is tested before the allocation; the new item goes straight
    // to the world and no pointer to it is kept here.
    if (g_pWorld == nullptr)
        return 0;
    g_pWorld->AddItem(
        new ScriptedItem(VX::Vec2f(x, y), model, script, parameters));
    return 0;
}

// ---------------------------------------------------------------------------
// Winning checks, names and the hero

template <void (World::*Set)(bool)>
int WinLoseCheck(lua_State* state)
{
    // The setter is a template argument, so each instantiation is a plain function that fits the
    // script table, and one body serves both winning checks.
    if (!CheckRequiredParams(state, 1))
        return 0;
    const bool check = BooleanAt(state, 1, "Type mismatch. Parameter must be a boolean");
    if (g_pWorld != nullptr)
        (g_pWorld->*Set)(check);
    return 0;
}

int GetResourceUnitDescription(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    const char* name = StringAt(state, 1, "Type mismatch. Parameter must be a string (unittype).");
    // Goes from the script's name to a resource type and from there to the unit's name. A null
    // name becomes an empty string, so the script gets a string back and can join it to text
    // without testing for nil.
    const char* unit = GetResourceUnitName(GetResourceType(name));
    ScriptApi::PushString(state, unit != nullptr ? unit : "");
    return 1;
}

// The vehicle of the checked id argument; nothing for "none".
Vehicle* VehicleAt(lua_State* state, int index)
{
    // An ID of -1 cut down to the payload bits equals the mask itself. It is turned back into -1
    // here so that CheckValidVehicle sees the usual value for no vehicle.
    int id = GetVehicleID(state, index);
    if (static_cast<uint32_t>(id) == kScriptIdPayloadMask)
        id = -1;
    if (!CheckValidVehicle(state, id))
        return nullptr;
    // Searches the list by ID, skipping null slots. An ID that passed the check but belongs to no
    // vehicle in the list falls through to the error below.
    for (Vehicle* vehicle : gVehicles)
    {
        if (vehicle != nullptr && vehicle->GetID() == id)
            return vehicle;
    }
    ScriptApi::Error(state, "Error: The specified vehicle was invallid.");
    return nullptr;
}

int GetVehicleTypeOf(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    const Vehicle* vehicle = VehicleAt(state, 1);
    // VehicleAt has dealt with the error by now; returning 0 leaves the script without a value.
    if (vehicle == nullptr)
        return 0;
    const char* name = GetVehicleTypeName(vehicle->GetType());
    ScriptApi::PushString(state, name != nullptr ? name : "");
    return 1;
}

int DeactivateVehicle(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    VehicleAt(state, 1);
    return 0;
}

// Moves the capo's experience until he leads the wanted number of units: a
// step of 1000 added below the count and taken away above it, halved each
// time the count changes. A pass that moves nothing (the capo at his cap),
// or a long run of passes that leave the count where it is (a count no
// experience gives), ends the search where it stands.
void SetHeroControllableUnits(Character& capo, int target)
{
    // Say the capo leads 3 units and 5 are wanted. Adding 1000 lifts him to 6: the count changed,
    // so the step drops to 500, and as 6 is above 5 the next pass takes 500 away. If that gives 5,
    // the search is done. How much experience a unit costs need not be known here.
    int step = kHeroStep;
    // A capo who already leads the wanted number keeps his experience untouched.
    if (GetMaxControllableUnits(capo) == target)
        return;
    int unchanged = 0;
    // The loop is bound to end: a pass that changes the count halves the step, which can happen
    // nine times at most, and passes that do not change it are limited by kMaxUnchangedPasses.
    while (step > 1)
    {
        const int count = GetMaxControllableUnits(capo);
        // Kept from before the move, so that the end of the pass can tell whether the experience
        // moved at all.
        const float xp = capo.GetCombatXP();
        int before = count;
        if (before < target)
            capo.AddCombatXP(static_cast<float>(step));
        else if (static_cast<float>(step) <= capo.GetCombatXP())
            capo.AddCombatXP(static_cast<float>(-step));
        else
            before = -1;
        // The count is asked for again after the move, since it follows from the experience.
        // Comparing it with the old one shows whether the step crossed a threshold.
        const int after = GetMaxControllableUnits(capo);
        if (after != before)
            step >>= 1;
        if (after == target)
            return;
        // Counts passes in a row without effect; one change of the count sets it back to 0, so a
        // slow climb over several thresholds is not cut short.
        unchanged = after == count ? unchanged + 1 : 0;
        if ((after == count && capo.GetCombatXP() == xp) || unchanged >= kMaxUnchangedPasses)
        {
            VX::System::CPrint("world.setherocontrollableunits(): %d controllable units are out of reach; the capo "
                               "stays at %d.",
                               target, after);
            return;
        }
    }
}

int SetHeroControllableUnitsCall(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Family* family = FamilyAt(state, 1);
    if (family == nullptr)
        return 0;
    // Boss modes 0 and 1 are the ones accepted as player controlled; with another mode the call
    // raises an error and the capo is left alone.
    if (family->GetBossMode() != 0 && family->GetBossMode() != 1)
        return ScriptApi::ArgError(state, 1, "Error: The specified family is not fully player controlled!");
    const double count = NumberAt(state, 2, "Type mismatch. Parameter must be a number (unitcount).");
    Character* capo = family->GetCapo();
    if (capo == nullptr)
        return ScriptApi::ArgError(state, 1, "Error: The specified family has no valid capo!");
    // The target is a whole number of at least 2. A script that asks for 0 or 1 starts a search
    // for 2.
    const int target = TruncatedInt(count) < 2 ? 2 : TruncatedInt(count);
    SetHeroControllableUnits(*capo, target);
    return 0;
}

// ---------------------------------------------------------------------------
// The campaign

// Whether the front end started this game as a single-player campaign: the
// campaign screen hosts its level for this machine alone, marked single
// player; a skirmish and a network game are not, and a client has no host.
bool IsSinglePlayerCampaignGame()
{
    return gServer != nullptr && gServer->IsSinglePlayerGame();
}

// Raises outside a campaign, before any other check; null without a profile.
SinglePlayerProfile* CampaignProfile(lua_State* state)
{
    // Callers run this before they count their arguments, so a call made in a skirmish is told
    // about the wrong kind of game and not about its parameters.
    if (!IsSinglePlayerCampaignGame())
        ScriptApi::Error(state, "Error: There is more than one human opponent. Are you sure you're calling this "
                                "binding from the right place?");
    // A campaign without a loaded profile is no error: callers get null and must test it before
    // use.
    return gProfile != nullptr ? gProfile->GetSinglePlayerProfile() : nullptr;
}

int AddUnlockedSuperUnit(lua_State* state)
{
    SinglePlayerProfile* profile = CampaignProfile(state);
    if (!CheckRequiredParams(state, 2))
        return 0;
    const int level = TruncatedInt(NumberAt(state, 1, kLevelMismatch));
    const char* name = StringAt(state, 2, "Type mismatch. Parameter must be a string (unlocked character type).");
    const ECharacterType type = GetCharacterType(name);
    // Raised through Error and not ArgError, so that the message can quote the name the script
    // gave.
    if (type < 0)
        return ScriptApi::Error(state, "Syntax error. The specified type '%s' is not valid.", name);
    // The arguments were checked either way; without a profile the unlock is simply dropped.
    if (profile != nullptr)
        profile->AddUnlockedSuperUnit(level, type);
    return 0;
}

int GetUnlockedSuperUnits(lua_State* state)
{
    // Unlike the other campaign calls this one may be used in any game. It does not raise outside
    // a campaign but answers with the fixed skirmish list.
    if (IsSinglePlayerCampaignGame())
    {
        SinglePlayerProfile* profile = gProfile != nullptr ? gProfile->GetSinglePlayerProfile() : nullptr;
        // No profile gives the script nil, while a profile with nothing unlocked gives a table
        // whose n is 0.
        if (profile == nullptr)
            return 0;
        const std::vector<ECharacterType> types = profile->GetUnlockedSuperUnits();
        ScriptApi::NewTable(state);
        // Right after NewTable the table lies on top of the stack, so the stack count is its
        // index. That index stays good while names are pushed above it, even if the script passed
        // stray arguments: with two of them the table is at 3.
        const int table = ScriptApi::GetArgCount(state);
        int key = 1;
        for (ECharacterType type : types)
        {
            const char* name = GetCharacterTypeName(type);
            ScriptApi::PushString(state, name != nullptr ? name : "");
            ScriptApi::SetIndex(state, table, key++);
        }
        // Keys start at 1 and key has moved one past the last entry, so key - 1 is the length.
        // Scripts read it from the field n.
        ScriptApi::PushNumber(state, key - 1);
        ScriptApi::SetField(state, table, "n");
        return 1;
    }
    ScriptApi::NewTable(state);
    const int table = ScriptApi::GetArgCount(state);
    int key = 1;
    for (const char* name : kSkirmishSuperUnits)
    {
        ScriptApi::PushString(state, name);
        ScriptApi::SetIndex(state, table, key++);
    }
    // The twelve skirmish names leave key at 13, so n is 12.
    ScriptApi::PushNumber(state, key - 1);
    ScriptApi::SetField(state, table, "n");
    return 1;
}

int UnlockLevel(lua_State* state)
{
    SinglePlayerProfile* profile = CampaignProfile(state);
    if (!CheckRequiredParams(state, 1))
        return 0;
    const int level = TruncatedInt(NumberAt(state, 1, kLevelMismatch));
    // Without a profile the level stays as it was and the script is not told.
    if (profile != nullptr)
        profile->UnlockLevel(level);
    return 0;
}

int IsLevelUnlocked(lua_State* state)
{
    SinglePlayerProfile* profile = CampaignProfile(state);
    if (!CheckRequiredParams(state, 1))
        return 0;
    const int level = TruncatedInt(NumberAt(state, 1, kLevelMismatch));
    // No value is pushed without a profile. The script reads nil, which counts as false in a
    // condition, so the level seems locked.
    if (profile == nullptr)
        return 0;
    ScriptApi::PushBoolean(state, profile->IsLevelUnlocked(level));
    return 1;
}

int FamilySetup(lua_State* state)
{
    SinglePlayerProfile* profile = CampaignProfile(state);
    if (!CheckRequiredParams(state, 3))
        return 0;
    const double x = NumberAt(state, 1, "Type mismatch. Parameter must be a number (x coordinate).");
    const double z = NumberAt(state, 2, "Type mismatch. Parameter must be a number (z coordinate).");
    const int level = TruncatedInt(NumberAt(state, 3, kLevelMismatch));
    // The last two arguments are optional: not a challenge, and a minimum of 0 controllable units.
    const bool challenge = OptionalBooleanAt(state, 4, kChallengeMismatch, false);
    int minimum = 0;
    if (!ScriptApi::IsAbsent(state, 5))
        minimum = TruncatedInt(NumberAt(state, 5, "Type mismatch. Parameter must be a number (minimum controllable units)."));
    // With no profile the script gets nil, which its test for a failed set-up treats like false.
    if (profile == nullptr)
        return 0;
    // A level script can tell a family that could not be built (no world, no
    // hero) from one that was, and not play on with no one to lead it.
    ScriptApi::PushBoolean(state, profile->FamilySetup(static_cast<float>(x), static_cast<float>(z), level, challenge, minimum));
    return 1;
}

int EndOfLevel(lua_State* state)
{
    SinglePlayerProfile* profile = CampaignProfile(state);
    if (!CheckRequiredParams(state, 1))
        return 0;
    const int level = TruncatedInt(NumberAt(state, 1, kLevelMismatch));
    const bool challenge = OptionalBooleanAt(state, 2, kChallengeMismatch, false);
    // Leaves before the results are gathered, as the profile is their only receiver.
    if (profile == nullptr)
        return 0;
    // Family 0 is the campaign's hero family.
    SinglePlayerProfile::LevelResults results;
    const Family& hero = gFamilies[0];
    // The results are a snapshot by value taken at the moment of the call. A hero family without a
    // capo is legal here: mHasCapo is false and the experience is 0.
    results.mHasCapo = hero.GetCapo() != nullptr;
    results.mCapoExperience = hero.GetCapo() != nullptr ? hero.GetCapo()->GetCombatXP() : 0.0f;
    results.mBossMode = hero.GetBossMode();
    // The men the hero's family lost on the level, for the campaign screen's
    // deaths and the slots they block.
    const int lost = gGameStatistics.GetStat(0, GameStatistics::CAT_MAFIOSI_LOST);
    // A negative count is raised to 0, so the profile is handed no negative number of dead.
    results.mDeadUnits = lost > 0 ? lost : 0;
    profile->EndOfLevel(level, challenge, results);
    return 0;
}

// The names scripts call, each with its function. No length goes along at registration, so the
// pair of nulls marks the end and must stay last.
const ScriptFunctionEntry kWorldTable[] = {
    {"activatecharacter", ActivateCharacter},
    {"activatevehicle", ActivateVehicle},
    {"activatevehiclesimple", ActivateVehicleSimple},
    {"spawnammopack", SpawnAmmoPack},
    {"spawnmagicpack", SpawnMagicPack},
    {"winlose_checkotherfamilies", WinLoseCheck<&World::SetCheckOtherFamilies>},
    {"winlose_checksafehouselost", WinLoseCheck<&World::SetCheckSafeHouseLost>},
    {"getresourceunitdescription", GetResourceUnitDescription},
    {"getvehicletype", GetVehicleTypeOf},
    {"setherocontrollableunits", SetHeroControllableUnitsCall},
    {"deactivatevehicle", DeactivateVehicle},
    {"addunlockedsuperunit", AddUnlockedSuperUnit},
    {"getunlockedsuperunits", GetUnlockedSuperUnits},
    {"unlocklevel", UnlockLevel},
    {"islevelunlocked", IsLevelUnlocked},
    {"familysetup", FamilySetup},
    {"endoflevel", EndOfLevel},
    {nullptr, nullptr},
};

// Just the end mark, so that the library can be registered under its name without any functions.
const ScriptFunctionEntry kEmptyTable[] = {
    {nullptr, nullptr},
};
} // namespace

// The same name is registered in both engines, and the flag alone decides what is in it. These
// calls change the simulation, so they belong in the deterministic engine only.
void RegisterWorldScriptLibrary(lua_State* state, bool deterministic)
{
    ScriptApi::RegisterLibrary(state, "world", deterministic ? kWorldTable : kEmptyTable);
}
