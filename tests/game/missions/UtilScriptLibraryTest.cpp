/*
 * Queries buildings and characters by position through the util script functions and checks both
 * what they find and how they refuse bad filters. The fixture lays out three buildings whose ids
 * follow the order of their creation, so script id 1610612736 (0x60000000) is building 0, and the
 * next two numbers are buildings 1 and 2. The tests then compare returned ids with these, or look
 * for a piece of the raised error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/sim/TypeNames.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "tests/game/missions/ScriptTestSupport.h"

using namespace ScriptTest;

namespace
{
// Three buildings along the x axis; the nearest to the origin belongs to
// family 1.
class UtilScriptLibraryTest : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // The creation order matters, because the tests name the buildings by number: 0 is owned
        // and at the origin, 1 is a free warehouse four cells away, 2 is a free building of type
        // NONE two cells away.
        Building* owned = new Building(EBuildingType::WAREHOUSE_1, VX::Vec2i(0, 0));
        owned->SetOwner(&gFamilies[1]);
        new Building(EBuildingType::WAREHOUSE_1, VX::Vec2i(4, 0));
        new Building(EBuildingType::NONE, VX::Vec2i(2, 0));
    }
    void TearDown() override
    {
        // The buildings are reached through gBuildings alone; the fixture kept no pointers of its
        // own.
        for (Building* building : gBuildings)
            delete building;
        gBuildings.clear();
        ScriptFixture::TearDown();
    }
};

TEST_F(UtilScriptLibraryTest, BuildingFiltersMatchOwnersExactly)
{
    // Building 2 wins at distance 2 over building 1 at 4, since building 0 has an owner. The range
    // table starts at index 0, so with two hits Lua's # counts one.
    struct Case
    {
        const char* call;
        const char* result;
    } cases[] = {
        // No owner given: only the buildings without one.
        {"tostring(util.getnearestbuilding(0, 0) == rk.stringtouserdata('1610612738'))", "true"},
        {"tostring(util.getnearestbuilding(0, 0, nil, 'warehouse_1') == rk.stringtouserdata('1610612737'))", "true"},
        {"tostring(util.getnearestbuilding(0, 0, nil, nil, rk.stringtouserdata('536870913')) == "
         "rk.stringtouserdata('1610612736'))",
         "true"},
        {"select('#', util.getnearestbuilding(0, 0, 'bank')) .. tostring((util.getnearestbuilding(0, 0, 'bank')))", "0nil"},
        {"#util.getbuildingsinrange(0, 0, 1000) .. ' ' .. tostring(util.getbuildingsinrange(0, 0, 1000)[0] == "
         "rk.stringtouserdata('1610612737'))",
         "1 true"},
        {"tostring(next(util.getbuildingsinrange(0, 0, 0)))", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(std::string("return ") + c.call), (Lines{c.result})) << c.call;
}

TEST_F(UtilScriptLibraryTest, FilterErrorsNameTheirArgument)
{
    struct Case
    {
        const char* statements;
        const char* raised;
    } cases[] = {
        {"util.getnearestbuilding(0, 0, 'general')", "bad argument #3 to 'getnearestbuilding' (Building kind is invalid.)"},
        {"util.getnearestbuilding(0, 0, 'GeNeRaL')", "(Building kind is invalid.)"},
        {"util.getbuildingsinrange(0, 0, 5, 'castle')", "bad argument #4 to 'getbuildingsinrange' (Building kind is invalid.)"},
        {"util.getnearestbuilding(0, 0, nil, 'castle')", "bad argument #4 to 'getnearestbuilding' (Building type is invalid.)"},
        {"util.getnearestbuilding(0, 0, nil, nil, rk.stringtouserdata('536870920'))",
         "CheckValidFamily(): id '8' is invallid. Family ID's cannot exceed 7."},
        {"util.getnearestmafiosos(0, 0, 3, nil, 'dragon')", "bad argument #5 to 'getnearestmafiosos' (Character type is invalid.)"},
        {"util.getnearestmafioso(0, 0, nil, 'dragon')", "bad argument #4 to 'getnearestmafioso' (Character type is invalid.)"},
        {"util.getestimateddistancemin(0, 0, 'x', 1)", "bad argument #3 to 'getestimateddistancemin' (number expected, got string)"},
        {"util.getnearestcivilian(0)", "bad argument #2 to 'getnearestcivilian' (number expected, got no value)"},
    };
    for (const Case& c : cases)
    {
        std::string raised = Raised(c.statements);
        EXPECT_NE(raised.find(c.raised), std::string::npos) << c.statements << " raised " << raised;
    }
    // Call() shows a plain number as "true", hence the formatted second check. The estimate is the
    // longer side plus 0.4142 times the shorter: 4 + 3 * 0.4142 = 5.2426, where the straight line
    // is 5.
    EXPECT_EQ(Call("return util.getestimateddistancemin(0, 0, 3, 4)"), (Lines{"true"}));
    EXPECT_EQ(Call("return string.format('%.4f', util.getestimateddistancemin(0, 0, 3, 4))"), (Lines{"5.2426"}));
}
} // namespace
