// The world library as set-up and campaign scripts see it: characters,
// vehicles and pickups brought into play, the winning checks, the hero's
// controllable units, and the campaign functions outside a campaign.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/characters/Character.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/missions/ScriptIds.h"
#include "game/objects/AmmoCrate.h"
#include "game/objects/Item.h"
#include "game/missions/ScriptedItem.h"
#include "game/objects/Vehicle.h"
#include "game/units/ControllableUnits.h"
#include "game/units/Mafioso.h"
#include "tests/game/missions/ScriptTestSupport.h"

using namespace ScriptTest;

namespace
{
// Writes a Lua expression that yields the id. The number goes through int32_t because the kind
// sits in the top bits: vehicle 5 is 0xA0000005, which scripts write as -1610612731.
std::string Tagged(EScriptIdType type, int payload)
{
    return "rk.stringtouserdata('" + std::to_string(static_cast<int32_t>(MakeScriptId(type, static_cast<uint32_t>(payload)))) +
           "')";
}

const char* const kCampaignError =
    "Error: There is more than one human opponent. Are you sure you're calling this binding from the right place?";

// Gives each test a started game with one building, number 0, on a 16 x 16 map where each cell
// costs 1 and no road exists.
class WorldScriptLibraryTest : public ScriptWorldFixture
{
protected:
    void SetUp() override
    {
        ScriptWorldFixture::SetUp();
        StartGame(false);
        new Building(EBuildingType::WAREHOUSE_1, VX::Vec2i(2, 2));
        // gMap only borrows the map; mMap owns it and has to outlive each use through the global.
        mMap.reset(new Map(16, 16));
        gMap = mMap.get();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                mMap->SetCost(VX::Vec2i(x, y), 1);
    }

    void TearDown() override
    {
        // The base fixture is torn down while gMap still points at a live map; after that the
        // global is cleared before the map itself is freed.
        ScriptWorldFixture::TearDown();
        gMap = nullptr;
        mMap.reset();
    }

    // Lua locals end with their chunk, so this text is put in front of each snippet. B9 is a
    // building number that does not exist, while BNONE and VNONE have all 29 payload bits set,
    // which the functions treat differently from a number that is merely too high.
    std::string Prelude() const
    {
        return "local F0 = " + Tagged(SCRIPTID_FAMILY, 0) + "\n" + "local F1 = " + Tagged(SCRIPTID_FAMILY, 1) + "\n" +
               "local B0 = " + Tagged(SCRIPTID_BUILDING, 0) + "\n" + "local B9 = " + Tagged(SCRIPTID_BUILDING, 9) +
               "\n" + "local BNONE = " + Tagged(SCRIPTID_BUILDING, 0x1FFFFFFF) + "\n" +
               "local VNONE = " + Tagged(SCRIPTID_VEHICLE, 0x1FFFFFFF) + "\n";
    }
    std::string Result(const std::string& expression, const std::string& statements = "")
    {
        return ScriptWorldFixture::Result(Prelude(), expression, statements);
    }
    // Gives the raised message, or "no error" when the statements run through, so a test can check
    // for success as well.
    std::string Error(const std::string& statements) { return Raised(Prelude() + statements); }

    std::unique_ptr<Map> mMap;
};

TEST_F(WorldScriptLibraryTest, ActivatedCharactersComeAtTheirBuildingOrInTheOpen)
{
    // The type name is given in lower case here and in capitals below; both must be accepted.
    Lines plain = Call(Prelude() + "local c = world.activatecharacter('gunman')\n"
                                   "return character.gettype(c), rk.userdatatostring(c)\n");
    ASSERT_EQ(plain.size(), 2u);
    // The last value comes first.
    EXPECT_EQ(plain[1], "GUNMAN");
    // Masking with 0x1FFFFFFF drops the three kind bits and leaves the character's own number,
    // which is what FromID() takes.
    const Character* free = Character::FromID(static_cast<int>(std::stoll(plain[0]) & 0x1FFFFFFF));
    ASSERT_NE(free, nullptr);

    // At a building it stands at the business's door or, without one, its
    // own inside point; a second type gives its looks.
    Building* building = gBuildings[0];
    ASSERT_NE(building->GetBusiness(), nullptr);
    Lines housed = Call(Prelude() + "local c = world.activatecharacter('GUNMAN', B0, 'STREETGIRL', 7)\n"
                                    "return character.gettype(c), rk.userdatatostring(c)\n");
    ASSERT_EQ(housed.size(), 2u);
    EXPECT_EQ(housed[1], "GUNMAN");
    const Character* inside = Character::FromID(static_cast<int>(std::stoll(housed[0]) & 0x1FFFFFFF));
    ASSERT_NE(inside, nullptr);
    // The expected place is worked out from the building itself, so the test holds whether or not
    // this kind of business has an entrance.
    const VX::Vec2f point = building->LocalToWorld(building->GetBusiness()->GetLocalPoint());
    VX::Vec2f door;
    int heading = 0;
    const bool hasDoor = building->GetBusiness()->GetEntrance(door, heading);
    const VX::Vec2f expected = hasDoor ? door : point;
    EXPECT_FLOAT_EQ(inside->GetPosX(), expected.x);
    EXPECT_FLOAT_EQ(inside->GetPosY(), expected.y);
}

TEST_F(WorldScriptLibraryTest, ErrorsNameTheirArgumentAndComeInOrder)
{
    // The rows pin down the order of the checks as well as their texts. The count of parameters
    // comes first, then each argument by its place. B9 fails as an id out of range and BNONE as an
    // invalid building. The vehicle id -1610612731 is number 5, refused because the bound is -1.
    // The campaign rows pass wrong or missing arguments on purpose and must still get the campaign
    // error.
    struct Case
    {
        const char* statements;
        const char* raised;
    } cases[] = {
        {"world.activatecharacter()", "CheckRequiredParams(): Too few parameters"},
        {"world.activatecharacter({})", "bad argument #1 to 'activatecharacter' (Type mismatch. Parameter must be a string (charactertype).)"},
        {"world.activatecharacter('nobody')", "bad argument #1 to 'activatecharacter' (Character type is invalid.)"},
        {"world.activatecharacter('GUNMAN', B9)", "CheckValidBuilding(): id '9' is invallid."},
        {"world.activatecharacter('GUNMAN', BNONE)", "bad argument #2 to 'activatecharacter' (Building ID is invalid.)"},
        {"world.activatevehicle('TOWNCAR', 0, 1)", "CheckRequiredParams(): Too few parameters"},
        {"world.activatevehicle('BOAT', 0, 1, 2)", "bad argument #1 to 'activatevehicle' (Vehicle type is invalid.)"},
        {"world.activatevehicle({}, 0, 1, 2)", "(Type mismatch. Parameter must be a string (vehicletype).)"},
        {"world.activatevehicle('TOWNCAR', 'x', 1, 2)", "bad argument #2 to 'activatevehicle' (Type mismatch. Parameter must be a number (orientation))"},
        {"world.activatevehicle('TOWNCAR', 0, 'x', 2)", "bad argument #3 to 'activatevehicle' (Type mismatch. Parameter must be a number (pos_x))"},
        {"world.activatevehicle('TOWNCAR', 0, 1, 'y')", "bad argument #4 to 'activatevehicle' (Type mismatch. Parameter must be a number (pos_y))"},
        {"world.activatevehiclesimple('TOWNCAR', 1, 'y')", "bad argument #3 to 'activatevehiclesimple' (Type mismatch. Parameter must be a number (pos_y))"},
        {"world.activatevehiclesimple('TOWNCAR', 1, 2, F0, 1)", "bad argument #5 to 'activatevehiclesimple' (Type mismatch. Parameter must be a boolean.)"},
        {"world.spawnammopack(1, 2, 3, 4, 5, 6)", "CheckRequiredParams(): Too few parameters"},
        {"world.spawnammopack(1, 2, 3, 'x', 5, 6, 7)", "bad argument #4 to 'spawnammopack' (Type mismatch. Parameter must be a number.)"},
        {"world.spawnammopack(1, 2, 3, 4, 5, 6, 7, 'x')", "bad argument #8 to 'spawnammopack' (Type mismatch. Parameter must be a number.)"},
        {"world.spawnmagicpack(1, 2, 'm.vxo', {}, 'p')", "bad argument #4 to 'spawnmagicpack' (Type mismatch. Parameter must be a string (scriptname))"},
        {"world.spawnmagicpack(1, 'y', 'm.vxo', 's', 'p')", "bad argument #2 to 'spawnmagicpack' (Type mismatch. Parameter must be a number (pos_y))"},
        {"world.winlose_checkotherfamilies(1)", "bad argument #1 to 'winlose_checkotherfamilies' (Type mismatch. Parameter must be a boolean)"},
        {"world.getresourceunitdescription({})", "(Type mismatch. Parameter must be a string (unittype).)"},
        {"world.getvehicletype(rk.stringtouserdata('-1610612731'))", "CheckValidVehicle(): id '5' is invallid. Vehicle ID's cannot (currently) exceed -1."},
        {"world.deactivatevehicle(F0)", "VehicleID expected, got FamilyID"},
        {"world.setherocontrollableunits(F0, 'x')", "bad argument #2 to 'setherocontrollableunits' (Type mismatch. Parameter must be a number (unitcount).)"},
        // Outside a campaign every campaign function raises first of all.
        {"world.unlocklevel('x')", kCampaignError},
        {"world.islevelunlocked()", kCampaignError},
        {"world.addunlockedsuperunit(1, 'nobody')", kCampaignError},
        {"world.familysetup(1, 2, 3)", kCampaignError},
        {"world.endoflevel(1)", kCampaignError},
    };
    for (const Case& c : cases)
    {
        const std::string raised = Error(c.statements);
        // Only a part of the message is looked for, because the raised text may carry more around
        // it.
        EXPECT_NE(raised.find(c.raised), std::string::npos) << c.statements << " raised " << raised;
    }
}

TEST_F(WorldScriptLibraryTest, VehiclesPickupsAndChecksAreMade)
{
    // After the type come orientation, x, y and the family, which is optional in the other calls
    // of this test file's error table.
    Lines made = Call(Prelude() + "local v = world.activatevehicle('TOWNCAR', 1.5, 22.5, 27.5, F1)\n"
                                  "return world.getvehicletype(v), rk.userdatatostring(v)\n");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1], "TOWNCAR");
    ASSERT_FALSE(gVehicles.empty());
    const Vehicle* vehicle = gVehicles.back();
    EXPECT_EQ(vehicle->GetFamily(), &gFamilies[1]);
    // The id for no vehicle is not an error here: the function returns no value at all, which
    // select('#') counts as 0.
    EXPECT_EQ(Result("select('#', world.getvehicletype(VNONE))"), "0");

    // No road anywhere: the simple form finds no place, says so, returns nothing.
    const size_t mark = Mark();
    EXPECT_EQ(Result("select('#', world.activatevehiclesimple('MINI', 40, 40))"), "0");
    EXPECT_TRUE(AnyHas(LinesSince(mark), "g_pWorld->ActivateVehicle() returned NULL! VehicleType: 'MINI' (40.0000, 40.0000)"));

    // Pickups are appended to the world's list, so the old size is the index of the crate and the
    // one after it belongs to the scripted item.
    const size_t items = mWorld->GetItems().size();
    Call(Prelude() + "world.spawnammopack(10, 12, 1, 2.9, 3, 4, 5)\n"
                     "world.spawnmagicpack(20, 22, 'data/models/none.vxo', 'data/lua/test/found.lua', 'a b')\n"
                     "world.winlose_checkotherfamilies(false)\n");
    ASSERT_EQ(mWorld->GetItems().size(), items + 2);
    const AmmoCrate* crate = dynamic_cast<const AmmoCrate*>(mWorld->GetItems()[items]);
    ASSERT_NE(crate, nullptr);
    // The first two numbers of spawnammopack are the place and the rest are the contents: 2.9 is
    // truncated to 2, and the sixth amount, left out of the call, becomes 0.
    const int expected[6] = {1, 2, 3, 4, 5, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(crate->GetContents()[i], expected[i]) << i;
    EXPECT_LT(crate->GetExpiryTime(), 0) << "a scripted crate lies until taken";
    EXPECT_NE(dynamic_cast<const ScriptedItem*>(mWorld->GetItems()[items + 1]), nullptr);
    // The script passed false, so the world's flag must have changed with the call.
    EXPECT_FALSE(mWorld->GetCheckOtherFamilies());

    EXPECT_EQ(Result("world.getresourceunitdescription('LIQUOR')"), "GALLONS");
}

TEST_F(WorldScriptLibraryTest, TheSkirmishSuperUnitsAreTheFixedTwelve)
{
    // The returned table counts from 1 and keeps its length in n, so t[0] is nil. The loop is
    // wrapped in a function called at once because Result() takes a single expression.
    EXPECT_EQ(Result("(function() local t = world.getunlockedsuperunits() local s = {} "
                     "for i = 1, t.n do s[i] = t[i] end return t.n .. ' ' .. table.concat(s, ',') .. ' ' .. tostring(t[0]) end)()"),
              "12 ASSASSIN,BOMBER,SNIPER,THIEF,INFILTRATOR,STOREMANAGER,SUPERBOUNCER,BODYGUARD,BLACKWIDOW,BAZOOKAUNIT,"
              "SUPERNINJA,BUSINESSMAN nil");
}

// The capo's experience is moved until he leads the wanted number; a count
// that no experience reaches ends the search with a line instead of holding
// the step for ever.
TEST_F(WorldScriptLibraryTest, TheHerosExperienceIsMovedToTheWantedCount)
{
    // The plain test map makes no start units: family 0's boss is ours.
    Character* capo = mWorld->ActivateCharacter(PELNO, nullptr, false, static_cast<ECharacterType>(-1), -1);
    ASSERT_NE(capo, nullptr);
    // The cast is unchecked and relies on this character type being made as a Mafioso. The family
    // has to know him as its capo too, or the function refuses with the error tested at the end.
    static_cast<Mafioso*>(capo)->SetFamily(&gFamilies[0]);
    gFamilies[0].SetCapo(capo);
    // A boss mode of 2 would be refused as not fully player controlled, and none of the rows below
    // would get as far as the search.
    ASSERT_LE(gFamilies[0].GetBossMode(), 1);
    // Each row sets the starting experience and its limit, asks for a count and says where the
    // search ends. A reached value of -1 means the final count is not compared, and line tells
    // whether the search must report that it gave up. With a limit of 1500 and a wish for 6 units,
    // it stops at 3 and says so.
    struct Case
    {
        float startXP;
        float cap;
        int wanted;
        int reached;
        bool line;
    } cases[] = {
        {5000.0f, 1.0e9f, 1, 2, false},  // 1 aims at 2: lowered from 7
        {0.0f, 1.0e9f, 5, 5, false},
        {0.0f, 1.0e9f, 2, 2, false},
        {0.0f, 1.0e9f, 40, -1, true},    // above the highest count (where the capo's levels stop him)
        {0.0f, 1500.0f, 6, 3, true},     // the capo at his cap
    };
    for (const Case& c : cases)
    {
        // All rows share one capo, so his experience is set anew each time; otherwise a row would
        // start from where the last search left him.
        capo->SetCombatXP(c.startXP);
        gFamilies[0].mCapoXPLimit = c.cap;
        const size_t mark = Mark();
        EXPECT_EQ(Error("world.setherocontrollableunits(F0, " + std::to_string(c.wanted) + ")"), "no error") << c.wanted;
        if (c.reached >= 0)
        {
            EXPECT_EQ(GetMaxControllableUnits(*capo), c.reached) << c.wanted;
        }
        // In the row that asks for 40 units the limit is 1e9, so it is the search that has to
        // stop, well below that number.
        EXPECT_LE(capo->GetCombatXP(), 1.0e5f) << "the experience does not run away";
        EXPECT_EQ(AnyHas(LinesSince(mark), "world.setherocontrollableunits():"), c.line) << c.wanted;
    }

    // Family 1 has no capo in either check. With mode 2 the complaint is about control, so the
    // mode is looked at before the capo.
    gFamilies[1].SetBossMode(2);
    EXPECT_NE(Error("world.setherocontrollableunits(F1, 3)").find(
                  "(Error: The specified family is not fully player controlled!)"),
              std::string::npos);
    gFamilies[1].SetBossMode(0);
    EXPECT_NE(Error("world.setherocontrollableunits(F1, 3)").find("(Error: The specified family has no valid capo!)"),
              std::string::npos);
}

TEST_F(WorldScriptLibraryTest, TheLocalEngineHasAnEmptyWorld)
{
    // In the local engine the world table exists but holds nothing, so the call fails on a nil
    // value and pcall returns false. The tag is set by the local engine and read by the other one,
    // as both use the same tag store.
    RunLocal("local n = 0 for _ in pairs(world) do n = n + 1 end\n"
             "local ok, e = pcall(function() world.activatecharacter('GUNMAN') end)\n"
             "rk.definewstag('local ' .. n .. ' ' .. tostring(ok))\n");
    EXPECT_EQ(Result("rk.iswstagdefined('local 0 false')"), "true");
    const std::string count = "local function n(t) local k = 0 for _ in pairs(t) do k = k + 1 end return k end\n";
    // This is the number of entries in the world table of the other engine; a function added to or
    // taken from the library changes it.
    EXPECT_EQ(Result("n(world)", count), "17");
}
} // namespace

namespace
{
// The shipped task-force script, now that the world can bring its units into
// play: each comes as a member of the task force and is sent at the target.
TEST_F(WorldScriptLibraryTest, TheTaskForceBringsItsUnitsIntoPlayAgainstTheTarget)
{
    // The script manager gets a relative path, so the shipped script is copied to that path under
    // the current folder before it is started.
    TestSupport::WriteFile("data/lua/general/spawntaskforce.lua",
                           TestSupport::ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/data/lua/general/spawntaskforce.lua"));
    Character* target = mWorld->ActivateCharacter(CIVILIAN_MALE, nullptr, false, static_cast<ECharacterType>(-1), -1);
    ASSERT_NE(target, nullptr);
    // Taken after the target has been made, so that the difference later counts only the task
    // force.
    const size_t before = gActiveCharacterIDs.size();
    const std::string id = std::to_string(static_cast<int32_t>(MakeScriptId(SCRIPTID_CHARACTER, static_cast<uint32_t>(target->GetID()))));
    const size_t mark = Mark();
    // The target travels as the text of its signed script id, the settings as one string. A
    // negative result would mean the script did not start.
    ASSERT_GE(gScriptManager.StartDeterministicScript("data/lua/general/spawntaskforce.lua",
                                                      {id, "UnitCount: 2, UnitType: BODYGUARD, Delay: 0"}),
              0);
    // The units need not appear in the start call itself; with a delay of 0, three updates must be
    // enough for both.
    for (int i = 0; i < 3; ++i)
        gScriptManager.Update();
    EXPECT_FALSE(AnyHas(LinesSince(mark), "error")) << "the script ran to its end";
    ASSERT_EQ(gActiveCharacterIDs.size(), before + 2);
    int members = 0;
    for (int unitId : gActiveCharacterIDs)
    {
        const Character* unit = Character::FromID(unitId);
        if (unit == nullptr || unit->GetType() != BODYGUARD)
            continue;
        const Mafioso* mafioso = dynamic_cast<const Mafioso*>(unit);
        ASSERT_NE(mafioso, nullptr);
        // The comparison gives 0 or 1, so the sum counts the bodyguards that belong to task force
        // 1.
        members += mafioso->GetTaskForceIndex() == 1;
    }
    EXPECT_EQ(members, 2);
}
} // namespace
