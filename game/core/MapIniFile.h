#pragma once

namespace VX
{
class IniFile;
}

// The current map's ini file: one open VX::IniFile while a map is chosen, null
// otherwise. The map selection and the editor open it; the World, the session
// and the tile engine read their per-map settings from it.
extern VX::IniFile* gMapIniFile;
