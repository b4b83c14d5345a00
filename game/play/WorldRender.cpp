// The World's drawing of one frame: the pause label, the camera aids, the
// camera's shake and the sound listener, then the city and the world's objects
// handed to the scene renderer in a fixed order. Everything here runs on the
// frame, not the step: it reads the game clock and the World's tables, and
// what it writes (the cameras, the tops flag, the characters' drawn step, the
// families' remembered characters, the pick result) no world step reads.
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/core/VXMath.h"
#include "engine/render/CameraMatrices.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/LevelUpStar.h"
#include "game/characters/Character.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/CameraShake.h"
#include "game/core/GameConsoleCommands.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/core/WorldRenderState.h"
#include "game/families/Family.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/BulletTracerManager.h"
#include "game/objects/Dynamic.h"
#include "game/objects/Item.h"
#include "game/objects/RicochetEffectManager.h"
#include "game/objects/ChaseCamera.h"
#include "game/objects/Vehicle.h"
#include "game/players/AIDebugOverlay.h"

namespace
{
const float kPi = 3.14159265358979f;
const int kTextCategoryIngameUI = 8;
// The telephone in the bottom right corner is this wide (its picture's width).
const int kTelephoneWidth = 128;
// DirectInput key codes.
const int KEY_RSHIFT = 54;
const int KEY_RCONTROL = 157;
// A remembered character not seen for more steps than this is forgotten.
const int kRememberSteps = 5;

bool KeyDown(int code)
{
    return gInput != nullptr && code >= 0 && gInput->IsKeyDown(code);
}

Family* LocalFamily(int localPlayer)
{
    if (localPlayer < 0 || localPlayer >= Family::kNumFamilies)
        return nullptr;
    return &gFamilies[localPlayer];
}

Character* CharacterById(int id)
{
    if (id < 0 || id >= static_cast<int>(gCharacterTable.size()))
        return nullptr;
    return gCharacterTable[static_cast<size_t>(id)];
}

// The facing the follow camera turns to: a character inside a building is
// seen along the building's front.
float FollowAngle(const Character& character)
{
    float angle = character.GetRenderAngle();
    if (gMap == nullptr)
        return angle;
    const MapElement* element = gMap->GetElement(character.GetPos());
    if (element == nullptr || element->mBuilding == nullptr || element->mTile == nullptr)
        return angle;
    return static_cast<float>(element->mTile->GetOwner()->GetRotation()) * kPi / 2.0f;
}

// Steps the follow camera behind the first drawn character.
void UpdateFollowCamera(RtsCamera& camera, RtsCamera& strategyCamera, const Character& followed)
{
    WorldRenderState& view = gWorldRenderState;
    // The time since the last frame, never zero.
    const int now = gGameTime.GetRenderTime();
    int elapsed = now - view.mFollowLastRenderTime;
    view.mFollowLastRenderTime = now;
    if (elapsed == 0)
        elapsed = 1;

    // A fresh start, or one after a long frame, begins where the player looked.
    if (!view.mFollowWasOn || elapsed > 300)
    {
        view.mFollowYaw = strategyCamera.mYaw;
        view.mFollowYawSpeed = 0.0f;
        view.mFollowTarget = camera.GetPointAtHeight(0.0f);
        elapsed = 1;
    }
    const float seconds = static_cast<float>(elapsed) * 0.001f;

    // The camera takes the follow yaw before it moves.
    camera.mYaw = view.mFollowYaw;
    camera.mYawTarget = view.mFollowYaw;
    camera.Update();

    // The yaw speeds up towards the character's facing, gently unless it
    // has to turn back.
    const float angle = FollowAngle(followed);
    const float turn = VX::Fmod(angle - view.mFollowYaw + kPi, 2.0f * kPi) - kPi;
    float acceleration = (turn - view.mFollowYawSpeed) * 1000.0f / static_cast<float>(elapsed);
    const float limit = turn * view.mFollowYawSpeed < 0.0f ? 2.0f : 0.5f;
    if (acceleration > limit)
        acceleration = limit;
    if (acceleration < -limit)
        acceleration = -limit;
    view.mFollowYawSpeed += acceleration * seconds;
    view.mFollowYaw += view.mFollowYawSpeed * seconds;

    // The target closes in on the character at no more than 20 units a second.
    camera.LookAt(view.mFollowTarget);
    const VX::Vec3f goal = followed.GetRenderPos();
    VX::Vec3f move((goal.x - view.mFollowTarget.x) * 200.0f / static_cast<float>(elapsed),
                   (goal.y + 2.5f - view.mFollowTarget.y) * 200.0f / static_cast<float>(elapsed),
                   (goal.z - view.mFollowTarget.z) * 200.0f / static_cast<float>(elapsed));
    const float length = move.Len();
    if (length > 20.0f)
    {
        const float k = 20.0f / length;
        move = VX::Vec3f(move.x * k, move.y * k, move.z * k);
    }
    view.mFollowTarget = VX::Vec3f(view.mFollowTarget.x + move.x * seconds, view.mFollowTarget.y + move.y * seconds,
                                   view.mFollowTarget.z + move.z * seconds);
}

// Right Ctrl and Right Shift held look through the eyes of the first drawn
// character; letting go returns to the strategy camera.
void UpdateEyeView(const Character* seen)
{
    WorldRenderState& view = gWorldRenderState;
    if (KeyDown(KEY_RCONTROL) && KeyDown(KEY_RSHIFT))
    {
        view.mEyeViewActive = true;
        gTopsStayUp = true;
        if (seen != nullptr && view.mEyeCamera != nullptr)
        {
            const VX::Vec3f p = seen->GetRenderPos();
            const float a = seen->GetRenderAngle();
            view.mEyeCamera->Set(VX::Vec3f(p.x + 3.0f * VX::Sin(a), p.y + 14.0f, p.z + 3.0f * VX::Cos(a)), a, 0.1f,
                                 0.0f, 5.0f);
            gRtsCamera = view.mEyeCamera;
            view.mNearPlane = 0.5f;
            view.mFarPlane = static_cast<float>(seen->GetVisualRange());
        }
        else
        {
            gRtsCamera = view.mSavedCamera;
        }
        return;
    }
    gRtsCamera = view.mSavedCamera;
    if (view.mEyeViewActive)
        gTopsStayUp = view.mSavedTopsStayUp;
    view.mEyeViewActive = false;
    view.mSavedTopsStayUp = gTopsStayUp;
    view.mNearPlane = 2.0f;
    view.mFarPlane = 500.0f;
}
} // namespace

void World::PickUnderMouse()
{
    if (gTilePicker == nullptr || gRtsCamera == nullptr)
        return;
    gTilePicker->GetResult().Clear();
    // Without a mouse nothing lies under it.
    if (gInput == nullptr)
        return;
    const VX::Vec2i mouse(static_cast<int>(gInput->mMouseX), static_cast<int>(gInput->mMouseY));
    gTilePicker->Pick(*gRtsCamera, gRtsCamera->Pick(mouse));
}

void World::Render()
{
    if (!BeginRender())
        return;
    RenderScene();
    // The pause menu holds the pick.
    if (!mPauseMenuShown)
        PickUnderMouse();
    FinishRender();
}

bool World::BeginRender()
{
    // A world not set up draws nothing.
    if (!mInitialized)
        return false;

    // The label says what holding the delay key does, else that the game is paused.
    if (mPauseLabel != nullptr)
    {
        LocaleTable& texts = LocaleTable::Get();
        if (!mPaused && KeyDown(gKeyBindingTable.GetCurrentKey(KeyBindingTable::GENERAL_DELAY)))
        {
            mPauseLabel->SetText(texts.GetText("Issue Commands", kTextCategoryIngameUI));
            mPauseLabel->SetVisible(true);
        }
        else
        {
            mPauseLabel->SetText(texts.GetText("Paused", kTextCategoryIngameUI));
            mPauseLabel->SetVisible(mPaused);
        }
        // For whoever watches the log from outside (a script driving the
        // window): when "Paused" comes up in the corner and when it goes.
        static bool sPausedShown = false;
        const bool pausedShown = mPaused && mPauseLabel->IsVisible();
        if (pausedShown != sPausedShown)
        {
            sPausedShown = pausedShown;
            VX::System::CPrint(pausedShown ? "World::Render(): \"Paused\" shows" : "World::Render(): \"Paused\" is gone");
        }
        // On the bottom row, left of the telephone that fills the corner:
        // in the corner itself the label lay over the telephone.
        int labelWidth = 0, labelHeight = 0;
        mPauseLabel->GetSize(&labelWidth, &labelHeight);
        if (gRootContainer != nullptr)
            gRootContainer->SetChildPosition(mPauseLabel, -(12 + labelWidth + kTelephoneWidth), -26, -10);
    }
    return true;
}

void World::RenderScene()
{
    WorldRenderState& view = gWorldRenderState;

    // The whole screen is the viewport.
    VX::Timer::StartSection("World/World::Render");
    int width = 0, height = 0;
    if (gRenderer != nullptr)
    {
        gRenderer->GetScreenSize(&width, &height);
        gRenderer->SetViewport(0, 0, width, height);
    }
    view.mFrameWidth = width;
    view.mFrameHeight = height;

    // The follow camera trails the first character drawn in the last frame.
    Character* first = gVisibleCharacters.empty() ? nullptr : gVisibleCharacters.front();
    if (gFollowCamera && first != nullptr && gRtsCamera != nullptr)
        UpdateFollowCamera(*gRtsCamera, view.mSavedCamera != nullptr ? *view.mSavedCamera : *gRtsCamera, *first);

    // The cameras of this frame.
    view.mFollowWasOn = gFollowCamera;
    view.PrepareCameras();

    // The eye view, while its keys are held.
    UpdateEyeView(first);

    // The chase camera follows the selected car, then the scene's frame begins.
    UpdateChaseCamera();
    if (gSceneRenderer != nullptr)
        gSceneRenderer->BeginFrame();

    RtsCamera* camera = gRtsCamera;
    const float renderSeconds = static_cast<float>(gGameTime.GetRenderTime()) * 0.001f;
    if (camera != nullptr)
    {
        // The shake moves only the view handed to the scene; the camera
        // itself stays on its ground point.
        const VX::Vec3f ground = camera->GetPointAtHeight(0.0f);
        const float amplitude = gCameraShake.GetAmplitude();
        camera->LookAt(VX::Vec3f(ground.x + VX::Sin(88.0f * renderSeconds) * amplitude, ground.y,
                                 ground.z + VX::Cos(67.0f * renderSeconds + 8.0f) * amplitude));
        if (gSceneRenderer != nullptr)
            gSceneRenderer->SetCamera(camera->GetViewMatrix(), camera->GetViewWidth(), view.mNearPlane, view.mFarPlane);
        camera->LookAt(ground);

        // The listener stands just above the point looked at, turned with the
        // camera.
        Sound::SetListener(VX::MakeViewMatrix(VX::Vec3f(ground.x, ground.y + 2.0f, ground.z),
                                              VX::Vec3f(1.0f, 1.0f, 1.0f), camera->mYaw, 0.0f, 0.0f));

        // The city, the helpers and the debug overlays.
        VX::Timer::StartSection("World/gTileEngine->Render");
        if (gTileEngine != nullptr)
            gTileEngine->Render(*camera);
        if (gHelperManager != nullptr)
            gHelperManager->Render();
        if (gPathGrid.GetDebugFlags() != 0)
            gPathGrid.RenderDebug();
        AIDebugOverlay::Render();
        VX::Timer::StopSection("World/gTileEngine->Render");
    }

    Family* family = LocalFamily(mLocalPlayerNumber);

    // The local family's vehicles.
    VX::Timer::StartSection("World/vehicle->Render");
    if (family != nullptr)
    {
        for (int id : family->mKnownVehicleIds)
        {
            if (id >= 0 && id < static_cast<int>(gVehicles.size()) && gVehicles[static_cast<size_t>(id)] != nullptr)
                gVehicles[static_cast<size_t>(id)]->UpdateVisuals();
        }
    }
    VX::Timer::StopSection("World/vehicle->Render");

    // Items.
    VX::Timer::StartSection("World/item->Render");
    for (Item* item : mItems)
    {
        if (item != nullptr)
            item->Draw();
    }
    VX::Timer::StopSection("World/item->Render");

    // Dynamics, the deterministic ones first.
    VX::Timer::StartSection("World/dynamics->Render");
    for (Dynamic* dynamic : mDeterministicDynamics)
    {
        if (dynamic != nullptr)
            dynamic->Render();
    }
    for (Dynamic* dynamic : mVisualDynamics)
    {
        if (dynamic != nullptr)
            dynamic->Render();
    }
    VX::Timer::StopSection("World/dynamics->Render");

    // The characters the family sees, then those it remembers, for a few
    // steps after it last saw them.
    VX::Timer::StartSection("World/character->Render");
    gVisibleCharacters.clear();
    if (family != nullptr)
    {
        for (const auto& seen : family->mVisibleCharacterIds)
        {
            Character* character = CharacterById(seen.first);
            if (character != nullptr)
                character->Render(false);
        }
        const int step = gGameTime.GetStep();
        for (auto it = family->mRememberedCharacterIds.begin(); it != family->mRememberedCharacterIds.end();)
        {
            Character* character = CharacterById(*it);
            if (character == nullptr || step - character->GetLastDrawnStep() > kRememberSteps ||
                character->GetHitPoints() < 0)
            {
                it = family->mRememberedCharacterIds.erase(it);
                continue;
            }
            character->Render(true);
            ++it;
        }
    }
    VX::Timer::StopSection("World/character->Render");
    // The bars and stars over the characters just drawn.
    if (gLevelUpStar != nullptr)
        gLevelUpStar->AddToScene();
}

void World::FinishRender()
{
    const float renderSeconds = static_cast<float>(gGameTime.GetRenderTime()) * 0.001f;
    int width = gWorldRenderState.mFrameWidth, height = gWorldRenderState.mFrameHeight;

    // Tracers, ricochets, then the scene itself.
    VX::Timer::StartSection("World/gSceneRenderer->RenderFrame");
    if (gBulletTracers != nullptr)
        gBulletTracers->QueueForDrawing();
    if (gRicochetEffects != nullptr)
        gRicochetEffects->QueueForDrawing();
    if (gSceneRenderer != nullptr)
        gSceneRenderer->Render(renderSeconds);
    VX::Timer::StopSection("World/gSceneRenderer->RenderFrame");

    // The interface scales with the screen's width over 1024.
    if (gRenderer != nullptr)
    {
        gRenderer->SetViewport(0, 0, width, height);
        gRenderer->GetScreenSize(&width, &height);
        if (VX::gSystem != nullptr)
            VX::gSystem->SetInterfaceScale(static_cast<float>(width) / 1024.0f);
    }
    VX::Timer::StopSection("World/World::Render");
}
