/*
 * Turns a money event into a notification among the world's visuals; ShowMoney doesn't check the
 * kind itself, IsMoneyShown does.
 */
#include "game/play/MoneyEffects.h"

#include "game/objects/MoneyNotification.h"
#include "game/sim/World.h"

bool IsMoneyShown(const StepEvent& event)
{
    return event.mKind == StepEvent::MONEY_SHOWN;
}

void ShowMoney(const StepEvent& event)
{
    // With no world to hold the notification, the event is dropped.
    if (g_pWorld == nullptr)
        return;
    g_pWorld->AddVisualDynamic(
        new MoneyNotification(event.mEffectPosition, event.mValue, event.mSecondAmount, event.mBonusFactor));
}
