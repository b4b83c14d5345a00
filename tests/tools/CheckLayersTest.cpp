#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace
{

// Runs the layer check over a scratch tree; returns its exit status and keeps
// what it printed.
int RunLayerCheck(const std::string& root, std::string& output)
{
    const std::string log = root + "/check.log";
    std::string command =
        std::string("bash '") + TARNWICK_SOURCE_DIR + "/tools/check-layers.sh' '" + root + "' >'" + log + "' 2>&1";
    int status = std::system(command.c_str());
    output = TestSupport::ReadFile(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A tree whose every file keeps to its layer: each includes its own layer and
// those below, the platform includes SDL and the sockets, the engine Lua and
// libpng, and an include quoted in a comment does not count.
void WriteCleanTree(const std::string& root)
{
    using TestSupport::WriteFile;
    WriteFile(root + "/platform/os/Window.cpp", "#include <SDL.h>\n#include <sys/socket.h>\n#include \"platform/os/Window.h\"\n");
    WriteFile(root + "/engine/core/Script.cpp", "#include <lua5.1/lua.hpp>\n#include \"platform/os/Window.h\"\n");
    WriteFile(root + "/engine/render/Image.cpp", "#include <png.h>\n#include \"engine/core/Script.h\"\n");
    WriteFile(root + "/game/core/World.h", "#pragma once\n#include <cstdint>\n#include \"engine/core/Script.h\"\n"
                                           "/* once: #include \"ui/Shell.h\" */\n");
    // Inside the game a header leans on its own folder's rank and below; two
    // folders of one rank lean on each other.
    WriteFile(root + "/game/units/Mafioso.h", "#pragma once\n#include \"game/core/World.h\"\n");
    WriteFile(root + "/game/units/civilians/Civilian.h", "#pragma once\n#include \"game/units/Mafioso.h\"\n");
    WriteFile(root + "/game/families/Family.h", "#pragma once\n#include \"game/units/civilians/Civilian.h\"\n");
    // A family and its units share a rank, sources and all: a unit asks its
    // family, and the family's turn drives its units.
    WriteFile(root + "/game/units/Soldier.cpp", "#include \"game/families/Family.h\"\n#include \"game/units/Mafioso.h\"\n");
    WriteFile(root + "/game/families/Family.cpp", "#include \"game/units/civilians/Civilian.h\"\n");
    WriteFile(root + "/game/characters/Commandable.h", "#pragma once\n#include \"game/objects/Weapon.h\"\n");
    WriteFile(root + "/game/objects/Car.h", "#pragma once\n#include \"game/characters/Commandable.h\"\n");
    // The simulation's core sits below every other game folder, sources and
    // all; the world's step, which updates every kind of object, is defined
    // on top, in the game in play.
    WriteFile(root + "/game/sim/Clock.h", "#pragma once\n#include \"engine/core/Script.h\"\n");
    WriteFile(root + "/game/sim/Clock.cpp", "#include \"game/sim/Clock.h\"\n");
    WriteFile(root + "/game/sim/World.cpp", "#include \"game/sim/Clock.h\"\n");
    WriteFile(root + "/game/play/WorldStep.cpp", "#include \"game/sim/Clock.h\"\n#include \"game/units/Mafioso.h\"\n");
    WriteFile(root + "/game/core/Player.h", "#pragma once\n#include \"game/sim/Clock.h\"\n");
    // The map's sources lean on the map and below; what the map's classes
    // ask of the families is defined in the families' own sources.
    WriteFile(root + "/game/map/Map.cpp", "#include \"game/core/Player.h\"\n#include \"game/sim/Clock.h\"\n");
    WriteFile(root + "/game/families/MapBuildings.cpp", "#include \"game/map/Map.h\"\n#include \"game/families/Family.h\"\n");
    // A character's sources lean on the objects beside them; a source in the
    // families may still define a member a lower folder declares.
    WriteFile(root + "/game/characters/Character.cpp", "#include \"game/objects/Car.h\"\n#include \"game/map/Map.h\"\n");
    // An object's sources lean on the characters beside them; what an object
    // asks of a family, a building or the newspaper goes through calls that
    // their own folders install below.
    WriteFile(root + "/game/objects/Car.cpp", "#include \"game/characters/Commandable.h\"\n#include \"game/core/World.h\"\n");
    WriteFile(root + "/game/families/CharacterCombat.cpp",
              "#include \"game/characters/Commandable.h\"\n#include \"game/families/Family.h\"\n");
    WriteFile(root + "/ui/Shell.cpp", "#include \"game/core/World.h\"\n#include \"platform/os/Window.h\"\n");
    WriteFile(root + "/editor/Editor.cpp", "#include \"ui/Shell.h\"\n");
    WriteFile(root + "/app/Program.cpp", "#include \"editor/Editor.h\"\n#include \"game/core/World.h\"\n");
    WriteFile(root + "/renderers/RendererGL/RendererGL.cpp", "#include <SDL_opengl.h>\n#include \"engine/core/Script.h\"\n");
    WriteFile(root + "/tests/platform/WindowTest.cpp", "#include <SDL.h>\n#include \"tests/support/TempFolder.h\"\n");
    WriteFile(root + "/tests/game/WorldTest.cpp", "#include \"game/core/World.h\"\n#include \"tests/engine/Fixture.h\"\n");
    WriteFile(root + "/tests/ui/ShellTest.cpp", "#include <png.h>\n#include \"ui/Shell.h\"\n");
    WriteFile(root + "/tools/mapmaker/MapMaker.cpp", "#include \"editor/Editor.h\"\n#include <png.h>\n");
}

} // namespace

TEST(CheckLayers, PassesATreeThatKeepsItsLayersAndFlagsEachKindOfClimb)
{
    TestSupport::TempFolder folder("layers");
    const std::string root = std::filesystem::absolute(folder.Path()).string();
    WriteCleanTree(root);
    std::string output;
    ASSERT_EQ(RunLayerCheck(root, output), 0) << output;

    struct Violation
    {
        const char* file;
        const char* code;
        const char* reported; // what the message must name
    };
    const Violation kViolations[] = {
        {"platform/os/Folders.cpp", "#include \"engine/core/Script.h\"\n", "up into engine/"},
        {"engine/core/Console.h", "#include \"game/core/World.h\"\n", "up into game/"},
        {"game/map/Tile.cpp", "  #  include \"ui/Shell.h\"\n", "up into ui/"},
        {"ui/Menu.cpp", "#include \"editor/Editor.h\"\n", "up into editor/"},
        {"editor/Editor.cpp", "#include \"app/Program.h\"\n", "up into app/"},
        {"game/core/World.h", "#include \"app/Program.h\"\n", "up into app/"},
        {"game/core/World.h", "#include \"game/units/Mafioso.h\"\n", "from game/core/ up into game/units/"},
        {"game/units/civilians/Civilian.h", "#include \"game/core/session/Server.h\"\n",
         "from game/units/ up into game/core/session/"},
        {"game/units/Soldier.cpp", "#include \"game/units/family/Spouse.h\"\n",
         "from game/units/ up into game/units/family/"},
        {"game/families/Family.cpp", "#include \"game/units/soldiers/Gunman.h\"\n",
         "from game/families/ up into game/units/soldiers/"},
        {"game/families/Family.h", "#include \"game/units/soldiers/Gunman.h\"\n",
         "from game/families/ up into game/units/soldiers/"},
        {"game/core/World.h", "#include \"game/core/session/Server.h\"\n", "from game/core/ up into game/core/session/"},
        {"game/units/soldiers/Gunman.cpp", "#include \"game/missions/Mission.h\"\n",
         "from game/units/soldiers/ up into game/missions/"},
        {"game/sim/Clock.h", "#include \"game/core/Player.h\"\n", "from game/sim/ up into game/core/"},
        {"game/core/session/Server.cpp", "#include \"game/missions/Mission.h\"\n",
         "from game/core/session/ up into game/missions/"},
        {"game/sim/Clock.cpp", "#include \"game/families/Family.h\"\n", "from game/sim/ up into game/families/"},
        {"game/sim/World.cpp", "#include \"game/units/Mafioso.h\"\n", "from game/sim/ up into game/units/"},
        {"game/sim/WorldStep.cpp", "#include \"game/missions/Mission.h\"\n", "from game/sim/ up into game/missions/"},
        {"game/core/Player.cpp", "#include \"game/families/Family.h\"\n", "from game/core/ up into game/families/"},
        {"game/families/Building.cpp", "#include \"game/players/LocalPlayer.h\"\n",
         "from game/families/ up into game/players/"},
        {"game/map/Map.cpp", "#include \"game/families/Family.h\"\n", "from game/map/ up into game/families/"},
        {"game/map/sight/Sight.cpp", "#include \"game/players/LocalPlayer.h\"\n",
         "from game/map/ up into game/players/"},
        {"game/characters/Character.cpp", "#include \"game/units/Mafioso.h\"\n",
         "from game/characters/ up into game/units/"},
        {"game/characters/PathFollower.cpp", "#include \"game/families/Family.h\"\n",
         "from game/characters/ up into game/families/"},
        {"game/objects/Car.cpp", "#include \"game/families/Family.h\"\n", "from game/objects/ up into game/families/"},
        {"game/objects/Car.cpp", "#include \"game/units/Mafioso.h\"\n", "from game/objects/ up into game/units/"},
        {"tests/engine/ScriptTest.cpp", "#include \"game/core/World.h\"\n", "up into game/"},
        {"tests/engine/ScriptTest.cpp", "#include \"tests/game/Fixture.h\"\n", "up into game/"},
        {"engine/core/Console.cpp", "#include \"../../game/core/World.h\"\n", "relative or absolute path"},
        {"tools/lfmpack/LfmPack.cpp", "#include \"/usr/include/enet/enet.h\"\n", "relative or absolute path"},
        {"engine/core/Input.cpp", "#include <SDL.h>\n", "only platform/"},
        {"game/core/Net.cpp", "#include <SDL2/SDL_net.h>\n", "only platform/"},
        {"game/core/Net.cpp", "#include <enet/enet.h>\n", "only platform/"},
        {"ui/Sound.cpp", "#include <AL/al.h>\n", "only platform/"},
        {"engine/core/Sound.cpp", "#include \"sndfile.h\"\n", "only platform/"},
        {"game/core/Lobby.cpp", "#include <sys/socket.h>\n", "only platform/"},
        {"game/core/Lobby.cpp", "#include <netinet/in.h>\n", "only platform/"},
        {"engine/core/Address.cpp", "#include <arpa/inet.h>\n", "only platform/"},
        {"bench/bench_net.cpp", "#include <netdb.h>\n", "only platform/"},
        {"game/core/Script.cpp", "#include <lua5.1/lua.hpp>\n", "only engine/ links"},
        {"ui/Icon.cpp", "#include <png.h>\n", "only engine/ links"},
    };
    for (const Violation& v : kViolations)
    {
        const std::string path = root + "/" + v.file;
        const bool existed = TestSupport::FileExists(path);
        const std::string before = TestSupport::ReadFile(path);
        TestSupport::WriteFile(path, before + v.code);
        EXPECT_EQ(RunLayerCheck(root, output), 1) << v.file << ": " << v.code;
        EXPECT_NE(output.find(std::string(v.file) + ":"), std::string::npos) << output;
        EXPECT_NE(output.find(v.reported), std::string::npos) << output;
        if (existed)
            TestSupport::WriteFile(path, before);
        else
            std::filesystem::remove(path);
        ASSERT_EQ(RunLayerCheck(root, output), 0) << "the tree did not come back clean after " << v.file << "\n"
                                                  << output;
    }
}
