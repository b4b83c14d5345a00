#include "game/play/MoneyView.h"

#include "game/characters/Character.h"
#include "game/objects/MoneyNotification.h"
#include "game/sim/World.h"

bool IsMoneyView(const StepEvent& event)
{
    return event.mKind == StepEvent::MONEY_SHOWN;
}

void ShowMoneyView(const StepEvent& event)
{
    if (g_pWorld == nullptr)
        return;
    // A character's money rises where he is drawn; one gone since the step
    // leaves it where the step put it.
    const Character* character = Character::FromID(event.mEffectObjectId);
    const VX::Vec3f position = character != nullptr ? character->GetRenderPos() : event.mEffectPosition;
    g_pWorld->AddVisualDynamic(new MoneyNotification(position, event.mValue, event.mSecondValue, event.mEffectSize));
}
