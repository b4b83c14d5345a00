/*
 * Defines the single shared map ini pointer, null at start.
 */
#include "game/core/MapIniFile.h"

VX::IniFile* gMapIniFile = nullptr;
