#pragma once

namespace VX
{
class Vec2i;
}

// What exploration tells the screen: the local player's slot, the fog of war's
// reveal and the minimap's redraw flags. Only the local machine's view reads
// these; nothing here feeds back into the lockstep state.
class ExplorationSeams
{
public:
    // The family index of the local player; -1 when there is none.
    static int GetLocalSlot();

    // Gives the tile the fog of war's state value; false when the tile engine
    // has no fog of war.
    static bool RevealFogTile(const VX::Vec2i& tile, int value);

    // The minimap rebuilds its building or fog layer on its next update when
    // the flag is set, and clears it with Take*.
    static void SetBuildingsChanged() { mBuildingsChanged = true; }
    static void SetFogChanged() { mFogChanged = true; }
    static bool TakeBuildingsChanged();
    static bool TakeFogChanged();

private:
    static bool mBuildingsChanged;
    static bool mFogChanged;
};
