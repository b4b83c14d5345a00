#pragma once

// mapmaker derive GAMEDIR TILEMAP ACCESSORIES WORKDIR
//
// Loads a tile map of the game folder (TILEMAP relative to it, with the street
// accessories catalogue ACCESSORIES) the way a game start does and writes the
// seek-cover map and the room map beside it, always generated afresh: the
// build runs it whenever anything they depend on changed, which the tile map's
// timestamp alone does not tell. The room map takes MaxOutdoorRooms from the
// work folder's config/rk.ini, which the build copies from the shipped one;
// the generation's rooms.txt lands beside the map. Returns the exit code.
int MakeDerivedMaps(int argc, char** argv);
