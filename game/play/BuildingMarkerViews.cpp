/*
 * Keeps a map from world, mark owner and building id to the marker drawn for that mark. Shown,
 * hidden and removed events all pass through one function that edits the map and the marker
 * together, while three hooks let other code look up, register or drop a marker without calling
 * these functions by name. The world owns the marker objects; the map merely points at them, so
 * entries must go when the world deletes its visuals.
 */
#include "game/play/BuildingMarkerViews.h"

#include <map>
#include <tuple>

#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/BuildingMarker.h"
#include "game/missions/MarkedBuilding.h"
#include "game/sim/World.h"

namespace
{
using MarkKey = std::tuple<const World*, int, int>;
std::map<MarkKey, BuildingMarker*> sMarkers;

// Gives -1 both without a world and for a mark that has no marker.
int SlotOf(int owner, int buildingId)
{
    if (g_pWorld == nullptr)
        return -1;
    BuildingMarker* marker = BuildingMarkerViewOf(*g_pWorld, owner, buildingId);
    return marker != nullptr ? marker->mIndex : -1;
}

void Adopt(int owner, int buildingId, BuildingMarker* marker)
{
    if (g_pWorld != nullptr)
        sMarkers[MarkKey(g_pWorld, owner, buildingId)] = marker;
}

// Builds a removal event by hand so that a direct drop takes the same path as a posted one.
void Drop(int owner, int buildingId)
{
    if (g_pWorld == nullptr)
        return;
    StepEvent removal;
    removal.mKind = StepEvent::BUILDING_MARKER_REMOVED;
    removal.mMarkerOwner = owner;
    removal.mEffectObjectId = buildingId;
    ShowBuildingMarkerView(removal);
}

// The initializer is run for its side effect: it fills the hooks during static initialization.
const bool sLinked = [] {
    gBuildingMarkViews.mSlotOf = SlotOf;
    gBuildingMarkViews.mAdopt = Adopt;
    gBuildingMarkViews.mDrop = Drop;
    return true;
}();
} // namespace

bool IsBuildingMarkerView(const StepEvent& event)
{
    return event.mKind == StepEvent::BUILDING_MARKER_SHOWN || event.mKind == StepEvent::BUILDING_MARKER_HIDDEN ||
           event.mKind == StepEvent::BUILDING_MARKER_REMOVED;
}

void ShowBuildingMarkerView(const StepEvent& event)
{
    if (g_pWorld == nullptr)
        return;
    const MarkKey key(g_pWorld, event.mMarkerOwner, event.mEffectObjectId);
    auto found = sMarkers.find(key);
    if (event.mKind == StepEvent::BUILDING_MARKER_SHOWN)
    {
        // Ids and indices outside their tables name nothing.
        const int id = event.mEffectObjectId;
        if (id < 0 || static_cast<size_t>(id) >= gBuildings.size())
            return;
        Building* building = gBuildings[static_cast<size_t>(id)];
        // A hidden marker keeps its entry, so showing it again just restores the building; the
        // event's family value is not read here.
        if (found != sMarkers.end())
        {
            found->second->mBuilding = building;
            return;
        }
        // A value outside the family table, such as -1, makes a marker with a null family.
        Family* family = event.mValue >= 0 && event.mValue < Family::kNumFamilies ? &gFamilies[event.mValue] : nullptr;
        BuildingMarker* marker = new BuildingMarker(building, family);
        sMarkers[key] = marker;
        g_pWorld->AddVisualDynamic(marker);
        return;
    }
    if (found == sMarkers.end())
        return;
    found->second->mBuilding = nullptr;
    if (event.mKind == StepEvent::BUILDING_MARKER_REMOVED)
    {
        // The world deletes it at its next update.
        found->second->mRemoved = true;
        sMarkers.erase(found);
    }
}

BuildingMarker* BuildingMarkerViewOf(const World& world, int owner, int buildingId)
{
    auto found = sMarkers.find(MarkKey(&world, owner, buildingId));
    return found != sMarkers.end() ? found->second : nullptr;
}

void ForgetBuildingMarkerViews(const World& world)
{
    (void)sLinked;
    // Compares addresses without touching the markers, which may already be deleted. Entries left
    // behind would be found again by a world allocated at the same address.
    for (auto entry = sMarkers.begin(); entry != sMarkers.end();)
    {
        if (std::get<0>(entry->first) == &world)
            entry = sMarkers.erase(entry);
        else
            ++entry;
    }
}
