#include <gtest/gtest.h>

#include <string>

#include "game/missions/CoreScriptLibrary.h"
#include "game/missions/ScriptManager.h"
#include "tests/game/core/WorldTestSupport.h"

using WorldTestSupport::WorldFixture;

namespace
{
class ScriptWorldTest : public WorldFixture
{
};

// The map's set-up script and world script run on the world's engines; a new
// game forgets what the last one's scripts kept, on every machine alike.
TEST_F(ScriptWorldTest, EveryGameStartsWithoutTheLastGamesValuesAndTags)
{
    TestSupport::WriteFile("data/lua/kind5scripts.txt", "data/lua/general/spawntaskforce.lua\n");
    TestSupport::WriteFile("data/lua/test/setup.lua",
                           "rk.definewstag('setup ' .. tostring(rk.getspkey('carried')))\n");
    TestSupport::WriteFile("data/lua/test/world.lua", "rk.addspkey('carried', 'yes') rk.definewstag('world')\n"
                                                      "while true do vx.wait() end\n");
    UseMap(std::string(WorldTestSupport::PlainMap()) +
           "Setup=data/lua/test/setup.lua\nWorldScript=data/lua/test/world.lua\n");
    AddSetup("Anna", -1, 0);
    for (int game = 0; game < 2; ++game)
    {
        mWorld->Init(true, false);
        // The set-up ran before the world script; the world's first step ran that.
        EXPECT_EQ(gWorldScriptTags, (std::vector<std::string>{"setup nil", "world"})) << game;
        ASSERT_EQ(gSpKeys.size(), 1u) << game;
        EXPECT_TRUE(gScriptManager.IsScriptAlive(0)) << game;
        EndGame();
        EXPECT_FALSE(gScriptManager.IsScriptAlive(0));
        AddSetup("Anna", -1, 0);
    }
}
} // namespace
