/*
 * Collects what a step wants shown or heard and passes it to the interface by one of two roads.
 * The PostStepEvent functions, and the sound, shake, effect and money helpers built on them,
 * append to the current world's list, which Take later empties in the order of posting. The
 * HandToInterfaceNow functions skip that list and call the installed drain directly.
 */
#include "game/sim/StepEvents.h"

#include <utility>

#include "game/sim/UnshownMessages.h"
#include "game/sim/World.h"

void StepEvents::Add(StepEvent::EKind kind, const std::string& text, int value)
{
    StepEvent event;
    event.mKind = kind;
    event.mText = text;
    event.mValue = value;
    mEvents.push_back(std::move(event));
}

void StepEvents::Add(StepEvent event)
{
    mEvents.push_back(std::move(event));
}

std::vector<StepEvent> StepEvents::Take()
{
    std::vector<StepEvent> taken;
    // The swap moves the whole list out without copying an event and leaves mEvents empty for the
    // next round.
    taken.swap(mEvents);
    // The next step leaves about as many again (a fight's shots, their
    // sounds and flashes): room for them at once, rather than a list grown
    // by halves that moves every event made so far at each growth.
    mEvents.reserve(taken.size());
    return taken;
}

void PostStepEventOnce(StepEvent::EKind kind)
{
    if (g_pWorld == nullptr)
        return;
    StepEvents& events = g_pWorld->GetStepEvents();
    for (const StepEvent& event : events.Get())
    {
        // Only a waiting event without text and with value 0 counts as a duplicate: one of the
        // same kind with value 1 does not hold back the plain mark.
        if (event.mKind == kind && event.mText.empty() && event.mValue == 0)
            return;
    }
    events.Add(kind);
}

void PostStepEvent(StepEvent::EKind kind, const std::string& text, int value)
{
    if (g_pWorld != nullptr)
        g_pWorld->GetStepEvents().Add(kind, text, value);
}

void HandToInterfaceNow(StepEvent event)
{
    // Without a drain the event is dropped; with one, it arrives as a list of a single event.
    const World::StepEventDrain drain = World::GetStepEventDrain();
    if (drain != nullptr)
        drain({std::move(event)});
}

void HandMessageToInterfaceNow(const std::string& text)
{
    // Checked here first because HandToInterfaceNow would drop the line when no drain is
    // installed.
    if (World::GetStepEventDrain() == nullptr)
    {
        UnshownMessages::Keep(text);
        return;
    }
    StepEvent event;
    event.mKind = StepEvent::MESSAGE;
    event.mText = text;
    HandToInterfaceNow(std::move(event));
}

void PostStepEvent(StepEvent event)
{
    if (g_pWorld != nullptr)
        g_pWorld->GetStepEvents().Add(std::move(event));
}

void PostSoundCue(SoundSample* sound, int kind, const VX::Vec3f& position, bool loop, bool positional)
{
    StepEvent event;
    event.mKind = StepEvent::SOUND_CUE;
    event.mSound = sound;
    event.mValue = kind;
    event.mSoundPosition = position;
    event.mLoop = loop;
    event.mPositional = positional;
    PostStepEvent(std::move(event));
}

void PostSoundSample(const std::string& file)
{
    PostStepEvent(StepEvent::SOUND_CUE, file);
}

namespace
{
void PostShake(float amplitude, int duration, bool unlessCarSelected)
{
    StepEvent event;
    event.mKind = StepEvent::CAMERA_SHAKE;
    event.mShakeAmplitude = amplitude;
    // The duration shares mValue with the other kinds; only the amplitude and the selected-car
    // flag have fields of their own.
    event.mValue = duration;
    event.mUnlessCarSelected = unlessCarSelected;
    PostStepEvent(std::move(event));
}
} // namespace

void PostCameraShake(float amplitude, int duration)
{
    PostShake(amplitude, duration, false);
}

void PostVisualEffect(StepEvent::EKind kind, const VX::Vec3f& position)
{
    StepEvent event;
    event.mKind = kind;
    event.mEffectPosition = position;
    PostStepEvent(std::move(event));
}

void PostCameraShakeUnlessCarSelected(float amplitude, int duration)
{
    PostShake(amplitude, duration, true);
}

void PostMoneyShown(const VX::Vec3f& position, int amount, int secondAmount, float bonusFactor, int characterId)
{
    StepEvent event;
    event.mKind = StepEvent::MONEY_SHOWN;
    event.mEffectPosition = position;
    event.mValue = amount;
    event.mSecondValue = secondAmount;
    // The effect fields are reused for money: the size holds the bonus factor, and the object id
    // holds the character, with -1 leaving the amounts over the position.
    event.mEffectSize = bonusFactor;
    event.mEffectObjectId = characterId;
    PostStepEvent(std::move(event));
}
