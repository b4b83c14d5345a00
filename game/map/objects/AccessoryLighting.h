#pragma once

#include <cstdint>

class Tile;

// What street accessories vary per tile and switch by the hour: a 24-bit hash of
// the tile's grid position, the same on every machine and in every frame, and the
// lamps that come on one after another at dusk.
class AccessoryLighting
{
public:
    // (x * -6225651 - y * 4890367) in wrapping 32-bit arithmetic, low 24 bits.
    static uint32_t Hash(int x, int y);
    // The owner's hash scaled into [0, 1); 0 without an owner.
    static float HashValue(const Tile* owner);
    // The engine's lamp intensity (0 in the shadow pass) plus a small share of the
    // tile's hash is above 0.4, and lamp lighting is on.
    static bool IsLampOn(const Tile* owner);
};
