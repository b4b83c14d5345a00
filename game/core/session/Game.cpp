/*
 * Stamps the time of the last step traffic, 0.0 without a timer.
 */
#include "game/core/session/Game.h"

#include "engine/core/Timer.h"

Game* gGame = nullptr;

void Game::SetCommandSetTime()
{
    mLastStepTraffic = VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}
