// The family libraries as scripts see them: each function's result, its
// errors in the order the arguments are checked, and the "none" id.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/sim/Message.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/missions/ScriptIds.h"
#include "game/units/Mafioso.h"
#include "tests/game/missions/ScriptTestSupport.h"

using namespace ScriptTest;

namespace
{
// FamilyIDs 0, 1 and 8, the "none" id a query hands back, and a counter of
// the 0-based lists.
const char* const kPrelude =
    "local F0 = rk.stringtouserdata('536870912')\n"
    "local F1 = rk.stringtouserdata('536870913')\n"
    "local F8 = rk.stringtouserdata('536870920')\n"
    "local NONE = rk.stringtouserdata('1073741823')\n"
    "local CNONE = rk.stringtouserdata('1610612735')\n"
    "local function count(t) local n = 0 while t[n] ~= nil do n = n + 1 end return n end\n";

// Each test writes gFamilies directly and reads it back through a script, or changes it by script
// and reads the record, so the library is checked against the family's own data. The C++ tables
// hold one short Lua snippet a row, and the prelude supplies the names F0, F1, F8, NONE, CNONE and
// count to all of them.
class FamilyScriptLibraryTest : public ScriptWorldFixture
{
protected:
    void SetUp() override
    {
        ScriptWorldFixture::SetUp();
        StartGame(true);
        // Runs after StartGame so that it overwrites whatever savings the start left. The money
        // rows below expect absolute sums, such as 500 after adding 500, and the local script
        // checks for exactly 0.
        for (Family& family : gFamilies)
            family.mSavings = 0;
    }

    // The statements run first and the expression is then turned into text, so numbers, booleans
    // and nil are all compared as strings.
    std::string Result(const std::string& expression, const std::string& statements = "")
    {
        // This two-parameter Result hides the fixture's own, so the call has to name the base
        // class to reach it.
        return ScriptWorldFixture::Result(kPrelude, expression, statements);
    }
    std::string Error(const std::string& statements) { return Raised(std::string(kPrelude) + statements); }

    // Each call adds one more GUNMAN to the family, so two calls give a count of 2. The pointer is
    // returned for tests that need the character's id.
    Mafioso* Soldier(int family)
    {
        Mafioso* soldier = new Mafioso(GUNMAN);
        WorldTestSupport::Insert(soldier);
        gFamilies[family].AddSoldier(soldier);
        // The family's walks go over what it sees.
        gFamilies[family].AddVisibleCharacter(soldier);
        return soldier;
    }
};

// No row passes statements, so all rows are judged against the same records prepared here.
TEST_F(FamilyScriptLibraryTest, QueriesAnswerFromTheRecords)
{
    gFamilies[0].mSavings = 1234;
    // The pool and the colour go to family 1 and the money to family 0, so a query that read the
    // wrong family would show.
    gFamilies[1].mAmmoPools.Add(2, 17);
    gFamilies[1].mColorIndex = 3;
    // Family 0 gets two soldiers and family 1 none: the plain query counts 2, a filter that
    // answers false for each leaves 0, and F1 gives 0.
    Soldier(0);
    Soldier(0);
    // Two kinds of list appear: count() walks from index 0 to the first nil, while others carry
    // their length in n. In the last rows select('#') counts returned values, so 0 means nothing
    // came back, where a returned nil would count as 1.
    struct Case
    {
        const char* expression;
        const char* result;
    } cases[] = {
        {"count(family.getfamilies())", "2"},
        {"family.getfamilies()[1] == F1", "true"},
        {"family.getmoney(F0)", "1234"},
        {"family.getammopoolvalue(F1, 2)", "17"},
        {"family.getbossmode(F0)", "noboss"},
        {"family.getplayerinfo(F1).name", "Bert"},
        {"family.getplayerinfo(F1).ai", "true"},
        {"family.getplayerinfo(F1).coloridx", "3"},
        {"count(family.getsoldiers(F0))", "2"},
        {"count(family.getsoldiers(F0, function(id) return false end))", "0"},
        {"count(family.getsoldiers(F1))", "0"},
        {"family.getvehicles(F0).n", "0"},
        {"family.getvehicles(F0)[0]", "nil"},
        {"family.getavailableresourcetypes(F0).n == count(family.getavailableresourcetypes(F0))", "true"},
        {"family.getcapo(F0)", "nil"},
        {"family.isallied(F0, F1)", "false"},
        {"family.canaddsuperunit(F0)", "true"},
        {"family.getfavorprospect(F0) == CNONE", "true"},
        // "none" ends every function without a result.
        {"select('#', family.getmoney(NONE))", "0"},
        {"select('#', family.getsoldiers(NONE))", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Result(c.expression), c.result) << c.expression;
}

TEST_F(FamilyScriptLibraryTest, ChangesTakeEffectAndTheBossModeTravelsByItsName)
{
    // One round in pool 0 cannot cover the three that useammo takes from it, so pool 1 has to
    // help: 1 + 5 - 3 leaves 3 over both.
    gFamilies[0].mAmmoPools.Add(0, 1);
    gFamilies[0].mAmmoPools.Add(1, 5);
    // The rows share one game and build on each other: money goes 0, 500, 300, and liquor goes 7,
    // then 4 once useresource has taken 3. Moving or inserting a row can change the results
    // expected further down.
    struct Case
    {
        // Empty where the expression itself makes the change and its return value is what is
        // tested.
        const char* statements;
        const char* expression;
        const char* result;
    } cases[] = {
        {"family.setbossmode(F0, 'WAR')", "family.getbossmode(F0)", "war"},
        {"family.addmoney(F0, 500, true)", "family.getmoney(F0)", "500"},
        {"family.usemoney(F0, 200)", "family.getmoney(F0)", "300"},
        {"family.addliquor(F0, 7)", "family.getliquor(F0)", "7"},
        // The grades stand in for one another.
        {"family.useammo(F0, 0, 3)", "family.getammopoolvalue(F0, 0) + family.getammopoolvalue(F0, 1)", "3"},
        {"family.addammo(F0, 8, 4)", "family.getammopoolvalue(F0, 8)", "4"},
        {"", "family.useresource(F0, 'LIQUOR', 3)", "3"},
        {"", "family.getliquor(F0)", "4"},
        {"family.setwantedlevel(F0, 12.7)", "family.getwantedlevel(F0)", "12"},
        {"family.makealliance(F0, F1)", "family.isallied(F1, F0)", "true"},
        {"family.setammopool(F0, 2)", "family.getcurrentammopool(F0)", "2"},
        {"family.setautoattack(F0, true)", "family.getcurrentammopool(F0)", "2"},
        {"family.lose(F1, 'beaten')", "family.getmoney(F1)", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Result(c.expression, c.statements), c.result) << c.statements << " / " << c.expression;
    // The setautoattack row only shows that the chosen pool stays at 2; the flag itself is read
    // from the record here.
    EXPECT_TRUE(gFamilies[0].mAutoAttack);
    // Family 1 had no money to begin with, so the row's 0 says little about the defeat. The stored
    // result and text are what show that lose took effect.
    EXPECT_EQ(gFamilies[1].GetResult(), 1);
    EXPECT_EQ(gFamilies[1].GetResultText(), "beaten");
    EXPECT_TRUE(mWorld->GetMessageQueue().empty()) << "a deterministic script's orders run at once";
}

// A row with two bad arguments fixes the order of the checks: getammopoolvalue(F8, 'x') must
// complain about the family, not about the pool.
TEST_F(FamilyScriptLibraryTest, ErrorsComeInArgumentOrder)
{
    // A GUNMAN is refused both as spouse and as capo. In the setcontract row he gets past the
    // check, so the error is about the number after him.
    Mafioso* soldier = Soldier(0);
    // The character's id is known only at run time, so the Lua expression for it is put together
    // here and spliced into the rows.
    const std::string gunman =
        "rk.stringtouserdata('" + std::to_string(MakeScriptId(SCRIPTID_CHARACTER, uint32_t(soldier->GetID()))) + "')";
    struct Case
    {
        // Owns its text, because the rows with the gunman are joined from temporaries that a plain
        // pointer would outlive.
        std::string statements;
        const char* raised;
    } cases[] = {
        {"family.getmoney(F8)", "CheckValidFamily(): id '8' is invallid. Family ID's cannot exceed 7."},
        {"family.getammopoolvalue(F0)", "CheckRequiredParams(): Too few parameters specified in method call."},
        {"family.getammopoolvalue(F8, 'x')", "CheckValidFamily(): id '8'"},
        {"family.getammopoolvalue(F0, 'x')", "Type mismatch. Parameter must be a number between 0-2."},
        {"family.getammopoolvalue(F0, 9)", "CheckValidAmmoPool(): id '9' is invallid. AmmoPool ID's cannot exceed 8."},
        {"family.setbossmode(F0, 'war')", "Type error. The specified boss mode is invalid."},
        {"family.setbossmode(F0, {})", "Type mismatch. Parameter must be a string (TODO)"},
        {"family.getsoldiers(F0, 5)", "Type mismatch. Parameter must be a function."},
        {"family.getownedbuildings(F0, 5)", "Type mismatch. Parameter mush be of type funtion."},
        {"family.usemoney(5, 1)", "Type mismatch. Parameter must be userdata (Family)."},
        {"family.usemoney(F0, 'lots')", "Type mismatch. Parameter must be a number."},
        {"family.addammo(F0, 'x', 1)", "Type mismatch. Parameter must be a number between 0-8."},
        {"family.useammo(F0, 'x', 1)", "Type mismatch. Parameter must be a number between 0-2."},
        {"family.addammo(F0, 1, -1)", "Parameter cannot be negative - use the 'family.useammo()' command."},
        {"family.useammo(F0, 1, -1)", "Parameter cannot be negative - use the 'family.useammo()' command."},
        {"family.addmoney(F0, 5, 'yes')", "Type mismatch. Parameter must be a number."},
        {"family.getresourceamount(F0, {})", "Type mismatch. Parameter must be a string (resourcetype)."},
        {"family.useresource(F0, 'LIQUOR', 'x')", "Type mismatch. Parameter must be a number (resourceamount)."},
        {"family.win(F0, {})", "Type mismatch. Parameter must be a string (text)"},
        {"family.setspouse(F0, " + gunman + ")", "Type mismatch. Parameter must be a character of the spouse class"},
        {"family.setcapo(F0, " + gunman + ")",
         "Type mismatch. Parameter must be a character of the familysoldier class (or derived)."},
        {"family.setalliedbossscript(F0, 'boss.lua')", "No capo defined for family"},
        {"family.setautoattack(F0, 1)", "Type mismatch. Parameter must be a boolean."},
        {"family.setcontract(F0, " + gunman + ", 'x')", "Type mismatch. Parameter must be a number."},
        {"family.setammopool(F0, 'x')", "Type mismatch. Parameter must be a number between 0-..."},
    };
    for (const Case& c : cases)
    {
        const std::string raised = Error(c.statements);
        // Only part of the message has to match, so a row may give just its start, as with "id
        // '8'". The part given must agree letter for letter, spelling included.
        EXPECT_NE(raised.find(c.raised), std::string::npos) << c.statements << " raised " << raised;
    }
}

// A local script reads the families and queues its three orders; it can
// change nothing itself.
TEST_F(FamilyScriptLibraryTest, TheLocalEngineReadsAndQueuesTheThreeOrders)
{
    // The condition is part of the test: if useresource or win were present, or the money were not
    // 0, nothing would be queued and the size check below would fail.
    RunLocal(std::string(kPrelude) +
             "if family.useresource == nil and family.win == nil and family.getmoney(F0) == 0 then\n"
             "  familycmd.setammopool(F0, 1)\n"
             "  familycmd.setautoattack(F0, true)\n"
             "end\n");
    const std::deque<Message*>& queue = mWorld->GetMessageQueue();
    // Stops the test on a wrong size, since queue[0] is used further down.
    ASSERT_EQ(queue.size(), 2u);
    for (const Message* message : queue)
    {
        EXPECT_EQ(message->mKind, Message::KIND_FAMILY);
        EXPECT_EQ(message->mTargetId, 0);
        EXPECT_EQ(message->mFamily, 0);
    }
    EXPECT_EQ(gFamilies[0].GetCurrentAmmoPool(), 0) << "not before the order runs";
    // The first order is run by hand instead of stepping the world. It is the setammopool one, as
    // the script issued it first, and the pool goes from 0 to 1.
    gFamilies[0].ExecuteOrder(*queue[0]->mCommand);
    EXPECT_EQ(gFamilies[0].GetCurrentAmmoPool(), 1);
}
} // namespace
