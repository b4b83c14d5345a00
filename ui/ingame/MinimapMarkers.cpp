// The minimap's markers, alerts, direction ring, boss markers and clicks.

#include "ui/ingame/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec2i.h"
#include "engine/ui/Container.h"
#include "game/characters/Character.h"
#include "game/sim/GameTime.h"
#include "game/core/Player.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/objects/Vehicle.h"
#include "game/players/LocalPlayer.h"
#include "ui/ingame/minimap/MinimapAlertIcons.h"
#include "ui/ingame/minimap/MinimapAlertRing.h"
#include "ui/ingame/minimap/MinimapInput.h"
#include "ui/ingame/minimap/MinimapMarker.h"

namespace
{
// In world units. Both AddMarker and AddAlert compare strictly, so points exactly 16 apart stay
// separate.
const float kMergeDistance = 16.0f;

// Multiplying by 0.2 turns five world units into one map cell before the map is asked: x = 37
// gives 7.4, cut to cell 7. The cast cuts toward zero, so -3 also lands in cell 0. Without a map
// no point is legal.
bool IsLegalWorldPoint(const VX::Vec2f& point)
{
    return gMap != nullptr &&
           gMap->IsLegal(VX::Vec2i(static_cast<int>(point.x * 0.2f), static_cast<int>(point.y * 0.2f)));
}
} // namespace

void Minimap::AddMarker(const VX::Vec2f& position)
{
    // Stored before the merge test, so a call that adds no marker still moves the last known
    // position.
    mLastMarkerPosition = position;
    // A marker already close by absorbs the new one and keeps its old expiry; repeated calls do
    // not prolong it.
    for (const MinimapMarker* marker : mMarkers)
        if (marker->mPosition.Dist(position) < kMergeDistance)
            return;
    if (mContainer == nullptr)
        return;
    // The expiry is an absolute game time. UpdateMarkers works the age back out by subtracting
    // kMarkerLife, so both places must use the same constant.
    MinimapMarker* marker = new MinimapMarker(mContainer, position, gGameTime.GetTime() + kMarkerLife);
    marker->SetSize(16, 16);
    marker->SetTexture(sMarkerTexture);
    marker->SetColor(VX::RenderColor(255, 255, 255, 255));
    // Placed and shown by the next update.
    marker->SetVisible(false);
    mMarkers.push_back(marker);
}

void Minimap::AddAlert(const VX::Vec2f& position)
{
    if (mAlertIcons == nullptr || !IsLegalWorldPoint(position))
        return;
    for (const MinimapAlert& alert : mAlertIcons->mAlerts)
        if (VX::Vec2f(alert.x, alert.y).Dist(position) < kMergeDistance)
            return;
    // Alerts expire by simulation step, unlike markers, which expire by game time; the two values
    // must not be compared.
    mAlertIcons->mAlerts.push_back(MinimapAlert{position.x, position.y, gGameTime.GetStep() + kAlertSteps});
}

void Minimap::UpdateMarkers()
{
    const int now = gGameTime.GetTime();
    // A strip narrower than one frame has nothing to show.
    const int frames = sMarkerTexture != nullptr ? sMarkerTexture->GetWidth() / 16 : 0;
    for (auto it = mMarkers.begin(); it != mMarkers.end();)
    {
        MinimapMarker* marker = *it;
        // A marker whose expiry equals the current time lives through this update. Erasing yields
        // the next iterator, so this branch must skip the increment below.
        if (marker->mExpiry < now)
        {
            delete marker;
            it = mMarkers.erase(it);
            continue;
        }
        // Advanced before the early exits that follow, so that each of them moves on to the next
        // marker instead of looping on this one.
        ++it;
        float ox = 0.0f, oy = 0.0f;
        if (!GetDiscOffset(marker->mPosition, ox, oy))
            continue;
        if (ox * ox + oy * oy > GetInsideSquared() || frames <= 0)
        {
            marker->SetVisible(false);
            continue;
        }
        // A 16 x 16 marker centred on its point of the disc.
        mContainer->SetChildPosition(marker, static_cast<int>(ox) + mSide / 2 - 8, static_cast<int>(oy) + mSide / 2 - 8,
                                     -4);
        // The age times the frame count over 1000 picks the frame, multiplying first to keep the
        // integer precision. With 8 frames and an age of 250 this is frame 2, texture columns 32
        // to 47. The strip plays once in 1000 time units; past its last frame the marker is hidden
        // but stays in the list until it expires.
        const int frame = frames * (now - (marker->mExpiry - kMarkerLife)) / 1000;
        if (frame >= frames || frame < 0)
        {
            marker->SetVisible(false);
            continue;
        }
        marker->SetVisible(true);
        marker->SetTextureRect(16 * frame, 0, 16 * frame + 15, 15);
    }
}

// Marks the ring in the direction of a point that lies beyond the disc; points inside it add
// nothing. The shift selects the colour channel of an ARGB value: 8 for green, 16 for red.
void Minimap::AddToAlertRing(const VX::Vec2f& position, float weight, int shift)
{
    float ox = 0.0f, oy = 0.0f;
    if (gMap == nullptr || !GetDiscOffset(position, ox, oy))
        return;
    if (ox * ox + oy * oy <= GetInsideSquared())
        return;
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    const float w = float(sTextureSize);
    const float mapWidth = float(gMap->GetWidth()), mapHeight = float(gMap->GetHeight());
    // The camera's ground point is the centre, with its z matching the map's y. Each axis is
    // divided by its own map size, so on a map that is not square the angle follows the scaled
    // offsets, not the raw world ones.
    const float angle = std::atan2((position.y - p.z) * w / (mapHeight * sTextureScale * 5.0f),
                                   (position.x - p.x) * w / (sTextureScale * mapWidth * 5.0f));
    const int slot = RingSlot(angle);
    // The glow falls off evenly on both sides: at weight 1 the centre gains 255, its neighbours
    // 204, and the slots five away nothing. Adding kRingSlots before the modulo wraps the slots
    // just below zero to the far end.
    for (int j = -5; j <= 5; ++j)
    {
        uint32_t& colour = mRingColours[(slot + j + kRingSlots) % kRingSlots];
        const int add = static_cast<int>(weight * 51.0f * float(5 - std::abs(j)));
        // Clamped so that overlapping glows saturate instead of carrying into the next channel,
        // and a negative weight cannot borrow from it.
        const int channel = std::min(255, std::max(0, int((colour >> shift) & 0xFFu) + add));
        colour = (colour & ~(0xFFu << shift)) | (uint32_t(channel) << shift);
    }
}

void Minimap::RebuildAlertRing()
{
    // Starting from opaque black makes the ring depend on the current lists alone; nothing lingers
    // from an earlier rebuild.
    for (uint32_t& colour : mRingColours)
        colour = 0xFF000000u;
    if (mAlertIcons != nullptr)
        for (const MinimapAlert& alert : mAlertIcons->mAlerts)
            AddToAlertRing(VX::Vec2f(alert.x, alert.y), 1.0f, 8);
    const int now = gGameTime.GetTime();
    // Alerts glow green at full strength, while markers glow red and fade with their remaining
    // life: halfway through, the centre slot gains 127. Where both overlap the slot turns yellow.
    for (const MinimapMarker* marker : mMarkers)
        AddToAlertRing(marker->mPosition, float(marker->mExpiry - now) / float(kMarkerLife), 16);
}

void Minimap::MakeRingTexture()
{
    if (mTexAlert != nullptr && VX::gTextureManager != nullptr)
        VX::gTextureManager->DestroyTexture(mTexAlert);
    // Cleared even when no new texture can be made, so the ring widget is handed null below and
    // not the destroyed one.
    mTexAlert = nullptr;
    if (VX::gTextureManager != nullptr)
        mTexAlert = VX::gTextureManager->CreateTexture(mRingColours, VX::TDF_ARGB, kRingSlots, 1,
                                                       "<gMiniMap->mTexAlert>");
    if (mAlertRing != nullptr)
        mAlertRing->SetTexture(mTexAlert);
}

// Shows one widget for each family that passes the tests, an arrow beyond the rim or a marker
// inside it. Nothing is hidden here, so a widget shown earlier stays visible unless it is hidden
// elsewhere before the call. The player's index also selects the widget pair.
void Minimap::PlaceBossMarkers()
{
    if (g_pWorld == nullptr || gHumanPlayer == nullptr || gMap == nullptr)
        return;
    const int localSlot = gHumanPlayer->GetFamilyIndex();
    const std::vector<Player*>& players = g_pWorld->GetPlayers();
    for (size_t b = 0; b < players.size() && b < size_t(kBossSlots); ++b)
    {
        Family* family = players[b] != nullptr ? players[b]->GetFamily() : nullptr;
        if (family == nullptr)
            continue;
        const Character* capo = family->GetCapo();
        if (capo == nullptr || capo->GetHitPoints() < 1)
            continue;
        if (family->mIndex == localSlot && family->GetSafehouse() == nullptr)
            continue;
        const VX::Vec2f home = family->GetHomePosition();
        if (!IsLegalWorldPoint(home))
            continue;
        if (!family->IsAllied(localSlot) && !mShowAllPlayers)
            continue;
        float ox = 0.0f, oy = 0.0f;
        if (!GetDiscOffset(home, ox, oy))
            continue;
        // The colour is packed as red, green, blue from the high byte down: 0xFF8000 gives 255,
        // 128, 0. The top byte is ignored and the widget is drawn fully opaque.
        const uint32_t packed = uint32_t(family->mColor);
        const VX::RenderColor colour(uint8_t(packed >> 16), uint8_t(packed >> 8), uint8_t(packed), 255);
        if (ox * ox + oy * oy >= GetRimSquared())
        {
            VX::Vec2f direction(ox, oy);
            direction.Normalize();
            VX::Widget* arrow = mBossArrows[b];
            arrow->SetColor(colour);
            // An 8 x 8 arrow centred just outside the disc's rim.
            const float reach = float(mDiscRadius + 3);
            mContainer->SetChildPosition(arrow, static_cast<int>(direction.x * reach) + mSide / 2 - 4,
                                         static_cast<int>(direction.y * reach) + mSide / 2 - 4, -9);
            arrow->SetVisible(true);
        }
        else
        {
            VX::Widget* marker = mBossMarkers[b];
            marker->SetColor(colour);
            mContainer->SetChildPosition(marker, static_cast<int>(ox) + mSide / 2 - 8,
                                         static_cast<int>(oy) + mSide / 2 - 8, -5);
            marker->SetVisible(true);
        }
    }
}

void Minimap::OnClick(int button, int x, int y)
{
    VX::Vec2f world;
    // A click off the disc ends here, before the vehicle selection is touched.
    if (button > 1 || !DiscToWorld(x, y, world))
        return;
    ClearSelectedVehicle();
    // Button 0 moves the camera; the other accepted button only leaves a move target with the
    // input object. The map's y becomes the camera's z, at height 0.
    if (button == 0)
        gRtsCamera->LookAt(VX::Vec3f(world.x, 0.0f, world.y));
    else if (mInput != nullptr)
        mInput->mMoveTarget = world;
}
