#pragma once

class Character;

// How many units a family's capo can lead at once, rising with his combat
// experience: two with none, one more for each full 1000 points, never more
// than the twelve members a boss commands.
int GetMaxControllableUnits(const Character& capo);
