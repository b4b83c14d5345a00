// The poison's tick on a character: it spares an invincible family and pays
// the poisoner's family the kill and any bounty.
#include "game/characters/Character.h"

#include "game/core/GameStatistics.h"
#include "game/core/FamilyAccess.h"
#include "game/sim/GameTime.h"

void Character::UpdatePoison()
{
    const int now = gGameTime.GetTime();
    const int stepLength = gGameTime.GetStepLength();
    // Steps per 1000 time units: a step length of 50 gives 20, so poison acts on every twentieth
    // step, the same step for all characters.
    const int ticks = stepLength > 0 ? 1000 / stepLength : 0;
    // The test for zero ticks must stand before the modulo, which would otherwise divide by zero.
    if (miPoisonUntilTime <= now || GetHitPoints() <= 0 || ticks <= 0 || gGameTime.GetStep() % ticks != 0)
        return;
    Character* poisoner = FromID(miPoisonerID);
    if (poisoner != nullptr)
        poisoner->AddCombatXP(mPoisonDamage);
    const FamilyAccess& families = FamilyAccess::Get();
    const Family* family = GetMafiosoFamily();
    const int damage = family != nullptr && families.IsInvincible(family) ? 0 : static_cast<int>(mPoisonDamage);
    mDamage += damage;
    const int hitPoints = GetMaxHitPoints();
    if (mDamage < hitPoints)
        return;
    // Damage beyond the maximum is cut off, so hit points end at exactly zero.
    mDamage = hitPoints;
    if (poisoner == nullptr)
        return;
    gGameStatistics.ReportKill(mID, miPoisonerID);
    Family* credited = poisoner->GetMafiosoFamily();
    // The kill is reported either way, but the family is credited and paid only if the victim was
    // neither its own nor an ally's.
    if (credited != nullptr &&
        !(family != nullptr && (family == credited || families.IsAllied(credited, families.GetIndex(family)))))
    {
        families.AddKill(credited);
        if (mContractMode != 0 && ContractFamily != nullptr)
            families.PayBounty(ContractFamily, credited, this);
    }
}
