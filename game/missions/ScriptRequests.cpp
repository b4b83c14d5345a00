/*
 * Turns script calls into StepEvents and hands them straight to the interface. A show request
 * first asks whether a step event drain is set; without one it writes a console line and stops,
 * otherwise it builds an event of its kind, fills the fields that kind uses and passes it on with
 * HandToInterfaceNow. No state is kept here between calls.
 */
#include "game/missions/ScriptRequests.h"

#include <utility>

#include "engine/core/System.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"

namespace
{
// The drain pointer is read afresh for each request, so requests follow an interface that comes or
// goes during a game.
bool InterfaceTakesRequests()
{
    return World::GetStepEventDrain() != nullptr;
}

// Sets the kind and nothing else; the caller fills in what that kind carries before handing the
// event over.
StepEvent Request(StepEvent::EKind kind)
{
    StepEvent event;
    event.mKind = kind;
    return event;
}
} // namespace

void ScriptRequests::ShowSplashScreen(const std::string& image, const std::string& headline, const std::string& text,
                                      const std::string& sound, int characterType)
{
    if (!InterfaceTakesRequests())
    {
        // Headline and image identify the splash in the console; the text, sound and character
        // type are dropped here.
        VX::System::CPrint("ScriptRequests::ShowSplashScreen(): no interface to show '%s' (%s)", headline.c_str(),
                           image.c_str());
        return;
    }
    StepEvent event = Request(StepEvent::SCRIPT_SPLASH_SCREEN);
    event.mSplash.mImage = image;
    event.mSplash.mHeadline = headline;
    event.mSplash.mText = text;
    event.mSplash.mSound = sound;
    event.mSplash.mCharacterType = characterType;
    HandToInterfaceNow(std::move(event));
}

void ScriptRequests::SetGoal(const std::string& text)
{
    if (!InterfaceTakesRequests())
    {
        VX::System::CPrint("ScriptRequests::SetGoal(): %s", text.c_str());
        return;
    }
    StepEvent event = Request(StepEvent::SCRIPT_GOAL);
    event.mText = text;
    HandToInterfaceNow(std::move(event));
}

void ScriptRequests::AddOnScreenMessage(const std::string& text)
{
    if (!InterfaceTakesRequests())
    {
        // The text goes in as a %s argument and not as the format, so a text such as 50% prints
        // unchanged.
        VX::System::CPrint("ScriptRequests::AddOnScreenMessage(): %s", text.c_str());
        return;
    }
    StepEvent event = Request(StepEvent::SCRIPT_MESSAGE);
    event.mText = text;
    HandToInterfaceNow(std::move(event));
}

void ScriptRequests::AddMinimapAlert(float x, float z)
{
    if (!InterfaceTakesRequests())
    {
        VX::System::CPrint("ScriptRequests::AddMinimapAlert(): no minimap for the alert at %g, %g", x, z);
        return;
    }
    StepEvent event = Request(StepEvent::SCRIPT_MINIMAP_ALERT);
    // The second component holds the world z, not a height.
    event.mPosition = VX::Vec2f(x, z);
    HandToInterfaceNow(std::move(event));
}

void ScriptRequests::ShowMinimap(bool show)
{
    if (!InterfaceTakesRequests())
    {
        VX::System::CPrint("ScriptRequests::ShowMinimap(): no minimap to %s", show ? "show" : "hide");
        return;
    }
    StepEvent event = Request(StepEvent::SCRIPT_MINIMAP_SHOWN);
    event.mValue = show ? 1 : 0;
    HandToInterfaceNow(std::move(event));
}

void ScriptRequests::StartVisualTimer(int milliseconds, int mode)
{
    if (!InterfaceTakesRequests())
    {
        VX::System::CPrint("ScriptRequests::StartVisualTimer(): no timer for %d ms (mode %d)", milliseconds, mode);
        return;
    }
    StepEvent event = Request(StepEvent::SCRIPT_TIMER_START);
    event.mValue = milliseconds;
    event.mTimerMode = mode;
    HandToInterfaceNow(std::move(event));
}

void ScriptRequests::StopVisualTimer()
{
    // Without an interface a stop does nothing and writes no console line.
    if (InterfaceTakesRequests())
        HandToInterfaceNow(Request(StepEvent::SCRIPT_TIMER_STOP));
}
