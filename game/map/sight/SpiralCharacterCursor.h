#pragma once

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"

class Character;
class Map;

// Yields the characters of the city map tile by tile in square rings around a
// centre tile. One walk at a time: the state is program-wide.
class SpiralCharacterCursor
{
public:
    static void Begin(const Map* map, const VX::Vec2f& pos);
    // The next character, or null once the walk has passed width x height steps.
    static Character* Next();
    // 2k - 1 for the ring k of the tile of the last character yielded (0 at the centre).
    static int GetRingValue();
    // The tile of step n around the centre, and the ring it lies on.
    static VX::Vec2i StepTile(const VX::Vec2i& centre, int step, int* ring);

private:
    static bool EnterStep();
};
