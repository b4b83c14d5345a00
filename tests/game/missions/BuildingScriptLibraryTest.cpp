// The building libraries as scripts see them: queries, markers and orders,
// with their errors in argument order.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/BuildingScriptLibrary.h"
#include "game/missions/ScriptIds.h"
#include "game/missions/BuildingMarker.h"
#include "game/play/BuildingMarkerViews.h"
#include "tests/game/missions/ScriptTestSupport.h"

using namespace ScriptTest;

namespace
{
// Families 0 and 1, buildings 0 to 2, building 9 (beyond the table) and the
// "none" id.
const char* const kPrelude =
    "local F0 = rk.stringtouserdata('536870912')\n"
    "local F1 = rk.stringtouserdata('536870913')\n"
    "local B0 = rk.stringtouserdata('1610612736')\n"
    "local B1 = rk.stringtouserdata('1610612737')\n"
    "local B2 = rk.stringtouserdata('1610612738')\n"
    "local B9 = rk.stringtouserdata('1610612745')\n"
    "local NONE = rk.stringtouserdata('2147483647')\n"
    "local FNONE = rk.stringtouserdata('1073741823')\n"
    "local function count(t) local n = 0 while t[n] ~= nil do n = n + 1 end return n end\n";

// Gives its tests a started game with three buildings and runs Lua text that begins with kPrelude.
// The script ids there hold the kind above the low 29 bits and the index within them: 1610612737
// is 3 * 2^29 + 1, building 1, and a "none" id has all 29 low bits set.
class BuildingScriptLibraryTest : public ScriptWorldFixture
{
protected:
    void SetUp() override
    {
        ScriptWorldFixture::SetUp();
        StartCity();
    }

    // Kept apart from SetUp because one test starts a second game after World::Clear. Buildings
    // are numbered in the order of their creation, so after DeleteAll the three below are B0, B1
    // and B2; another order would change what the case tables refer to.
    void StartCity()
    {
        Building::DeleteAll();
        StartGame(false);
        // A 2 x 3 warehouse without a back, one of family 1's, and a site
        // without a business.
        Building* plain = new Building(EBuildingType::WAREHOUSE_1, VX::Vec2i(0, 0));
        // Scripts see these sizes times five: getsizes answers 10 and 15 for 2 and 3.
        plain->SetSizes(VX::Vec2i(2, 3), VX::Vec2i(0, 0));
        Building* owned = new Building(EBuildingType::WAREHOUSE_1, VX::Vec2i(4, 0));
        owned->SetOwner(&gFamilies[1]);
        Building* bare = new Building(EBuildingType::NONE, VX::Vec2i(8, 0));
        // Source of the nil answers and the "no business" errors expected for B2.
        bare->SetBusiness(nullptr);
    }

    // The statements take effect before the expression is read, so a case can give an order and
    // ask for its outcome in one go.
    std::string Result(const std::string& expression, const std::string& statements = "")
    {
        return ScriptWorldFixture::Result(kPrelude, expression, statements);
    }
    std::string Error(const std::string& statements) { return Raised(std::string(kPrelude) + statements); }
};

TEST_F(BuildingScriptLibraryTest, QueriesAnswerFromTheBuildings)
{
    // Lists from getbuildings are numbered from 0, which is why count starts there and stops at
    // the first nil. The last case tells "no value" from nil: select('#') gives 0 for a call that
    // returns nothing and would give 1 for a returned nil. hasback and isbackbuilt are compared
    // with each other, so neither answer is fixed here.
    struct Case
    {
        const char* expression;
        const char* result;
    } cases[] = {
        {"count(building.getbuildings())", "3"},
        {"count(building.getbuildings(function(b) return b == B1 end))", "1"},
        {"building.getowner(B1) == F1", "true"},
        {"building.getowner(B0)", "nil"},
        {"building.gettype(B0)", "WAREHOUSE_1"},
        {"building.getbuildingtype(B0)", "WAREHOUSE_1"},
        {"table.concat({building.getsizes(B0)}, ' ')", "10 15 0"},
        {"building.getbuildinglevel(B0)", "0"},
        {"building.getbacklevel(B2)", "0"},
        {"building.hasback(B0) == building.isbackbuilt(B0)", "true"},
        {"building.canbeowned(B0)", "true"},
        {"building.getbusinesskind(B0)", "FACTORY"},
        {"building.getrevenue(B0)", "0"},
        // The third building has no business.
        {"building.canbeowned(B2)", "false"},
        {"building.getbusinesskind(B2)", "nil"},
        {"building.getrevenue(B2)", "nil"},
        {"select('#', building.getowner(NONE))", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Result(c.expression), c.result) << c.expression;
}

TEST_F(BuildingScriptLibraryTest, ErrorsComeInArgumentOrder)
{
    // The raised text is a part of the message, matched with find. Where two arguments are wrong
    // the earlier is named: isoutsidedoor(B0, 'a', 'b') complains of #2. hirecop(B0, 5) shows that
    // the second argument's type is checked ahead of the kind of building, since B0 is no police
    // station either. With three buildings the highest id is 2, so B9 fails the range check, while
    // NONE gets an error of its own. The last argument of startextortion must be whole and not
    // negative: 100.5 and -1 both fail.
    struct Case
    {
        const char* statements;
        const char* raised;
    } cases[] = {
        {"building.getowner(B9)", "CheckValidBuilding(): id '9' is invallid. Building ID's cannot (currently) exceed 2."},
        {"building.getbuildings(5)", "Type mismatch. Parameter must be a function."},
        {"building.isoutsidedoor(B0, 1)", "CheckRequiredParams(): Too few parameters"},
        {"building.isoutsidedoor(B0, 'a', 'b')", "bad argument #2 to 'isoutsidedoor' (Type mismatch. Parameter must be a number.)"},
        {"building.buildingtoworld(B0, 1, 'b')", "bad argument #3 to 'buildingtoworld' (Type mismatch. Parameter must be a number.)"},
        {"building.isdooropen(B2)", "The specified building did not have a business."},
        {"building.getcost(B0, 1)", "Type mismatch. Parameter must be a boolean."},
        {"building.getcost(B2, true)", "The specified building contains no business."},
        {"building.getrecruitmenttypes(B2, false)", "The specified building contains no business."},
        {"building.addbuildingmarker(F0, B9)", "CheckValidBuilding(): id '9'"},
        {"building.addbuildingmarker(F0, NONE)", "The specified building is not valid. (has this id been modified from Lua?)"},
        {"building.addbuildingmarker(FNONE, B0)", "The specified family is not valid. (has this id been modified from Lua?)"},
        {"buildingcmd.startextortion(B0, F0, 100.5)", "Type mismatch. Parameter must be a number."},
        {"buildingcmd.startextortion(B0, F0, -1)", "Type mismatch. Parameter must be a number."},
        {"buildingcmd.buildingsell(B1, 5)", "Type mismatch. Parameter must be a number."},
        {"buildingcmd.hirecop(B0)", "Type mismatch. Building must be a police station"},
        {"buildingcmd.hirecop(B0, 5)", "bad argument #2 to 'hirecop' (boolean expected, got number)"},
        {"buildingcmd.setlevel(B0, 1, 'x')", "bad argument #3 to 'setlevel' (Type mismatch. Parameter must be a number.)"},
    };
    for (const Case& c : cases)
    {
        const std::string raised = Error(c.statements);
        EXPECT_NE(raised.find(c.raised), std::string::npos) << c.statements << " raised " << raised;
    }
}

TEST_F(BuildingScriptLibraryTest, OrdersChangeOwnersAndExtortion)
{
    // The cases share one world and build on each other: the second ends the extortion the first
    // began, and the fourth sells what the third bought.
    struct Case
    {
        const char* statements;
        const char* expression;
        const char* result;
    } cases[] = {
        {"buildingcmd.startextortion(B0, F0, 100)", "building.getextortioner(B0) == F0", "true"},
        {"buildingcmd.stopextortion(B0)", "building.getextortioner(B0)", "nil"},
        {"buildingcmd.buildingbuy(B1, F0)", "building.getowner(B1) == F0", "true"},
        {"buildingcmd.buildingsell(B1)", "building.getowner(B1)", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Result(c.expression, c.statements), c.result) << c.statements;
    // The purchase took B1 from family 1's count and the sale took it from family 0's, so both end
    // at 0.
    EXPECT_EQ(gFamilies[0].GetNumOwnedBuildings(), 0);
    EXPECT_EQ(gFamilies[1].GetNumOwnedBuildings(), 0);
}

// One marker a building, whoever asks; only its own family takes it down.
TEST_F(BuildingScriptLibraryTest, MarkersAreOneABuildingAndGoWithTheirFamily)
{
    // Both families ask for building 1 in one script; the first keeps the marker, hence one entry
    // with family 0.
    Call(std::string(kPrelude) + "building.addbuildingmarker(F0, B1)\nbuilding.addbuildingmarker(F1, B1)\n");
    ASSERT_EQ(gBuildingMarkers.size(), 1u);
    EXPECT_EQ(gBuildingMarkers[0].second.mFamily, 0);
    EXPECT_EQ(BuildingMarkerViewOf(*mWorld, kScriptMarksOwner, 1), nullptr) << "drawn after the step";
    mWorld->UpdateView();
    BuildingMarker* marker = BuildingMarkerViewOf(*mWorld, kScriptMarksOwner, 1);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->mFamily, &gFamilies[0]);
    EXPECT_EQ(marker->mBuilding, gBuildings[1]);
    // The cast turns a negative index into a huge one, so the size check below rejects that as
    // well.
    const size_t slot = static_cast<size_t>(marker->mIndex);
    ASSERT_LT(slot, mWorld->GetVisualDynamics().size());
    EXPECT_EQ(mWorld->GetVisualDynamics()[slot], marker);

    Call(std::string(kPrelude) + "building.removebuildingmarker(F1, B1)\n");
    ASSERT_EQ(gBuildingMarkers.size(), 1u) << "the wrong family leaves it";
    mWorld->UpdateView();
    EXPECT_FALSE(marker->IsFinished());
    Call(std::string(kPrelude) + "building.removebuildingmarker(F0, B1)\n");
    EXPECT_TRUE(gBuildingMarkers.empty());
    EXPECT_FALSE(marker->IsFinished()) << "removed after the step";
    // The marker may be gone after this update, so from here on the test uses the saved slot and
    // no longer the pointer.
    mWorld->UpdateView();
    EXPECT_EQ(BuildingMarkerViewOf(*mWorld, kScriptMarksOwner, 1), nullptr);
    EXPECT_TRUE(slot >= mWorld->GetVisualDynamics().size() || mWorld->GetVisualDynamics()[slot] == nullptr);
}

// The world frees the first game's markers: the second game's list starts
// empty, so a marker there is a new one, not a freed one shown again.
TEST_F(BuildingScriptLibraryTest, ASecondGamesMarkerIsNewAfterTheFirstGamesMarkers)
{
    Call(std::string(kPrelude) + "building.addbuildingmarker(F0, B1)\n");
    ASSERT_EQ(gBuildingMarkers.size(), 1u);
    mWorld->UpdateView();
    // Clear empties the marker list itself; no script removes the marker beforehand.
    mWorld->Clear();
    EXPECT_TRUE(gBuildingMarkers.empty());
    EXPECT_EQ(BuildingMarkerViewOf(*mWorld, kScriptMarksOwner, 1), nullptr);
    // The buildings are new too: the last check compares with the second game's gBuildings[1].
    StartCity();
    Call(std::string(kPrelude) + "building.addbuildingmarker(F0, B1)\n");
    ASSERT_EQ(gBuildingMarkers.size(), 1u);
    mWorld->UpdateView();
    BuildingMarker* marker = BuildingMarkerViewOf(*mWorld, kScriptMarksOwner, 1);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->mBuilding, gBuildings[1]);
}
} // namespace
