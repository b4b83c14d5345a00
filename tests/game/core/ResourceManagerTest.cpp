/*
 * Checks the lookups between goods, names and units, and a stock that counts each good and marks
 * which ones are produced. Ids outside the goods get a fallback name and unit from the lookups,
 * but the stock refuses them. Reset both empties the stock and replaces the marks.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/sim/Archive.h"
#include "game/core/ResourceManager.h"

namespace
{

TEST(ResourceManagerTest, NamesAndUnits)
{
    EXPECT_EQ(FOOD, GetResourceType("food"));
    EXPECT_EQ(CLOTHING, GetResourceType("Clothing"));
    EXPECT_EQ(LIQUOR, GetResourceType("WATER"));
    EXPECT_STREQ("STOLEN_GOODS", GetResourceTypeName(STOLEN_GOODS));
    // Ids 0, 10 and -1 name no goods and fall back to the name that id 2 has.
    for (int id : {0, 2, 10, -1})
        EXPECT_STREQ("LIQUOR", GetResourceTypeName(id)) << id;
    struct Case
    {
        int id;
        const char* unit;
    } cases[] = {{1, "PACKETS"}, {2, "GALLONS"}, {3, "GALLONS"}, {4, "PIECES"}, {9, "PIECES"}, {0, "GALLONS"},
                 {10, "GALLONS"}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.unit, GetResourceUnitName(c.id)) << c.id;
}

// A refused Take leaves the stock whole: asking for 5 of 4 keeps all 4. Taking exactly what is
// there succeeds and leaves 0.
TEST(ResourceManagerTest, TakeOnlyWhatIsInStock)
{
    ResourceManager stock;
    stock.Add(LIQUOR, 4);
    EXPECT_FALSE(stock.Take(LIQUOR, 5));
    EXPECT_EQ(4, stock.Get(LIQUOR));
    EXPECT_TRUE(stock.Has(LIQUOR, 4));
    EXPECT_TRUE(stock.Take(LIQUOR, 4));
    EXPECT_EQ(0, stock.Get(LIQUOR));
    EXPECT_FALSE(stock.Has(LIQUOR, 1));

    stock.Add(FOOD, INT_MAX);
    stock.Add(FOOD, 10);
    EXPECT_EQ(INT_MAX, stock.Get(FOOD)); // stops at the limit instead of wrapping
}

TEST(ResourceManagerTest, IdsWithoutGoodsAreRefused)
{
    ResourceManager stock;
    for (int id : {10, -1, 48, INT_MIN, INT_MAX})
    {
        stock.Add(id, 7);
        EXPECT_EQ(0, stock.Get(id)) << id;
        // Even an amount of zero is refused, so the id is checked before the amount.
        EXPECT_FALSE(stock.Has(id, 0)) << id;
        EXPECT_FALSE(stock.Take(id, 0)) << id;
        EXPECT_FALSE(stock.IsResourceAvailable(id)) << id;
    }
    // Id 0 is counted though it names no goods: a price of nothing is paid.
    EXPECT_TRUE(stock.Take(0, 0));
    EXPECT_TRUE(stock.Has(0, 0));
    EXPECT_FALSE(stock.Take(0, 1));
    EXPECT_FALSE(stock.IsResourceAvailable(0));
    stock.Reset({0});
    EXPECT_FALSE(stock.IsResourceAvailable(0));
}

TEST(ResourceManagerTest, ResetMarksProducedGoodsAndEmptiesTheStock)
{
    ResourceManager stock;
    stock.Add(JEWELLERY, 3);
    // Bad ids are skipped without ending the list, as INFORMATION after 10 is still marked. FOOD
    // given twice does no harm.
    stock.Reset({0, 10, FOOD, INFORMATION, 11, -4, FOOD});
    EXPECT_EQ(0, stock.Get(JEWELLERY));
    EXPECT_TRUE(stock.IsResourceAvailable(FOOD));
    EXPECT_TRUE(stock.IsResourceAvailable(INFORMATION));
    EXPECT_FALSE(stock.IsResourceAvailable(LIQUOR));
    EXPECT_FALSE(stock.IsResourceAvailable(0));
    EXPECT_FALSE(stock.IsResourceAvailable(10));
    // An empty list clears the earlier marks, so they never add up over several resets.
    stock.Reset();
    EXPECT_FALSE(stock.IsResourceAvailable(FOOD));
}

} // namespace
