/*
 * Holds the one global pointer through which menus are reached.
 */
#include "ui/LauncherInterface.h"

LauncherInterface* gLauncherInterface = nullptr;
