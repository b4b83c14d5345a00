/*
 * Stores the values as given in one player's record; keeping the start position in range is up to
 * the caller.
 */
#include "game/sim/PlayerSetup.h"

PlayerSetup::PlayerSetup(const std::string& name, int bossType, bool isComputer, int computerLevel,
                         int32_t startPosition, int32_t team)
    : mName(name), mBossType(bossType), mIsComputer(isComputer), mComputerLevel(computerLevel),
      mStartPosition(startPosition), mTeam(team)
{
}
