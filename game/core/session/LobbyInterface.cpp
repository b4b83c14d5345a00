/*
 * Gives the session's pointer to the lobby screens its storage.
 */
#include "game/core/session/LobbyInterface.h"

LobbyInterface* gLobbyInterface = nullptr;
