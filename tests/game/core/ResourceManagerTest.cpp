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
    stock.Reset({0, 10, FOOD, INFORMATION, 11, -4, FOOD});
    EXPECT_EQ(0, stock.Get(JEWELLERY));
    EXPECT_TRUE(stock.IsResourceAvailable(FOOD));
    EXPECT_TRUE(stock.IsResourceAvailable(INFORMATION));
    EXPECT_FALSE(stock.IsResourceAvailable(LIQUOR));
    EXPECT_FALSE(stock.IsResourceAvailable(0));
    EXPECT_FALSE(stock.IsResourceAvailable(10));
    stock.Reset();
    EXPECT_FALSE(stock.IsResourceAvailable(FOOD));
}

std::vector<uint8_t> Stored(ResourceManager& stock)
{
    Archive archive;
    stock.Serialize(archive);
    return archive.GetStoredBytes();
}

TEST(ResourceManagerTest, ArchivesTenCountsAndReadsThemBack)
{
    ResourceManager stock;
    for (int id = 1; id < 10; ++id)
        stock.Add(id, id * 100 - 450);
    std::vector<uint8_t> bytes = Stored(stock);
    ASSERT_EQ(44u, bytes.size());
    EXPECT_EQ(10, bytes[0]);
    EXPECT_EQ(0, bytes[1] | bytes[2] | bytes[3]);

    ResourceManager loaded;
    Archive archive(bytes.data(), static_cast<int>(bytes.size()));
    loaded.DeSerialize(archive);
    for (int id = 0; id < 10; ++id)
        EXPECT_EQ(stock.Get(id), loaded.Get(id)) << id;
}

TEST(ResourceManagerTest, StoredCountOtherThanTenFailsAndKeepsTheStock)
{
    ResourceManager source;
    std::vector<uint8_t> good = Stored(source);
    struct Case
    {
        uint32_t number;
        size_t keepBytes;
    } cases[] = {{0, 44}, {9, 44}, {11, 44}, {0xFFFFFFFFu, 44}, {10, 30}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        bytes.resize(c.keepBytes);
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(c.number >> (8 * i));
        ResourceManager loaded;
        loaded.Add(FOOD, 5);
        Archive archive(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_THROW(loaded.DeSerialize(archive), Archive::Error) << c.number;
        EXPECT_EQ(5, loaded.Get(FOOD));
    }
}

TEST(ResourceManagerTest, TravelsAsARegisteredObject)
{
    std::unique_ptr<ResourceManager> stock(new ResourceManager());
    stock->Add(ANTIQUES, 12);
    Archive out;
    out.WriteObject(stock.get());
    Archive in(out.GetStoredBytes().data(), static_cast<int>(out.GetStoredBytes().size()));
    std::unique_ptr<ResourceManager> loaded(in.ReadObjectAs<ResourceManager>(&ResourceManager::classResourceManager));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(12, loaded->Get(ANTIQUES));
    EXPECT_STREQ("ResourceManager", loaded->GetRuntimeClass()->mClassName);
    EXPECT_EQ(0u, loaded->GetRuntimeClass()->mSchema);
}

} // namespace
