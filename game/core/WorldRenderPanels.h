#pragma once

// What the world's drawing asks of the in-game interface each frame: the
// minimap, the statistics screen, the unlock notice and the world input
// overlay. The interface lives above the game and installs its implementation
// here when it builds its panels; while none is installed the world draws
// without them and picks under the mouse itself.
class WorldRenderPanels
{
public:
    virtual ~WorldRenderPanels() = default;

    virtual void UpdateMinimap() = 0;
    virtual void ShowStatsScreen(bool show) = 0;
    virtual bool IsUnlockNoticeOpen() = 0;
    // The game is over: the notice goes without letting the world go on.
    virtual void DestroyUnlockNotice() {}
    // Hover highlight, cursor and the pick under the mouse.
    virtual void UpdateWorldInputOverlay() = 0;
    // The rubber band's area in pixels of a 1024 x 768 screen; a left release
    // above 10 ends a band rather than clicking.
    virtual long long GetDragArea() { return 0; }
};

// Null while no in-game interface is built.
extern WorldRenderPanels* gWorldRenderPanels;
