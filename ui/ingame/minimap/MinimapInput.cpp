/*
 * Turns mouse input on the disc into camera movement and move orders, and outlines the camera's
 * view. A right press starts a drag, UpdateDrag then pans and adds up the movement, and the
 * release reads that sum to tell a click from a pan. mMoveTarget is only read here, so outside
 * code must set it before the release.
 */
#include "ui/ingame/minimap/MinimapInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "ui/ingame/minimap/MinimapDraw.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/map/logic/Map.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "ui/ingame/Minimap.h"

MinimapInput::MinimapInput(Container* parent)
    : Button(parent), mDragStart(0.0f, 0.0f, 0.0f), mDragging(false), mDragDistance(0), mSavedMouseX(0),
      mSavedMouseY(0), mMoveTarget(0.0f, 0.0f)
{
}

MinimapInput::~MinimapInput() = default;

void MinimapInput::Draw(int x, int y)
{
    // The button's own quad is not drawn: only the camera's view.
    int sw = 0, sh = 0;
    if (gRtsCamera == nullptr || gMap == nullptr || gMap->GetTileSize() <= 0.0f || !MinimapDraw::GetScreen(&sw, &sh))
        return;
    const float tile = gMap->GetTileSize();
    std::vector<VX::Vec2f> corners;
    gRtsCamera->GetVisibleTiles(corners, 0.0f, 0.0f);
    if (corners.size() < 2)
        return;
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    const float yaw = gRtsCamera->mYaw;
    const float c = std::cos(yaw), s = std::sin(yaw);
    // Five pixels a tile on the full-size disc, fewer on a smaller one.
    const int radius = mWidth / 2;
    // A view corner 4 tiles to the side lands 20 pixels from the centre at full size, and 10 at
    // half size.
    const float perTile = 5.0f * float(radius) / float(Minimap::kFullRadius);
    // Turns the offset from the camera's ground point by the yaw, then drops the fraction to land
    // on a whole pixel.
    auto pixel = [&](const VX::Vec2f& corner) {
        const float dx = corner.x - p.x, dz = corner.y - p.z;
        const int ax = static_cast<int>((dx * c - dz * s) / tile * perTile);
        const int ay = static_cast<int>((dx * s + dz * c) / tile * perTile);
        return MinimapDraw::ToScreen(float(x + radius + ax), float(y + radius + ay), sw, sh);
    };
    const VX::RenderColor white(255, 255, 255, 255);
    gRenderer->SetTexture(nullptr, 0);
    // The modulo joins the last corner to the first and so closes the outline.
    for (size_t i = 0; i < corners.size(); ++i)
        gRenderer->DrawLine(pixel(corners[i]), pixel(corners[(i + 1) % corners.size()]), white, white);
}

void MinimapInput::OnMouseDown(int button, int x, int y)
{
    if (gRtsCamera == nullptr)
        return;
    gMiniMap.OnClick(button, x, y);
    if (button != 1)
        return;
    mDragging = true;
    mSavedMouseX = gInput != nullptr ? static_cast<int>(gInput->mMouseX) : 0;
    mSavedMouseY = gInput != nullptr ? static_cast<int>(gInput->mMouseY) : 0;
    // Starts as the ground point the camera looks at; UpdateDrag then moves it along as the
    // running target.
    mDragStart = gRtsCamera->GetPointAtHeight(0.0f);
    mDragDistance = 0;
}

void MinimapInput::OnMouseUp(int button, int, int)
{
    // After a pan no order is sent, and mDragging stays set until UpdateDrag sees the button up.
    if (button != 1 || mDragDistance >= kClickDistance)
        return;
    CharacterMessageSender* sender = gHumanPlayer != nullptr ? gHumanPlayer->GetCharacterSender() : nullptr;
    if (sender != nullptr)
    {
        // A copy: sending never changes the selection, but nothing here should
        // depend on that.
        const std::vector<Character*> selected = gSelectedCharacters;
        for (Character* character : selected)
        {
            // The class check must come before the cast to Mafioso below.
            if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
                continue;
            if (static_cast<Mafioso*>(character)->GetMafiosoType() != Mafioso::kSoldier)
                continue;
            sender->SendMoveTo(character->GetID(), mMoveTarget, 1);
        }
    }
    mDragging = false;
}

void MinimapInput::UpdateDrag()
{
    if (!mDragging || gInput == nullptr || gRtsCamera == nullptr)
        return;
    const float mx = gInput->mMouseDX, my = gInput->mMouseDY;
    // Adds up the path, not the net distance, so moving out and back still counts as a pan: 4
    // across and 5 down already reach kClickDistance.
    mDragDistance += static_cast<int>(std::fabs(mx)) + static_cast<int>(std::fabs(my));
    // Puts the cursor back where the press found it, so a long pan never runs into the screen's
    // edge.
    gInput->SetMousePosition(mSavedMouseX, mSavedMouseY);
    const float s = Minimap::sTextureScale;
    const float yaw = gRtsCamera->mYaw;
    const float c = std::cos(-yaw), sn = std::sin(-yaw);
    // The inverse of the turn in Draw: at a yaw of 90 degrees, a movement to the right lowers z,
    // which is the way Draw shows as right.
    mDragStart.x += (s * mx) * c - (s * my) * sn;
    mDragStart.z += (s * my) * c + (s * mx) * sn;
    if (gMap != nullptr)
    {
        const float width = float(gMap->GetWidth()) * gMap->GetTileSize();
        const float height = float(gMap->GetHeight()) * gMap->GetTileSize();
        // Keeps the target on the map; without this, movement past the edge would pile up and have
        // to be undone first.
        mDragStart.x = std::min(std::max(mDragStart.x, 0.0f), width);
        mDragStart.z = std::min(std::max(mDragStart.z, 0.0f), height);
    }
    gRtsCamera->LookAt(VX::Vec3f(mDragStart.x, 0.0f, mDragStart.z));
    // Bit 1 is the right button.
    if ((gInput->mMouseButtons & 2) == 0)
        mDragging = false;
}
