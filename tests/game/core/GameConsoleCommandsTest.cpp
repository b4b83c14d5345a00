/*
 * Runs the game's console commands against a real engine in a temporary folder and checks what
 * they leave behind: flags, files, log text, queued messages and join data. Most tests send a line
 * through the console's Execute; some call the handler or parser directly, and one goes through
 * key presses and the input line. The fixture starts without a world or a player, so tests that
 * need them call StartLocalPlayer first. Much of the state is global, so toggles are run in pairs
 * and teardown resets what a test put in place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Console.h"
#include "engine/core/System.h"
#include "game/core/GameConsoleCommands.h"
#include "game/sim/Message.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/sim/Archive.h"
#include "game/families/Family.h"
#include "game/map/buildings/Street.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/players/AIDebugOverlay.h"
#include "game/players/LocalPlayer.h"
#include "tests/engine/core/EngineFolder.h"

namespace
{
const int kEnterKey = 28;
const int kConsoleKey = 41;

// A running engine with the game's commands registered.
class GameConsoleCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to exist before the engine starts and must outlive it, because
        // console.log is read from it; TearDown therefore destroys the engine before it resets the
        // folder.
        mFolder.reset(new EngineFolder());
        ASSERT_TRUE(VX::System::Initialize("Renderers/"));
        RegisterGameCommands();
    }
    void TearDown() override
    {
        // Tests that never call StartLocalPlayer arrive here with a null world, and deleting a
        // null player is harmless.
        if (g_pWorld)
        {
            g_pWorld->Clear();
            delete g_pWorld;
            g_pWorld = nullptr;
        }
        delete gHumanPlayer;
        gHumanPlayer = nullptr;
        // gFamilies is global and outlives the test, so the family AddPlayer took up is reset here
        // rather than leaking into the next test.
        for (Family& family : gFamilies)
            family.Init();
        VX::System::Destroy();
        mFolder.reset();
    }

    // Returns the whole log so far, not just the last command's output. A check that some text is
    // absent must therefore come before any command that writes it.
    std::string Log() const { return TestSupport::ReadFile(mFolder->File("console.log")); }
    void Run(const std::string& line) { VX::gConsole->Execute(line); }

    // A world with the local player's family record in it.
    void StartLocalPlayer()
    {
        // The world is filled but never initialised, which the ui.toggleui test relies on.
        // TearDown frees both globals.
        g_pWorld = new World();
        gHumanPlayer = new LocalPlayer();
        g_pWorld->GetPlayerSetups().push_back(PlayerSetup("boss", 0, false, 0, -1, 0));
        g_pWorld->AddPlayer("boss", false, true, false);
    }

    std::unique_ptr<EngineFolder> mFolder;
};
} // namespace

TEST_F(GameConsoleCommandsTest, EveryCommandIsRegisteredWithItsHelpText)
{
    // Only the commands listed here are checked; an extra registered command does not fail the
    // test.
    const std::map<std::string, std::string> expected = {
        {"map.pathmap", "show the pathmap visually"},
        {"ui.toggleui", "turn the user interface on/off"},
        {"ui.followcam", "toggles the followcam on/off"},
        {"net.status", "shows latency and ping times to other players"},
        {"net.join", "join a server directly by entering it's IP address and possible password"},
        {"render.bigcity", "toggles if tops should stay up"},
        {"cheat", "cheat <cheat code>"},
        {"ai.debug", "ai.debug [0|1]: shows the computer players' notes over their units"},
    };
    for (const auto& e : expected)
    {
        auto found = VX::gConsole->mCommands.find(e.first);
        // Fatal on purpose: the lines below dereference the iterator, which must not be the end.
        ASSERT_NE(found, VX::gConsole->mCommands.end()) << e.first;
        EXPECT_EQ(found->second.mHelpText, e.second) << e.first;
        EXPECT_NE(found->second.mHandler, nullptr) << e.first;
    }
}

TEST_F(GameConsoleCommandsTest, TogglesFlipAndTwiceRestore)
{
    struct Case
    {
        const char* line;
        std::function<bool()> state;
    };
    const Case cases[] = {
        {"map.pathmap", [] { return (gPathGrid.GetDebugFlags() & 2) != 0; }},
        {"ui.followcam", [] { return gFollowCamera; }},
        {"render.bigcity", [] { return gTopsStayUp; }},
    };
    // Compares with the state found rather than a fixed default, and the second run puts the
    // global back for later tests.
    for (const Case& c : cases)
    {
        bool before = c.state();
        Run(c.line);
        EXPECT_NE(c.state(), before) << c.line;
        Run(c.line);
        EXPECT_EQ(c.state(), before) << c.line;
    }
    // Masks out the pathmap's own bit to show that the toggle leaves the others alone: flags of 5
    // would become 7, and both give 5 under the mask.
    int otherBits = gPathGrid.GetDebugFlags() & ~2;
    Run("map.pathmap");
    EXPECT_EQ(gPathGrid.GetDebugFlags() & ~2, otherBits);
    Run("map.pathmap");

    // The editor's handler is the same toggle.
    bool tops = gTopsStayUp;
    BigCityCommand("");
    EXPECT_NE(gTopsStayUp, tops);
    BigCityCommand("");
}

TEST_F(GameConsoleCommandsTest, AIDebugSwitchesOrSetsTheOverlaysFlag)
{
    // The rows below depend on the flag starting off and on their order: the bare command flips it
    // on, then off. The repeated "ai.debug 1" tells setting from flipping, and the last row leaves
    // the flag off again.
    ASSERT_FALSE(AIDebugOverlay::IsEnabled());
    struct Case
    {
        const char* line;
        bool on;
    } cases[] = {{"ai.debug", true}, {"ai.debug", false}, {"ai.debug 1", true}, {"ai.debug 1", true}, {"ai.debug 0", false}};
    for (const Case& c : cases)
    {
        Run(c.line);
        EXPECT_EQ(c.on, AIDebugOverlay::IsEnabled()) << c.line;
    }
}

namespace
{
// A width by height city of streets whose heights tell the cells apart.
void BuildStreets(TileEngine& engine, int width, int height, float baseHeight)
{
    engine.AllocateGrid(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            Street* street = engine.CreateStreetTile(VX::Vec2i(x, y));
            ASSERT_NE(street, nullptr);
            // Heights count up row by row from the base. In the 3 by 2 city with base 1, cell (2,
            // 1) gets 1 + 1 * 3 + 2 = 6, the value checked after loading.
            street->SetHeight(baseHeight + static_cast<float>(y * width + x));
        }
}

// What TileEngine::Save writes for the engine.
std::string SavedBytes(TileEngine& engine)
{
    Archive ar;
    EXPECT_TRUE(engine.Save(ar));
    const std::vector<uint8_t>& bytes = ar.GetStoredBytes();
    return std::string(bytes.begin(), bytes.end());
}
} // namespace

TEST_F(GameConsoleCommandsTest, TileMapHandlersSaveTheCityAndLoadItBack)
{
    // Without a tile engine neither handler touches the saved file.
    ASSERT_EQ(gTileEngine, nullptr);
    SaveTileMapCommand("");
    EXPECT_FALSE(TestSupport::FileExists("savedTileEngine.rkp"));
    LoadTileMapCommand("");

    // Clears the global in its destructor, so a failed ASSERT that leaves the test early cannot
    // leave gTileEngine pointing at a destroyed engine.
    struct CityEngine
    {
        CityEngine() { gTileEngine = &engine; }
        ~CityEngine() { gTileEngine = nullptr; }
        TileEngine engine;
    } city;
    TileEngine& engine = city.engine;
    BuildStreets(engine, 3, 2, 1.0f);
    const std::string original = SavedBytes(engine);
    SaveTileMapCommand("");
    EXPECT_EQ(TestSupport::ReadFile("savedTileEngine.rkp"), original) << "the file holds the tile section alone";

    // A different city, then the saved one comes back cell for cell.
    engine.ClearMap();
    // This city differs in both size and heights: 7 to 14 here against 1 to 6 before, so no
    // leftover cell could pass for a loaded one.
    BuildStreets(engine, 2, 4, 7.0f);
    ASSERT_NE(SavedBytes(engine), original);
    LoadTileMapCommand("");
    EXPECT_EQ(engine.mWidth, 3);
    EXPECT_EQ(engine.mHeight, 2);
    // Column 2 lies outside the two-column city, so this cell also shows that the grid got its old
    // size back.
    Tile* corner = engine.GetTile(VX::Vec2i(2, 1));
    ASSERT_NE(corner, nullptr);
    EXPECT_FLOAT_EQ(corner->mHeight, 6.0f);
    EXPECT_EQ(SavedBytes(engine), original);

    // A broken file is refused by the tile engine; the file is left as it was.
    TestSupport::WriteFile("savedTileEngine.rkp", "XXXXXXXXXXXX");
    LoadTileMapCommand("");
    EXPECT_EQ(engine.mWidth, 3) << "a file without the tile map's magic leaves the city alone";
    EXPECT_EQ(TestSupport::ReadFile("savedTileEngine.rkp"), "XXXXXXXXXXXX");
}

TEST_F(GameConsoleCommandsTest, ToggleUIActsOnlyInAnInitialisedWorld)
{
    StartLocalPlayer();
    // The command must be refused in this state, so the interface stays visible.
    ASSERT_FALSE(g_pWorld->IsInitialized());
    Run("ui.toggleui");
    EXPECT_TRUE(gHumanPlayer->IsInterfaceVisible());
}

TEST_F(GameConsoleCommandsTest, NetStatusBeforeAGamePrintsNoLatency)
{
    Run("net.status");
    EXPECT_EQ(Log().find("Current command latency"), std::string::npos);
}

TEST_F(GameConsoleCommandsTest, CheatCodesMatchExactlyInTableOrder)
{
    // The last number is how many orders the code sends: the order test below expects five
    // messages for a 5 and none for a 0.
    struct Case
    {
        const char* code;
        int cheat, value, times;
    };
    const Case known[] = {
        {"kilmandurost", 1, 100000, 1},         {"bastrofilque", 10, -1, 1},
        {"palmurdenvakistroqueba", 2, -1, 1},   {"malbrostunequavop", 4, 1, 1},
        {"dormbelquinfaspotruwak", 7, 24, 1},   {"keldrupomistvanquerbolitezan", 7, 25, 1},
        {"gambolquendrasivpek", 7, 29, 1},      {"dormavelspintuqe", 7, 23, 1},
        {"kambrisotelunquavemdrapo", 7, 31, 1}, {"mulbraskedorvitang", 7, 28, 1},
        {"tremdakolbusin", 7, 26, 1},           {"parsulemvank", 7, 33, 1},
        {"brondusvalkemirtag", 7, 27, 1},       {"karpendolimatsqu", 7, 22, 1},
        {"quintasmorbelfigandrup", 7, 30, 1},   {"varmindelbustroqez", 7, 34, 1},
        {"frandesmokuparveli", 7, 13, 1},       {"betsunkadrozeltiqua", 7, 11, 1},
        {"gorvandilpasketrunomex", 7, 12, 1},   {"quistorbelman", 7, 35, 5},
        {"tommelyp", 0, -1, 0},                 {"brasket", 7, 9, 1},
    };
    for (const Case& c : known)
    {
        const CheatCode* found = FindCheatCode(c.code);
        ASSERT_NE(found, nullptr) << c.code;
        EXPECT_EQ(found->mCheat, c.cheat) << c.code;
        EXPECT_EQ(found->mValue, c.value) << c.code;
        EXPECT_EQ(found->mTimes, c.times) << c.code;
    }
    // Near misses: empty, a blank on either side, other case, a mere prefix and a known code with
    // one more character.
    for (const char* unknown : {"", "kilmandurost ", " kilmandurost", "KILMANDUROST", "kilmandur", "brasket2"})
        EXPECT_EQ(FindCheatCode(unknown), nullptr) << "'" << unknown << "'";
}

TEST_F(GameConsoleCommandsTest, CheatSendsItsOrdersToTheLocalFamily)
{
    // Has to run before the bare "cheat" below, which writes "Unknown code" to the same log.
    Run("cheat kilmandurost");
    EXPECT_EQ(Log().find("Unknown code"), std::string::npos) << "no local player: nothing at all";

    StartLocalPlayer();
    Run("cheat");
    EXPECT_NE(Log().find("Unknown code\n"), std::string::npos);
    EXPECT_TRUE(g_pWorld->GetMessageQueue().empty());

    Run("cheat tommelyp");
    EXPECT_NE(Log().find("Yeah!\n"), std::string::npos);
    EXPECT_TRUE(g_pWorld->GetMessageQueue().empty());

    // The queue was just seen empty, so all five messages come from this one command.
    Run("cheat quistorbelman");
    ASSERT_EQ(g_pWorld->GetMessageQueue().size(), 5u);
    for (const Message* message : g_pWorld->GetMessageQueue())
        EXPECT_EQ(message->mKind, 4) << "a family order";
}

TEST_F(GameConsoleCommandsTest, JoinArgumentSplitsAtTheFirstBlank)
{
    struct Case
    {
        const char* argument;
        const char* address;
        const char* password;
    };
    const Case cases[] = {
        {"10.0.0.7", "10.0.0.7", ""},
        {"10.0.0.7 secret", "10.0.0.7", "secret"},
        {"10.0.0.7 two words", "10.0.0.7", "two words"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        // Filled beforehand so that an empty result proves the function overwrites both strings,
        // even for an empty argument.
        std::string address = "x", password = "y";
        SplitJoinArgument(c.argument, address, password);
        EXPECT_EQ(address, c.address) << c.argument;
        EXPECT_EQ(password, c.password) << c.argument;
    }
}

TEST_F(GameConsoleCommandsTest, JoinWorksOnlyFromTheJoinScreen)
{
    Game game;
    // A leftover password: the refused join must keep it, and the accepted join without a password
    // must clear it.
    game.mPassword = "old";
    Run("net.join 10.0.0.7 pass");
    EXPECT_NE(Log().find("Can only connect to a server ip from the join game dialog\n"), std::string::npos);
    EXPECT_TRUE(game.mJoinAddress.empty());
    EXPECT_EQ(game.mPassword, "old");

    game.mJoinScreenOpen = true;
    Run("net.join 10.0.0.7");
    EXPECT_EQ(game.mPassword, "");
    EXPECT_EQ(game.mJoinAddress, "10.0.0.7");
}

TEST_F(GameConsoleCommandsTest, TypedJoinPasswordIsMaskedOnScreenInTheLogAndTheHistory)
{
    Game game;
    game.mJoinScreenOpen = true;
    // Goes through the keys instead of Run, because the echo, the history and the masking of a
    // typed line are what is tested.
    VX::System::KeyFunc(kConsoleKey);
    ASSERT_TRUE(VX::gSystem->CIsDown());
    VX::gConsole->mInput = "net.join 10.0.0.7 open sesame";
    // Masking keeps the blank and the length of each word: "open sesame" becomes four and six
    // stars, while the address stays readable.
    EXPECT_EQ(VX::gConsole->MaskSecrets(VX::gConsole->mInput), "net.join 10.0.0.7 **** ******");
    VX::System::KeyFunc(kEnterKey);

    EXPECT_EQ(game.mPassword, "open sesame") << "the join still gets the real password";
    EXPECT_EQ(game.mJoinAddress, "10.0.0.7");
    std::string log = Log();
    EXPECT_NE(log.find("# net.join 10.0.0.7 **** ******\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("sesame"), std::string::npos) << log;
    // Fatal because back() on an empty history would be undefined.
    ASSERT_FALSE(VX::gConsole->mHistory.empty());
    EXPECT_EQ(VX::gConsole->mHistory.back(), "net.join 10.0.0.7 **** ******");
    for (const VX::ConsoleLine& line : VX::gConsole->mLines)
        EXPECT_EQ(line.mText.find("sesame"), std::string::npos) << line.mText;

    // Other commands are echoed as typed.
    VX::gConsole->mInput = "console.echo open sesame";
    EXPECT_EQ(VX::gConsole->MaskSecrets(VX::gConsole->mInput), "console.echo open sesame");
}
