#include "game/characters/CharacterInspector.h"
#include "game/core/SoundCuePlayer.h"
#include "game/core/StepEvents.h"
#include "game/core/World.h"
#include "game/core/WorldPanels.h"
#include "game/families/Family.h"
#include "game/objects/BulletTracerManager.h"
#include "game/objects/Dynamic.h"
#include "game/objects/RicochetEffectManager.h"
#include "game/players/LocalPlayer.h"

// What a step leaves for the player to see and steer lies outside the step:
// no machine's panels, keys, effects or sounds may change what the step
// computes, and a step computed twice (a replay, a machine catching up) shows
// nothing twice on its own account.

namespace
{
World::StepEventDrain sStepEventDrain = nullptr;
} // namespace

void World::SetStepEventDrain(StepEventDrain drain)
{
    sStepEventDrain = drain;
}

World::StepEventDrain World::GetStepEventDrain()
{
    return sStepEventDrain;
}

void World::DeliverStepEvents()
{
    // Taken first: what the drain shows may leave new events for the next
    // delivery, never for this one.
    const std::vector<StepEvent> events = mStepEvents.Take();
    if (sStepEventDrain != nullptr && !events.empty())
        sStepEventDrain(events);
}

void World::UpdatePresentation()
{
    if (!mInitialized)
        return;
    DeliverStepEvents();
    UpdateTelephone();
    if (gWorldPanels != nullptr)
    {
        gWorldPanels->UpdateLeaderBar();
        gWorldPanels->UpdateResourceBar();
        gWorldPanels->UpdateAmmoBar();
        gWorldPanels->UpdateFunctionBar();
        gWorldPanels->UpdateCharacterInfoPanel();
        gWorldPanels->UpdateOnScreenMessages();
        gWorldPanels->UpdateVisualTimer();
        gWorldPanels->UpdateBuyWeaponsPanel();
    }
    // The keys held now steer the vehicle in the step these orders go with.
    if (gHumanPlayer != nullptr)
        gHumanPlayer->UpdateDirectControl();
}

void World::UpdateView()
{
    DeliverStepEvents();
    // A paused world's effects stand still, as its clock does.
    if (!mInitialized || mPaused)
        return;
    UpdateDynamics(mVisualDynamics);
    if (gBulletTracers != nullptr)
        gBulletTracers->Update();
    if (gRicochetEffects != nullptr)
        gRicochetEffects->Update();
    gSoundCuePlayer.Update();
    gCharacterInspector.Update();
}

void World::UpdateTelephone()
{
    if (gWorldPanels == nullptr || mLocalPlayerNumber < 0 || mLocalPlayerNumber >= Family::kNumFamilies)
        return;
    const Family& local = gFamilies[mLocalPlayerNumber];
    if (local.GetSafehouse() == nullptr)
    {
        gWorldPanels->ShowTelephoneView(false);
        gWorldPanels->ShowTelephonePortrait(false);
    }
    else if (local.mBossMode == 0 || local.mBossMode == 3)
    {
        gWorldPanels->ShowTelephonePortrait(false);
        gWorldPanels->ShowTelephoneView(true);
        gWorldPanels->UpdateTelephoneView();
    }
    else
    {
        gWorldPanels->ShowTelephoneView(false);
        gWorldPanels->ShowTelephonePortrait(true);
        gWorldPanels->UpdateTelephonePortrait();
    }
}

