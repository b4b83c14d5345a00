#pragma once

// The player's interface toggle as the HUD carries it out: hiding remembers
// which panels showed (the minimap, the leader bar, the character info panel,
// the help bar, the function bar, the ammunition bar, the resource bar and
// the telephone's ring) and hides them, with both faces of the telephone
// corner kept away while hidden; showing again brings back exactly the panels
// that showed (the telephone when it rang). A panel hidden before stays
// hidden. The local player's controller keeps whether the interface shows;
// every panel asks it before it shows itself.
class InterfaceToggle
{
public:
    static void Hide();
    static void Restore();
    // Shown or hidden as the controller's flag now says.
    static void Apply(bool visible);
};
