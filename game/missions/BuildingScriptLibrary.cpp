/*
 * Gives scripts the "building" queries and the "buildingcmd" orders. Each script function reads
 * its arguments through the shared helpers and returns how many values it pushed, so 0 means the
 * script gets nothing back. The business queries go from the building argument to its business and
 * answer nothing, or raise an error, when there is none. Marker calls keep gBuildingMarkers in
 * step with the events they post. Orders either change the building at once or go through the
 * owning player's building sender, depending on the table registered for the engine.
 */
#include "game/missions/BuildingScriptLibrary.h"

#include <string>

#include "engine/core/ScriptApi.h"
#include "game/characters/Character.h"
#include "game/sim/BuildingMessageSender.h"
#include "game/core/Player.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/families/PoliceStationBusiness.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/missions/ScriptArguments.h"
#include "game/missions/ScriptIds.h"
#include "game/missions/MarkedBuilding.h"

using namespace ScriptArguments;

// AddBuildingMarker looks for the building id before it appends, so it adds at most one entry a
// building. The entry holds the family's index, not a pointer.
std::vector<std::pair<int, MarkedBuilding>> gBuildingMarkers;

// Posts no BUILDING_MARKER_REMOVED events, unlike RemoveBuildingMarker; only the list is emptied.
void ClearBuildingMarkers()
{
    // The world deleted the drawn markers with its visual dynamics.
    gBuildingMarkers.clear();
}

namespace
{
// These opcodes go unchanged to the building sender, for the immediate and the queued form alike.
const int kOrderLockDoor = 111;
const int kOrderEnableLiquor = 112;
const char* const kNumberMismatch = "Type mismatch. Parameter must be a number.";
const char* const kBooleanMismatch = "Type mismatch. Parameter must be a boolean.";
const char* const kFunctionMismatch = "Type mismatch. Parameter must be a function.";
const char* const kNoBusiness = "The specified building contains no business.";

// Scripts hold a number that carries the kind of thing together with its id, never a pointer.
uint32_t BuildingTag(int id)
{
    return MakeScriptId(SCRIPTID_BUILDING, static_cast<uint32_t>(id));
}

// Two numbers after the building, each checked as it comes.
bool PointAt(lua_State* state, int index, VX::Vec2f& point)
{
    for (int i = 0; i < 2; ++i)
    {
        if (!ScriptApi::IsNumber(state, index + i))
            ScriptApi::ArgError(state, index + i, kNumberMismatch);
    }
    point = VX::Vec2f(ScriptArguments::CoordinateAt(state, index), ScriptArguments::CoordinateAt(state, index + 1));
    // The result is true on every path: a wrong type is reported through ArgError, not by a false.
    return true;
}

bool BackAt(lua_State* state, int index)
{
    // Takes a real boolean only. A missing argument or a number is an argument error and is not
    // read by its truth value.
    if (!ScriptApi::IsBoolean(state, index))
        ScriptApi::ArgError(state, index, kBooleanMismatch);
    return ScriptApi::ToBoolean(state, index);
}

// The business of the building argument; null for none or no business.
Business* BusinessAt(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    return building != nullptr ? building->GetBusiness() : nullptr;
}

// Makes a script function out of a plain getter. The getter is a template argument because a table
// entry may take nothing but the lua_State. A building without a business returns no value, which
// a script can tell apart from a count of 0.
template <int (*Query)(const Business&)>
int BusinessNumber(lua_State* state)
{
    const Business* business = BusinessAt(state);
    return business != nullptr ? PushNumber(state, Query(*business)) : 0;
}

int WorkersOf(const Business& business) { return business.GetNumWorkers(); }
int WorkSpotsOf(const Business& business) { return business.GetNumWorkSpots(); }
int FortifySpotsOf(const Business& business) { return business.GetNumFortifySpots(); }
int FortifiedOf(const Business& business) { return business.GetNumFortified(); }
int RevenueOf(const Business& business) { return business.GetRevenue(); }

// ---------------------------------------------------------------------------
// Queries

int GetBuildings(lua_State* state)
{
    const int filter = FilterAt(state, 1, kFunctionMismatch);
    ListBuilder list(state, filter);
    // Works on a copy of the list, since the filter is a script function and may change gBuildings
    // while the loop runs. Null slots are skipped.
    const std::vector<Building*> buildings = gBuildings;
    for (const Building* building : buildings)
    {
        if (building != nullptr)
            list.Add(BuildingTag(building->GetId()));
    }
    return 1;
}

// No family means no return value, so a script sees nil for a building without an owner or
// extortioner.
int PushFamilyOf(lua_State* state, const Family* family)
{
    if (family == nullptr)
        return 0;
    PushFamilyID(state, family->mIndex);
    return 1;
}

int GetOwner(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    return building != nullptr ? PushFamilyOf(state, building->GetOwner()) : 0;
}

int GetExtortioner(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    return building != nullptr ? PushFamilyOf(state, building->GetExtortioner()) : 0;
}

int GetType(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    if (building == nullptr)
        return 0;
    ScriptApi::PushString(state, GetBuildingTypeName(building->GetBuildingType()));
    return 1;
}

int GetUiName(lua_State* state)
{
    const Business* business = BusinessAt(state);
    if (business == nullptr)
        return 0;
    // The name comes from the front's properties at level 0; the back's type plays no part.
    const BusinessLevelProperties* properties = BusinessProperties::Find(business->GetFrontType(), 0);
    if (properties == nullptr)
        return 0;
    ScriptApi::PushString(state, properties->mName.c_str());
    return 1;
}

int GetBusinessKind(lua_State* state)
{
    const Business* business = BusinessAt(state);
    if (business == nullptr)
        return 0;
    ScriptApi::PushString(state, GetBusinessKindName(business->GetBusinessKind()));
    return 1;
}

int GetSizes(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    if (building == nullptr)
        return 0;
    VX::Vec2i front;
    VX::Vec2i back;
    building->GetSizes(front, back);
    // Each size unit counts as 5 in script numbers: a front of 2 by 3 with a back 2 deep returns
    // 10, 15, 10. The back's own width is not returned.
    ScriptApi::PushNumber(state, front.x * 5.0);
    ScriptApi::PushNumber(state, front.y * 5.0);
    ScriptApi::PushNumber(state, back.y * 5.0);
    return 3;
}

int IsBuildingBack(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    // True while the back is still to be built; whether it stands already is IsBackBuilt's answer.
    return building != nullptr ? PushBoolean(state, building->IsBackConstructionPending()) : 0;
}

int IsBackBuilt(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    return building != nullptr ? PushBoolean(state, building->IsBackBuilt()) : 0;
}

int GetNumSkimmers(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    return building != nullptr ? PushNumber(state, building->GetNumSkimmers()) : 0;
}

int IsOutsideDoor(lua_State* state)
{
    if (!CheckRequiredParams(state, 3))
        return 0;
    Building* building = BuildingAt(state, 1);
    VX::Vec2f point;
    if (building == nullptr || !PointAt(state, 2, point))
        return 0;
    return PushBoolean(state, building->IsOutsideDoor(point));
}

int BuildingToWorld(lua_State* state)
{
    if (!CheckRequiredParams(state, 3))
        return 0;
    Building* building = BuildingAt(state, 1);
    VX::Vec2f point;
    if (building == nullptr || !PointAt(state, 2, point))
        return 0;
    // Takes a point in the building's own coordinates and returns world x and y as two separate
    // values. WorldToBuilding goes the other way.
    const VX::Vec2f world = building->LocalToWorld(point);
    ScriptApi::PushNumber(state, world.x);
    ScriptApi::PushNumber(state, world.y);
    return 2;
}

int WorldToBuilding(lua_State* state)
{
    if (!CheckRequiredParams(state, 3))
        return 0;
    Building* building = BuildingAt(state, 1);
    VX::Vec2f point;
    // The way into local coordinates also asks for a floor plan; a building without one returns
    // nothing.
    if (building == nullptr || !PointAt(state, 2, point) || building->GetFloorPlan() == nullptr)
        return 0;
    const VX::Vec2f local = building->WorldToLocal(point);
    ScriptApi::PushNumber(state, local.x);
    ScriptApi::PushNumber(state, local.y);
    return 2;
}

int GetBuildingLevel(lua_State* state)
{
    // A building has no level of its own.
    return BuildingAt(state, 1) != nullptr ? PushNumber(state, 0) : 0;
}

// Shared by the queries and by HireCop: null pushes nothing, so the script sees nil where nobody
// fills the post.
int PushCharacterOf(lua_State* state, const Character* character)
{
    if (character == nullptr)
        return 0;
    PushCharacterID(state, character->GetID());
    return 1;
}

int GetStoreManager(lua_State* state)
{
    Business* business = BusinessAt(state);
    return business != nullptr ? PushCharacterOf(state, business->GetStoreManager()) : 0;
}

int HasGoonArrived(lua_State* state)
{
    Business* business = BusinessAt(state);
    return business != nullptr ? PushBoolean(state, business->HasGoonArrived()) : 0;
}

int GetHoodlum(lua_State* state)
{
    Business* business = BusinessAt(state);
    return business != nullptr ? PushCharacterOf(state, business->GetHoodlum()) : 0;
}

int GetCharactersInside(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    if (building == nullptr)
        return 0;
    // The filter is checked before the tiles are walked, so a wrong argument is reported before
    // any work is done.
    const int filter = FilterAt(state, 2, kFunctionMismatch);
    // The ids first: a filter may change who stands where.
    std::vector<int> ids;
    VX::Vec2i footprint;
    building->GetFootprint(footprint);
    // Visits each tile of the footprint, 2 by 3 giving six, and turns its local position into a
    // world tile for the map lookup. Without a map the loop ends before its first pass and the
    // script gets an empty list.
    for (int y = 0; y < footprint.y && gMap != nullptr; ++y)
    {
        for (int x = 0; x < footprint.x; ++x)
        {
            VX::Vec2i tile;
            building->LocalTileToWorldTile(tile, VX::Vec2i(x, y));
            const MapElement* element = gMap->GetElementTilePos(tile);
            // A tile with no map element holds nobody and is passed over.
            if (element == nullptr)
                continue;
            for (const Character* character : element->mCharacters)
            {
                if (character != nullptr)
                    ids.push_back(character->GetID());
            }
        }
    }
    // Only now can script code run, through the filter. The ids are plain numbers, so characters
    // moving between tiles no longer disturb the walk.
    ListBuilder list(state, filter);
    for (int id : ids)
        list.Add(MakeScriptId(SCRIPTID_CHARACTER, static_cast<uint32_t>(id)));
    return 1;
}

int IsDoorClosed(lua_State* state)
{
    Business* business = BusinessAt(state);
    return business != nullptr ? PushBoolean(state, business->IsDoorClosed()) : 0;
}

int IsDoorDestroyed(lua_State* state)
{
    Business* business = BusinessAt(state);
    return business != nullptr ? PushBoolean(state, business->IsDoorDestroyed()) : 0;
}

int IsDoorOpen(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    Building* building = BuildingAt(state, 1);
    if (building == nullptr)
        return 0;
    // A missing business is an error here, while IsDoorClosed returns nothing for the same
    // building.
    if (building->GetBusiness() == nullptr)
        return ScriptApi::Error(state, "The specified building did not have a business.");
    // The plain opposite of IsDoorClosed; the destroyed state is not asked about separately.
    return PushBoolean(state, !building->GetBusiness()->IsDoorClosed());
}

int GetTableRecruits(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    Building* building = BuildingAt(state, 1);
    if (building == nullptr)
        return 0;
    // Read before the business is looked up, so a wrong type is reported even for a building
    // without a business.
    const bool back = BackAt(state, 2);
    if (building->GetBusiness() == nullptr)
        return 0;
    // This query takes no filter argument, so the builder gets 0 in its place.
    ListBuilder list(state, 0);
    for (int id : building->GetBusiness()->GetTableRecruits(back))
        list.Add(MakeScriptId(SCRIPTID_CHARACTER, static_cast<uint32_t>(id)));
    return 1;
}

// The business of a query that needs one, with the back flag read first.
Business* BusinessWithSide(lua_State* state, bool& back)
{
    Building* building = BuildingAt(state, 1);
    if (building == nullptr)
        return nullptr;
    back = BackAt(state, 2);
    // A missing business raises an error here, where GetTableRecruits returns nothing. For a
    // missing building the function has already left, with the caller's flag still untouched.
    if (building->GetBusiness() == nullptr)
        ScriptApi::Error(state, "%s", kNoBusiness);
    return building->GetBusiness();
}

int GetRecruitmentTypes(lua_State* state)
{
    bool back = false;
    Business* business = BusinessWithSide(state, back);
    if (business == nullptr)
        return 0;
    ScriptApi::NewTable(state);
    // The new table lies on top of the stack, so the count is its index: with two arguments it
    // sits at 3. The index is taken now because the names are pushed above the table later.
    const int table = ScriptApi::GetArgCount(state);
    const std::vector<RecruitEntry>* recruits =
        BusinessProperties::GetRecruitList(back ? business->GetBackType() : business->GetFrontType());
    // Keys count from 0, not from Lua's usual 1: three recruits land at 0, 1 and 2, and a script
    // walking them with ipairs would start at the second.
    int key = 0;
    // A type without a recruit list gives a null pointer; the loop is then skipped and the script
    // still gets a table.
    for (size_t i = 0; recruits != nullptr && i < recruits->size(); ++i)
    {
        const char* name = GetCharacterTypeName((*recruits)[i].mType);
        // A type without a name still fills its key, so later recruits keep their positions.
        ScriptApi::PushString(state, name != nullptr ? name : "");
        ScriptApi::SetIndex(state, table, key++);
    }
    return 1;
}

int GetCost(lua_State* state)
{
    bool back = false;
    Business* business = BusinessWithSide(state, back);
    if (business == nullptr)
        return 0;
    const BusinessLevelProperties* properties =
        BusinessProperties::Find(back ? business->GetBackType() : business->GetFrontType(), 0);
    // A type without properties costs 0. That is a real answer, unlike the empty return for a
    // missing building.
    return PushNumber(state, properties != nullptr ? properties->mCost : 0);
}

int CanBeOwned(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    Building* building = BuildingAt(state, 1);
    if (building == nullptr)
        return 0;
    // Without a business there is nothing to own.
    const Business* business = building->GetBusiness();
    // A valid building always gets a boolean: false without a business or when an NPC building,
    // true otherwise.
    return PushBoolean(state, business != nullptr && !business->IsNPCBuilding());
}

// The family and the building of a marker call, with their own messages.
int FamilyIndexOf(const Family* family)
{
    // Matches by address, so null or a pointer from outside gFamilies gives -1.
    for (int i = 0; i < Family::kNumFamilies; ++i)
        if (family == &gFamilies[i])
            return i;
    return -1;
}

bool MarkerArguments(lua_State* state, Family*& family, Building*& building)
{
    if (!CheckRequiredParams(state, 2))
        return false;
    // The building is the second argument but is checked first, so when both are wrong its message
    // comes before the family's.
    building = BuildingAt(state, 2);
    if (building == nullptr)
        ScriptApi::Error(state, "The specified building is not valid. (has this id been modified from Lua?)");
    family = FamilyAt(state, 1);
    if (family == nullptr)
        ScriptApi::Error(state, "The specified family is not valid. (has this id been modified from Lua?)");
    return true;
}

int AddBuildingMarker(lua_State* state)
{
    Family* family = nullptr;
    Building* building = nullptr;
    if (!MarkerArguments(state, family, building))
        return 0;
    // A repeat call keeps the first family. With building 7 marked for family 1, a call for family
    // 2 posts family 1 again and adds no entry.
    for (const std::pair<int, MarkedBuilding>& entry : gBuildingMarkers)
    {
        if (entry.first != building->GetId())
            continue;
        // One marker a building, whoever asks: a hidden one shows again.
        PostBuildingMark(StepEvent::BUILDING_MARKER_SHOWN, kScriptMarksOwner, entry.first, entry.second.mFamily);
        return 0;
    }
    MarkedBuilding mark;
    mark.mFamily = FamilyIndexOf(family);
    // The stored index is what RemoveBuildingMarker later compares, so the entry and the event
    // below must name the same family.
    gBuildingMarkers.emplace_back(building->GetId(), mark);
    PostBuildingMark(StepEvent::BUILDING_MARKER_SHOWN, kScriptMarksOwner, building->GetId(), mark.mFamily);
    return 0;
}

int RemoveBuildingMarker(lua_State* state)
{
    Family* family = nullptr;
    Building* building = nullptr;
    if (!MarkerArguments(state, family, building))
        return 0;
    // Building and family must both match. Asking to remove another family's mark changes nothing
    // and raises no error.
    for (auto entry = gBuildingMarkers.begin(); entry != gBuildingMarkers.end(); ++entry)
    {
        if (entry->first != building->GetId() || entry->second.mFamily != FamilyIndexOf(family))
            continue;
        // Posted before the erase, because the event takes its values from the entry. The erase
        // invalidates the iterator, so the function returns at once and does not go on with the
        // loop.
        PostBuildingMark(StepEvent::BUILDING_MARKER_REMOVED, kScriptMarksOwner, entry->first, entry->second.mFamily);
        gBuildingMarkers.erase(entry);
        return 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Orders (buildingcmd)

int SetLevel(lua_State* state)
{
    // The numbers are still checked and the building is still read, so a wrong call reports its
    // arguments although nothing is set.
    for (int index : {2, 3})
    {
        if (!ScriptApi::IsNumber(state, index))
            ScriptApi::ArgError(state, index, kNumberMismatch);
    }
    // A building has no level to set.
    BuildingAt(state, 1);
    return 0;
}

int StartExtortion(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    // The family is read only once the building is known. A null family therefore stands for
    // either failure, and past the next test both pointers are set.
    Family* family = building != nullptr ? FamilyAt(state, 2) : nullptr;
    if (family == nullptr)
        return 0;
    if (!ScriptApi::IsNumber(state, 3))
        return ScriptApi::ArgError(state, 3, kNumberMismatch);
    const double share = ScriptApi::ToNumber(state, 3);
    // Written as a negated range so that NaN, which fails every comparison, is refused as well. 0
    // and 100 are accepted; 100.5 is not.
    if (!(share >= 0.0 && share <= 100.0))
        return ScriptApi::ArgError(state, 3, kNumberMismatch);
    building->StartExtortion(family, static_cast<float>(share));
    return 0;
}

int StopExtortion(lua_State* state)
{
    if (Building* building = BuildingAt(state, 1))
        building->StopExtortion(true);
    return 0;
}

int BuildingBuy(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    Family* family = building != nullptr ? FamilyAt(state, 2) : nullptr;
    if (family == nullptr)
        return 0;
    // The old owner is cleared first, so SetOwner starts from an unowned building, even when the
    // buyer owned it already.
    if (building->GetOwner() != nullptr)
        building->ClearOwner(false);
    building->SetOwner(family);
    return 0;
}

int BuildingSell(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    if (building == nullptr)
        return 0;
    bool hoodlums = false;
    // The flag is optional and counts as false when left out.
    if (!ScriptApi::IsAbsent(state, 2))
    {
        if (!ScriptApi::IsBoolean(state, 2))
            return ScriptApi::ArgError(state, 2, kNumberMismatch);
        hoodlums = ScriptApi::ToBoolean(state, 2);
    }
    building->ClearOwner(hoodlums);
    return 0;
}

int HireCop(lua_State* state)
{
    Building* building = BuildingAt(state, 1);
    if (building == nullptr)
        return 0;
    bool fbi = false;
    if (!ScriptApi::IsAbsent(state, 2))
    {
        if (!ScriptApi::IsBoolean(state, 2))
            return ScriptApi::TypeError(state, 2, "boolean");
        fbi = ScriptApi::ToBoolean(state, 2);
    }
    // Looked up by building id; null means the building is no police station, which is an error
    // for the script.
    PoliceStationBusiness* station = PoliceStationBusiness::OfBuilding(building->GetId());
    if (station == nullptr)
        return ScriptApi::Error(state, "Type mismatch. Building must be a police station");
    // Returns the new officer's id, or nothing when HireOfficer gives back no character.
    return PushCharacterOf(state, station->HireOfficer(fbi ? FBIAGENT : STREETCOP));
}

// The owner's player record, whose sender gives the order in its name.
Player* OwnerPlayer(const Building& building)
{
    if (building.GetOwner() == nullptr || g_pWorld == nullptr)
        return nullptr;
    // Compares family indices and takes the first player that fits. An owner nobody plays gives
    // null, and BusinessOrder then drops the order without an error.
    for (Player* player : g_pWorld->GetPlayers())
    {
        if (player != nullptr && player->GetFamilyIndex() == building.GetOwner()->mIndex)
            return player;
    }
    return nullptr;
}

int BusinessOrder(lua_State* state, int opcode, bool queued)
{
    Building* building = BuildingAt(state, 1);
    Player* player = building != nullptr ? OwnerPlayer(*building) : nullptr;
    if (player == nullptr)
        return 0;
    // Send queues the order for the lockstep, Execute carries it out now. Picking Execute in a
    // local script would change this machine alone.
    if (queued)
        player->GetBuildingSender().SendOrder(building->GetId(), opcode);
    else
        player->GetBuildingSender().ExecuteOrder(building->GetId(), opcode);
    return 0;
}

// Each wrapper fixes an opcode and a way of delivery, since a table entry can pass nothing but the
// lua_State.
int ExecuteLockDoor(lua_State* state) { return BusinessOrder(state, kOrderLockDoor, false); }
int ExecuteEnableLiquor(lua_State* state) { return BusinessOrder(state, kOrderEnableLiquor, false); }
int SendLockDoor(lua_State* state) { return BusinessOrder(state, kOrderLockDoor, true); }
int SendEnableLiquor(lua_State* state) { return BusinessOrder(state, kOrderEnableLiquor, true); }

// Some names share a function: hasback runs IsBackBuilt, getbacklevel runs GetBuildingLevel and
// getbuildingtype runs GetType. A change to one of these functions reaches both names. The null
// pair marks the end and must stay last.
const ScriptFunctionEntry kBuildingTable[] = {
    {"getbuildings", GetBuildings},
    {"getowner", GetOwner},
    {"getextortioner", GetExtortioner},
    {"gettype", GetType},
    {"getuiname", GetUiName},
    {"getbusinesskind", GetBusinessKind},
    {"getsizes", GetSizes},
    {"isbuildingback", IsBuildingBack},
    {"isbackbuilt", IsBackBuilt},
    {"getnumskimmers", GetNumSkimmers},
    {"isoutsidedoor", IsOutsideDoor},
    {"buildingtoworld", BuildingToWorld},
    {"worldtobuilding", WorldToBuilding},
    {"hasback", IsBackBuilt},
    {"getbuildinglevel", GetBuildingLevel},
    {"getbacklevel", GetBuildingLevel},
    {"getnumcurrentworkers", BusinessNumber<WorkersOf>},
    {"getnumworkspots", BusinessNumber<WorkSpotsOf>},
    {"getnumfortifyspots", BusinessNumber<FortifySpotsOf>},
    {"getnumcurrentfortified", BusinessNumber<FortifiedOf>},
    {"getstoremanager", GetStoreManager},
    {"hasgoonarrived", HasGoonArrived},
    {"gethoodlum", GetHoodlum},
    {"getrevenue", BusinessNumber<RevenueOf>},
    {"getcharactersinside", GetCharactersInside},
    {"isdoorclosed", IsDoorClosed},
    {"isdoordestroyed", IsDoorDestroyed},
    {"gettablerecruits", GetTableRecruits},
    {"getrecruitmenttypes", GetRecruitmentTypes},
    {"getbuildingtype", GetType},
    {"getcost", GetCost},
    {"addbuildingmarker", AddBuildingMarker},
    {"removebuildingmarker", RemoveBuildingMarker},
    {"isdooropen", IsDoorOpen},
    {"canbeowned", CanBeOwned},
    {nullptr, nullptr},
};

// Nearly everything here changes the building directly, which keeps the machines alike only if
// each runs the same call in the same step.
const ScriptFunctionEntry kDeterministicCommands[] = {
    {"setlevel", SetLevel},
    {"startextortion", StartExtortion},
    {"stopextortion", StopExtortion},
    {"buildingbuy", BuildingBuy},
    {"buildingsell", BuildingSell},
    {"hirecop", HireCop},
    {"lockdoor", ExecuteLockDoor},
    {"enableliquor", ExecuteEnableLiquor},
    {nullptr, nullptr},
};

// Holds just the orders that can travel through a sender. Names such as buildingbuy are absent, so
// a local script cannot change a building on its own machine only.
const ScriptFunctionEntry kLocalCommands[] = {
    {"lockdoor", SendLockDoor},
    {"enableliquor", SendEnableLiquor},
    {nullptr, nullptr},
};
} // namespace

void RegisterBuildingScriptLibrary(lua_State* state, bool deterministic)
{
    ScriptApi::RegisterLibrary(state, "building", kBuildingTable);
    // Both tables go under one name, so a script writes lockdoor the same way in either engine.
    // The flag must fit the engine that owns this state.
    ScriptApi::RegisterLibrary(state, "buildingcmd", deterministic ? kDeterministicCommands : kLocalCommands);
}
