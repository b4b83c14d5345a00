#pragma once

#include <cstddef>
#include <string>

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

    virtual ~ProfileExchange() = default;

    // Adds the game's results to the current highscore file under the map's
    // section and sends the file to the host.
    void UpdateLocalProfile();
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
