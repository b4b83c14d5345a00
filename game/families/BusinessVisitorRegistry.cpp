/*
 * Keeps, for each registered building id, one list of character ids for the front and one for the
 * back. Register makes the entry the other calls depend on: without it AddVisitor and
 * RemoveVisitor do nothing, HasRoom says no and GetVisitors gives null. AddVisitor checks neither
 * room nor repeats, so the limit holds only if HasRoom is asked first.
 */
#include "game/families/BusinessVisitorRegistry.h"

#include "game/characters/Character.h"
#include "game/map/EditorView.h"
#include "game/units/civilians/Civilian.h"

bool BusinessVisitorRegistry::IsActive()
{
    return !gEditorView.IsEditorRunning();
}

BusinessVisitorRegistry::BusinessVisitorRegistry() : mEntries(100) {}

void BusinessVisitorRegistry::Register(int buildingId)
{
    if (mEntries.count(buildingId) != 0)
        return;
    Entry& entry = mEntries[buildingId];
    entry.mBuildingId = buildingId;
}

void BusinessVisitorRegistry::Unregister(int buildingId)
{
    auto found = mEntries.find(buildingId);
    if (found == mEntries.end())
        return;
    // The lists leave the map first: a visitor walking out may come back here.
    Entry entry = std::move(found->second);
    mEntries.erase(found);
    for (const std::list<int>* side : {&entry.mFront, &entry.mBack})
    {
        for (int id : *side)
        {
            // An id that finds no character, or one that is no Civilian, is skipped.
            if (Civilian* visitor = dynamic_cast<Civilian*>(Character::FromID(id)))
                visitor->WalkToBusinessDoor();
        }
    }
}

bool BusinessVisitorRegistry::HasRoom(int buildingId, bool back) const
{
    auto found = mEntries.find(buildingId);
    if (found == mEntries.end())
        return false;
    const std::list<int>& side = back ? found->second.mBack : found->second.mFront;
    // With the limit at 7, a side holding 7 still admits one more and is full at 8.
    return static_cast<int>(side.size()) <= kMaxBeforeFull;
}

void BusinessVisitorRegistry::AddVisitor(int buildingId, bool back, int characterId)
{
    auto found = mEntries.find(buildingId);
    if (found == mEntries.end())
        return;
    (back ? found->second.mBack : found->second.mFront).push_back(characterId);
}

void BusinessVisitorRegistry::RemoveVisitor(int buildingId, int characterId)
{
    auto found = mEntries.find(buildingId);
    if (found == mEntries.end())
        return;
    found->second.mFront.remove(characterId);
    found->second.mBack.remove(characterId);
}

void BusinessVisitorRegistry::Clear()
{
    mEntries.clear();
}

const std::list<int>* BusinessVisitorRegistry::GetVisitors(int buildingId, bool back) const
{
    auto found = mEntries.find(buildingId);
    if (found == mEntries.end())
        return nullptr;
    // The pointer leads into the map's own entry, so it is dead after Unregister or Clear.
    return back ? &found->second.mBack : &found->second.mFront;
}
