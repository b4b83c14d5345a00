/*
 * Starts the map editor and takes it down again. Init puts up a loading screen, has CreateEditor
 * build the scene objects, camera, panels and a first map, then creates the viewport, sets the
 * mouse cursor and removes the loading screen. All of this happens inside one call, so progress
 * becomes visible only where a frame is drawn by hand between steps. Much of what is built lives
 * in globals that the rest of the editor uses, and Destroy frees them and clears the pointers.
 */
#include "editor/EditorLauncher.h"

#include "editor/EditorDocument.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorModeBar.h"
#include "editor/EditorViewport.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "game/core/LocaleTable.h"
#include "game/core/RenderOptions.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/TileEngine.h"
#include "game/players/LocalPlayer.h"

EditorLauncher gEditorLauncher;
RtsCamera* EditorLauncher::sCamera = nullptr;

// Fallbacks for the camera values in config/editor.ini. Pitch is in radians, the upper limit being
// a quarter turn.
const float EditorLauncher::kDefaultPitchMin = 0.1f;
const float EditorLauncher::kDefaultPitchMax = 1.5707964f;
const float EditorLauncher::kDefaultZoomMin = 0.16f;
const float EditorLauncher::kDefaultZoomMax = 1.2f;
const float EditorLauncher::kDefaultStartHeight = 70.0f;
const float EditorLauncher::kDefaultStartPitch = 1.1f;

namespace
{
// The zoom the camera is made with.
const float kStartZoom = 0.4f;
} // namespace

namespace
{
const char* const kBackgroundFile = "data/user_interface/menu/bg.dds";
const char* const kPictureFile = "data/user_interface/menu/editor.png";
const char* const kCursorFile = "data/user_interface/cursor_default.png";

// Gives null when there is no texture manager, so callers handle that like a file that failed to
// load.
VX::Texture* LoadTexture(const char* name)
{
    return VX::gTextureManager ? VX::gTextureManager->LoadTexture(name) : nullptr;
}

// Takes the pointer by reference and clears it, so releasing the same member twice does nothing
// the second time.
void ReleaseTexture(VX::Texture*& texture)
{
    if (texture && VX::gTextureManager)
        VX::gTextureManager->DestroyTexture(texture);
    texture = nullptr;
}
} // namespace

// Draws one frame of the interface alone, without the map. EndFrame is reached only when
// BeginFrame succeeded.
void EditorLauncher::DrawInterfaceFrame()
{
    if (!gRenderer || !gRenderer->BeginFrame())
        return;
    gRenderer->Clear(Renderer::CLEAR_COLOR, VX::RenderColor(0, 0, 0, 0));
    if (VX::gSystem)
        VX::gSystem->UIDraw();
    gRenderer->EndFrame();
}

// Only changes the widgets; the new values reach the screen with the next DrawInterfaceFrame. Does
// nothing when there is no loading screen.
void EditorLauncher::ShowStep(int value, const std::string& text)
{
    if (!mProgressBar || !mStatusLabel)
        return;
    mProgressBar->SetValue(value);
    mStatusLabel->SetText(text);
}

bool EditorLauncher::Init()
{
    int width = 1024, height = 768;
    if (gRenderer)
        gRenderer->GetScreenSize(&width, &height);
    // The interface is laid out against a width of 1024, so a screen 1920 wide gives a mouse scale
    // of 1.875.
    if (VX::gSystem)
        VX::gSystem->SetMouseScale(float(width) / 1024.0f);
    LocaleTable::Get().SetLanguage("english");

    // Both pictures are loaded before any widget exists, so a failure here has at most one texture
    // to give back.
    mBackgroundTexture = LoadTexture(kBackgroundFile);
    if (!mBackgroundTexture)
        return false;
    mPictureTexture = LoadTexture(kPictureFile);
    if (!mPictureTexture)
    {
        ReleaseTexture(mBackgroundTexture);
        return false;
    }

    mLoadingScreen = new Container(gRootContainer, true);
    mLoadingScreen->SetRelativeSize(1.0f, 1.0f);
    if (gRootContainer)
        gRootContainer->SetChildRelativePosition(mLoadingScreen, 0.0f, 0.0f, 0);

    mBackground = new VX::Widget(mLoadingScreen);
    mBackground->SetRelativeSize(1.0f, 1.0f);
    mLoadingScreen->SetChildRelativePosition(mBackground, 0.0f, 0.0f, 0);
    mBackground->SetTexture(mBackgroundTexture);
    mBackground->SetTextureMode(5);
    mBackground->SetTextureRect(0, 0, 1023, 767);
    mBackground->SetColor(VX::RenderColor(255, 255, 255, 160));

    mPicture = new VX::Widget(mLoadingScreen);
    // Half the width starting at a quarter, and a third of the height starting at a third, centres
    // the picture.
    mPicture->SetRelativeSize(0.5f, 0.33333334f);
    mLoadingScreen->SetChildRelativePosition(mPicture, 0.25f, 0.33333334f, -2);
    mPicture->SetTexture(mPictureTexture);
    mPicture->SetTextureMode(5);

    mProgressBar = new ProgressBar(mLoadingScreen);
    // On a screen 1024 wide the bar is 800 wide and starts at 112, which leaves 112 on the right
    // as well.
    mProgressBar->SetRelativeSize(0.78125f, 0.041015625f);
    mLoadingScreen->SetChildRelativePosition(mProgressBar, 0.109375f, 0.9427083f, -2);
    mProgressBar->SetMaximum(100);
    mProgressBar->SetValue(0);
    mProgressBar->SetMargins(2, 2, 2, 2);
    mProgressBar->SetColor(VX::RenderColor(255, 255, 255, 50));
    mProgressBar->SetTextColor(VX::RenderColor(255, 255, 255, 100));

    mStatusLabel = new Label(mLoadingScreen);
    mStatusLabel->SetFont("Impact", 17, 0, VX::RenderColor(0, 0, 0, 255));
    mStatusLabel->SetRelativeSize(0.78125f, 0.03776042f);
    mLoadingScreen->SetChildRelativePosition(mStatusLabel, 0.1171875f, 0.953125f, -3);
    mStatusLabel->SetTextColor(VX::RenderColor(123, 0, 0, 255));
    mStatusLabel->SetColor(VX::RenderColor(0, 0, 0, 0));

    ShowStep(0, "INITIALIZING EDITOR...");
    // Drawn before the slow work starts, or the screen would show nothing of it until the first
    // step inside CreateEditor.
    DrawInterfaceFrame();

    CreateEditor();
    EditorViewport::Create();

    mCursorTexture = LoadTexture(kCursorFile);
    // By now the whole editor exists, so this failure has to take down both the loading screen and
    // everything Destroy covers before the fatal exit.
    if (!mCursorTexture)
    {
        VX::System::CPrint("Error loading cursor-texture: %s!", gRenderer ? gRenderer->GetLastError().c_str() : "");
        DeleteLoadingScreen();
        Destroy();
        VX::System::FatalErrorExit();
        return false;
    }
    if (VX::gSystem)
        VX::gSystem->SetMouseTexture(mCursorTexture, 1.0f, 0, 0);

    DeleteLoadingScreen();
    return true;
}

// Child widgets go before their container, and the textures last, once no widget draws with them.
// Clearing the bar and label pointers also turns later ShowStep calls into no-ops.
void EditorLauncher::DeleteLoadingScreen()
{
    delete mProgressBar;
    mProgressBar = nullptr;
    delete mStatusLabel;
    mStatusLabel = nullptr;
    delete mBackground;
    mBackground = nullptr;
    delete mPicture;
    mPicture = nullptr;
    delete mLoadingScreen;
    mLoadingScreen = nullptr;
    ReleaseTexture(mBackgroundTexture);
    ReleaseTexture(mPictureTexture);
}

// Builds the scene objects first, then the panels, then the map, and places the camera last
// because its target depends on the map's size.
bool EditorLauncher::CreateEditor()
{
    gSceneRenderer = new SceneRenderer();
    // The map draws with the player's display and detail settings.
    gRenderOptions.Init();
    gVisibilityMap = new VisibilityMap();
    sCamera = new RtsCamera();
    gHumanPlayer = new LocalPlayer();

    float pitchMin = kDefaultPitchMin, pitchMax = kDefaultPitchMax;
    float zoomMin = kDefaultZoomMin, zoomMax = kDefaultZoomMax;
    float startHeight = kDefaultStartHeight, startPitch = kDefaultStartPitch;
    // Without the file all six defaults stand; with it, each key is read with its own default as
    // the fallback.
    if (VX::IniFile* editorIni = VX::IniFile::Open("config/editor.ini"))
    {
        pitchMin = editorIni->GetFloatValue("Camera", "PitchMin", kDefaultPitchMin);
        pitchMax = editorIni->GetFloatValue("Camera", "PitchMax", kDefaultPitchMax);
        zoomMin = editorIni->GetFloatValue("Camera", "ZoomMin", kDefaultZoomMin);
        zoomMax = editorIni->GetFloatValue("Camera", "ZoomMax", kDefaultZoomMax);
        startHeight = editorIni->GetFloatValue("Camera", "StartHeight", kDefaultStartHeight);
        startPitch = editorIni->GetFloatValue("Camera", "StartPitch", kDefaultStartPitch);
        VX::IniFile::Close(editorIni);
    }

    ShowStep(60, "INITIALIZING UI");
    // ShowStep makes the same check itself, but the frame needs it too, so that none is drawn when
    // there is no loading screen.
    if (mProgressBar && mStatusLabel)
        DrawInterfaceFrame();
    gEditorModeBar.Init();
    gEditorMainPanel.Init();

    ShowStep(70, "CREATING NEW MAP");
    if (mProgressBar && mStatusLabel)
        DrawInterfaceFrame();
    if (gEditorDocument)
        gEditorDocument->NewMap(15, 15);

    // Read after NewMap so that the sizes are those of the map just made.
    const float width = float(gEditorMapGrid.GetWidth());
    const float height = float(gEditorMapGrid.GetHeight());
    sCamera->SetZoomRange(zoomMin, zoomMax);
    sCamera->SetPitchRange(pitchMin, pitchMax);
    // The camera's own start is a street-level view of a few cells, in which
    // a map of plain pavement shows no edge and no cell; the eye starts high
    // enough to see the map, and within the ranges.
    if (startHeight < 1.0f)
        startHeight = 1.0f;
    // With the defaults the eye starts at height 70 with pitch 1.1 and zoom 0.4. A StartHeight of
    // 0 in the settings arrives here as 1.
    sCamera->Set(VX::Vec3f(0.0f, startHeight, 0.0f), 0.0f, startPitch, 0.0f, kStartZoom);
    // A grid of 15 by 15 gives the target 37.5, 0, 37.5.
    sCamera->LookAt(VX::Vec3f(width * 2.5f, 0.0f, height * 2.5f));
    sCamera->SetScrollSpeed(0.9f);

    ShowStep(100, "DONE!");
    if (mProgressBar && mStatusLabel)
        DrawInterfaceFrame();
    // Comes last, so that nothing done during the setup counts as an edit; otherwise leaving an
    // untouched new map would ask whether to save it.
    if (gEditorDocument)
        gEditorDocument->SetModified(false);
    return true;
}

// Each pointer is cleared after its delete, so a second call finds nothing left to free. The
// loading screen is not covered here; Init removes it through DeleteLoadingScreen.
void EditorLauncher::Destroy()
{
    gRenderOptions.Destroy();
    delete gSceneRenderer;
    gSceneRenderer = nullptr;
    // The map's own Free has to run while the object still exists, hence before the delete.
    if (gVisibilityMap)
        gVisibilityMap->Free();
    delete gVisibilityMap;
    gVisibilityMap = nullptr;
    delete sCamera;
    sCamera = nullptr;
    delete gHumanPlayer;
    gHumanPlayer = nullptr;
    EditorViewport::Destroy();
    gEditorModeBar.Destroy();
    gEditorMainPanel.Destroy();
    // The system is told to drop the cursor before its texture is destroyed, so it is not left
    // drawing with a freed one.
    if (VX::gSystem && mCursorTexture)
        VX::gSystem->SetMouseTexture(nullptr, 1.0f, 0, 0);
    ReleaseTexture(mCursorTexture);
}
