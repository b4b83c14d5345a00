#pragma once

#include <list>
#include <unordered_map>

// Which civilians visit which business, front and back. Only buildings whose
// business is open to visitors have an entry. Every operation looks its
// building up by id; nothing walks the map, so its order never matters.
class BusinessVisitorRegistry
{
public:
    // A side admits visitors while it holds this many or fewer.
    static const int kMaxBeforeFull = 7;

    BusinessVisitorRegistry();

    void Register(int buildingId);
    // Every Civilian-class visitor of both sides walks out of the building,
    // in list order; the entry goes.
    void Unregister(int buildingId);
    bool HasRoom(int buildingId, bool back) const;
    void AddVisitor(int buildingId, bool back, int characterId);
    void RemoveVisitor(int buildingId, int characterId);
    void Clear();
    // False in the map editor, where businesses do not register.
    static bool IsActive();
    bool IsRegistered(int buildingId) const { return mEntries.count(buildingId) != 0; }
    // The side's visitors; null without an entry.
    const std::list<int>* GetVisitors(int buildingId, bool back) const;

private:
    struct Entry
    {
        int mBuildingId = -1;
        std::list<int> mFront;
        std::list<int> mBack;
    };
    std::unordered_map<int, Entry> mEntries;
};

extern BusinessVisitorRegistry& gBusinessVisitors;
