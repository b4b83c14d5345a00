// Reads each file named on the command line with the game's own reader of
// savegames, as the savegame dialog and the game start do before a slot is
// loaded: one line per file, "<path>: read <name>" or "<path>: refused
// <reason>". Exits 0 when every file reads back whole, 1 otherwise.
#include <cstdio>
#include <string>

#include "game/core/SaveGameStore.h"
#include "game/sim/Archive.h"

int main(int argc, char** argv)
{
    int refused = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string path = argv[i];
        std::string reason;
        if (!SaveGameStore::Check(path, reason))
        {
            std::printf("%s: refused %s\n", path.c_str(), reason.c_str());
            ++refused;
            continue;
        }
        // The check has read the header: the tag, the version and the name.
        Archive archive(path, Archive::MODE_LOAD);
        archive.ReadInt();
        archive.ReadInt();
        const std::string name = archive.ReadString();
        std::printf("%s: read %s\n", path.c_str(), name.c_str());
    }
    return refused == 0 ? 0 : 1;
}
