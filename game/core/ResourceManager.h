#pragma once

#include <cstdint>
#include <string>
#include <vector>


class Archive;

// The goods a family's businesses produce and consume. Ids 0 and 2 exist in the
// counts but stand for no goods.
enum EResourceType : int
{
    FOOD = 1,
    LIQUOR = 3,
    JEWELLERY = 4,
    STOLEN_GOODS = 5,
    VEHICLE_PARTS = 6,
    ANTIQUES = 7,
    INFORMATION = 8,
    CLOTHING = 9,
};

// Resource names and units for data files, scripts and the resource bar.
// An unknown name gives LIQUOR (3); an id without a name gives "LIQUOR".
int GetResourceType(const std::string& name);
const char* GetResourceTypeName(int id);
// "PACKETS" for 1, "PIECES" for 4 to 9, "GALLONS" for every other id.
const char* GetResourceUnitName(int id);

// A family's stock of goods, and which goods any business of the current city
// produces at all (so that the resource bar and the scripts show only those).
// The counts run from 0 to 9; ids 0 and 2 name no goods but are counted, so
// that an order that costs "nothing" (id 0, amount 0) goes through. Ids
// outside 0 to 9 read as 0, are never in stock and cannot be added or taken,
// whatever a data file or a peer's order asks; only 1 to 9 can be available.
class ResourceManager
{

public:
    static const int kCountEntries = 10;

    ResourceManager();

    int Get(int id) const;
    bool Has(int id, int amount) const;
    // Takes the amount when at least that much is in stock; otherwise nothing changes.
    bool Take(int id, int amount);
    void Add(int id, int amount);

    // Clears the stock and the availability flags, then marks every id that one
    // of the city's businesses produces (the produced resource of each front and
    // back business; 0 and 10 mean "nothing").
    void Reset(const std::vector<int>& producedResources = std::vector<int>());
    bool IsResourceAvailable(int id) const;


private:
    static bool IsGoods(int id) { return id >= 1 && id < kCountEntries; }
    static bool IsCounted(int id) { return id >= 0 && id < kCountEntries; }

    std::vector<int32_t> mCounts;
    bool mAvailable[kCountEntries - 1];
};
