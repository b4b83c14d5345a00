/*
 * Runs short Lua snippets against the rk script library and checks what they return, raise, print
 * or leave in the game's global state. Engine ids reach Lua as opaque tagged values, so a small
 * extra library named test makes the ids, bad tags and direct check calls that the rk functions
 * alone would not give. Snippets that need it pass its registration function to Call or Raised:
 * the first compares returned lines, the second gives back the raised message or "no error". Tests
 * share globals such as the vehicle table, the locale table and the save store, so they set up
 * what they need and several put it back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ScriptApi.h"
#include "game/core/LocaleTable.h"
#include "game/sim/Message.h"
#include "game/core/SaveGameStore.h"
#include "game/sim/World.h"
#include "game/missions/FrontEndRequests.h"
#include "game/missions/ScriptIds.h"
#include "game/objects/Vehicle.h"
#include "game/objects/DrivableVehicle.h"
#include "tests/game/missions/ScriptTestSupport.h"

using namespace ScriptTest;

namespace
{
// Values no library of ours makes: ids of every kind and the invalid tags.
int TestVehicle3(lua_State* state)
{
    PushVehicleID(state, 3);
    return 1;
}
int TestCharacter5(lua_State* state)
{
    PushCharacterID(state, 5);
    return 1;
}
// Builds a value from a bare tag: the number lands in the top three bits and the id bits below
// stay 0. For example tag(7) is 7 << 29 = 0xE0000000, a kind that the FamilyID check reports as
// "invalid type".
int TestTag(lua_State* state)
{
    ScriptApi::PushTaggedValue(state, static_cast<uint32_t>(ScriptApi::CheckNumber(state, 1)) << 29);
    return 1;
}
// The shared checks, on a plain number.
int TestCheck(lua_State* state)
{
    // The number is cut to an int and handed over without a tag, so the checks can be tried with
    // ids such as -1 that no tagged value is needed for.
    int id = static_cast<int>(ScriptApi::CheckNumber(state, 2));
    // No C++ object may be alive when a check raises.
    const char* which = ScriptApi::CheckString(state, 1, nullptr);
    // The first matching name picks the check. Any name not listed here falls through to the
    // family check, so a misspelt kind in a test case would be tested as a family.
    bool valid = !std::strcmp(which, "vehicle")     ? CheckValidVehicle(state, id)
                 : !std::strcmp(which, "building")  ? CheckValidBuilding(state, id)
                 : !std::strcmp(which, "ammo")      ? CheckValidAmmoPool(state, id)
                 : !std::strcmp(which, "character") ? CheckValidCharacter(state, id)
                                                    : CheckValidFamily(state, id);
    ScriptApi::PushBoolean(state, valid);
    return 1;
}
// The null pair ends the table, which is handed over without a count; new entries must go before
// it.
const ScriptFunctionEntry kTestTable[] = {{"vehicle3", TestVehicle3},
                                          {"character5", TestCharacter5},
                                          {"tag", TestTag},
                                          {"check", TestCheck},
                                          {nullptr, nullptr}};
// Passed as the second argument of Call or Raised, which makes test.* available to that snippet
// next to rk.*.
void RegisterTestLibrary(lua_State* state)
{
    ScriptApi::RegisterLibrary(state, "test", kTestTable);
}

class CoreScriptLibraryTest : public ScriptFixture
{
protected:
    void TearDown() override
    {
        // The tests put raw owning pointers into the global table, so they are freed here. Slots
        // left null need no test, since deleting a null pointer does nothing. Clearing afterwards
        // keeps dangling pointers out of the base teardown and the next test.
        for (Vehicle* vehicle : gVehicles)
            delete vehicle;
        gVehicles.clear();
        ScriptFixture::TearDown();
    }
};

TEST_F(CoreScriptLibraryTest, IdsTravelAsSignedDecimalTextAndBack)
{
    // The text is the whole 32-bit value read as signed. Vehicle 3 is 0xA0000003, tag 5 in the top
    // three bits and id 3 below; as unsigned that is 2684354563, and minus 2^32 it gives
    // -1610612733.
    EXPECT_EQ(Call("return rk.userdatatostring(test.vehicle3())", RegisterTestLibrary), (Lines{"-1610612733"}));
    EXPECT_EQ(Call("return rk.stringtouserdata('-1610612733') == test.vehicle3()", RegisterTestLibrary),
              (Lines{"true"}));
    // Parsing skips leading blanks, stops at the first character that is no digit and gives 0 when
    // there is no number. Values beyond 32 bits are clamped to the int limits instead of wrapping.
    // 536870915 is 2^29 + 3, tag 1 with id 3.
    struct Case
    {
        const char* text;
        const char* back;
    } cases[] = {
        {"536870915", "536870915"},   {"  -1610612733x", "-1610612733"},         {"abc", "0"},
        {"+7", "7"},                  {"99999999999", "2147483647"}, {"-99999999999", "-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(std::string("return rk.userdatatostring(rk.stringtouserdata('") + c.text + "'))"),
                  (Lines{c.back}))
            << c.text;
}

TEST_F(CoreScriptLibraryTest, ChecksRaiseTheirMessages)
{
    // Five slots with only number 3 filled give both ways for a vehicle id to be bad: 4 lies
    // within the table but is empty, 9 lies past its end.
    gVehicles.assign(5, nullptr);
    gVehicles[3] = new DrivableVehicle(TOWNCAR, 3);
    gVehicles[3]->SetPosition(VX::Vec2f(12.5f, -4.0f));
    // The ids are written as decimal text: 536870912 is the family tag, so 536870920 is family 8,
    // one past the limit of 7. Likewise -1610612732 and -1610612727 are vehicles 4 and 9. The
    // expected text is only a part of the message.
    struct Case
    {
        const char* statements;
        const char* raised;
    } cases[] = {
        {"rk.onscreenmessage(rk.stringtouserdata('536870920'), 'x')",
         "CheckValidFamily(): id '8' is invallid. Family ID's cannot exceed 7."},
        {"rk.onscreenmessage(test.character5(), 'x')", "bad argument #1 to 'onscreenmessage' (FamilyID expected, got CharacterID)"},
        {"rk.onscreenmessage(test.tag(0), 'x')", "(FamilyID expected, got invalid type)"},
        {"rk.onscreenmessage(test.tag(7), 'x')", "(FamilyID expected, got invalid type)"},
        {"rk.onscreenmessage(3, 'x')", "bad argument #1 to 'onscreenmessage' (FamilyID expected, got number)"},
        {"rk.onscreenmessage(rk.stringtouserdata('536870913'), {})", "(Type mismatch. Parameter must be a string.)"},
        {"rk.isvehiclevalid(rk.stringtouserdata('536870913'))", "(VehicleID expected, got FamilyID)"},
        {"rk.getvehicleposition(rk.stringtouserdata('-1610612732'))", "CheckVehicle(): id '4' is invalid."},
        {"rk.getvehicleposition(rk.stringtouserdata('-1610612727'))", "CheckVehicle(): id '9' is invalid."},
        {"rk.addspkey('a')", "CheckRequiredParams(): Too few parameters specified in method call."},
        {"rk.addspkey({}, 'a')", "(Type mismatch. Parameter must be a string (identifier))"},
        {"rk.addspkey('a', {})", "(Type mismatch. Parameter must be a string (value))"},
        {"rk.userdatatostring()", "CheckRequiredParams(): Too few"},
        {"rk.userdatatostring(test.tag(6))", "(Type mismatch. Parameter must be userdata.)"},
        {"rk.userdatatostring('x')", "bad argument #1 to 'userdatatostring' (userdata expected, got string)"},
        {"rk.stringtouserdata({})", "(Type mismatch. Parameter must be a string.)"},
        {"rk.formatseconds('x')", "(Type mismatch. Parameter must be a number (seconds))"},
        {"rk.setobjective(rk.stringtouserdata('536870913'))", "CheckRequiredParams(): Too few"},
        {"rk.definewstag({})", "(Type mismatch. Parameter must be a string (tag identifier))"},
        {"rk.splashscreen('a', 'b')", "CheckRequiredParams(): Too few"},
        {"rk.splashscreen('a', {}, 'c')", "(Type mismatch. Parameter must be a string (headline))"},
        {"rk.splashscreen('a', 'b', 'c', 'd', {})", "(Type mismatch. Parameter must be a string (character type))"},
        {"rk.endgame(1)", "(Type mismatch. Parameter must be a boolean)"},
        {"rk.autosave('x', 'y')", "(Type mismatch. Parameter must be a number (unique ID).)"},
        {"rk.autosave(1, 'y', {})", "(Type mismatch. Parameter must be a string (image path).)"},
        {"rk.startscript({})", "bad argument #1 to 'startscript' (string expected, got table)"},
        {"rk.startdeterministicscript('data/lua/general/spawntaskforce.lua', {})", "(string expected, got table)"},
    };
    for (const Case& c : cases)
    {
        std::string raised = Raised(c.statements, RegisterTestLibrary);
        EXPECT_NE(raised.find(c.raised), std::string::npos) << c.statements << " raised " << raised;
        // The first 23 characters are the chunk name and its colon, so every message must also say
        // where in the script it was raised.
        EXPECT_EQ(raised.compare(0, 23, "data/lua/test/call.lua:"), 0) << raised;
    }
    // Unlike the other functions tried without arguments above, this one answers false instead of
    // raising.
    EXPECT_EQ(Call("return rk.isvehiclevalid()"), (Lines{"false"}));
    EXPECT_EQ(Call("return rk.isvehiclevalid(test.vehicle3())", RegisterTestLibrary), (Lines{"true"}));
    // Both coordinates come back as separate Lua numbers, so -4.0f prints as "-4".
    EXPECT_EQ(Call("local x, z = rk.getvehicleposition(test.vehicle3()) return x .. ' ' .. z", RegisterTestLibrary),
              (Lines{"12.5 -4"}));
}

// The expected limits follow from the table sizes: with no vehicles or buildings the highest id is
// size - 1 = -1, hence "cannot exceed -1" for id 0. For vehicles and families -1 itself is a quiet
// false, while for ammo pools it raises.
TEST_F(CoreScriptLibraryTest, SharedChecksTable)
{
    struct Case
    {
        const char* call;
        const char* result; // "true", "false" or a part of the message raised
    } cases[] = {
        {"'vehicle', 0", "Vehicle ID's cannot (currently) exceed -1."},
        {"'vehicle', -1", "false"},
        {"'building', 2", "CheckValidBuilding(): id '2' is invallid. Building ID's cannot (currently) exceed -1."},
        {"'ammo', 8", "true"},
        {"'ammo', 9", "CheckValidAmmoPool(): id '9' is invallid. AmmoPool ID's cannot exceed 8."},
        {"'ammo', -1", "CheckValidAmmoPool(): id '-1' is invallid."},
        {"'family', -1", "false"},
        {"'family', 7", "true"},
        {"'family', -2", "CheckValidFamily(): id '-2' is invallid."},
        {"'character', 3", "CheckValidCharacter(): id '3' is invallid. The specified character does not exist"},
    };
    for (const Case& c : cases)
    {
        // The answer is itself raised as an error, so a returned boolean and a raised message both
        // arrive through Raised. Level 0 keeps Lua from putting the script position in front of
        // it.
        std::string raised = Raised(std::string("error(tostring(test.check(") + c.call + ")), 0)", RegisterTestLibrary);
        EXPECT_NE(raised.find(c.result), std::string::npos) << c.call << " gave " << raised;
    }
    // Now id 1 is within the range but its slot is null, which gives the "does not exist" message
    // instead of the range one.
    gVehicles.assign(2, nullptr);
    EXPECT_NE(Raised("test.check('vehicle', 1)", RegisterTestLibrary)
                  .find("CheckValidVehicle(): id '1' is invallid. The specified vehicle does not exist (may have been "
                        "destroyed)."),
              std::string::npos);
}

// A save point's id goes to the store one higher; the same point twice in a
// game saves once.
TEST_F(CoreScriptLibraryTest, AutoSaveSavesEachPointOnceUnderItsIdPlusOne)
{
    gSaveGameStore.Clear();
    // 6.9 is cut to 6, so both calls name the same point even though the second has another name
    // and an image.
    EXPECT_EQ(Raised("rk.autosave(6.9, 'Docks') rk.autosave(6, 'Again', 'docks.png')"), "no error");
    const std::string folder = gSaveGameStore.GetSaveFolder();
    const std::string saved = TestSupport::ReadFile(folder + "1.dat");
    EXPECT_FALSE(TestSupport::FileExists(folder + "2.dat"));
    // Tag, version, the name, the image path, then the points reached.
    ASSERT_GT(saved.size(), 30u);
    EXPECT_EQ(saved.substr(12, 5), "Docks");
    // Only the low byte of the four-byte length is read, which is enough for an image path shorter
    // than 256 characters. Reading it from the file avoids assuming which path is stored when the
    // script gives none.
    size_t imageLength = static_cast<unsigned char>(saved[17]);
    size_t points = 17 + 4 + imageLength;
    ASSERT_GT(saved.size(), points + 8);
    // The list of points starts with its count, here 1, and the first id follows four bytes later
    // as 6 + 1 = 7.
    EXPECT_EQ(saved[points], 1);
    EXPECT_EQ(saved[points + 4], 7);
    gSaveGameStore.Clear();
}

// Seconds are cut to whole numbers, minutes are padded to two places and never roll over into
// hours, so 3600 gives "60:00". Zero gives an empty text, but a negative value gives "0:00"
// without the padding. 1e300 is clamped to 2147483647, which is 35791394 * 60 + 7. The 'x' in
// front keeps empty and padded results visible.
TEST_F(CoreScriptLibraryTest, FormatSecondsTable)
{
    struct Case
    {
        const char* seconds;
        const char* text;
    } cases[] = {{"0", ""},        {"0.9", ""},        {"59", " 0:59"}, {"-30", "0:00"},
                 {"5", " 0:05"},   {"65", " 1:05"},    {"600", "10:00"}, {"3600", "60:00"},
                 {"'125'", " 2:05"}, {"1e300", "35791394:07"}};
    for (const Case& c : cases)
        EXPECT_EQ(Call(std::string("return 'x' .. rk.formatseconds(") + c.seconds + ")"), (Lines{std::string("x") + c.text}))
            << c.seconds;
}

TEST_F(CoreScriptLibraryTest, LocalizeFillsPlaceholdersAndFallsBackToTheKey)
{
    // The texts go into a made-up language, and the former one is set again at the end so that
    // later tests see their usual texts.
    const std::string saved = LocaleTable::Get().GetLanguage();
    LocaleTable::Get().SetLanguage("testish");
    LocaleTable::Get().AddText("TWO", "Take %1 to %2 now", LocaleTable::GetCategoryIndex("onscreenmessage"));
    LocaleTable::Get().AddText("ZERO", "Bad %0", LocaleTable::GetCategoryIndex("onscreenmessage"));
    LocaleTable::Get().AddText("BARE", "100% sure", LocaleTable::GetCategoryIndex("onscreenmessage"));
    // Placeholders count from 1, so %0 is out of bounds, as is %2 when only one value follows the
    // category. Parameter numbers in the messages count all arguments: the table after 'Vito' is
    // number 4. A failed substitution gives back the key, not a half-filled text; without a usable
    // key and category argument pair the result is "Localization error" or the key, as listed.
    struct Case
    {
        const char* call;
        const char* result;
        const char* line; // "" for none
    } cases[] = {
        {"rk.localize('TWO', 'onscreenmessage', 'Vito', 3)", "Take Vito to 3 now", ""},
        {"rk.localize('TWO', 'onscreenmessage', 'Vito')", "TWO", "Token 2 '2' out of bounds error."},
        {"rk.localize('TWO', 'onscreenmessage', 'Vito', {})", "TWO", "Parameter 4 could not be converted to a string."},
        {"rk.localize('ZERO', 'onscreenmessage', 'a')", "ZERO", "Token 1 '0' out of bounds error."},
        {"rk.localize('BARE', 'onscreenmessage')", "BARE", "'%' must be followed by one or more digits."},
        {"rk.localize('TWO', 'nosuchcategory')", "TWO", "Syntax error: Specified category is not vallid."},
        {"rk.localize('TWO', {})", "TWO", "Type mismatch. Parameter must be a string (category)."},
        {"rk.localize('TWO')", "Localization error", "This biding needs two parameters"},
        {"rk.localize({}, 'hint')", "Localization error", "Parameter must be a string (input text)."},
        {"'[' .. rk.localize('', 'hint') .. ']'", "[]", ""},
    };
    for (const Case& c : cases)
    {
        size_t mark = Mark();
        EXPECT_EQ(Call(std::string("return ") + c.call), (Lines{c.result})) << c.call;
        Lines lines = LinesSince(mark);
        // An empty expected line means that the call must print nothing at all, which is stricter
        // than leaving the output unchecked.
        if (c.line[0] == 0)
            EXPECT_TRUE(lines.empty()) << c.call;
        else
            EXPECT_TRUE(AnyHas(lines, c.line)) << c.call;
    }
    LocaleTable::Get().SetLanguage(saved);
}

TEST_F(CoreScriptLibraryTest, SpKeysAndWorldTags)
{
    // A second add under the same key replaces the value, so 'level' reads 3, and after the delete
    // it reads nil.
    EXPECT_EQ(Call("rk.addspkey('level', '2') rk.addspkey('level', '3') rk.addspkey('gone', 'nil')\n"
                   "local a = rk.getspkey('level') rk.deletespkey('level')\n"
                   "return tostring(rk.getspkey('gone')) .. a .. tostring(rk.getspkey('level'))"),
              (Lines{"nil3nil"}));
    EXPECT_EQ(Call("rk.definewstag('door') rk.definewstag('door') rk.definewstag('Door')\n"
                   "return tostring(rk.iswstagdefined('door')) .. tostring(rk.iswstagdefined('dooR'))"),
              (Lines{"truefalse"}));
    // Defining a tag twice stores it once, but case counts: 'door' and 'Door' are two tags, kept
    // in the order they were defined.
    EXPECT_EQ(gWorldScriptTags, (std::vector<std::string>{"door", "Door"}));
}

TEST_F(CoreScriptLibraryTest, MessagesAndObjectivesShowOnlyForTheLocalFamily)
{
    // The ids below are 2^29 plus the family: 536870914 is family 2, the player's own, while
    // 536870913 and 536870915 are families 1 and 3. Of the four addressed calls two get through,
    // and the splash screen, which takes no family, makes the third request.
    gHumanPlayer->SetFamily(2);
    Call("rk.onscreenmessage(rk.stringtouserdata('536870914'), 'Mine %1')\n"
         "rk.onscreenmessage(rk.stringtouserdata('536870913'), 'Theirs')\n"
         "rk.setobjective(rk.stringtouserdata('536870914'), 'Take the docks')\n"
         "rk.setobjective(rk.stringtouserdata('536870915'), 'Not ours')\n"
         "rk.splashscreen('a.dds', 'Head', 'Body', nil, 'SNIPER')\n");
    EXPECT_EQ(mInterface.mRequests.size(), 3u);
    ASSERT_GE(mInterface.mRequests.size(), 2u);
    EXPECT_EQ(mInterface.mRequests[0], "message Mine %1");
    EXPECT_EQ(mInterface.mRequests[1], "goal Take the docks");
}

// In the ordinary run the script is alive as soon as the call returns. From a local script the
// same call only queues one script message under the player's family, and nothing starts until
// that is handled.
TEST_F(CoreScriptLibraryTest, DeterministicStartsAtOnceAndLocalStartsByOrder)
{
    Call("rk.startdeterministicscript('data/lua/general/spawntaskforce.lua', 7, true)");
    EXPECT_TRUE(gScriptManager.IsScriptAlive(0));

    World world;
    g_pWorld = &world;
    gHumanPlayer->SetFamily(1);
    RunLocal("rk.startdeterministicscript('data/lua/general/spawntaskforce.lua', 'x')\n");
    ASSERT_EQ(world.GetMessageQueue().size(), 1u);
    EXPECT_EQ(world.GetMessageQueue().front()->mKind, Message::KIND_SCRIPT);
    EXPECT_EQ(world.GetMessageQueue().front()->mFamily, 1);
    EXPECT_FALSE(gScriptManager.IsScriptAlive(1));
    // The world is a local object, so the global pointer is reset before it goes out of scope.
    g_pWorld = nullptr;
}

TEST_F(CoreScriptLibraryTest, EndGameSetsTheCreditsAndTheLocalOneNeedsTheHost)
{
    gFrontEndRequests.mShowCreditsAfterGame = false;
    EXPECT_EQ(Raised("rk.endgame(true)"), "no error");
    EXPECT_TRUE(gFrontEndRequests.mShowCreditsAfterGame);
    // Calling without the argument is accepted and leaves the credits flag set by the call before.
    EXPECT_EQ(Raised("rk.endgame()"), "no error");
    EXPECT_TRUE(gFrontEndRequests.mShowCreditsAfterGame);
    gFrontEndRequests.mShowCreditsAfterGame = false;
    size_t mark = Mark();
    // Run as a local script, the same call reports that this machine is not the server.
    RunLocal("rk.endgame()\n");
    EXPECT_TRUE(AnyHas(LinesSince(mark), "This machine is not the server!"));
}
} // namespace
