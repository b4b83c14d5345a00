/*
 * Runs charactercmd.setavailabletounitmanager from scripts on a soldier put into the world by
 * hand, and reads the flag back from the object after each call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/IniFile.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/missions/ScriptIds.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/missions/ScriptTestSupport.h"

using namespace ScriptTest;

namespace
{
class CharacterCommandScriptLibraryTest : public ScriptWorldFixture
{
protected:
    void SetUp() override
    {
        ScriptWorldFixture::SetUp();
        mWorld->Init(true, true);
    }

    static std::string Id(int character)
    {
        return "rk.stringtouserdata('" + std::to_string(MakeScriptId(SCRIPTID_CHARACTER, static_cast<uint32_t>(character))) +
               "')";
    }
};

TEST_F(CharacterCommandScriptLibraryTest, TheUnitManagerFlagIsSetAndClearedForSoldiers)
{
    Mafioso* soldier = new Mafioso(GUNMAN);
    const int id = WorldTestSupport::Insert(soldier);
    ASSERT_TRUE(soldier->IsAvailableToUnitManager()) << "set from creation";
    // The flag argument is read as Lua truth, so nil clears and 1 sets. The expected values
    // alternate, starting from the initial true, so each case has to change the flag to pass.
    struct Case
    {
        const char* flag;
        bool available;
    } cases[] = {{"false", false}, {"true", true}, {"nil", false}, {"1", true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ("no error", Raised("charactercmd.setavailabletounitmanager(" + Id(id) + ", " + c.flag + ")")) << c.flag;
        EXPECT_EQ(c.available, soldier->IsAvailableToUnitManager()) << c.flag;
    }
    // Leaving the argument out raises an error, unlike passing nil.
    EXPECT_NE("no error", Raised("charactercmd.setavailabletounitmanager(" + Id(id) + ")"));
    // Picks an id other than the soldier's: 2999, or 2998 if the soldier has 2999.
    const int nobody = id == 2999 ? 2998 : 2999;
    // The flag is read and set on the slot as it is: nobody there, nothing set.
    EXPECT_EQ("no error", Raised("charactercmd.setavailabletounitmanager(" + Id(nobody) + ", false)"))
        << "an id that names nobody";
    EXPECT_TRUE(soldier->IsAvailableToUnitManager());
}
} // namespace
