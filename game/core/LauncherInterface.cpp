/*
 * Holds the one pointer through which the launcher reaches the interface, starting null.
 */
#include "game/core/LauncherInterface.h"

LauncherInterface* gLauncherInterface = nullptr;
