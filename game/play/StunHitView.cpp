#include "game/play/StunHitView.h"

#include "game/objects/StunHitEffect.h"
#include "game/sim/World.h"

bool IsStunHitView(const StepEvent& event)
{
    return event.mKind == StepEvent::STUN_HIT_EFFECT;
}

void ShowStunHitView(const StepEvent& event)
{
    if (g_pWorld == nullptr)
        return;
    // By id and time of the blow, as the sign holds them: a character gone
    // since the blow leaves a sign that is not drawn and ends on time.
    StunHitEffect* sign = new StunHitEffect(nullptr);
    sign->mCharacterId = event.mEffectObjectId;
    sign->mStartTime = event.mValue;
    g_pWorld->AddVisualDynamic(sign);
}
