#pragma once

#include <cstddef>
#include <string>

namespace VX
{
class IniFile;
}

// The highscore files between the machines of a game, and the end-of-game
// update that adds the local player's results to the current one. Each player
// sends its current highscore file when it joins and after every game; the
// host keeps what it receives in "profiles/temp/" and ranks it, a client keeps
// the other players' files in "profiles/".
class ProfileExchange
{
public:
    enum ESendMode
    {
        SEND_TO_HOST = 0,
        SEND_TO_PLAYER = 1,
        SEND_TO_ALL = 2
    };

    static const int kNumCategories = 51;
    static const int kNumSlots = 10;

    // What one game leaves for the local player's highscore file.
    struct GameResult
    {
        // The map's section: the name of the map ini the game was started with.
        std::string section;
        int killCount = 0;
        // Families with a boss, and those of them other than the local one
        // that were beaten.
        int present = 0;
        int beaten = 0;
        // The local family's game-over state (2 won) and its game time in ms.
        int state = 0;
        int stateTime = -1;
        int slot = 0;
        // A campaign level: won, it is a victory even where no rival family
        // has a boss.
        bool campaign = false;
        // The game's value of each category for the local slot.
        int stats[kNumCategories] = {};
        int bossDeathTime[kNumSlots] = {};
        // Seconds since 1970.
        int now = 0;
    };

    virtual ~ProfileExchange() = default;

    // Adds the game's results to the current highscore file under the map's
    // section and sends the file to the host.
    void UpdateLocalProfile();
    // The running game's result for the local family.
    static GameResult CollectGameResult();
    // Adds one game's result to a highscore file.
    static void AddGameResult(VX::IniFile& file, const GameResult& result);
    // Sends the file as game message 14: its base name with a 0 byte, then its
    // bytes as they are. A file that does not open is not sent.
    void SendProfileFile(const std::string& path, int mode, unsigned long playerId);
    void SendLocalProfileToHost();
    void SendLocalProfileToPlayer(unsigned long playerId);
    void SendLocalProfileToAll();
    // Stores a received message 14; false when it was refused or not written.
    bool StoreReceivedProfile(const char* data, size_t length, bool temp);
    // Deletes every file under "profiles/temp/".
    void ClearReceivedProfiles();

    // The message 14 of a file's name and bytes.
    static std::string BuildProfileMessage(const std::string& baseName, const std::string& bytes);
    // True for a plain highscore file name: "<something>_hiscore<digit>.pro"
    // with no folder in it.
    static bool IsHighscoreFileName(const std::string& name);
};

extern ProfileExchange gProfileExchange;

// Sends the current profile's hero to the host (game message 11).
void SendProfileHero();
