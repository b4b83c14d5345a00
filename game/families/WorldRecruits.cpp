// The world's members that bring a family's new men out of a business: they
// ask the business, the family and the man, and the families' code calls them.

#include "game/core/Player.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/World.h"
#include "game/families/Business.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/units/BusinessWorker.h"
#include "game/units/Mafioso.h"
#include "game/units/workers/Collecter.h"

namespace
{
const int kOrderEnterBuilding = 7;
const ECharacterType kNoVisualType = static_cast<ECharacterType>(-1);
} // namespace

Character* World::RecruitCharacter(ECharacterType type, Business* business, Family* family, bool secondPoint)
{
    Character* character = ActivateCharacter(type, business, false, kNoVisualType, -1);
    Mafioso* mafioso = dynamic_cast<Mafioso*>(character);
    if (mafioso != nullptr && business != nullptr)
        mafioso->SetRecruitedBy(family, business->GetRecruitPoint(secondPoint));
    return character;
}

Character* World::RecruitWorker(ECharacterType type, Business* business, Family* family, Character* reference)
{
    Character* character = ActivateCharacter(type, business, false, kNoVisualType, -1);
    if (character == nullptr)
        return nullptr;
    // Only a family's worker for a business is hired.
    Mafioso* worker = dynamic_cast<Mafioso*>(character);
    if (worker == nullptr || worker->GetMafiosoType() != Mafioso::kWorker || business == nullptr || family == nullptr)
        return nullptr;
    // The collector walks the family's rounds from its building.
    if (type == COLLECTER)
    {
        if (!business->AssignCollector(worker))
            return nullptr;
        if (Collecter* collector = dynamic_cast<Collecter*>(worker))
            collector->SetWorkBusiness(business);
        family->AddWorker(worker);
        worker->Update();
        Player* player = GetPlayer(family->mIndex);
        if (player != nullptr && business->GetBuilding() != nullptr)
            player->GetCharacterSender().ExecuteOrderEx(worker->GetID(), kOrderEnterBuilding,
                                                        business->GetBuilding()->GetId(), 1, 0);
        return worker;
    }
    // Any other worker takes a work place the business reserves for it.
    VX::Vec2f place;
    int value = 0;
    if (!business->ReserveWorkPlace(worker, place, value, reference))
        return nullptr;
    // The business's own staff walk to the place; others only hold it.
    BusinessWorker* staff = dynamic_cast<BusinessWorker*>(worker);
    if (staff != nullptr ? !staff->GoToWork(business, place, value) : !worker->GoToWorkPlace(business, place, value))
        return nullptr;
    family->AddWorker(worker);
    return worker;
}
