#pragma once

#include <string>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec3f.h"
#include "game/sim/InformationDialogRequest.h"
#include "game/sim/NpcDialogRequest.h"
#include "game/sim/SplashScreenRequest.h"

class Family;
class SoundSample;

// What the world leaves for this machine's interface to show: a line on the
// message list, the lost safehouse's countdown and its end, a redraw of the
// minimap, the contract timer, the questions, panels and calls the family
// units put to the local player, and the turns the interface takes around
// each step (its menus before it, the banner and the HUD panels after it).
// The world collects them while it runs; the interface takes them after each
// step and each frame. Nothing of the step reads them back, so what shows
// here changes no step.
struct StepEvent
{
    enum EKind
    {
        MESSAGE,
        // mValue: the countdown's length in ms, from when it is shown.
        COUNTDOWN_START,
        COUNTDOWN_STOP,
        MINIMAP_CHANGED,
        // The minimap redraws its fog of war.
        MINIMAP_FOG_CHANGED,
        // mValue: 1 running, 0 stopped.
        CONTRACT_TIMER,
        // mValue: the arms dealer whose purchase panel opens.
        BUY_WEAPONS_PANEL,
        LEADER_BAR_CHANGED,
        // mPosition: where the minimap marks.
        MINIMAP_MARKER,
        // mDialog: the question; a dialog showing another one keeps it.
        INFORMATION_DIALOG,
        INFORMATION_DIALOG_HIDDEN,
        // mBargain: a dialog open with another bargain keeps that one.
        BARGAIN_DIALOG,
        // mDialog: the call's question, readied for the pick-up; mValue: the
        // caller's character type; mRingValue: what travels with the answer
        // of a pick-up. Only a visible telephone that neither rings nor is
        // open takes it.
        TELEPHONE_CALL,
        // The local family's game is over: the questions it can no longer
        // answer go (the dialogs, the telephone, the shop, the statistics)
        // and its banner shows. mValue: 1 won, 0 lost; mText: the banner's.
        LOCAL_GAME_ENDED,
        // The local family's win/lose banner takes its turn.
        BANNER_TURN,
        // The step is over: the telephone's face and the HUD panels take
        // their once-per-step turn, in their order. Last of a step's events.
        PANELS_TURN,
        // What this machine's player does between steps, handed over at
        // once (HandToInterfaceNow): a left click in the game view hides the
        // function bar until its next turn; a function key no key binding
        // takes (mValue: the key) runs its button; a key of the bar's
        // commands (mValue: EFunctionCommand); the telephone key, which
        // opens the telephone unless a widget of the HUD holds the mouse;
        // the interface toggle (mValue: 1 the interface shows again, 0 it
        // hides), which hides the HUD's panels and brings back those that
        // showed.
        FUNCTION_BAR_HIDDEN,
        FUNCTION_KEY,
        FUNCTION_COMMAND,
        TELEPHONE_KEY,
        INTERFACE_TOGGLED,
        // Before each step is tried, handed over at once: the pause menu
        // carries out the choice made in it, and the interface writes down
        // what the world's menus go by (World::SetPauseMenuShown,
        // World::SetBannerFinal).
        MENUS_TURN,
        // The single-player end menu is due: the pause menu opens.
        END_MENU_DUE,
        // A family moved a rally point of one of its businesses (mValue: 1
        // the back's, 0 the front's; mFamily: the family): the local
        // player's marker follows when the family is his.
        RALLY_POINT_SET,
        // What this machine hears and feels of the step, played by the world
        // once the step is over, in the order asked for. SOUND_CUE: mSound
        // with its cue kind (mValue) at mSoundPosition, looping and
        // positional as mLoop and mPositional say; with no mSound, the file
        // mText played once by name. CAMERA_SHAKE: mShakeAmplitude for mValue
        // milliseconds.
        SOUND_CUE,
        CAMERA_SHAKE,
        // What the mission scripts show, handed over at once while they run:
        // the splash that pauses the world behind its picture (mSplash), the
        // objective (mText), a line of the on-screen list as it stands
        // (mText), a blue alert on the minimap (mPosition), the minimap shown
        // or hidden (mValue: 1 shown), the visual timer started (mValue: its
        // length in ms; mTimerMode) and stopped.
        SCRIPT_SPLASH_SCREEN,
        SCRIPT_GOAL,
        SCRIPT_MESSAGE,
        SCRIPT_MINIMAP_ALERT,
        SCRIPT_MINIMAP_SHOWN,
        SCRIPT_TIMER_START,
        SCRIPT_TIMER_STOP,
        // A blue alert on the minimap (mPosition) for a marked building the
        // local family's people reach, handed over at once.
        BUILDING_MINIMAP_ALERT,
        // The explosions' visual effects, made by the world's presentation
        // after the step at mEffectPosition: a thrown-up car's fire, rings
        // and smoke; the dust of its landing where this machine sees it; a
        // grenade's flash, smoke and soot; a gas grenade's cloud; a blown
        // door's flash and smoke.
        VEHICLE_EXPLOSION_EFFECT,
        VEHICLE_CRASH_DUST,
        GRENADE_EXPLOSION_EFFECT,
        GAS_CLOUD_EFFECT,
        DOOR_EXPLOSION_EFFECT,
        // The shots', the rocket's and the building explosion's effects,
        // made by the world's presentation after the step. A shot seen here:
        // its streak (mEffectObjectId: the shooter, or -1 for a streak from
        // mEffectPosition; mEffectDirection: where it ends), its sparks off
        // a wall or a car (at mEffectPosition, shot from mEffectDirection)
        // and the blood of a hit (at mEffectPosition, flying along
        // mEffectDirection, growing by mEffectSize). A rocket in flight puffs
        // its trail at mEffectPosition and the trail fades once the rocket
        // (mEffectObjectId, its slot) is gone. A building explosion
        // (mEffectObjectId, its building's id) makes its smoke, a blast of
        // fire out of its walls (at mEffectPosition, drifting by
        // mEffectDirection), two puffs of smoke from the cell at
        // mEffectPosition rising by mEffectDirection, a thinner spread of its
        // smoke (mEffectSize), and lets the smoke fade once it is gone.
        SHOT_TRACER_EFFECT,
        SHOT_RICOCHET_EFFECT,
        SHOT_BLOOD_EFFECT,
        ROCKET_TRAIL_PUFF,
        ROCKET_TRAIL_END,
        BUILDING_SMOKE_START,
        BUILDING_BLAST_EFFECT,
        BUILDING_SMOKE_PUFF,
        BUILDING_SMOKE_SPREAD,
        BUILDING_SMOKE_END,
        // The cars' and the speakers' view: what the step did to a car or a
        // speaker that this machine's view follows, shown after the step.
        // VEHICLE_CONTACT_DUST: the car mEffectObjectId knocked the ground
        // at mEffectPosition, throwing mValue sparks, two puffs of dust each.
        // VEHICLE_LEFT_EMPTY, VEHICLE_DESTROYED, VEHICLE_FAMILY_OUT: the car
        // mEffectObjectId lost its last passenger, was blown up, or its
        // family left the game: this machine's selection lets go of it.
        // PASSENGER_PUT_DOWN: the local family's soldier mValue got out of
        // the car mEffectObjectId, and is selected while the car is.
        // SPEECH_LINE_REPLACED: the speaker mValue began a new line: the
        // sound of the old one stops and its words fade. CIVILIAN_IDLE_LOOK:
        // the civilian mValue stands idle outdoors, and this machine tosses
        // whether he reads his newspaper.
        VEHICLE_CONTACT_DUST,
        VEHICLE_LEFT_EMPTY,
        VEHICLE_DESTROYED,
        VEHICLE_FAMILY_OUT,
        PASSENGER_PUT_DOWN,
        SPEECH_LINE_REPLACED,
        CIVILIAN_IDLE_LOOK,
        // The paralysing blow's view: the stun sign over the character
        // mEffectObjectId, struck at the game time mValue, where this
        // machine's player saw the attacker.
        STUN_HIT_EFFECT,
        // The fog of war: a cell this machine's seat explored, whose tile
        // (its centre at mPosition) the world's presentation reveals after
        // the step.
        FOG_TILE_REVEALED,
        // The buildings missions and scripts mark: the drawn marker of
        // building mEffectObjectId for family mValue, of the marking owner
        // mMarkerOwner, made or shown, hidden, or removed after the step.
        BUILDING_MARKER_SHOWN,
        BUILDING_MARKER_HIDDEN,
        BUILDING_MARKER_REMOVED,
        // Money paid to this machine's family where it was made: the
        // amounts mValue and mSecondValue, boosted by mEffectSize, over
        // mEffectPosition, or over where the character mEffectObjectId is
        // drawn while he is in play.
        MONEY_SHOWN,
    };
    enum EFunctionCommand
    {
        FUNCTION_MEDKIT,
        FUNCTION_RELOAD,
        FUNCTION_SIT_STAND,
        FUNCTION_SECONDARY_ATTACK,
    };
    // A line, the countdown, a minimap redraw or the contract timer, which the
    // interface shows after the banner's turn of the step; the rest (a
    // question, a panel, a call) it takes before it.
    bool IsNotice() const
    {
        return mKind == MESSAGE || mKind == COUNTDOWN_START || mKind == COUNTDOWN_STOP || mKind == MINIMAP_CHANGED ||
               mKind == MINIMAP_FOG_CHANGED || mKind == CONTRACT_TIMER;
    }

    EKind mKind = MESSAGE;
    std::string mText;
    int mValue = 0;
    int mRingValue = 0;
    const Family* mFamily = nullptr;
    VX::Vec2f mPosition;
    InformationDialogRequest mDialog;
    NpcDialogRequest mBargain;
    SoundSample* mSound = nullptr;
    VX::Vec3f mSoundPosition;
    bool mLoop = false;
    bool mPositional = false;
    float mShakeAmplitude = 0.0f;
    SplashScreenRequest mSplash;
    int mTimerMode = 0;
    // Where a visual effect the step asks for shows, and what it needs of
    // its cause: a direction, a size, the id of the step object it follows.
    VX::Vec3f mEffectPosition;
    VX::Vec3f mEffectDirection;
    float mEffectSize = 0.0f;
    int mEffectObjectId = -1;
    // A shake a driver does not feel: the selected car's camera rides with
    // the car. Decided after the step, when the step's cars have let go of
    // the selection in the order they did.
    bool mUnlessCarSelected = false;
    // Who marked a building: a mission's own number, or the scripts' marks.
    int mMarkerOwner = 0;
    // The second amount of money shown.
    int mSecondValue = 0;
};

class StepEvents
{
public:
    void Add(StepEvent::EKind kind, const std::string& text = std::string(), int value = 0);
    void Add(StepEvent event);
    const std::vector<StepEvent>& Get() const { return mEvents; }
    // Hands over everything collected so far and starts an empty list.
    std::vector<StepEvent> Take();
    void Clear() { mEvents.clear(); }

private:
    std::vector<StepEvent> mEvents;
};

// Adds the event to the list of the program's world; nothing while there is
// no world.
void PostStepEvent(StepEvent::EKind kind, const std::string& text = std::string(), int value = 0);
void PostStepEvent(StepEvent event);
// Hands the event to the interface's drain at once, without the list: for
// what the player does between steps, so that an order the interface sends
// for it goes with the next step, as the player asked it.
void HandToInterfaceNow(StepEvent event);
// A line for this machine's message list, handed over at once as a MESSAGE
// event: a line the step shows lands where the step stands, before the
// banner's turn, and a line from outside the step takes the same road. With
// no drain installed the line is kept among the unshown ones.
void HandMessageToInterfaceNow(const std::string& text);
// The same for a plain mark that one of its kind already waiting covers: a
// step that explores a thousand cells asks for one redraw.
void PostStepEventOnce(StepEvent::EKind kind);
// A sound or a shake of the camera the step asks for on this machine; the
// world plays it after the step, so that a step computed without its
// presentation plays nothing.
void PostSoundCue(SoundSample* sound, int kind, const VX::Vec3f& position, bool loop, bool positional);
void PostSoundSample(const std::string& file);
void PostCameraShake(float amplitude, int duration);
// A visual effect of the kind at the point, which the world's presentation
// makes after the step: a step computed without it shows and draws nothing.
void PostVisualEffect(StepEvent::EKind kind, const VX::Vec3f& position);
void PostCameraShakeUnlessCarSelected(float amplitude, int duration);
// Money paid to this machine's family, which the world's presentation shows
// after the step: over the point, or over where the character of the id is
// drawn then while he is in play.
void PostMoneyShown(const VX::Vec3f& position, int amount, int secondAmount, float bonusFactor,
                    int characterId = -1);
