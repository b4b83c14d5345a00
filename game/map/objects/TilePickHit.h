#pragma once

// The kinds of thing a pick can hit, as mask bits. A segment test through the
// tiles takes a mask of them: the kinds a pick asks for, or PICK_SIGHT_LINE,
// which hits no kind but the collision shapes that line of sight and line of
// fire stop at.
enum EPickKind
{
    PICK_BUILDING = 1,
    PICK_WORKZONE = 2,
    PICK_SURFACE = 16,
    PICK_OPERATE = 32,
    PICK_SIGHT_LINE = 64
};

// Tells the running game's tile picker about a hit. The map editor has no picker
// and records nothing; until the game's picker is built no game has one either,
// so the hit goes nowhere.
void RecordTilePickHit(EPickKind kind, float distance);
