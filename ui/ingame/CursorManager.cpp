/*
 * Draws the mouse cursor from a small widget tree of its own, an arrow with an action icon beside
 * it. Init creates the one instance and hands DrawCursor to the system as its mouse drawing
 * function. SetTargetIcon picks the icon's picture, and DrawCursor moves the icon clear of HUD
 * panels before it draws the tree. The static methods share gCursorManager; while it is null they
 * do nothing or return null or -1.
 */
#include "ui/ingame/CursorManager.h"

#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/ui/Container.h"
#include "engine/ui/Widget.h"
#include "game/core/ImageRect.h"
#include "game/players/ContextActionTable.h"
#include "ui/frontend/IconTextureHandler.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/WorldInputOverlay.h"

CursorManager* gCursorManager = nullptr;

namespace
{
const char* const kCursorFile = "data/user_interface/cursor_default.dds";
const char* const kTargetIconFolder = "data/user_interface/targeticons/";
} // namespace

void CursorManager::Init()
{
    Destroy();
    gCursorManager = new CursorManager();
    CursorManager& cursor = *gCursorManager;
    // The root has no parent, so no layer draws it; DrawCursor does so itself.
    cursor.mRoot = new Container(nullptr, false);
    cursor.mRoot->SetSize(64, 64);

    cursor.mArrow = new VX::Widget(cursor.mRoot);
    cursor.mArrow->SetSize(32, 32);
    cursor.mArrow->Disable();
    cursor.mRoot->SetChildPosition(cursor.mArrow, 0, 0, -2);
    cursor.mCursorTexture = new ImageRect(kCursorFile, 0, 0, 32, 32);
    cursor.mCursorTexture->ApplyTo(cursor.mArrow);

    // The icon sits a little right of and below the arrow's tip.
    cursor.mTargetIcon = new VX::Widget(cursor.mRoot);
    cursor.mTargetIcon->SetSize(32, 32);
    cursor.mTargetIcon->Disable();
    cursor.mTargetIcon->SetVisible(false);
    cursor.mRoot->SetChildPosition(cursor.mTargetIcon, 3, 3, -4);

    cursor.mIconAtlas = new IconTextureHandler();
    cursor.mIconAtlas->AssembleTexture(kTargetIconFolder);
    cursor.mCurrentIcon = -1;

    // The hook is set last, when the widgets that DrawCursor uses without a check exist.
    if (VX::gSystem != nullptr)
        VX::gSystem->SetMouseRenderFunc(&CursorManager::DrawCursor);
}

// Also the first step of Init, so a repeated Init replaces the old cursor. The icon and the arrow
// are deleted before the root that holds them.
void CursorManager::Destroy()
{
    if (gCursorManager == nullptr)
        return;
    CursorManager& cursor = *gCursorManager;
    if (cursor.mIconAtlas != nullptr)
        cursor.mIconAtlas->ReleaseTextures();
    delete cursor.mIconAtlas;
    delete cursor.mTargetIcon;
    delete cursor.mCursorTexture;
    delete cursor.mArrow;
    delete cursor.mRoot;
    delete gCursorManager;
    gCursorManager = nullptr;
    if (VX::gSystem != nullptr)
        VX::gSystem->SetMouseRenderFunc(nullptr);
}

namespace
{
// Whether any of the rectangle's corners or its middle lies on a HUD panel
// that takes the mouse; the world under the HUD does not count.
bool OverHudPanel(int x, int y, int w, int h)
{
    if (gHudLayer == nullptr || !gHudLayer->IsVisible())
        return false;
    int lx = 0, ly = 0;
    gHudLayer->GetAbsolutePosition(&lx, &ly);
    // The far corners use w - 1 and h - 1 to stay on the rectangle's last pixel: 32 wide from 100
    // ends at 131.
    const int points[5][2] = {{x, y}, {x + w - 1, y}, {x, y + h - 1}, {x + w - 1, y + h - 1}, {x + w / 2, y + h / 2}};
    for (const Container::ChildNode& node : gHudLayer->GetChildren())
    {
        VX::Widget* child = node.child;
        if (!child->IsVisible() || child == static_cast<VX::Widget*>(gWorldInputOverlay))
            continue;
        // The child's position on the screen, taken off each point because HitTest works from the
        // child's own corner.
        const int cx = lx + gHudLayer->ResolveX(node.x), cy = ly + gHudLayer->ResolveY(node.y);
        for (const auto& p : points)
            if (child->HitTest(p[0] - cx, p[1] - cy))
                return true;
    }
    return false;
}
} // namespace

void CursorManager::PlaceTargetIcon(int x, int y)
{
    if (gCursorManager == nullptr)
        return;
    // Right of and below the tip first; then above it, left of it, and above
    // and left. Where every side lies on a panel the first one stays.
    static const int kPlaces[4][2] = {{3, 3}, {3, -35}, {-35, 3}, {-35, -35}};
    int chosen = 0;
    for (int i = 0; i < 4; ++i)
        if (!OverHudPanel(x + kPlaces[i][0], y + kPlaces[i][1], 32, 32))
        {
            chosen = i;
            break;
        }
    // With the mouse at 500, 700 and a panel just below it, the first place would cover rows 703
    // to 734; the second covers 665 to 696 and is taken if it is free.
    gCursorManager->mRoot->SetChildPosition(gCursorManager->mTargetIcon, kPlaces[chosen][0], kPlaces[chosen][1], -4);
}

void CursorManager::DrawCursor(float, float)
{
    if (gCursorManager == nullptr || gInput == nullptr)
        return;
    // The place is worked out again at each draw, since the mouse and the panels can change
    // between draws. A hidden icon skips the walk over the HUD's children.
    if (gCursorManager->mTargetIcon->IsVisible())
        PlaceTargetIcon(static_cast<int>(gInput->mMouseX), static_cast<int>(gInput->mMouseY));
    gCursorManager->mRoot->Draw(static_cast<int>(gInput->mMouseX), static_cast<int>(gInput->mMouseY));
}

void CursorManager::SetTargetIcon(int action)
{
    if (gCursorManager == nullptr)
        return;
    CursorManager& cursor = *gCursorManager;
    // The action is stored even when no picture is found for it, so GetCurrentIcon tells what was
    // asked for, not what is visible.
    cursor.mCurrentIcon = action;
    if (action == -1)
    {
        cursor.mTargetIcon->SetVisible(false);
        return;
    }
    ImageRect* icon = cursor.mIconAtlas != nullptr ? cursor.mIconAtlas->GetIcon(TargetIconNames(action)) : nullptr;
    // Without a picture the icon is hidden, or the previous action's icon would stay beside the
    // arrow.
    if (icon == nullptr || icon->mTexture == nullptr)
    {
        cursor.mTargetIcon->SetVisible(false);
        return;
    }
    cursor.mTargetIcon->SetTexture(icon->mTexture);
    // The rectangle is given by its edges, not its size: a 32 by 32 icon at 64, 32 becomes 64, 32,
    // 96, 64.
    cursor.mTargetIcon->SetTextureRect(icon->mX, icon->mY, icon->mX + icon->mWidth, icon->mY + icon->mHeight);
    cursor.mTargetIcon->SetTextureMode(5);
    cursor.mTargetIcon->SetVisible(true);
}

int CursorManager::GetCurrentIcon()
{
    return gCursorManager != nullptr ? gCursorManager->mCurrentIcon : -1;
}

VX::Widget* CursorManager::GetTargetIconWidget()
{
    return gCursorManager != nullptr ? gCursorManager->mTargetIcon : nullptr;
}

Container* CursorManager::GetRoot()
{
    return gCursorManager != nullptr ? gCursorManager->mRoot : nullptr;
}
