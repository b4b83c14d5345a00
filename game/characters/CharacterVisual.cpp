/*
 * Turns the state a character has at its last simulation step into a position, facing and opacity
 * for any moment between steps, and keeps the global selection list in line with each visual's
 * flag. Position and facing are extrapolated from the stored step values, so those must be set
 * before a frame is drawn. CrowdLean reads the neighbours' render positions; Render blends its
 * result into mLean, which in turn shifts the next render position.
 */
#include "game/characters/CharacterVisual.h"

#include <algorithm>
#include <cmath>

#include "engine/core/IniFile.h"
#include "engine/core/VXMath.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/characters/CharacterMarkers.h"
#include "game/characters/LevelUpStar.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"

std::vector<Character*> gSelectedCharacters;

namespace
{
const float kPi = 3.14159265358979f;
// A fade runs over this many steps.
const float kFadeSteps = 5.0f;

// Game time at which the current step began; render time minus this is how far the frame lies into
// the step.
int StepTime()
{
    return gGameTime.GetStep() * gGameTime.GetStepLength();
}

bool IsState(const Character* c, ECharacterState state)
{
    return c->GetState() == state;
}
} // namespace

CharacterVisual::CharacterVisual()
    : mHitTime(-1), mAnimSpeed(1.0f), mDrawn(true), mStepAngle(0.0f), mTurnRate(0.0f), mOpacity(1.0f),
      mAnimState(nullptr), mAttackCount(0), mAcidSpray(false), mLastLeanTime(0), mFirstShownStep(-1),
      mOwner(nullptr), mEngineObject(nullptr), mSelected(false), mHighlighted(false)
{
}

CharacterVisual::~CharacterVisual()
{
    // A character must never stay in the list after it is gone: the interface
    // walks the list every frame.
    if (mSelected)
        SetVisible(false);
    // The sparkle belongs to the world, which would keep it for the rest of the game.
    if (mOwner)
        CharacterMarkers::EndBlessCurse(*mOwner);
    delete mEngineObject;
}

// mSelected mirrors membership in the list, which keeps duplicates out. The entry is found again
// by mOwner, so the owner must not change while selected.
void CharacterVisual::SetVisible(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
    if (selected)
    {
        gSelectedCharacters.push_back(mOwner);
        return;
    }
    auto it = std::find(gSelectedCharacters.begin(), gSelectedCharacters.end(), mOwner);
    if (it != gSelectedCharacters.end())
        gSelectedCharacters.erase(it);
}

void CharacterVisual::SetStepAngle(float oldAngle, float newAngle)
{
    const float stepLength = float(gGameTime.GetStepLength());
    // The short way round, so a facing across the wrap does not spin.
    // A facing read from a damaged save may be any float: the loops below
    // must end in a few turns.
    float change = VX::FewTurns(newAngle - oldAngle);
    // From 3.0 to -3.0 the raw change is -6.0; one turn added gives about 0.28, the short way
    // across the wrap.
    while (change > kPi)
        change -= 2.0f * kPi;
    while (change < -kPi)
        change += 2.0f * kPi;
    mStepAngle = oldAngle;
    mTurnRate = stepLength > 0.0f ? change / stepLength : 0.0f;
}

// Leaves out the ground height, so CrowdLean can call it for each neighbour without a tile lookup.
// The y here is the world's z.
VX::Vec2f CharacterVisual::RawRenderPos() const
{
    const float t = float(gGameTime.GetRenderTime() - StepTime());
    return VX::Vec2f(mStepPos.x + t * mStepVel.x + 0.3f * mLean.x, mStepPos.y + t * mStepVel.y + 0.3f * mLean.y);
}

VX::Vec3f CharacterVisual::GetRenderPos() const
{
    VX::Vec2f p = RawRenderPos();
    float height = 0.0f;
    // Without a map, element or tile the height stays 0.
    if (gMap)
        if (MapElement* element = gMap->GetElement(p))
            if (element->mTile)
                height = element->mTile->GetHeightAt(VX::Vec3f(p.x, 0.0f, p.y));
    return VX::Vec3f(p.x, height, p.y);
}

float CharacterVisual::GetRenderAngle() const
{
    const float t = float(gGameTime.GetRenderTime() - StepTime());
    return -(mStepAngle + t * mTurnRate) - kPi / 2.0f;
}

bool CharacterVisual::IsPoor(int variant, int poorPercentage)
{
    if (variant <= 0)
        return false;
    // 29 is odd, so 256 consecutive variants give each remainder once and the share comes out
    // exact. At 20 percent the limit is 51: variant 1 gives 29 and is poor, variant 2 gives 58 and
    // is not. The wide type keeps the products from overflowing.
    return int((long long)(variant) * 29 % 256) < int((long long)(poorPercentage) * 256 / 100);
}

void CharacterVisual::CreateEngineObject()
{
    delete mEngineObject;
    // Cleared at once, since the paths below may leave without a new object; Render then tries
    // again on the next frame.
    mEngineObject = nullptr;
    if (!mOwner)
        return;
    int percentage = gMapIniFile ? gMapIniFile->GetIntValue("Environment", "PoorPercentage", 20) : 20;
    const int variant = mOwner->GetVariantID();
    if (CharacterAnim* set = CharacterAnim::GetCharacterAnim(mOwner->GetVisualType()))
        mEngineObject = set->MakeCharacterEngineObject(variant, IsPoor(variant, percentage));
}

void CharacterVisual::ResetAnimation()
{
    // Draw uses this count to look up the next attack moment, so it restarts even when there is no
    // engine object.
    mAttackCount = 0;
    if (!mEngineObject)
        return;
    mEngineObject->mFireSocket = -1;
    mEngineObject->mFireTime = -1;
    mEngineObject->mLastShadowTime = -1;
}

int CharacterVisual::GetCycleTime() const
{
    return mAnimState ? mAnimState->GetCycleTime() : 524287;
}

VX::Vec2f CharacterVisual::CrowdLean(const VX::Vec3f& at) const
{
    VX::Vec2f lean(0.0f, 0.0f);
    if (!gMap)
        return lean;
    const VX::Vec2i from = gMap->GetTilePos(VX::Vec2f(at.x - 0.5f, at.z - 0.5f));
    const VX::Vec2i to = gMap->GetTilePos(VX::Vec2f(at.x + 0.5f, at.z + 0.5f));
    for (int y = from.y; y <= to.y; ++y)
        for (int x = from.x; x <= to.x; ++x)
        {
            const MapElement* element = gMap->GetElementTilePos(VX::Vec2i(x, y));
            if (!element)
                continue;
            for (const Character* other : element->mCharacters)
            {
                VX::Vec2f q = other->GetVisual().RawRenderPos();
                const float dx = q.x - at.x, dz = q.y - at.z;
                const float r = std::sqrt(dx * dx + dz * dz);
                // Written as a negation so that a NaN distance is skipped too.
                if (!(r < 0.5f))
                    continue;
                // The push fades to zero at distance 0.5, and the 0.1 bounds the weight at 10 when
                // two characters coincide. At 0.3 the weight is about 5.3 and the cosine 0.59, a
                // push of about 0.93. The owner itself adds nothing, its offset being zero.
                const float w = 1.0f / (r * r + 0.1f), c = VX::Cos(r * kPi);
                lean.x -= w * c * dx;
                lean.y -= w * c * dz;
            }
        }
    if (IsState(mOwner, ECharacterState::WALKING) || IsState(mOwner, ECharacterState::RUNNING))
        lean = VX::Vec2f(lean.x * 1.3f, lean.y * 1.3f);
    if (IsState(mOwner, ECharacterState::DYING) || IsState(mOwner, ECharacterState::INOFFICE))
        lean = VX::Vec2f(0.0f, 0.0f);
    // Capped after the 1.3 boost, so a moving character in a dense crowd leans no further than 1
    // either.
    const float length = std::sqrt(lean.x * lean.x + lean.y * lean.y);
    if (length > 1.0f)
        lean = VX::Vec2f(lean.x / length, lean.y / length);
    return lean;
}

float CharacterVisual::FadeFactor() const
{
    const int step = gGameTime.GetStep();
    const float stepLength = float(gGameTime.GetStepLength());
    const float now = float(gGameTime.GetRenderTime());
    if (!(stepLength > 0.0f))
        return 1.0f;
    float f = 1.0f;
    const int lastDrawn = mOwner ? mOwner->GetLastDrawnStep() : step;
    // With steps of 100 ms, last drawn at step 10 and now at 1300, the fade out stands at 1 -
    // 300/500 = 0.4.
    if (step - lastDrawn >= 2)
        f = 1.0f - std::min(1.0f, (now - stepLength * float(lastDrawn)) / (kFadeSteps * stepLength));
    const float in = std::min(1.0f, (now - stepLength * float(mFirstShownStep)) / (kFadeSteps * stepLength));
    // The smaller of the two fades wins, so a character lost from view while still fading in does
    // not jump brighter.
    return std::max(0.0f, std::min(f, in));
}

bool CharacterVisual::AddToScene(SceneRenderer& scene, const VX::Matrix& world)
{
    if (!mAnimState || !mEngineObject || !mOwner)
        return false;
    CharacterEngineObject& object = *mEngineObject;
    object.SetAnimState(mAnimState);
    // A paralysed character holds the pose the game view froze.
    const int now = gGameTime.GetRenderTime();
    if (mOwner->miParalyzeUntilTime < now)
        object.mAnimTime = int(float(now - mOwner->miStateStartTime) * mAnimSpeed);
    return scene.AddObject(&object, &world, 0, false, false);
}
