// The character libraries as scripts see them: the queries in both engines,
// the direct changes, the orders given at once by a deterministic script and
// queued by a local one, and the errors in argument order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/Message.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/ScriptIds.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"
#include "tests/game/missions/ScriptTestSupport.h"

using namespace ScriptTest;

namespace
{
// Spells an id as Lua source, which the script turns back into an id with stringtouserdata. The
// cast to int32_t prints an id with the top bit set as a negative number.
std::string Tagged(EScriptIdType type, int payload)
{
    return "rk.stringtouserdata('" + std::to_string(static_cast<int32_t>(MakeScriptId(type, static_cast<uint32_t>(payload)))) +
           "')";
}

// Sets up a game with a gunman in family 0, a civilian, and a capo for family 0, and gives scripts
// names for them through Prelude. Tests pass Lua text to Result, Error, Call or RunLocal and
// compare the answer, or read the C++ objects afterwards. The character pointers are plain ones to
// what the world activated: the fixture deletes none of them.
class CharacterScriptLibraryTest : public ScriptWorldFixture
{
protected:
    void SetUp() override
    {
        ScriptWorldFixture::SetUp();
        // Without the property files the gunman carries nothing: two weapons
        // of the test's own.
        mSavedWeapons = gCharacterProperties[GUNMAN].mAvailableWeapons;
        // Places in this list matter: weapon 3 is index 0 and weapon 7 index 1, which the
        // setweapon checks count on. 999 has to stay outside the list.
        gCharacterProperties[GUNMAN].mAvailableWeapons = {3, 7};
        StartGame(false);
        mGunman = Activate(GUNMAN);
        // Gives G the family that getfamily answers with and in whose name the orders are given.
        gFamilies[0].AddSoldier(mGunman);
        mCivilian = Activate(CIVILIAN_MALE);
        // The plain test map makes no start units: family 0's boss is ours.
        mCapo = Activate(PELNO);
        // Both directions are set: the character knows its family and the family its capo. The
        // cast relies on PELNO being made as a Mafioso.
        static_cast<Mafioso*>(mCapo)->SetFamily(&gFamilies[0]);
        gFamilies[0].SetCapo(mCapo);
        // An id of a slot nobody holds and one beyond the table.
        mEmpty = mCivilian->GetID() - 1;
        // The slot below the civilian may be taken, for instance by the gunman activated before,
        // so the search goes down until FromID finds nobody.
        while (Character::FromID(mEmpty) != nullptr)
            --mEmpty;
    }

    // The property table is global, so without this the weapons 3 and 7 would carry over into
    // later tests.
    void TearDown() override
    {
        ScriptWorldFixture::TearDown();
        gCharacterProperties[GUNMAN].mAvailableWeapons = mSavedWeapons;
    }

    Character* Activate(ECharacterType type)
    {
        return mWorld->ActivateCharacter(type, nullptr, false, static_cast<ECharacterType>(-1), -1);
    }

    // G the gunman (family 0), V the civilian, P family 0's capo, E an empty
    // slot, X an id beyond the table, NONE the "none" id; F0, F1 the families.
    std::string Prelude() const
    {
        // Built on each call, since the ids are known only once SetUp has activated the
        // characters. 0x1FFFFFFF sets all 29 payload bits.
        return "local G = " + Tagged(SCRIPTID_CHARACTER, mGunman->GetID()) + "\n" +
               "local V = " + Tagged(SCRIPTID_CHARACTER, mCivilian->GetID()) + "\n" +
               "local P = " + Tagged(SCRIPTID_CHARACTER, mCapo->GetID()) + "\n" +
               "local E = " + Tagged(SCRIPTID_CHARACTER, mEmpty) + "\n" +
               "local X = " + Tagged(SCRIPTID_CHARACTER, 100000) + "\n" +
               "local NONE = " + Tagged(SCRIPTID_CHARACTER, 0x1FFFFFFF) + "\n" +
               "local F0 = " + Tagged(SCRIPTID_FAMILY, 0) + "\n" + "local F1 = " + Tagged(SCRIPTID_FAMILY, 1) + "\n";
    }

    std::string Result(const std::string& expression, const std::string& statements = "")
    {
        return ScriptWorldFixture::Result(Prelude(), expression, statements);
    }
    // Raised answers "no error" for a script that runs through, so a missing error shows as a text
    // that does not match.
    std::string Error(const std::string& statements) { return Raised(Prelude() + statements); }

    Character* mGunman = nullptr;
    Character* mCivilian = nullptr;
    Character* mCapo = nullptr;
    int mEmpty = -1;
    // The gunman's weapon list from before SetUp changed it; TearDown puts it back.
    std::vector<int> mSavedWeapons;
};

TEST_F(CharacterScriptLibraryTest, QueriesAnswerFromTheCharacterAndItsType)
{
    // Both values are exact in binary, so they print as 12.5 and 7.25 without rounding digits.
    mGunman->SetPos(12.5f, 7.25f);
    mGunman->SetName("Vito");
    // The damage comes before the two numbers are read: a hurt gunman is needed to tell
    // gethitpoints from getlife.
    mGunman->AddDamage(10);
    const CharacterProperties* gunman = GetCharacterProperties(GUNMAN);
    ASSERT_NE(gunman, nullptr);
    const std::string full = std::to_string(mGunman->GetMaxHitPoints());
    const std::string left = std::to_string(mGunman->GetHitPoints());
    ASSERT_NE(full, left) << "the gunman is hurt";
    // Ids without a character give two kinds of answer: isactive and getlife return false and 0,
    // while getlevel on an empty slot and getname on the "none" id return no value at all, which
    // select('#') counts as 0. isavailabletounitmanager returns none for the civilian either, who
    // is active but no soldier. The fields are strings, not pointers, because some expectations
    // are put together at run time and need an owner.
    struct Case
    {
        std::string expression;
        std::string result;
    } cases[] = {
        {"table.concat({character.getposition(G)}, ' ')", "12.5 7.25"},
        {"character.getname(G)", "Vito"},
        {"character.gettype(G)", "GUNMAN"},
        {"character.getvisualtype(V)", "CIVILIAN_MALE"},
        // The type's full points, not what is left.
        {"character.gethitpoints(G)", full},
        {"character.getlife(G)", left},
        {"character.getuiname('gunman')", gunman->mUIName},
        {"character.getuiname(G)", gunman->mUIName},
        {"character.getlevel(G)", std::to_string(mGunman->GetLevel())},
        {"character.getstate(G)", GetCharacterStateName(mGunman->GetState())},
        {"character.issoldier(G)", "true"},
        {"character.ismafioso(G)", "true"},
        {"character.iscivilian(G)", "false"},
        {"character.iscivilian(V)", "true"},
        {"character.issoldier(V)", "false"},
        {"character.islawenforcer(V)", "false"},
        {"character.isfamilysoldier(P)", "true"},
        {"character.isfamilysoldier(G)", "false"},
        {"character.getfamily(G) == F0", "true"},
        {"character.getnumfreebodyguards(P)", "8"},
        {"character.isinstealthmode(G)", "false"},
        {"character.hascontract(G)", "false"},
        {"character.isautoattacking(V)", "false"},
        {"character.isusingsecondaryweapon(V)", "false"},
        // Type names, not characters: the super units are 22 to 34.
        {"character.issuperunit('ASSASSIN')", "true"},
        {"character.issuperunit('BUSINESSMAN')", "true"},
        {"character.issuperunit('FAKECOP')", "false"},
        {"character.issuperunit('GUNMAN')", "false"},
        {"character.issuperunit('nobody')", "false"},
        // The slot as it is: empty and unknown slots answer as empty ones.
        {"character.isactive(G)", "true"},
        {"character.isactive(E)", "false"},
        {"character.isactive(X)", "false"},
        {"character.isactive(NONE)", "false"},
        {"character.getlife(E)", "0"},
        {"character.getlife(X)", "0"},
        {"select('#', character.getlevel(E))", "0"},
        {"select('#', character.isavailabletounitmanager(X))", "0"},
        {"select('#', character.isavailabletounitmanager(V))", "0"},
        {"character.isavailabletounitmanager(G)", "true"},
        // The "none" id ends a checked query silently.
        {"select('#', character.getname(NONE))", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Result(c.expression), c.result) << c.expression;
}

TEST_F(CharacterScriptLibraryTest, ErrorsNameTheirArgumentAndComeInOrder)
{
    // The raised text is a part of the message. Arguments are checked from left to right:
    // setposition(E, 'a', 1) reports the missing character, not the 'a', while setposition(G, 'a',
    // 1) gets as far as #2. The setcontract case with two calls needs the first to succeed, and it
    // leaves G under contract for the rest of the table, as the cases share one world.
    struct Case
    {
        const char* statements;
        const char* raised;
    } cases[] = {
        {"character.getname(E)", "The specified character does not exist (may have been killed)."},
        {"character.getname(F0)", "CharacterID expected, got FamilyID"},
        {"character.getuiname('nobody')", "bad argument #1 to 'getuiname' (Invalid string.)"},
        {"character.issuperunit({})", "bad argument #1 to 'issuperunit' (Type mismatch. Parameter must be a string (unittype).)"},
        {"character.issuperunit()", "CheckRequiredParams(): Too few parameters"},
        {"character.getnumfreebodyguards(V)",
         "bad argument #1 to 'getnumfreebodyguards' (This function can only be used on characters of the Mafioso class.)"},
        {"character.getfamily(V)", "can only be used on characters of the Mafioso class."},
        {"character.isinstealthmode(V)",
         "bad argument #1 to 'isinstealthmode' (This function can only be used on characters of the Soldier class.)"},
        {"character.canenterstealth(V)", "(This function can only be used on characters of the Soldier class.)"},
        {"charactercmd.setposition(G, 'a', 1)", "bad argument #2 to 'setposition' (Type mismatch. Parameter must be a number.)"},
        {"charactercmd.setposition(E, 'a', 1)", "does not exist"},
        {"charactercmd.setweapon(G, -1)", "bad argument #2 to 'setweapon' (Weapon type cannot be negative.)"},
        {"charactercmd.setweapon(G, 'x')", "bad argument #2 to 'setweapon' (Type mismatch. Parameter must be a number.)"},
        {"charactercmd.setweapon(G, 999)", "The specified character cannot equip this weapon."},
        {"charactercmd.setweapon(V, 3)", "The specified character cannot equip any weapons."},
        {"charactercmd.damage(G)", "CheckRequiredParams(): Too few parameters"},
        {"charactercmd.damage(G, 'x')", "bad argument #2 to 'damage' (Type mismatch. Parameter 2 must be a number (damage).)"},
        {"charactercmd.setcontract(G, 1, 100)", "bad argument #2 to 'setcontract' (Type mismatch. Parameter must be a boolean.)"},
        {"charactercmd.setcontract(G, true, 'x')", "bad argument #3 to 'setcontract' (Type mismatch. Parameter must be a number.)"},
        {"charactercmd.setcontract(G, true, 5) charactercmd.setcontract(G, false, 5)",
         "bad argument #1 to 'setcontract' (Character already have a contract!)"},
        {"charactercmd.settaskforceindex(V, 1)", "(This function can only be used on characters of the Mafioso class.)"},
        {"charactercmd.addcombatxp(G, 'x')", "bad argument #2 to 'addcombatxp' (Type mismatch. Parameter must be a number (XP amount).)"},
        {"charactercmd.addcombatxp(G, 10)",
         "bad argument #1 to 'addcombatxp' (Type mismatch. Parameter must be a character of class FamilySoldier or a derived class.)"},
        {"charactercmd.setname(G, {})", "bad argument #2 to 'setname' (Type mismatch. Parameter must be a string (name).)"},
        // Orders: the family, the character, then their own arguments.
        {"charactercmd.heal(G, G)", "FamilyID expected, got CharacterID"},
        {"charactercmd.heal(F0, E)", "does not exist"},
        {"charactercmd.talk(F0, G)", "CheckRequiredParams(): Too few parameters"},
        {"charactercmd.talk(F0, G, 'x')", "bad argument #3 to 'talk' (Type mismatch: eventnum must be a number!)"},
        {"charactercmd.talk(F0, G, 3, E)", "does not exist"},
        {"charactercmd.positionclick(F0, G, 1, 2)", "CheckRequiredParams(): Too few parameters"},
        {"charactercmd.positionclick(F0, G, 1, 'y', true)", "bad argument #4 to 'positionclick' (Type mismatch. Parameter must be a number.)"},
        {"charactercmd.patrolclick(F0, G, 1, 2, 3)", "bad argument #5 to 'patrolclick' (Type mismatch. Parameter must be a boolean.)"},
        {"charactercmd.characterclick(F0, G, V, 1)", "bad argument #4 to 'characterclick' (Type mismatch. Parameter must be a boolean.)"},
        {"charactercmd.characterclick(F0, G, E, true)", "does not exist"},
        {"charactercmd.fortify(F0, G, B0)", "bad argument #3 to 'fortify' (Parameter error. Specified building must be owned by the family.)"},
        {"charactercmd.inoffice(F0, G, B0)", "(Parameter error. Specified building must be owned by the family.)"},
        {"charactercmd.setdirection(F0, G, 'LEFT')",
         "bad argument #3 to 'setdirection' (Parameter error. Specified direction has to be \"LEFT\",\"RIGHT\",\"UP\" or \"DOWN\".)"},
        {"charactercmd.setdirection(F0, G, 'west')", "Specified direction has to be"},
        {"charactercmd.buyweapon(F0, G, 'x')", "bad argument #3 to 'buyweapon' (Type mismatch. Parameter must be a number.)"},
        {"charactercmd.takeoverbuilding(F0, G, V, 1)", "bad argument #4 to 'takeoverbuilding' (Type mismatch. Parameter must be a boolean.)"},
    };
    // The warehouse is given no owner, which is what fortify and inoffice refuse. Id 0 below
    // relies on this being the first building.
    new Building(EBuildingType::WAREHOUSE_1, VX::Vec2i(0, 0));
    const std::string building = "local B0 = " + Tagged(SCRIPTID_BUILDING, 0) + "\n";
    for (const Case& c : cases)
    {
        const std::string raised = Error(building + c.statements);
        EXPECT_NE(raised.find(c.raised), std::string::npos) << c.statements << " raised " << raised;
    }
}

TEST_F(CharacterScriptLibraryTest, DirectChangesActOnTheCharacter)
{
    Soldier* soldier = dynamic_cast<Soldier*>(mGunman);
    ASSERT_NE(soldier, nullptr) << "the factory makes the gunman a soldier";
    const std::vector<int>& weapons = mGunman->GetProperties()->mAvailableWeapons;
    // The cases run in order on the same characters: the contract set in the third is still there
    // for the fourth, whose statements are empty, and is removed in the fifth. Fractions are cut
    // off: damage 5.9 takes 5 points. The life expected after it is worked out while the table is
    // built, before a case has run. For settaskforceindex and addcombatxp the expression just
    // shows that the script ran; the values are checked in C++ after the loop.
    // setnpcbosscontrolled on the civilian raises nothing and changes nothing.
    struct Case
    {
        std::string statements;
        std::string expression;
        std::string result;
    } cases[] = {
        {"charactercmd.setposition(G, 30, 40.5)", "table.concat({character.getposition(G)}, ' ')", "30 40.5"},
        {"charactercmd.setname(G, 'Sal')", "character.getname(G)", "Sal"},
        {"charactercmd.setcontract(V, true, 250.9, F1)", "charactercmd.hascontract(V)", "true"},
        {"", "charactercmd.iscontractfilled(V)", "false"},
        {"charactercmd.removecontract(V)", "character.hascontract(V)", "false"},
        {"charactercmd.settaskforceindex(G, 3.7)", "character.isactive(G)", "true"},
        {"charactercmd.setavailabletounitmanager(G, false)", "character.isavailabletounitmanager(G)", "false"},
        // An empty slot is left alone without an error.
        {"charactercmd.setavailabletounitmanager(E, false)", "character.isactive(E)", "false"},
        {"charactercmd.setnpcbosscontrolled(G, true)", "character.isnpcbosscontrolled(G)", "true"},
        {"charactercmd.setnpcbosscontrolled(V, true)", "character.isnpcbosscontrolled(V)", "false"},
        {"charactercmd.damage(G, 5.9)", "character.getlife(G)", std::to_string(mGunman->GetHitPoints() - 5)},
        {"charactercmd.addcombatxp(P, 250)", "charactercmd.isactive(P)", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Result(c.expression, c.statements), c.result) << c.statements;
    // Mode 0 is what removecontract leaves behind.
    EXPECT_EQ(mCivilian->GetContractMode(), 0);
    // The script passed 3.7, which is cut to 3.
    EXPECT_EQ(static_cast<Mafioso*>(mGunman)->GetTaskForceIndex(), 3);
    EXPECT_FLOAT_EQ(mCapo->GetCombatXP(), 250.0f);

    // The contract's fields as set, before it is removed.
    Call(Prelude() + "charactercmd.setcontract(V, false, 99.5, F1)\n");
    // Passing false gives mode 1, and the cost 99.5 is cut to 99.
    EXPECT_EQ(mCivilian->GetContractMode(), 1);
    EXPECT_EQ(mCivilian->GetContractCost(), 99);
    EXPECT_EQ(mCivilian->GetContractFamily(), &gFamilies[1]);

    // A weapon the visual type carries is taken by its place in the list; one
    // it cannot carry leaves the weapon as it was.
    ASSERT_GE(weapons.size(), 2u);
    // weapons[1] is 7, so the gunman ends at index 1, its place in the list, not at 7.
    Call(Prelude() + "charactercmd.setweapon(G, " + std::to_string(weapons[1]) + ")\n");
    EXPECT_EQ(mGunman->GetCurrentWeaponIndex(), 1);
    // The error text is checked in another test; here it counts that the index stays at 1.
    Raised(Prelude() + "charactercmd.setweapon(G, 999)");
    EXPECT_EQ(mGunman->GetCurrentWeaponIndex(), 1);
}

// A deterministic script's order runs at once on this machine; a local
// script's order waits in the queue for the lockstep and runs only when the
// step carries it out. A family nobody plays gives no order.
TEST_F(CharacterScriptLibraryTest, OrdersRunAtOnceDeterministicallyAndLaterFromALocalScript)
{
    Mafioso* gunman = static_cast<Mafioso*>(mGunman);
    // The starting value is not assumed: the toggles below are compared with it.
    const bool before = gunman->WillAutoAttack();
    Call(Prelude() + "charactercmd.toggleautoattack(F0, G)\n");
    EXPECT_TRUE(mWorld->GetMessageQueue().empty()) << "carried out, not queued";
    EXPECT_NE(gunman->WillAutoAttack(), before);
    // The second toggle brings the flag back, so the local part below starts from the same value.
    Call(Prelude() + "charactercmd.toggleautoattack(F0, G)\n");
    EXPECT_EQ(gunman->WillAutoAttack(), before);

    // The condition holds when both functions are nil, as in the local engine; otherwise no order
    // would be queued and the size check below would fail. Two orders are given, one for family 0
    // and one for family 5, and one arrives.
    RunLocal(Prelude() + "if world.activatecharacter == nil and charactercmd.damage == nil then\n"
                         "  charactercmd.toggleautoattack(F0, G)\n"
                         "  charactercmd.toggleautoattack(" + Tagged(SCRIPTID_FAMILY, 5) + ", G)\n"
                         "end\n");
    const std::deque<Message*>& queue = mWorld->GetMessageQueue();
    ASSERT_EQ(queue.size(), 1u) << "family 5 has no player";
    EXPECT_EQ(queue[0]->mKind, Message::KIND_CHARACTER);
    EXPECT_EQ(queue[0]->mTargetId, gunman->GetID());
    EXPECT_EQ(queue[0]->mFamily, 0);
    // The script has run but nothing has carried out the message, so the flag is unchanged. The
    // test then dispatches the queued command itself in place of a step.
    EXPECT_EQ(gunman->WillAutoAttack(), before) << "not before its step";
    // What the step does with it on every machine.
    gunman->DispatchCommand(*queue[0]->mCommand);
    EXPECT_NE(gunman->WillAutoAttack(), before);
}

TEST_F(CharacterScriptLibraryTest, TheEnginesHoldTheirTablesInFull)
{
    // The tables are keyed by function name, so the # operator would not count their entries;
    // pairs does.
    const std::string count = "local function n(t) local k = 0 for _ in pairs(t) do k = k + 1 end return k end\n";
    Lines deterministic = Call(count + "return n(character) .. ' ' .. n(charactercmd)\n");
    ASSERT_EQ(deterministic.size(), 1u);
    // The totals are exact, so adding or removing a function in either table means changing these
    // numbers.
    EXPECT_EQ(deterministic[0], "34 32");
    // The local engine leaves its answer as a world tag for the check.
    RunLocal(count + "rk.definewstag('local ' .. n(character) .. ' ' .. n(charactercmd))\n");
    // The tag is set by the local engine and read by the deterministic one, which works because
    // both see the same world. The local engine counts the same 34 queries but 18 commands instead
    // of 32, 14 fewer; charactercmd.damage is one of those left out, as the condition in the test
    // above shows.
    EXPECT_EQ(Result("rk.iswstagdefined('local 34 18')"), "true");
}
} // namespace
