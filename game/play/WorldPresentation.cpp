#include <utility>
#include <vector>

#include "engine/core/Timer.h"
#include "game/characters/CharacterInspector.h"
#include "game/core/CameraShake.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/objects/BulletTracerManager.h"
#include "game/objects/RicochetEffectManager.h"
#include "game/objects/Vehicle.h"
#include "game/play/CarAndSpeakerViews.h"
#include "game/play/CarStepViews.h"
#include "game/players/LocalPlayer.h"
#include "game/play/ExplosionEffects.h"
#include "game/play/WeaponEffects.h"
#include "game/play/StunHitView.h"
#include "game/play/FogReveal.h"
#include "game/play/BuildingMarkerViews.h"
#include "game/play/MoneyView.h"

// What a step leaves for the player to see and steer lies outside the step:
// no machine's panels, keys, effects or sounds may change what the step
// computes, and a step computed twice (a replay, a machine catching up) shows
// nothing twice on its own account.

namespace
{
const double kEndMenuDelay = 5.0;

// Engine seconds at which the single-player end menu timer started; -1 when
// it is not running.
double sEndMenuTimer = -1.0;
bool sEndMenuShown = false;

double Now()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}

// Plays what the step asked this machine to hear and feel and makes the
// effects it asked to see, in the order it asked, and gives back the rest for
// the interface: the cue player, the camera's shake and the world's visual
// dynamics are the game's own, not the interface's.
std::vector<StepEvent> PlaySoundsAndShakes(std::vector<StepEvent> events)
{
    std::vector<StepEvent> rest;
    rest.reserve(events.size());
    for (StepEvent& event : events)
    {
        if (event.mKind == StepEvent::SOUND_CUE)
        {
            if (event.mSound != nullptr)
                gSoundCuePlayer.Play(event.mSound, event.mValue, event.mSoundPosition, event.mLoop, event.mPositional);
            else
                gSoundCuePlayer.PlaySample(event.mText);
        }
        else if (event.mKind == StepEvent::CAMERA_SHAKE)
        {
            if (!event.mUnlessCarSelected || gSelectedVehicle == nullptr)
                gCameraShake.Add(event.mShakeAmplitude, event.mValue);
        }
        else if (IsExplosionEffect(event))
            ShowExplosionEffect(event);
        else if (IsWeaponEffect(event))
            ShowWeaponEffect(event);
        else if (IsCarOrSpeakerView(event))
            ShowCarOrSpeakerView(event);
        else if (IsStunHitView(event))
            ShowStunHitView(event);
        else if (event.mKind == StepEvent::FOG_TILE_REVEALED)
            RevealFogTile(event);
        else if (IsBuildingMarkerView(event))
            ShowBuildingMarkerView(event);
        else if (IsMoneyView(event))
            ShowMoneyView(event);
        else
            rest.push_back(std::move(event));
    }
    return rest;
}
} // namespace

void World::DeliverStepEvents()
{
    // Taken first: what the drain shows may leave new events for the next
    // delivery, never for this one.
    const std::vector<StepEvent> events = PlaySoundsAndShakes(mStepEvents.Take());
    if (sStepEventDrain != nullptr && !events.empty())
        sStepEventDrain(events);
}

bool World::LocalFamilyHasResult() const
{
    return mLocalPlayerNumber >= 0 && mLocalPlayerNumber < Family::kNumFamilies &&
           gFamilies[mLocalPlayerNumber].GetResult() != 0;
}

void World::UpdateMenus()
{
    // The pause menu's choice is carried out even while the world waits.
    StepEvent menus;
    menus.mKind = StepEvent::MENUS_TURN;
    HandToInterfaceNow(menus);

    if (!mInitialized || mPaused)
    {
        if (mPauseMenuShown && sEndMenuTimer > 0.0)
            sEndMenuShown = true;
        return;
    }

    mHeldByEndMenu = UpdateEndMenu();

    // The banner of a game that stands because every result is old keeps
    // going away by its own clock.
    if (!IsSinglePlayerHost() && EveryPlayerHasOldResult() && sStepEventDrain != nullptr)
    {
        StepEvent banner;
        banner.mKind = StepEvent::BANNER_TURN;
        sStepEventDrain({banner});
    }
}

// Starts the end menu's delay on the first call and hands the menu to the
// interface once it has run out; markShown says the hand-over is the menu's
// only showing (nothing else will mark it seen).
void World::OfferEndMenuWhenDue(bool markShown)
{
    if (sEndMenuTimer < 0.0)
        sEndMenuTimer = Now();
    if (sEndMenuShown || Now() - sEndMenuTimer <= kEndMenuDelay)
        return;
    StepEvent due;
    due.mKind = StepEvent::END_MENU_DUE;
    HandToInterfaceNow(due);
    if (markShown)
        sEndMenuShown = true;
}

// The end menu is what the player sees, not what the world does: it is timed
// on the engine clock, once a frame, and touches nothing the step keeps alike.
// A single-player game holds its world from the banner's last slam; a player
// alone against computers (a skirmish) gets the same menu after his family's
// banner, over a world that plays on or stands as its own rule says, since
// nobody else is left to end the game for him. A shared game that every
// family has ended gets the menu too, on every machine.
bool World::UpdateEndMenu()
{
    const bool single = IsSinglePlayerHost();
    const bool alone = !single && mHosting && IsLocalPlayerAlone() && mLocalPlayerNumber >= 0 &&
                       mLocalPlayerNumber < Family::kNumFamilies && gFamilies[mLocalPlayerNumber].GetResult() != 0;
    if ((single || alone) && IsBannerFinal())
    {
        // The menu stops no such world, so its pause cannot mark it seen.
        OfferEndMenuWhenDue(alone);
        return single;
    }
    // A game of several people that every family has ended stands: each
    // machine opens the menu by itself, with the result and the ways out
    // (the host ends the game for everyone, a player leaves it), once.
    if (!single && !(mHosting && IsLocalPlayerAlone()) && HasEnded())
    {
        OfferEndMenuWhenDue(true);
        return false;
    }
    sEndMenuTimer = -1.0;
    sEndMenuShown = false;
    return false;
}

void World::UpdatePresentation()
{
    if (!mInitialized)
        return;
    // The cars' own sounds and flames come first, as when the step made them.
    ShowCarSteps();
    // One delivery a step, never empty, each part in the order the step left
    // it: what the step put to the player at once (its questions, panels and
    // calls), the banner's turn while the local family has a result, the
    // step's notices (a notice that lands while the banner shows is not
    // shown), and last the panels' turn.
    std::vector<StepEvent> left = PlaySoundsAndShakes(mStepEvents.Take());
    std::vector<StepEvent> events;
    events.reserve(left.size() + 2);
    for (StepEvent& event : left)
    {
        if (!event.IsNotice())
            events.push_back(std::move(event));
    }
    if (LocalFamilyHasResult())
    {
        StepEvent banner;
        banner.mKind = StepEvent::BANNER_TURN;
        events.push_back(banner);
    }
    for (StepEvent& event : left)
    {
        if (event.IsNotice())
            events.push_back(std::move(event));
    }
    StepEvent panels;
    panels.mKind = StepEvent::PANELS_TURN;
    events.push_back(panels);
    if (sStepEventDrain != nullptr)
        sStepEventDrain(events);
    // The keys held now steer the vehicle in the step these orders go with.
    if (gHumanPlayer != nullptr)
    {
        gHumanPlayer->UpdateDirectControl();
        gHumanPlayer->ServePendingTalks();
    }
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
