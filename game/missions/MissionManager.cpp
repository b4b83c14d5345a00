#include "game/missions/MissionManager.h"

MissionManager gMissionManager;
