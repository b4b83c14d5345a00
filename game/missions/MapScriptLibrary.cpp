/*
 * Gives scripts the "map" library: questions about the cells of the map, sight, walkable ground
 * and helper points, and calls that change what a family watches or has explored. A function
 * checks its argument count, turns positions in world units into cells, asks the map, path grid,
 * visibility map or helper layers, and pushes its answer. Its return value is the number of
 * results pushed, so 0 leaves the script with no value, which differs from false. Bad arguments
 * raise a script error that names the argument.
 */
#include "game/missions/MapScriptLibrary.h"

#include <cstring>
#include <vector>

#include "engine/core/ScriptApi.h"
#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/StepEvents.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/missions/ScriptArguments.h"
#include "game/missions/ScriptIds.h"
#include "game/players/LocalPlayer.h"

using namespace ScriptArguments;

namespace
{
const char* const kNumberMismatch = "Type mismatch. Parameter must be a number.";
// One map cell is 5 world units wide: 12.4 x 0.2 = 2.48 lies in cell 2. GetSize uses the inverse,
// 5.0, so the two must change together.
const double kCellFactor = 0.2;
const float kSightHeight = 1.5f;
// Added to a character's visual range in IsVisible; it equals half a cell.
const float kSightMargin = 2.5f;

// Without a map both sizes are 0, so the bounds checks refuse any position before a cell is looked
// up.
int MapWidth() { return gMap != nullptr ? gMap->GetWidth() : 0; }
int MapHeight() { return gMap != nullptr ? gMap->GetHeight() : 0; }

// One coordinate's cell: floor(v x 0.2) in double precision, which must lie
// within the limit; compared before the conversion so that no value is too
// large for an int.
int CellCoordinate(lua_State* state, int index, double value, int limit, const char* message)
{
    // Floor, not a plain cast, keeps positions just outside the map out: -0.5 gives -0.1 and then
    // -1, where a cast would give cell 0. With a limit of 100, 499.9 gives cell 99 and 500 is
    // refused.
    const double cell = VX::Floor(value * kCellFactor);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The conversion below relies on ArgError not coming back.
    if (!(cell >= 0.0 && cell < static_cast<double>(limit)))
        ScriptApi::ArgError(state, index, message);
    return static_cast<int>(cell);
}

// The position's numbers at the index and the next one, and its map cell.
struct Place
{
    double x;
    double y;
    VX::Vec2i cell;
    VX::Vec2f Point() const { return VX::Vec2f(static_cast<float>(x), static_cast<float>(y)); }
};

// Takes two arguments, index and index + 1. The first is read and checked in full before the
// second, so an error names the first bad one.
Place PlaceAt(lua_State* state, int index)
{
    Place place;
    place.x = NumberAt(state, index, kNumberMismatch);
    place.cell.x =
        CellCoordinate(state, index, place.x, MapWidth(), "Index out of bounds. Specified width is invalid.");
    place.y = NumberAt(state, index + 1, kNumberMismatch);
    place.cell.y =
        CellCoordinate(state, index + 1, place.y, MapHeight(), "Index out of bounds. Specified height is invalid.");
    return place;
}

MapElement* ElementAt(const Place& place)
{
    return gMap != nullptr ? gMap->GetElementTilePos(place.cell) : nullptr;
}

// Leaves x below y on the stack, so a script receives them as x, y.
int PushPoint(lua_State* state, const VX::Vec2f& point)
{
    ScriptApi::PushNumber(state, point.x);
    ScriptApi::PushNumber(state, point.y);
    return 2;
}

// The family and the place of the sight functions.
bool FamilyPlace(lua_State* state, Family*& family, MapElement*& element)
{
    // The sight functions share this layout: the family first, then the position as two numbers.
    // False means there is nothing to ask, while a position off the map raises an error in PlaceAt
    // instead.
    if (!CheckRequiredParams(state, 3))
        return false;
    family = FamilyAt(state, 1);
    if (family == nullptr)
        return false;
    element = ElementAt(PlaceAt(state, 2));
    return element != nullptr;
}

// Asks a cell what it knows of one family: watched now, or explored once.
template <bool (MapElement::*Ask)(int) const>
int AskPlaceOfFamily(lua_State* state)
{
    Family* family = nullptr;
    MapElement* element = nullptr;
    // The question is a template argument, so each one becomes a plain function that fits the
    // tables below. It pushes nothing when the family or the cell is missing.
    return FamilyPlace(state, family, element) ? PushBoolean(state, (element->*Ask)(family->mIndex)) : 0;
}

// Makes the family a viewer of the cell without naming a character; RemoveFamilyWatch takes the
// viewer away again.
int AddFamilyWatch(lua_State* state)
{
    Family* family = nullptr;
    MapElement* element = nullptr;
    if (FamilyPlace(state, family, element))
        element->AddViewer(family->mIndex);
    return 0;
}

int RemoveFamilyWatch(lua_State* state)
{
    Family* family = nullptr;
    MapElement* element = nullptr;
    if (FamilyPlace(state, family, element))
        element->RemoveViewer(family->mIndex);
    return 0;
}

int SetExploredBy(lua_State* state)
{
    Family* family = nullptr;
    MapElement* element = nullptr;
    if (!FamilyPlace(state, family, element))
        return 0;
    // The cell changes on whichever machine runs the script; the local slot decides just about the
    // minimap event below.
    element->SetExplored(family->mIndex);
    // Only this machine's minimap shows what its own family explored.
    if (element->mBuilding != nullptr && family->mIndex == LocalPlayer::GetLocalSlot())
        PostStepEventOnce(StepEvent::MINIMAP_CHANGED);
    return 0;
}

int GetCharacters(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    const MapElement* element = ElementAt(PlaceAt(state, 1));
    std::vector<int> ids;
    if (element != nullptr)
    {
        for (const Character* character : element->mCharacters)
        {
            if (character != nullptr)
                ids.push_back(character->GetID());
        }
    }
    // The list is built even when the cell holds nobody, so a script gets an empty list to loop
    // over rather than no value.
    ListBuilder list(state, 0);
    for (int id : ids)
        list.Add(MakeScriptId(SCRIPTID_CHARACTER, static_cast<uint32_t>(id)));
    return 1;
}

int GetBuilding(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    const MapElement* element = ElementAt(PlaceAt(state, 1));
    // A place without a building yields no value, which a script reads as nil.
    if (element == nullptr || element->mBuilding == nullptr)
        return 0;
    PushBuildingID(state, element->mBuilding->GetId());
    return 1;
}

int IsAccessible(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    // PlaceAt serves here for its bounds check. The path grid has cells of its own, so the exact
    // point is converted again instead of using place.cell.
    const Place place = PlaceAt(state, 1);
    return PushBoolean(state, gPathGrid.IsCellWalkable(WorldToPathCell(place.Point())));
}

int GetSize(lua_State* state)
{
    // Cells back to world units: a map 40 cells wide reports 200. Without a map both numbers are
    // 0.
    ScriptApi::PushNumber(state, MapWidth() * 5.0);
    ScriptApi::PushNumber(state, MapHeight() * 5.0);
    return 2;
}

int HasLineOfSight(lua_State* state)
{
    if (!CheckRequiredParams(state, 4))
        return 0;
    const Place from = PlaceAt(state, 1);
    const Place to = PlaceAt(state, 3);
    if (gMap == nullptr)
        return 0;
    // The map's second coordinate goes into z, because y is the height in 3D; both ends sit at the
    // same height above zero.
    const VX::Vec3f a(static_cast<float>(from.x), kSightHeight, static_cast<float>(from.y));
    const VX::Vec3f b(static_cast<float>(to.x), kSightHeight, static_cast<float>(to.y));
    return PushBoolean(state, gMap->HasLineOfSight(a, b, nullptr));
}

// Tests run from cheap to costly: distance, then facing, then the visibility map. A character that
// does not exist is an error, but without a visibility map the answer is false.
int IsVisible(lua_State* state)
{
    if (!CheckRequiredParams(state, 3))
        return 0;
    const Character* character = Character::FromID(CharacterSlotAt(state, 1));
    if (character == nullptr)
        return ScriptApi::ArgError(state, 1, "Not a valid character");
    const Place place = PlaceAt(state, 2);
    const double dx = place.x - character->GetPosX();
    const double dy = place.y - character->GetPosY();
    // Squares are compared to avoid a root: a visual range of 20 gives a reach of 22.5, so a
    // squared distance above 506.25 is out of range. The distance is to the exact point, while the
    // later tests work on whole cells.
    const double reach = character->GetProperties()->mVisualRange + kSightMargin;
    if (dx * dx + dy * dy > reach * reach)
        return PushBoolean(state, false);
    if (gVisibilityMap == nullptr)
        return PushBoolean(state, false);
    const VX::Vec2i from(static_cast<int>(VX::Floor(character->GetPosX() * kCellFactor)),
                         static_cast<int>(VX::Floor(character->GetPosY() * kCellFactor)));
    // The offset runs from the character's cell to the target's, to be judged against the
    // direction the character faces.
    const bool behind =
        VisibilityMap::IsBehind(character->GetDirectionIndex(), place.cell.x - from.x, place.cell.y - from.y);
    return PushBoolean(state, !behind && gVisibilityMap->IsVisible(from, place.cell));
}

// The search modes of the access words; any other word is no mode.
int AccessBits(lua_State* state, int index)
{
    // Each word but "all" has a bit of its own, so several can be joined with OR; "all" is their
    // sum, 127. Words must match exactly, including case.
    static const struct
    {
        const char* word;
        int bits;
    } kWords[] = {
        {"pavement", 1},       {"road", 2},           {"building", 4},         {"barricade", 8},
        {"allmovable", 16},    {"civilian_walk", 32}, {"gangster_walk", 64},   {"all", 127},
    };
    const char* text = ScriptApi::IsString(state, index) ? ScriptApi::ToString(state, index, nullptr) : nullptr;
    for (const auto& word : kWords)
    {
        if (text != nullptr && std::strcmp(text, word.word) == 0)
            return word.bits;
    }
    // An unknown word, or an argument that is no string, is printed and adds no bit; the script
    // goes on with its other words.
    VX::System::CPrint("parseAccessMask(): Illegal access type.");
    return 0;
}

int GetNearestAccessible(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    const Place place = PlaceAt(state, 1);
    const int count = ScriptApi::GetArgCount(state);
    // Without access words the search uses 16, the bit of "allmovable". Once words are given the
    // mode starts from 0, so "pavement" and "road" give 1 | 2 = 3 and the default no longer
    // counts.
    int mode = 16;
    if (count >= 3)
    {
        mode = 0;
        for (int index = 3; index <= count; ++index)
            mode |= AccessBits(state, index);
    }
    if (gMap == nullptr)
        return 0;
    // The search answers with a map cell, which is turned back into world coordinates for the
    // script.
    return PushPoint(state, gMap->TilePos2DonCoords(gMap->GetNearestAccesible(place.cell, mode), false));
}

int GetNearestWalkable(lua_State* state)
{
    if (!CheckRequiredParams(state, 2))
        return 0;
    const double x = NumberAt(state, 1, kNumberMismatch);
    // Checks the bounds itself instead of calling PlaceAt, since it needs a path cell and not a
    // map cell. On a map 100 cells wide x must lie from 0 to below 500; NaN fails too.
    if (!(x >= 0.0 && x * kCellFactor < MapWidth()))
        return ScriptApi::ArgError(state, 1, "Index out of bounds. Specified x is invalid.");
    const double y = NumberAt(state, 2, kNumberMismatch);
    if (!(y >= 0.0 && y * kCellFactor < MapHeight()))
        return ScriptApi::ArgError(state, 2, "Index out of bounds. Specified y is invalid.");
    VX::Vec2i found;
    const VX::Vec2i cell = WorldToPathCell(VX::Vec2f(static_cast<float>(x), static_cast<float>(y)));
    // When the grid finds no walkable cell the script still receives two numbers, both 0.
    if (!gPathGrid.FindNearestWalkableCell(cell, found))
        return PushPoint(state, VX::Vec2f(0.0f, 0.0f));
    return PushPoint(state, PathCellToWorld(found, false));
}

int GetMapPoints(lua_State* state)
{
    if (!CheckRequiredParams(state, 1))
        return 0;
    if (!ScriptApi::IsString(state, 1))
        return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a string (layername).");
    // With no helper layers loaded the call gives no value; with layers present, an unknown name
    // is an error.
    if (gHelperManager == nullptr || gHelperManager->GetLayerCount() == 0)
        return 0;
    HelperLayer* layer = gHelperManager->FindLayer(ScriptApi::ToString(state, 1, nullptr));
    if (layer == nullptr)
        return ScriptApi::ArgError(state, 1, "Type mismatch. Layer name was invalid.");
    ScriptApi::NewTable(state);
    // The new table is on top of the stack, so the count is its index. It is kept because values
    // pushed later would move the top.
    const int table = ScriptApi::GetArgCount(state);
    // The list is flat and starts at key 0, with x, y, z and rotation for each helper: the second
    // helper's x is at key 4.
    int key = 0;
    for (const HelperObject* helper : layer->GetObjects())
    {
        // A skipped helper does not advance the key, so the list has no gaps.
        if (helper == nullptr)
            continue;
        const double values[4] = {helper->mPosition.x, helper->mPosition.y, helper->mPosition.z, helper->mRotation};
        for (double value : values)
        {
            ScriptApi::PushNumber(state, value);
            ScriptApi::SetIndex(state, table, key++);
        }
    }
    // "n" counts numbers, not helpers: two helpers fill keys 0 to 7 and give n = 8.
    ScriptApi::PushNumber(state, key);
    ScriptApi::SetField(state, table, "n");
    return 1;
}

// The empty last row ends the table. A query meant for both kinds of script needs a row here and
// in kLocalTable.
const ScriptFunctionEntry kDeterministicTable[] = {
    {"iswatchedby", AskPlaceOfFamily<&MapElement::IsVisibleTo>},
    {"isexploredby", AskPlaceOfFamily<&MapElement::IsExplored>},
    {"getcharacters", GetCharacters},
    {"getbuilding", GetBuilding},
    {"isaccessible", IsAccessible},
    {"getsize", GetSize},
    {"haslineofsight", HasLineOfSight},
    {"isvisible", IsVisible},
    {"getnearestaccessible", GetNearestAccessible},
    {"getmappoints", GetMapPoints},
    {"getnearestwalkable", GetNearestWalkable},
    {"addfamilywatch", AddFamilyWatch},
    {"removefamilywatch", RemoveFamilyWatch},
    {"setexploredby", SetExploredBy},
    {nullptr, nullptr},
};

// The queries alone: a local script cannot change what a family sees.
const ScriptFunctionEntry kLocalTable[] = {
    {"iswatchedby", AskPlaceOfFamily<&MapElement::IsVisibleTo>},
    {"isexploredby", AskPlaceOfFamily<&MapElement::IsExplored>},
    {"getcharacters", GetCharacters},
    {"getbuilding", GetBuilding},
    {"isaccessible", IsAccessible},
    {"getsize", GetSize},
    {"haslineofsight", HasLineOfSight},
    {"isvisible", IsVisible},
    {"getnearestaccessible", GetNearestAccessible},
    {"getmappoints", GetMapPoints},
    {"getnearestwalkable", GetNearestWalkable},
    {nullptr, nullptr},
};
} // namespace

// Both kinds of script see the library under the same name, "map"; a local one finds no entry for
// the three calls that change a cell.
void RegisterMapScriptLibrary(lua_State* state, bool deterministic)
{
    ScriptApi::RegisterLibrary(state, "map", deterministic ? kDeterministicTable : kLocalTable);
}
