#pragma once

#include <cstdint>
#include <string>

// The set-up record of one player of the session, in slot order; the Game
// fills it from the lobby data.
class PlayerSetup
{
public:
    PlayerSetup() = default;
    PlayerSetup(const std::string& name, int bossType, bool isComputer, int computerLevel, int32_t startPosition,
                int32_t team);

    std::string mName;
    int mBossType = 0;
    bool mIsComputer = false;
    int mComputerLevel = 0;
    // 0 to 7, or -1 for the first free position.
    int32_t mStartPosition = -1;
    int32_t mTeam = 0;
};
