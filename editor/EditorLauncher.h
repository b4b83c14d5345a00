#pragma once

#include <string>

class Container;
class Label;
class ProgressBar;
class RtsCamera;
namespace VX
{
class Texture;
class Widget;
}

// Starts and ends the editor's program-wide objects where the game's launcher
// would: behind a loading screen it builds the scene renderer, the camera, the
// panels and the first map, and gives the engine its mouse cursor.
class EditorLauncher
{
public:
    EditorLauncher() = default;
    virtual ~EditorLauncher() = default;
    EditorLauncher(const EditorLauncher&) = delete;
    EditorLauncher& operator=(const EditorLauncher&) = delete;

    // False (nothing shown) when a loading-screen picture cannot be loaded.
    bool Init();
    bool CreateEditor();
    void Destroy();

    // The editor's camera; null outside the editor.
    static RtsCamera* GetCamera() { return sCamera; }

    // The camera ranges of "config/editor.ini", section Camera.
    static const float kDefaultPitchMin;
    static const float kDefaultPitchMax;
    static const float kDefaultZoomMin;
    static const float kDefaultZoomMax;
    // Where the eye starts: its height over the ground and its pitch, from
    // which a new 15 x 15 map lies whole in the view.
    static const float kDefaultStartHeight;
    static const float kDefaultStartPitch;

private:
    void ShowStep(int value, const std::string& text);
    void DeleteLoadingScreen();
    static void DrawInterfaceFrame();

    ProgressBar* mProgressBar = nullptr;
    VX::Widget* mBackground = nullptr;
    VX::Widget* mPicture = nullptr;
    Container* mLoadingScreen = nullptr;
    VX::Texture* mBackgroundTexture = nullptr;
    VX::Texture* mPictureTexture = nullptr;
    VX::Texture* mCursorTexture = nullptr;
    Label* mStatusLabel = nullptr;

    static RtsCamera* sCamera;
};

extern EditorLauncher gEditorLauncher;
