// The building's savegame record: its bytes, and what a load does with them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/families/ArmsDealerBusiness.h"
#include "game/families/FactoryBusiness.h"
#include "game/families/RestaurantBusiness.h"
#include "game/saveload/SaveVersion.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"
#include "tests/game/families/BuildingTestSupport.h"

namespace
{
using namespace BuildingTestSupport;

// Checks the record from both ends: the bytes Store writes are compared with a record assembled by
// hand, and such records are given to Load. As Record uses neither method, a mistake shared by
// Store and Load still shows. The last test feeds stored bytes back through Load under two
// versions, with the clock reset. A record has a fixed length that a load must use up exactly.
class BuildingRecordTest : public BuildingFixture
{
protected:
    static std::vector<uint8_t> Stored(Building* building)
    {
        Archive out;
        building->Store(out);
        return out.GetStoredBytes();
    }

    // Lowest byte first: 1234 (0x4D2) becomes D2 04 00 00. The value is made unsigned before the
    // shift, so -1, the mark for none, comes out as four FF bytes.
    static void Put(std::vector<uint8_t>& bytes, int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
    }

    // Writes the float's bit pattern, not a converted integer: 0.25 becomes 00 00 80 3E.
    static void PutFloat(std::vector<uint8_t>& bytes, float value)
    {
        int32_t raw = 0;
        std::memcpy(&raw, &value, 4);
        Put(bytes, raw);
    }

    // A record of the fields in order, padded to its block.
    static std::vector<uint8_t> Record(int owner, int extortioner, float share, bool back, int revenue,
                                       bool demolished, int workers, bool collector, bool hoodlum, bool closed,
                                       int station)
    {
        std::vector<uint8_t> bytes;
        Put(bytes, owner);
        Put(bytes, extortioner);
        PutFloat(bytes, share);
        bytes.push_back(back ? 1 : 0);
        Put(bytes, revenue);
        bytes.push_back(demolished ? 1 : 0);
        Put(bytes, workers);
        bytes.push_back(collector ? 1 : 0);
        bytes.push_back(hoodlum ? 1 : 0);
        bytes.push_back(closed ? 1 : 0);
        Put(bytes, station);
        // The fields above take 29 bytes: six of four bytes and five flags of one. The rest is
        // zero, and since whole vectors are compared, Store must leave zeros there too for the
        // buildings compared with it.
        bytes.resize(Building::kRecordTag, 0);
        return bytes;
    }
};

TEST_F(BuildingRecordTest, TheRecordHoldsItsElevenFieldsInOrderInABlockOfSixty)
{
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    shop->SetOwner(&gFamilies[2]);
    shop->GetBusiness()->SetRevenue(1234);
    // The order only starts the closing and the Update lets the door lock; the record is taken
    // after both so that its closed flag is set.
    Execute(Order(shop->GetId(), 111, 2));
    shop->GetBusiness()->Update();
    ASSERT_TRUE(shop->GetBusiness()->IsDoorClosed());
    EXPECT_EQ(Stored(shop), Record(2, -1, 1.0f, false, 1234, false, 0, false, false, true, -1));

    Building* station = MakeBuilding(EBuildingType::POLICESTATION, VX::Vec2i(12, 4));
    station->StartExtortion(&gFamilies[5], 0.25f);
    // The last field is 0 for this police station and -1 for the shop. Without an extortioner the
    // shop stores -1 and a share of 1.0.
    EXPECT_EQ(Stored(station), Record(-1, 5, 0.25f, false, 0, false, 0, false, false, false, 0));
}

TEST_F(BuildingRecordTest, ALoadRestoresOwnerRevenueAndDoor)
{
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    const std::vector<uint8_t> bytes = Record(3, -1, 1.0f, true, 777, false, 0, false, true, true, -1);
    Archive in(bytes.data(), static_cast<int>(bytes.size()));
    shop->Load(in);
    EXPECT_EQ(shop->GetOwner(), &gFamilies[3]);
    // The count shows that the load also entered the building with its family, beyond setting the
    // owner pointer.
    EXPECT_EQ(gFamilies[3].GetNumOwnedBuildings(), 1);
    EXPECT_TRUE(shop->IsBackBuilt());
    EXPECT_EQ(shop->GetBusiness()->GetRevenue(), 777);
    EXPECT_TRUE(shop->IsNPC());
    EXPECT_TRUE(shop->GetBusiness()->IsDoorClosed());
    // The padding must be read too, or a record following this one would start at the wrong byte.
    EXPECT_EQ(in.GetBytesLeft(), 0);
    // With the back built the cost is both parts'.
    EXPECT_EQ(shop->GetBusiness()->GetCost(), 4500);
}

TEST_F(BuildingRecordTest, AFamilyIndexOutsideTheSlotsEndsTheLoad)
{
    // -1 means none and is valid, so the values begin right beside the valid range: -2 below, 8
    // above. The first two pairs spoil the owner, the last two the extortioner.
    const int bad[][2] = {{8, -1}, {-2, -1}, {-1, 8}, {-1, 1 << 30}};
    for (const auto& pair : bad)
    {
        Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
        const std::vector<uint8_t> bytes = Record(pair[0], pair[1], 1.0f, false, 0, false, 0, false, false, false, -1);
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_THROW(shop->Load(in), Archive::Error) << pair[0] << ", " << pair[1];
        EXPECT_EQ(shop->GetOwner(), nullptr);
        Building::DeleteAll();
    }
}

TEST_F(BuildingRecordTest, SavedWorkersAreRecruitedAtMostIntoTheSpots)
{
    Building* shop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
    // Two work cells: a record of a thousand workers brings two.
    const std::vector<uint8_t> bytes = Record(1, -1, 1.0f, false, 0, false, 1000, false, false, false, -1);
    Archive in(bytes.data(), static_cast<int>(bytes.size()));
    shop->Load(in);
    EXPECT_EQ(shop->GetBusiness()->GetNumWorkers(), 2);
    // The workers are real characters in the table, so the limit is checked there as well as in
    // the business's own count.
    int loanSharks = 0;
    for (Character* character : gCharacterTable)
        loanSharks += character != nullptr && character->GetType() == LOANSHARK;
    EXPECT_EQ(loanSharks, 2);
}
// A loaded game's clock starts again at 0: the arms dealer still delivers
// when the save said, the factory produces when it would have, the back
// still pours liquor. A file of 1.2 keeps none of them: both fall due at the
// load, as they always did then; a span no business waits is cut to the
// longest one does.
TEST_F(BuildingRecordTest, TheBusinessesTimersAndLiquorRunOnFromTheSave)
{
    const int step = gGameTime.GetStepLength();
    // SetStep takes a step number, so 100000 ms is divided by the step length; the division may
    // round down, and the time is therefore read back from the clock.
    gGameTime.SetStep(100000 / step);
    const int saved = gGameTime.GetTime();
    Building* dealer = MakeBuilding(EBuildingType::ARMSDEALER_1, VX::Vec2i(4, 4));
    // Times are set around the clock at the save and must keep their distance from it: with the
    // clock at 0 for the load, saved + 20000 becomes 20000 and saved - 1000 becomes -1000, a
    // production before the clock's start.
    static_cast<ArmsDealerBusiness*>(dealer->GetBusiness())->SetNextDelivery(saved + 20000);
    Building* still = MakeBuilding(EBuildingType::DISTILLERY, VX::Vec2i(12, 4));
    static_cast<FactoryBusiness*>(still->GetBusiness())->SetLastProduction(saved - 1000);
    Building* bar = MakeBuilding(EBuildingType::RESTAURANT_1, VX::Vec2i(4, 12));
    static_cast<RestaurantBusiness*>(bar->GetBusiness())->SetLiquorEnabled(true);
    const std::vector<uint8_t> dealerBytes = Stored(dealer);
    const std::vector<uint8_t> stillBytes = Stored(still);
    const std::vector<uint8_t> barBytes = Stored(bar);
    // The record's first 29 bytes are the fields of 1.2.
    std::vector<uint8_t> farDealer = dealerBytes;
    // Overwrites the four bytes from 29 on with 0x40000000, lowest byte first, which is 2^30.
    for (int i = 0; i < 4; ++i)
        farDealer[size_t(29 + i)] = i == 3 ? 0x40 : 0;
    struct Case
    {
        const char* name;
        uint32_t version;
        std::vector<uint8_t> dealer;
        int delivery;
        int production;
        bool liquor;
    };
    const Case cases[] = {
        {"this version", SaveVersion::kCurrent, dealerBytes, 20000, -1000, true},
        {"version 1.2", SaveVersion::kVehicleMotion, dealerBytes, 0, 0, false},
        {"a delivery 2^30 ms away", SaveVersion::kCurrent, farDealer, ArmsDealerBusiness::kDeliveryInterval, -1000,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        gGameTime.SetStep(0);
        Building* dealerAgain = MakeBuilding(EBuildingType::ARMSDEALER_1, VX::Vec2i(4, 4));
        Building* stillAgain = MakeBuilding(EBuildingType::DISTILLERY, VX::Vec2i(12, 4));
        Building* barAgain = MakeBuilding(EBuildingType::RESTAURANT_1, VX::Vec2i(4, 12));
        for (const auto& [building, bytes] : {std::make_pair(dealerAgain, c.dealer), std::make_pair(stillAgain, stillBytes),
                                              std::make_pair(barAgain, barBytes)})
        {
            Archive in(bytes.data(), static_cast<int>(bytes.size()));
            building->Load(in, c.version);
            // The older version takes nothing from the bytes after the first 29, yet must still
            // consume the whole block.
            EXPECT_EQ(in.GetBytesLeft(), 0);
        }
        EXPECT_EQ(static_cast<ArmsDealerBusiness*>(dealerAgain->GetBusiness())->GetNextDelivery(), c.delivery);
        EXPECT_EQ(static_cast<FactoryBusiness*>(stillAgain->GetBusiness())->GetLastProduction(), c.production);
        EXPECT_EQ(static_cast<RestaurantBusiness*>(barAgain->GetBusiness())->IsLiquorEnabled(), c.liquor);
    }
}
} // namespace
