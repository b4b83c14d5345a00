#pragma once

class Server;

// The host's start of a game from the lobby, shared by the game-setup
// screen's start button and the console's skirmish: the players who cannot
// play the map are removed, the chosen computer opponents take their slots,
// everyone gets the final lobby data, and the start signal goes out.
class HostStart
{
public:
    // The map's NumPlayers ([Logic], default 2), limited to 2 to 8.
    static int GetNumPlayers();
    // True when the map lets the lobby fill free slots with computer
    // opponents ([Lobby] AutoAddComputerSlots, default 1).
    static bool AutoAddsComputerSlots();
    // The long computer-level texts name the computer players: 0 none, 1 weak,
    // 2 local, 3 normal, 4 hard. Any other level reads as none.
    static const char* GetComputerLevelKey(int level);

    // Kicks, fills, sends and starts. reportGameStarted runs between the last
    // lobby data and the start signal (the online listing's part); may be null.
    static void Run(Server& server, void (*reportGameStarted)());
    // Back in the lobby after a game: every slot but the host's that holds no
    // human player is open again, so computer opponents are chosen anew.
    static void ReopenSlots(Server& server);
};
