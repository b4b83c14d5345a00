#include "game/players/LocalPlayer.h"

LocalPlayer* gLocalPlayer = nullptr;
