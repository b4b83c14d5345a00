// What a character's look asks of its family, its unit kind and the building
// it stands in: the camera's turn to a unit, whether the local player may
// select it, its draw each frame (inside a building or out) and the marks
// drawn over it.
#include "game/characters/CharacterVisual.h"

#include <algorithm>
#include <cmath>

#include "engine/core/VXMath.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/characters/CharacterMarkers.h"
#include "game/characters/LevelUpStar.h"
#include "game/sim/GameTime.h"
#include "game/core/FamilyAccess.h"
#include "game/core/RenderOptions.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/World.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/WeaponAttackModelObject.h"
#include "game/objects/WeaponProperties.h"

namespace
{
const float kPi = 3.14159265358979f;
// A tile of the city map is this wide.
const float kTileSize = 5.0f;
} // namespace

void CharacterVisual::FocusCamera()
{
    if (!mOwner || !gMap)
        return;
    const float x = mOwner->GetPosX(), y = mOwner->GetPosY();
    if (x < 0.0f || y < 0.0f || x > float(gMap->GetWidth()) * kTileSize || y > float(gMap->GetHeight()) * kTileSize)
        return;
    if (gRtsCamera)
        gRtsCamera->LookAt(VX::Vec3f(x, 1.0f, y));
    // Every soldier counts as available until soldiers tell otherwise.
    if (mOwner->GetCharacterClass() == Character::CLASS_MAFIOSO && mOwner->GetHitPoints() > 0)
        SetVisible(true);
}

bool CharacterVisual::IsSelectableByLocalPlayer(bool ignoreAvailability) const
{
    if (!mOwner || mOwner->GetCharacterClass() != Character::CLASS_MAFIOSO || mOwner->GetHitPoints() <= 0)
        return false;
    const int local = g_pWorld ? g_pWorld->GetLocalPlayerNumber() : -1;
    const Character* controller = mOwner->GetControllingCharacter();
    // A unit the family's overlord commands is not the player's to lead.
    if (mOwner->IsNPCBossControlled())
        return false;
    if (local >= 0 && (mOwner->GetFamilyIndex() == local || (controller && controller->GetFamilyIndex() == local)) &&
        mOwner->IsSoldierKindUnit())
    {
        // A unit of the soldier kind need not be of the soldier class (a test's
        // bare mafioso): only the class keeps a busy state.
        return ignoreAvailability || mOwner->IsAvailable();
    }
    // The keeper of a shop of ours works for the family once it owns the
    // shop, and still stands for it.

    const Family* family = mOwner->GetType() == NPCSTOREMANAGER ? FamilyAccess::Get().GetFamily(local) : nullptr;
    if (family != nullptr)
    {
        const BuildingAccess& buildings = BuildingAccess::Get();
        const Business* business = mOwner->GetWorkPlaceBusiness();
        const Building* building = business ? buildings.GetBusinessBuilding(business) : nullptr;
        return building && (buildings.GetOwner(building) == family || buildings.GetExtortioner(building) == family);
    }
    return false;
}

void CharacterVisual::Render(bool force)
{
    if (!mOwner || !gMap)
        return;
    MapElement* element = gMap->GetElement(mOwner->GetPos());
    if (!element)
        return;
    const int step = gGameTime.GetStep();
    if (!force)
    {
        if (!element->mTile || !element->mTile->IsRenderedThisFrame())
            return;
        // Back in view after a gap: fades in rather than popping up.
        if (mLastShownStep < 0 || step - mLastShownStep >= 2)
            mFirstShownStep = step;
        mLastShownStep = step;
    }
    if (!mEngineObject)
        CreateEngineObject();

    VX::Vec3f pos = GetRenderPos();
    VX::Vec2f lean = CrowdLean(pos);
    const int now = gGameTime.GetRenderTime();
    const float e = std::min(float(now - mLastLeanTime) * 0.002f, 1.0f);
    mLastLeanTime = now;
    mLean = VX::Vec2f((1.0f - e) * mLean.x + e * lean.x, (1.0f - e) * mLean.y + e * lean.y);

    const bool inside =
        element->mBuilding && !BuildingAccess::Get().IsPointOutside(element->mBuilding, VX::Vec2f(pos.x, pos.z));
    VX::Matrix world;
    world.Translate(pos.x, pos.y, pos.z);
    if (std::fabs(mLean.y) > 0.01f)
        world.RotateX(mLean.y * 0.1f);
    if (std::fabs(mLean.x) > 0.01f)
        world.RotateZ(mLean.x * -0.1f);
    if (mHitTime >= 0)
    {
        const float a = float(now - mHitTime) * 0.006f;
        float amplitude = (1.0f - VX::Sin(a)) * 0.07f;
        if (a > kPi / 2.0f)
        {
            amplitude = 0.0f;
            mHitTime = -1;
        }
        world.RotateX(amplitude * mHitDir.y);
        world.RotateZ(-(amplitude * mHitDir.x));
    }
    const float angle = GetRenderAngle();
    world.RotateY(angle);
    if (mEngineObject)
        mEngineObject->SetAlpha(mOpacity);
    Draw(world, gSceneRenderer, true, inside, pos, angle);
    // Seen through the shop window: the building draws it into its mirror.
    if (inside && mDrawn && mEngineObject && element->mTile && element->mTile->mKind == 1)
        static_cast<BuildingTile*>(element->mTile)->RenderInMirror(mEngineObject, world);
}

bool CharacterVisual::Draw(const VX::Matrix& world, SceneRenderer* scene, bool full, bool insideBuilding,
                           const VX::Vec3f& pos, float angle)
{
    if (!mAnimState || !mEngineObject || !mOwner)
        return false;
    CharacterEngineObject& object = *mEngineObject;
    object.SetAnimState(mAnimState);
    const int now = gGameTime.GetRenderTime();

    const float e = float(mOwner->miParalyzeUntilTime - now) * 0.005f;
    if (e >= 0.0f)
    {
        // Stands still and shakes; the tilt turns while the paralysis lasts.
        const float amplitude = std::min(e, 0.5f);
        mHitDir = VX::Vec2f(amplitude * VX::Cos(e), amplitude * VX::Sin(e));
        mHitTime = now;
        object.mFireSocket = -1;
        object.mFireTime = -1;
    }
    else
        object.mAnimTime = int(float(now - mOwner->miStateStartTime) * mAnimSpeed);

    bool fadeShadow = false;
    if (full)
    {
        const float f = FadeFactor();
        if (f < 1.0f)
        {
            object.SetAlpha(f * mOpacity);
            fadeShadow = gRenderOptions.GetCharacterCastShadows();
        }
    }

    const bool cast = gRenderOptions.GetCharacterCastShadows();
    const bool receive = gRenderOptions.GetCharacterReceiveShadows();
    int queue = 0;
    bool shadow = false;
    if (object.GetAlpha() >= 0.99f)
    {
        queue = insideBuilding ? 0 : (receive && !cast ? 2 : 1);
        shadow = !insideBuilding && cast;
    }
    else
    {
        queue = insideBuilding ? 3 : 4;
        shadow = !insideBuilding && fadeShadow;
    }
    mDrawn = scene ? scene->AddObject(&object, &world, queue, shadow, false) : false;

    const int t = object.mAnimTime;
    int weapon = mAnimState->GetWeaponAt(t);
    if (weapon != 0)
    {
        const ECharacterState state = mOwner->GetState();
        if (state == ECharacterState::WALKING || state == ECharacterState::RUNNING ||
            state == ECharacterState::IDLING || state == ECharacterState::ATTACKING ||
            state == ECharacterState::RELOADING)
        {
            Character* target =
                mOwner->mActionKind == ACTION_CHARACTER ? Character::FromID(mOwner->mCharacterActionID) : nullptr;
            if (int current = mOwner->GetCurrentWeapon(target))
                weapon = current;
            // A soldier whose family has nothing left to throw holds nothing.
            const bool thrown =
                weapon == WEAPON_DYNAMITE || weapon == WEAPON_HANDGRENADE || weapon == WEAPON_GASGRENADE;
            if (thrown && mOwner->IsSoldierKindUnit() && !mOwner->HasAmmo())
                weapon = 0;
        }
        object.SetWeapon(weapon);
    }

    // One attack moment a frame: the hand it leaves from, the shot's sound and its flash or spray.
    if (t >= mAnimState->GetAttackTime(mAttackCount))
    {
        object.mFireSocket = mAnimState->GetSocket(mAttackCount);
        object.mFireTime = t;
        if (object.mWeaponEffect)
        {
            if (weapon > 0 && weapon < WEAPON_COUNT && gWeaponProperties[weapon].mSound)
                gSoundCuePlayer.Play(gWeaponProperties[weapon].mSound, CUE_COMBAT, pos, false, true);
            object.mWeaponEffect->SetShot(mAcidSpray ? 1 : 0, t, world, 0);
        }
        ++mAttackCount;
    }
    // The effect runs while it says so; without one the shot is over at once.
    if (!(mDrawn && object.mWeaponEffect && object.mFireSocket >= 0 && object.mWeaponEffect->QueueIfFlashing(t)))
        object.mFireSocket = -1;

    if (mDrawn && mOwner->GetState() == ECharacterState::DYING && t > mAnimState->mBloodTime)
        object.mBloodScale = std::min(float(t - mAnimState->mBloodTime) * 0.0003f, 1.2f);
    else
        object.mBloodScale = 0.0f;

    if (mOwner->GetHitPoints() <= 0)
    {
        // Only the markers keep the sparkle going, and they stop with death.
        CharacterMarkers::EndBlessCurse(*mOwner);
        return mDrawn;
    }
    if (!mDrawn)
        return mDrawn;
    CharacterMarkers::Draw(*mOwner, scene, full, insideBuilding, pos, angle);
    if (mSelected && full && gLevelUpStar)
        gLevelUpStar->AddCharacter(mOwner);
    return mDrawn;
}
