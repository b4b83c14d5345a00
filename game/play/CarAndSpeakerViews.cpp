/*
 * Plays out step events that concern cars, speakers and idle civilians. Events carry ids instead
 * of pointers, so each case looks its object up again and quietly does nothing when it is gone.
 * The predicate and the switch that shows the events list the same kinds; a new kind has to be
 * added to both.
 */
#include "game/play/CarAndSpeakerViews.h"

#include <cstddef>

#include "game/characters/AnimationStates.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterSpeech.h"
#include "game/characters/CharacterVisual.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VehicleVisuals.h"
#include "game/objects/WordNotification.h"
#include "game/sim/DeterministicRandom.h"

namespace
{
// The id doubles as the slot index. An id out of range, an empty slot or a car whose own id
// differs all give null.
Vehicle* VehicleWithId(int id)
{
    if (id < 0 || static_cast<size_t>(id) >= gVehicles.size())
        return nullptr;
    Vehicle* vehicle = gVehicles[static_cast<size_t>(id)];
    return vehicle != nullptr && vehicle->GetID() == id ? vehicle : nullptr;
}

bool IsSelected(int vehicleId)
{
    return gSelectedVehicle != nullptr && gSelectedVehicle->GetID() == vehicleId;
}
} // namespace

bool IsCarOrSpeakerView(const StepEvent& event)
{
    switch (event.mKind)
    {
    case StepEvent::VEHICLE_CONTACT_DUST:
    case StepEvent::VEHICLE_LEFT_EMPTY:
    case StepEvent::VEHICLE_DESTROYED:
    case StepEvent::VEHICLE_FAMILY_OUT:
    case StepEvent::PASSENGER_PUT_DOWN:
    case StepEvent::SPEECH_LINE_REPLACED:
    case StepEvent::CIVILIAN_IDLE_LOOK:
        return true;
    default:
        return false;
    }
}

void ShowCarOrSpeakerView(const StepEvent& event)
{
    switch (event.mKind)
    {
    case StepEvent::VEHICLE_CONTACT_DUST:
    {
        Vehicle* vehicle = VehicleWithId(event.mEffectObjectId);
        if (vehicle != nullptr)
            vehicle->GetVisuals().EmitContactDust(event.mEffectPosition.x, event.mEffectPosition.z, event.mValue);
        break;
    }
    // Three kinds share one outcome: the selection is cleared only if it is this very car.
    case StepEvent::VEHICLE_LEFT_EMPTY:
    case StepEvent::VEHICLE_DESTROYED:
    case StepEvent::VEHICLE_FAMILY_OUT:
        if (IsSelected(event.mEffectObjectId))
            ClearSelectedVehicle();
        break;
    // Here the event's value is the soldier's id and the object id is the car's; the soldier is
    // shown only if that car is selected.
    case StepEvent::PASSENGER_PUT_DOWN:
    {
        Character* soldier = Character::FromID(event.mValue);
        if (soldier != nullptr && IsSelected(event.mEffectObjectId))
            soldier->GetVisual().Show(true);
        break;
    }
    case StepEvent::SPEECH_LINE_REPLACED:
    {
        const Character* speaker = Character::FromID(event.mValue);
        CharacterSpeech* speech = speaker != nullptr ? speaker->GetSpeech() : nullptr;
        // This break leaves the switch, so a speaker without speech skips both steps below.
        if (speech == nullptr)
            break;
        speech->StopReplacedLine();
        // End only marks the words as dismissed; nothing is deleted here.
        if (speech->GetText() != nullptr)
            speech->GetText()->End();
        break;
    }
    case StepEvent::CIVILIAN_IDLE_LOOK:
    {
        // Tossed for every idle the step chose, as many times and in the
        // same order; a pose the step changed since shows as it is.
        const bool newspaper = (gRandomLocal.NextInt() & 1u) == 0;
        Character* civilian = Character::FromID(event.mValue);
        const CharacterAnim* set = civilian != nullptr ? civilian->GetAnimSet() : nullptr;
        // An even draw picks the newspaper: 6 does, 7 leaves the pose alone. The draw is spent
        // even when the civilian is gone, which keeps the local random sequence in step with the
        // events.
        if (newspaper && set != nullptr && civilian->GetCurrentAnimState() == ANIM_IDLE)
            civilian->GetVisual().mAnimState = set->GetState(ANIM_IDLE_NEWSPAPER);
        break;
    }
    default:
        break;
    }
}
