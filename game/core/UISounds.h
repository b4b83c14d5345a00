#pragma once

// The six interface sounds every screen plays, loaded while the launcher
// brings the game up and freed when it takes it down.
class UISounds
{
public:
    // False when any of them did not load; those stay silent.
    static bool Load();
    // Index 0 to 5: click, highlight, health foley, reload, drop item, logo slam.
    static void Play(int index);
    static void Free();
};
