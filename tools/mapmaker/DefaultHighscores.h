#pragma once

// mapmaker highscores RIVALS MAPSECTION OUTDIR
//
// Writes one signed highscore file per section of RIVALS (an ini of our own)
// into OUTDIR, named after the section: its Name key goes to the file's
// Profile section, every other key to the section MAPSECTION, the name the
// game gives the map (the map ini's path as it is opened). The files go
// through the game's own ini writer, so they carry its signature. Returns the
// exit code.
int MakeDefaultHighscores(int argc, char** argv);
