#include "ui/ingame/WorldInputOverlay.h"

#include <cstdlib>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Timer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/Container.h"
#include "engine/ui/WidgetDraw.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/GameConsoleCommands.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/WorldRenderState.h"
#include "game/sim/World.h"
#include "game/core/session/Server.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/Item.h"
#include "game/players/ContextActionDecision.h"
#include "game/players/ContextActionTable.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/players/WorldInputTarget.h"
#include "game/play/CityCamera.h"
#include "game/units/Mafioso.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/ChatBar.h"
#include "ui/ingame/CursorManager.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InGamePanels.h"

WorldInputOverlay* gWorldInputOverlay = nullptr;

namespace
{
// The building whose entrance lit up under the cursor last frame, and which
// of its three entrances: it goes dark before the next search.
int gLitBuilding = -1;
// What the overlay last wrote on the help line: the world under the pointer.
std::string gWorldHelpText;
int gLitEntrance = -1;

BuildingTile* RootTileOf(int buildingId)
{
    if (buildingId < 0 || buildingId >= static_cast<int>(gBuildings.size()) || gTileEngine == nullptr)
        return nullptr;
    const Building* building = gBuildings[static_cast<size_t>(buildingId)];
    Tile* tile = building != nullptr ? gTileEngine->GetTile(building->GetRootTile()) : nullptr;
    return tile != nullptr && tile->mKind == 1 ? static_cast<BuildingTile*>(tile) : nullptr;
}

// Entrance 0 is the door, 1 the third (operate) and 2 the second (work zone).
void LightEntrance(int buildingId, int entrance, bool on)
{
    BuildingTile* tile = RootTileOf(buildingId);
    if (tile == nullptr)
        return;
    if (entrance == 0)
        tile->SetShowDoorOverlay(on);
    else if (entrance == 1)
        tile->SetShowOperate(on);
    else if (entrance == 2)
        tile->SetShowWorkzone(on);
}

// The key callback the overlay took over; keys outside a running game still
// reach it, so the launcher's logos can be skipped while the overlay exists.
InputKeyCallback sPreviousKeyCallback = nullptr;

// DirectInput key codes.
const int KEY_ESCAPE = 1;
const int KEY_RETURN = 28;
const int KEY_LCONTROL = 29;
const int KEY_LSHIFT = 42;
// Behind every other child of the HUD layer.
const int kOverlayDepth = 2147483646;
// Two releases of one button closer than this are a double click, in seconds.
const double kDoubleClickTime = 0.4;
// The band's outline: 3 pixels at 1024 wide.
const float kBandThickness = 0.0029296875f;
// The pixels of a 1024 x 768 screen.
const long long kReferencePixels = 786432;

bool KeyDown(int code)
{
    return gInput != nullptr && code >= 0 && gInput->IsKeyDown(code);
}

// How long and how near a still pointer keeps the man who walked from under it.
const double kHeldCharacterSeconds = 0.75;
const int kHeldCharacterPixels = 4;

double Now()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}

int LocalFamilyIndex()
{
    return gHumanPlayer != nullptr && gHumanPlayer->IsBound() ? gHumanPlayer->GetFamilyIndex() : -1;
}

// One side plane of the band's volume through the camera: its normal points
// into the volume.
struct Plane
{
    VX::Vec3f mNormal;
    float mDistance;
    bool Inside(const VX::Vec3f& p) const
    {
        return mNormal.x * p.x + mNormal.y * p.y + mNormal.z * p.z >= mDistance;
    }
};

VX::Vec3f Cross(const VX::Vec3f& a, const VX::Vec3f& b)
{
    return VX::Vec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const VX::Vec3f& a, const VX::Vec3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

WorldInputOverlay::WorldInputOverlay(Container* parent)
    : VX::Widget(parent), mMoved(false), mMouseX(0), mMouseY(0), mInputSuspended(false), mLastLeftRelease(-1000.0),
      mLastRightRelease(-1000.0), mDragging(false), mDragStartX(0), mDragStartY(0), mDragEndX(0), mDragEndY(0)
{
}

void WorldInputOverlay::Init()
{
    Destroy();
    if (gHudLayer == nullptr)
        return;
    gWorldInputOverlay = new WorldInputOverlay(gHudLayer);
    gHudLayer->SetChildPosition(gWorldInputOverlay, 0, 0, kOverlayDepth);
    gWorldInputOverlay->SetRelativeSize(1.0f, 1.0f);
    gWorldInputOverlay->SetColor(VX::RenderColor(0, 0, 0, 0));
    gWorldInputOverlay->SetTextColor(VX::RenderColor(0, 0, 0, 0));
    gWorldInputTarget.Clear();
    if (gInput != nullptr)
    {
        sPreviousKeyCallback = gInput->mKeyCallback;
        gInput->mKeyCallback = &WorldInputOverlay::OnKey;
    }
}

void WorldInputOverlay::Destroy()
{
    if (gWorldInputOverlay == nullptr)
        return;
    if (gInput != nullptr && gInput->mKeyCallback == &WorldInputOverlay::OnKey)
        gInput->mKeyCallback = sPreviousKeyCallback;
    sPreviousKeyCallback = nullptr;
    Container* parent = gWorldInputOverlay->GetParent();
    if (parent != nullptr && parent->GetCapture() == gWorldInputOverlay)
        parent->SetCapture(nullptr);
    delete gWorldInputOverlay;
    gWorldInputOverlay = nullptr;
}

void WorldInputOverlay::OnMouseMove(int x, int y)
{
    mMouseX = x;
    mMouseY = y;
    mMoved = true;
}

void WorldInputOverlay::OnMouseDown(int button, int x, int y)
{
    if (mInputSuspended || button != 0)
        return;
    SetSelectedBuilding(nullptr);
    mDragStartX = mDragEndX = x;
    mDragStartY = mDragEndY = y;
    mDragging = true;
    if (!KeyDown(KEY_LSHIFT))
        DeselectAllCharacters();
    if (gHudLayer != nullptr)
        gHudLayer->SetCapture(this);
}

void WorldInputOverlay::OnMouseUp(int button, int x, int y)
{
    if (mInputSuspended)
        return;
    const double t = Now();
    if (button == 0)
    {
        if (gHudLayer != nullptr && gHudLayer->GetCapture() == this)
            gHudLayer->SetCapture(nullptr);
        const bool doubleClick = t - mLastLeftRelease < kDoubleClickTime;
        mLastLeftRelease = t;
        if (gHumanPlayer != nullptr)
            gHumanPlayer->OnLeftClick(x, y, doubleClick, GetDragArea());
        mDragging = false;
    }
    else if (button == 1)
    {
        const bool doubleClick = t - mLastRightRelease < kDoubleClickTime;
        mLastRightRelease = t;
        if (gHumanPlayer != nullptr)
            gHumanPlayer->OnOrderClick(gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr,
                                       gWorldInputTarget, doubleClick);
    }
}

long long WorldInputOverlay::GetDragArea() const
{
    int width = 0, height = 0;
    VX::WidgetDraw::GetScreenSize(&width, &height);
    if (width <= 0 || height <= 0)
        return 0;
    // Wide enough that no screen and no drag overflows.
    const long long dx = static_cast<long long>(mDragStartX) - mDragEndX;
    const long long dy = static_cast<long long>(mDragStartY) - mDragEndY;
    const long long area = dx * dy * kReferencePixels / (static_cast<long long>(width) * height);
    return area < 0 ? -area : area;
}

void WorldInputOverlay::UpdateRubberBand()
{
    mDragEndX = mMouseX;
    mDragEndY = mMouseY;
    if (mDragEndX == mDragStartX && mDragEndY == mDragStartY)
        return;
    if (gRtsCamera == nullptr)
        return;

    // The corners go round the screen rectangle in one order, whichever way
    // the band was dragged, so that the planes' normals all face inwards.
    const int left = mDragStartX < mDragEndX ? mDragStartX : mDragEndX;
    const int right = mDragStartX < mDragEndX ? mDragEndX : mDragStartX;
    const int top = mDragStartY < mDragEndY ? mDragStartY : mDragEndY;
    const int bottom = mDragStartY < mDragEndY ? mDragEndY : mDragStartY;
    const VX::Vec2i corners[4] = {VX::Vec2i(left, top), VX::Vec2i(right, top), VX::Vec2i(right, bottom),
                                  VX::Vec2i(left, bottom)};
    const VX::Vec3f eye = gRtsCamera->GetPosition();
    VX::Vec3f rays[4];
    VX::Vec3f centre(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        const VX::Vec3f direction = gRtsCamera->Pick(corners[i]);
        rays[i] = VX::Vec3f(10.0f * direction.x, 10.0f * direction.y, 10.0f * direction.z);
        centre = VX::Vec3f(centre.x + rays[i].x, centre.y + rays[i].y, centre.z + rays[i].z);
    }
    Plane planes[4];
    for (int i = 0; i < 4; ++i)
    {
        VX::Vec3f normal = Cross(rays[i], rays[(i + 1) % 4]);
        // The handedness of the screen's axes decides the sign; the ray
        // through the band's middle settles it.
        if (Dot(normal, centre) < 0.0f)
            normal = VX::Vec3f(-normal.x, -normal.y, -normal.z);
        planes[i].mNormal = normal;
        planes[i].mDistance = Dot(normal, eye);
    }

    const int local = LocalFamilyIndex();
    if (local < 0)
        return;
    const bool force = KeyDown(gKeyBindingTable.GetCurrentKey(KeyBindingTable::GENERAL_FORCE_SELECT));
    const bool shift = KeyDown(KEY_LSHIFT);
    Family& family = gFamilies[local];
    family.BeginCharacterIteration();
    for (Character* character = family.NextCharacter(); character != nullptr; character = family.NextCharacter())
    {
        if (!character->GetVisual().IsSelectableByLocalPlayer(force))
            continue;
        const VX::Vec3f at = character->GetRenderPos();
        const VX::Vec3f raised(at.x, at.y + 1.0f, at.z);
        bool inside = true;
        for (const Plane& plane : planes)
            inside = inside && plane.Inside(raised);
        // Store managers are picked one at a time, never by a band.
        if (inside && character->GetType() != NPCSTOREMANAGER)
            character->GetVisual().SetSelected(true);
        else if (!shift)
            character->GetVisual().SetSelected(false);
    }
}

void WorldInputOverlay::Draw(int, int)
{
    if (!mDragging)
        return;
    int width = 0, height = 0;
    VX::WidgetDraw::GetScreenSize(&width, &height);
    if (width <= 0 || height <= 0)
        return;
    const int left = mDragStartX < mDragEndX ? mDragStartX : mDragEndX;
    const int right = mDragStartX < mDragEndX ? mDragEndX : mDragStartX;
    const int top = mDragStartY < mDragEndY ? mDragStartY : mDragEndY;
    const int bottom = mDragStartY < mDragEndY ? mDragEndY : mDragStartY;
    const int thickness = static_cast<int>(kBandThickness * static_cast<float>(width) + 0.5f);
    const VX::RenderColor colour(240, 240, 240, 90);
    const int w = right - left;
    const int h = bottom - top;
    VX::WidgetDraw::Rect(left, top, w, thickness, colour);
    VX::WidgetDraw::Rect(left, bottom - thickness, w, thickness, colour);
    VX::WidgetDraw::Rect(left, top, thickness, h, colour);
    VX::WidgetDraw::Rect(right - thickness, top, thickness, h, colour);
}

void WorldInputOverlay::PickUnderMouse()
{
    if (gTilePicker == nullptr || gRtsCamera == nullptr)
        return;
    gTilePicker->GetResult().Clear();
    gTilePicker->Pick(*gRtsCamera, gRtsCamera->Pick(VX::Vec2i(mMouseX, mMouseY)));
}

void WorldInputOverlay::HoldWalkingCharacter()
{
    if (gTilePicker == nullptr)
        return;
    TilePickResult& pick = gTilePicker->GetResult();
    const double now = Now();
    if (pick.mCharacter != nullptr)
    {
        mHeldCharacterId = pick.mCharacter->GetID();
        mHeldMouseX = mMouseX;
        mHeldMouseY = mMouseY;
        mHeldSince = now;
        mHeldDistance = pick.mCharacterDistance;
        return;
    }
    if (mHeldCharacterId < 0)
        return;
    // A man who walks on from under a pointer that stays where it was is
    // still the one pointed at for a moment: the click a person aims at him
    // lands on him, not on the building or the street he walked off from.
    Character* held = Character::FromID(mHeldCharacterId);
    const bool still = std::abs(mMouseX - mHeldMouseX) <= kHeldCharacterPixels &&
                       std::abs(mMouseY - mHeldMouseY) <= kHeldCharacterPixels;
    if (held == nullptr || !held->IsActive() || held->GetHitPoints() <= 0 || !still ||
        now - mHeldSince > kHeldCharacterSeconds)
    {
        mHeldCharacterId = -1;
        return;
    }
    pick.mCharacter = held;
    pick.mCharacterDistance = mHeldDistance;
}

void WorldInputOverlay::Update()
{
    // Nothing is targeted until this frame's search says so.
    CursorManager::SetTargetIcon(-1);
    gWorldInputTarget.Clear();

    // The camera may use the mouse unless a band is drawn; the player's scroll
    // keys move it too. The strategy view then stays over the city; the eye
    // view and the follow camera go where they are taken.
    if (gRtsCamera != nullptr)
    {
        gRtsCamera->mEnabled = !mDragging;
        gRtsCamera->SetScrollKeys(gKeyBindingTable.GetCurrentKey(KeyBindingTable::CAMERA_SCROLL_UP),
                                  gKeyBindingTable.GetCurrentKey(KeyBindingTable::CAMERA_SCROLL_DOWN),
                                  gKeyBindingTable.GetCurrentKey(KeyBindingTable::CAMERA_SCROLL_LEFT),
                                  gKeyBindingTable.GetCurrentKey(KeyBindingTable::CAMERA_SCROLL_RIGHT));
        gRtsCamera->Update();
        if (!gWorldRenderState.mEyeViewActive && !gFollowCamera)
            KeepCameraOverCity(*gRtsCamera);
    }

    // Last frame's lit entrance goes dark, then a fresh pick along the ray
    // through the mouse.
    LightEntrance(gLitBuilding, gLitEntrance, false);
    gLitBuilding = gLitEntrance = -1;
    PickUnderMouse();
    HoldWalkingCharacter();

    // The band ends when something else took the capture.
    if (mDragging)
    {
        if (gHudLayer == nullptr || gHudLayer->GetCapture() != this)
            mDragging = false;
        else
            UpdateRubberBand();
    }

    // While the camera follows the mouse, clicks mean nothing here.
    if (gRtsCamera != nullptr && gRtsCamera->mEnabled && gRtsCamera->mScrollState != 0)
    {
        mInputSuspended = true;
        if (gInput != nullptr)
        {
            mMouseX = static_cast<int>(gInput->mMouseX);
            mMouseY = static_cast<int>(gInput->mMouseY);
        }
        mMoved = true;
        return;
    }
    mInputSuspended = false;

    // The mouse is over another widget: a panel of the HUD, which stands
    // between the pointer and the city. The line no longer names what lies
    // behind it; a panel's own tooltip stays.
    if (!mMoved && gInput != nullptr &&
        (static_cast<int>(gInput->mMouseX) != mMouseX || static_cast<int>(gInput->mMouseY) != mMouseY))
    {
        if (!gWorldHelpText.empty() && HelpBar::GetText() == gWorldHelpText)
            HelpBar::SetText("");
        gWorldHelpText.clear();
        return;
    }

    // What a right click would do here.
    mMoved = false;
    FindContextAction();
}

void WorldInputOverlay::FindContextAction()
{
    const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
    ContextActionDecision::Selection selection;
    selection.mCharacters = &gSelectedCharacters;
    selection.mVehicle = gSelectedVehicle;
    selection.mCtrl = KeyDown(KEY_LCONTROL);
    selection.mDragging = mDragging;
    selection.mContractPending = gHumanPlayer != nullptr && gHumanPlayer->IsContractPending();
    selection.mLocalFamily = LocalFamilyIndex();
    const ContextActionDecision::Hover hover = ContextActionDecision::Decide(pick, selection);

    // Last frame's highlight goes; this frame's decision may set it again.
    if (hover.mHovered != nullptr)
        hover.mHovered->GetVisual().SetHighlighted(false);
    if (hover.mHighlighted)
        hover.mHovered->GetVisual().SetHighlighted(true);
    if (hover.mLitBuilding >= 0)
    {
        gLitBuilding = hover.mLitBuilding;
        gLitEntrance = hover.mLitEntrance;
        LightEntrance(gLitBuilding, gLitEntrance, true);
    }

    gWorldInputTarget = hover.mTarget;
    CursorManager::SetTargetIcon(hover.mTarget.mCursorAction);
    // The help line names what a click does and the building it would be done to.
    const Family* viewer = gHumanPlayer != nullptr && gHumanPlayer->IsBound() ? gHumanPlayer->GetFamily() : nullptr;
    gWorldHelpText = HelpLineText(hover.mTarget.mCursorAction, pick, viewer);
    HelpBar::SetText(gWorldHelpText);
}

bool WorldInputOverlay::OnKey(int key)
{
    // Only a game in play takes the keys. Between games the world keeps its
    // players' set-up (a lobby fills it before the start) and so reads as
    // running; Escape there opened the last game's menu over the front end.
    if (g_pWorld == nullptr || !g_pWorld->IsInitialized())
        return sPreviousKeyCallback != nullptr && sPreviousKeyCallback(key);
    const bool pauseMenu = InGamePanels::IsInstalled() && gInGameLobby.IsVisible();
    // A decided game stops stepping but stays on screen: its menu is the
    // only way out of it, so Escape works there too.
    if (key == KEY_ESCAPE)
    {
        if (InGamePanels::IsInstalled())
            InGamePanels::ShowPauseMenu(!pauseMenu);
        return true;
    }
    if (!g_pWorld->IsRunning())
        return sPreviousKeyCallback != nullptr && sPreviousKeyCallback(key);
    if (key == KEY_RETURN)
    {
        // A campaign has nobody to talk to.
        if (gServer != nullptr && gServer->IsSinglePlayerGame())
            return true;
        if (gInGameChatBar.IsOpen())
            gInGameChatBar.Close();
        else if (gHudLayer == nullptr || !gHudLayer->HasCapture())
            gInGameChatBar.Open();
        return true;
    }
    // What is typed into the open chat line is no hot key.
    if (gInGameChatBar.IsOpen())
        return true;
    if (!pauseMenu && gHumanPlayer != nullptr)
        gHumanPlayer->OnHotKey(key);
    return true;
}
