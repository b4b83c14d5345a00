#pragma once

class Container;

// The three full-screen interface layers under the root container: 0 the
// front end, 1 the in-game HUD, 2 the pause menu. One is visible at a time.
class UILayers
{
public:
    // Replaces any earlier layers and shows layer 0.
    static void Create();
    static void Destroy();
    // 0 and 2 are their layers; any other value gives the HUD layer.
    static Container* GetLayer(int layer);
    // 0, 1 or 2 shows that layer alone; any other value changes nothing.
    static void ShowLayer(int layer);

private:
    UILayers() = default;

    Container* mLayers[3] = {};
};

extern UILayers* gUILayers;
extern Container* gFrontEndLayer;
extern Container* gHudLayer;
extern Container* gPauseLayer;
