/*
 * Keeps a collector tied to the business that hired him and passes the rest to Mafioso and his
 * attached abilities. Death, leaving and destruction each ask the business to release him, and the
 * link is cleared only if it agrees.
 */
#include "game/units/workers/Collecter.h"

#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/units/BornAbilityAccess.h"

Collecter::Collecter() : BusinessWorker(COLLECTER)
{
    VisualType = COLLECTER;
    Type = COLLECTER;
    InitType();
    AttachBornAbilities();
}

Collecter::~Collecter()
{
    // After a death the link is normally cleared already, so the business is not asked a second
    // time.
    if (WorkBusiness != nullptr && WorkBusiness->ReleaseCollector(this))
    {
        WorkBusiness = nullptr;
        mbWorking = false;
    }
}

bool Collecter::HandleCommand(Command&)
{
    // Only the skimming ability, which sees every order first, takes one.
    return false;
}

bool Collecter::TakeHit(int damage, int attacker)
{
    // Shooting one's own collector inside the family's safehouse is war on
    // the boss, as with any unit the boss commands.
    Mafioso* shooter = attacker >= 0 ? AsMafiosoOf(FromID(attacker)) : nullptr;
    // What counts is where the collector stands, not the shooter, and the mode changes before the
    // damage is dealt.
    if (shooter != nullptr && mpFamily != nullptr && shooter->GetFamily() == mpFamily)
    {
        const int mode = mpFamily->GetBossMode();
        const Building* safehouse = mpFamily->GetSafehouse();
        if (mode != 0 && mode != 3 && safehouse != nullptr && mCurrentElement != nullptr &&
            mCurrentElement->mBuilding == safehouse)
            mpFamily->SetBossMode(3);
    }
    return Mafioso::TakeHit(damage, attacker);
}

void Collecter::Think()
{
    // This calls Mafioso directly and so passes over any step of BusinessWorker.
    Mafioso::Think();
}

bool Collecter::LeaveWorkPlace()
{
    if (WorkBusiness == nullptr || !WorkBusiness->ReleaseCollector(this))
        return false;
    WorkBusiness = nullptr;
    mbWorking = false;
    return true;
}

void Collecter::OnDeath()
{
    LeaveWorkPlace();
    Mafioso::OnDeath();
}

void Collecter::AttachBornAbilities()
{
    BornAbilityAccess::Get().AttachCollecterAbilities(*this);
}
