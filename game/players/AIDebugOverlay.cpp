/*
 * Keeps one short text per character id and draws each one above its character, turned to face the
 * camera. SetValue fills the map of texts, the static Render queues the overlay for the frame, and
 * the virtual Render of the scene object leads to Draw. Place decides both whether a text stays
 * and where it stands, so Draw and Prune drop the same texts. Create has to run first: without an
 * overlay, SetValue and the static Render do nothing.
 */
#include "game/players/AIDebugOverlay.h"

#include <cstdio>
#include <new>
#include <string>

#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontManager.h"
#include "game/characters/Character.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/TileEngine.h"
#include "game/map/tiles/Tile.h"
#include "game/units/Mafioso.h"

AIDebugOverlay* AIDebugOverlay::sOverlay = nullptr;
bool AIDebugOverlay::sEnabled = false;

namespace
{
const VX::RenderColor kWhite(255, 255, 255, 255);
}

AIDebugOverlay::AIDebugOverlay() : SceneObject(nullptr, nullptr), mFont(nullptr)
{
    mFont = FontManager::GetFont("Palatino Linotype", 28, false, false);
}

AIDebugOverlay::~AIDebugOverlay()
{
    if (mFont != nullptr)
        FontManager::ReleaseFont(mFont);
    mFont = nullptr;
}

void AIDebugOverlay::CalcBoundingSphere(VX::Vec3f* centre, float* radius)
{
    if (centre != nullptr)
        *centre = VX::Vec3f(0.0f, 0.0f, 0.0f);
    if (radius != nullptr)
        *radius = 999999.0f;
}

void AIDebugOverlay::Create()
{
    // Any earlier overlay goes first, so a second Create neither leaks it nor keeps its texts.
    Destroy();
    // A failed allocation leaves the pointer null, which SetValue and Render test for.
    sOverlay = new (std::nothrow) AIDebugOverlay();
}

void AIDebugOverlay::Destroy()
{
    delete sOverlay;
    // Cleared so that later calls return early and a second Destroy deletes only null.
    sOverlay = nullptr;
}

void AIDebugOverlay::SetValue(int characterId, const char* label, float value)
{
    if (sOverlay == nullptr)
        return;
    // Three significant digits, as a stream at precision 3 writes them; set
    // for every computer unit every step, so without building a stream.
    char digits[32];
    // For example 0.12345 becomes "0.123" and 1234.5 becomes "1.23e+03".
    std::snprintf(digits, sizeof digits, "%.3g", static_cast<double>(value));
    // Creates the entry on first use and overwrites it afterwards, so a character has one text at
    // a time. No separator is added between label and number.
    std::string& text = sOverlay->mTexts[characterId];
    text.assign(label != nullptr ? label : "");
    text.append(digits);
}

void AIDebugOverlay::Render()
{
    if (sOverlay == nullptr || !sEnabled || gSceneRenderer == nullptr)
        return;
    // The identity is enough here, because Draw moves each text to its own world position.
    VX::Matrix identity;
    gSceneRenderer->AddObject(sOverlay, &identity, 3, false, false);
}

bool AIDebugOverlay::Place(int characterId, VX::Vec3f& point) const
{
    Character* character = Character::FromID(characterId);
    if (character == nullptr || character->GetHitPoints() <= 0 || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return false;
    const Family* family = static_cast<const Mafioso*>(character)->GetFamily();
    if (family == nullptr || !family->IsAIControlled() || character->GetPosX() < 0.0f || character->GetPosY() < 0.0f)
        return false;
    MapElement* cell = character->GetCurrentElement();
    if (cell == nullptr)
        return false;
    // While the world is paused, a tile that was not rendered this frame does not hide the text.
    const bool paused = g_pWorld != nullptr && g_pWorld->IsPaused();
    if (cell->mTile == nullptr || (!cell->mTile->IsRenderedThisFrame() && !paused))
        return false;
    // The map's second coordinate is the 3D z axis, and y is the height. A character at (12, 7) on
    // ground of height 1 gets its text at (12, 6, 7).
    const VX::Vec3f ground(character->GetPosX(), 0.0f, character->GetPosY());
    point = VX::Vec3f(character->GetPosX(), cell->mTile->GetHeightAt(ground) + 5.0f, character->GetPosY());
    return true;
}

void AIDebugOverlay::Prune()
{
    VX::Vec3f point;
    for (auto it = mTexts.begin(); it != mTexts.end();)
        it = Place(it->first, point) ? std::next(it) : mTexts.erase(it);
}

void AIDebugOverlay::Draw(SceneRenderContext& context)
{
    if (gRenderer != nullptr)
    {
        gRenderer->SetRenderState(3, 0);
        gRenderer->SetRenderState(0, 0);
    }
    for (auto it = mTexts.begin(); it != mTexts.end();)
    {
        VX::Vec3f point;
        // Erasing returns the next iterator, so the loop must not advance again. This happens even
        // without a font, which keeps the map from collecting stale ids.
        if (!Place(it->first, point))
        {
            it = mTexts.erase(it);
            continue;
        }
        if (mFont != nullptr)
        {
            // Each text gets its own matrix level, so its offset and rotation do not carry over to
            // the next one.
            context.mStack.Push();
            VX::Matrix& top = context.mStack.GetTop();
            top.Translate(point.x, point.y, point.z);
            if (gRtsCamera != nullptr)
            {
                top.RotateY(gRtsCamera->mYaw);
                top.RotateX(-gRtsCamera->mPitch);
            }
            top.Scale(0.8f, 0.54f, 0.8f);
            top.Translate(1.0f, -1.0f, 0.0f);
            context.mStack.Apply();
            const float saved = FontManager::GetTextScale();
            // The global scale is divided out: with 2 in force this sets 5, and with 5 it sets 2.
            FontManager::SetTextScale(10.0f / saved);
            const std::string& text = it->second;
            mFont->BeginText();
            // Shifting left by half the width centres the text on the character.
            mFont->DrawText(-static_cast<int>(mFont->GetTextWidth(text) / 2.0f), static_cast<int>(mFont->GetLineHeight()),
                            text, kWhite);
            // Flushed before the text scale and the matrix are put back, since the text is meant
            // to be drawn with both.
            mFont->FlushText();
            FontManager::SetTextScale(saved);
            context.mStack.Pop();
        }
        ++it;
    }
    if (gRenderer != nullptr)
        gRenderer->SetRenderState(0, 1);
}
