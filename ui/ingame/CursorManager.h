#pragma once

class Container;
class IconTextureHandler;
class ImageRect;
namespace VX
{
class Widget;
}

// The in-game mouse cursor: the arrow and, beside it, the target icon of the
// context action a right click would take. The engine draws it after the
// widget tree and the console.
class CursorManager
{
public:
    static void Init();
    static void Destroy();
    // The engine's cursor hook; it passes the mouse in normalised screen
    // coordinates, but the cursor is placed at the input's mouse position in
    // whole pixels.
    static void DrawCursor(float x, float y);
    // -1 hides the icon.
    static void SetTargetIcon(int action);
    static int GetCurrentIcon();
    static VX::Widget* GetTargetIconWidget();
    // Puts the target icon beside the arrow at (x, y): right of and below its
    // tip, or on another side where that would lie over a panel of the HUD.
    static void PlaceTargetIcon(int x, int y);
    static Container* GetRoot();

private:
    CursorManager() = default;

    Container* mRoot = nullptr;
    VX::Widget* mArrow = nullptr;
    ImageRect* mCursorTexture = nullptr;
    VX::Widget* mTargetIcon = nullptr;
    IconTextureHandler* mIconAtlas = nullptr;
    int mCurrentIcon = -1;
};

extern CursorManager* gCursorManager;
