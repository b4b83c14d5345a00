#pragma once

#include "engine/render/Vec3f.h"

class Character;
class Family;
class SceneRenderer;

// Decides, per character and frame, which markers go under and above it (rings,
// signs, stars, halo, sparkle, blob shadow) and queues the shared models. It
// only reads the simulation; the particles draw the local generator.
class CharacterMarkers
{
public:
    // pos: the character's render position (the markers take no lean, tilt or
    // facing); angle: its render angle.
    static void Draw(Character& character, SceneRenderer* scene, bool full, bool insideBuilding,
                     const VX::Vec3f& pos, float angle);
    // The sparkle of a bless or curse ends: an existing system is told to
    // finish and forgotten.
    static void EndBlessCurse(Character& character);

    // The team ring colour of a family: the index of the colour the world gave
    // it, -1 for none.
    static int FamilyColourIndex(const Family* family);
    // Height of the n-th floating sign (n = contract and favour signs below
    // it), bobbing with t.
    static float SignHeight(float base, int n, float t);
};
