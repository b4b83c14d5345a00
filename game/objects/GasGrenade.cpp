/*
 * Flies a thrown grenade and, after it has detonated, turns its updates into timed gas pulses that
 * paralyse characters. Detonate only posts the shake, the cloud and the sound; Update watches
 * mDetonated, keeps the gas clock and calls Pulse. Pulse chooses the cells the gas reaches, and
 * Gas tests the characters standing in each. The constructor takes the shared model pointer as it
 * is at that moment, so LoadResources has to run before grenades are made.
 */
#include "game/objects/GasGrenade.h"

#include <cmath>
#include <vector>

#include "engine/core/Sound.h"
#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/sim/TypeNames.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/objects/GrenadeExplosion.h"
#include "game/objects/SharedSceneModel.h"

SceneObject* GasGrenade::sModel = nullptr;
SoundSample* GasGrenade::sSound = nullptr;

namespace
{
const char* const kModelFile = "data/models/general/items/weapons/gasgrenade.vxo";
const char* const kSoundFile = "data/sound/fx/gasgrenade.wav";
const int kPulseInterval = 700;
const int kGasDuration = 8000;
const float kGasRadius = 6.0f;

bool IsImmune(ECharacterType type)
{
    return type == TEVARO || type == DORSIO || type == THIEF;
}
} // namespace

GasGrenade::GasGrenade()
    : Ballistic(), mValue(0), mFinished(false), mLastPulseTime(0), mGasStartTime(0), mGasStarted(false),
      mGasRadius(0.0f)
{
    mRadius = kGasRadius;
    mRestitution = 0.5f;
    mDamageDelay = 0.0f;
    mCollideWithObstacles = true;
    mDetonateOnImpact = true;
    mModelHeight = 0.2f;
    mModel = sModel;
}

GasGrenade::GasGrenade(const Character* owner, int value) : GasGrenade()
{
    mOwnerID = owner != nullptr ? owner->GetID() : -1;
    mValue = value;
}

void GasGrenade::Throw(const VX::Vec3f& start, const VX::Vec3f& aim, float spread)
{
    ThrowWithFuse(start, aim, spread, 2.0f, 2.0f, 0.4f);
}

void GasGrenade::Update()
{
    const int now = gGameTime.GetTime();
    if (mDetonated)
    {
        if (!mGasStarted)
        {
            // The gas clock starts at the first update that finds the grenade detonated.
            mGasStartTime = now;
            mGasStarted = true;
        }
        // The last pulse time starts at 0, so the first pulse comes at once when the game clock is
        // already past 700.
        if (now - mLastPulseTime > kPulseInterval)
        {
            mGasRadius = kGasRadius;
            Pulse();
            mLastPulseTime = now;
            // The end is tested only after a pulse, so the gas can outlast 8000 a little: with
            // pulses 750 apart, the one at 7500 goes on and the one at 8250 is the last.
            if (now - mGasStartTime > kGasDuration)
                mFinished = true;
        }
    }
    Ballistic::Update();
}

void GasGrenade::Detonate()
{
    GrenadeExplosion::ShakeIfSeen(mPosition);
    PostVisualEffect(StepEvent::GAS_CLOUD_EFFECT, VX::Vec3f(mPosition.x, mPosition.y + 0.9f, mPosition.z));
    if (sSound != nullptr)
        PostSoundCue(sSound, CUE_COMBAT, mPosition, false, true);
}

void GasGrenade::Render()
{
    float angles[3];
    float spin[3];
    FlightFacing(-0.015f, false, angles, spin);
    RenderFacing(angles, spin);
}

bool GasGrenade::LoadResources()
{
    FreeResources();
    sModel = SharedSceneModel::Load(kModelFile);
    sSound = Sound::LoadSound(kSoundFile, true);
    return true;
}

void GasGrenade::FreeResources()
{
    SharedSceneModel::Free(sModel);
    Sound::FreeSound(sSound);
    // Detonate tests this pointer, so it must not keep the freed sample.
    sSound = nullptr;
}

void GasGrenade::Pulse()
{
    if (gMap == nullptr)
        return;
    MapElement* here = gMap->GetElement(VX::Vec2f(mPosition.x, mPosition.z));
    const Building* building = SolidBuildingAt(here, mPosition);
    const VX::Vec2i cell = gMap->GetTilePos(VX::Vec2f(mPosition.x, mPosition.z));
    // 6.0 / 5.0 truncates to 1, one cell each way.
    const int range = static_cast<int>(mGasRadius / 5.0f);
    std::vector<VX::Vec2i> cells;
    if (gVisibilityMap != nullptr)
    {
        gVisibilityMap->BeginQuery(cell.x, cell.y, 0, range, true, false);
        while (gVisibilityMap->HasNext())
            cells.push_back(gVisibilityMap->Next());
    }
    else
    {
        // Without a visibility map the whole square is taken, 3 by 3 cells for a range of 1, with
        // no regard to walls between cells; Gas skips those that have no element.
        for (int y = cell.y - range; y <= cell.y + range; ++y)
            for (int x = cell.x - range; x <= cell.x + range; ++x)
                cells.push_back(VX::Vec2i(x, y));
    }
    for (const VX::Vec2i& c : cells)
        Gas(gMap->GetElementTilePos(c), building, true);

    // Out through the front of the building: the four street cells before it.
    if (here == nullptr || here->mBuilding == nullptr || here->mFloorPlan == nullptr)
        return;
    const VX::Vec2i plan = here->mFloorPlan->GetTilePos();
    // For a plan at (10, 20) these are (10, 24), (11, 24), (10, 25) and (11, 25).
    const VX::Vec2i leaks[] = {{plan.x, plan.y + 4}, {plan.x + 1, plan.y + 4}, {plan.x, plan.y + 5},
                               {plan.x + 1, plan.y + 5}};
    for (const VX::Vec2i& leak : leaks)
    {
        MapElement* element = gMap->GetElementTilePos(leak);
        // The building comparison is off here, since these characters are never in the grenade's
        // building; the radius is still measured from the grenade.
        if (element != nullptr && element->mBuilding == nullptr)
            Gas(element, nullptr, false);
    }
}

void GasGrenade::Gas(MapElement* element, const Building* building, bool compareBuilding)
{
    if (element == nullptr)
        return;
    // The loop runs over a copy, so it stays valid even if paralysing someone changes the cell's
    // list.
    const std::vector<Character*> characters(element->mCharacters.begin(), element->mCharacters.end());
    for (Character* character : characters)
    {
        const VX::Vec3f standing(character->GetPosX(), 1.0f, character->GetPosY());
        if (compareBuilding && SolidBuildingAt(element, standing) != building)
            continue;
        const float dx = standing.x - mPosition.x, dy = standing.y - mPosition.y, dz = standing.z - mPosition.z;
        // The distance includes height: with the grenade at 0, a character 5.9 away on the ground
        // is 5.98 from it and caught, one 5.95 away is 6.03 from it and spared.
        if (!(std::sqrt(dx * dx + dy * dy + dz * dz) < mGasRadius) || character->GetHitPoints() <= 0 ||
            IsImmune(character->GetType()))
            continue;
        // Drawn only for a character who is really hit, so who stands in the gas decides how far
        // the generator advances.
        const int duration = 1000 + static_cast<int>(1000.0f * gRandomGeneral.NextFloat());
        character->Paralyze(duration);
    }
}
