#include "game/core/session/Server.h"

Server* gServer = nullptr;
