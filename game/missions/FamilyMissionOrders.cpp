// The family orders that answer the missions, the telephone and the
// contracts. They run inside the world step on every machine like the rest of
// the family's orders, and live here with the missions they act on.
#include <cstdio>
#include <string>

#include "game/characters/Character.h"
#include "game/core/LocaleTable.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/families/Family.h"
#include "game/families/FamilyRules.h"
#include "game/missions/FamilyMissionOrders.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/missions/MissionManager.h"
#include "game/missions/ScriptManager.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/CivilianBeauty.h"
#include "game/units/family/Spouse.h"

using namespace FamilyRules;
using namespace FamilyOrders;

namespace
{
const int kEngagementDistanceSquared = 16;
const char* const kTaskForceScript = "data/lua/general/spawntaskforce.lua";

int Now()
{
    return gGameTime.GetTime();
}

bool IsLiving(const Character* character)
{
    return character != nullptr && character->GetHitPoints() >= 1;
}

InternationalConnectionsManager* Telephone()
{
    return g_pWorld != nullptr ? g_pWorld->GetContractManager() : nullptr;
}
} // namespace

void Family::AnswerMission(int answer)
{
    gMissionManager.MissionResponse(mIndex, answer);
}

void Family::AnswerTelephone(int answer, int offerKey)
{
    InternationalConnectionsManager* telephone = Telephone();
    if (telephone == nullptr)
        return;
    if (answer == 0)
        telephone->AcceptOffer(offerKey, mIndex);
    else if (answer == kTelephonePickedUp)
        telephone->EvaluatingOffer(offerKey, mIndex);
    else
        telephone->DeclineOffer(offerKey, mIndex);
}

void Family::CloseInfoCall()
{
    if (InternationalConnectionsManager* telephone = Telephone())
        telephone->AddInfoHistory(mIndex);
}

long long Family::GetMoneyLentByOffers() const
{
    const InternationalConnectionsManager* telephone = Telephone();
    return telephone != nullptr ? telephone->GetExcludedAmount(mIndex) : 0;
}

void Family::AnswerEngagement(int answer, int beautyId)
{
    // Only a civilian beauty takes the answer: any other id would be
    // taken out of play below (a rival's boss, say).
    CivilianBeauty* beauty = dynamic_cast<CivilianBeauty*>(Character::FromID(beautyId));
    if (beauty == nullptr)
        return;
    beauty->SetInConversation(false);
    // The boss must stand by her, both alive.
    if (!IsLiving(mCapo) || !IsLiving(beauty))
        return;
    const float dx = mCapo->GetPosX() - beauty->GetPosX();
    const float dz = mCapo->GetPosY() - beauty->GetPosY();
    if (!(dx * dx + dz * dz < static_cast<float>(kEngagementDistanceSquared)))
        return;
    // Only a yes that can be paid; the price is checked against all
    // the money, so it is paid from both counters.
    if (answer != 0)
        return;
    const int price = beauty->GetPrice();
    if (price > GetMoney())
    {
        if (IsLocalFamily())
            PostStepEvent(StepEvent::MESSAGE, LocaleTable::Format(Text("You do not have $%d!"), price));
        return;
    }
    if (!UseMoney(price, false))
        return;
    // The spouse takes her place.
    if (g_pWorld != nullptr)
    {
        Character* spouse = g_pWorld->ActivateCharacter(SPOUSE, nullptr, false, beauty->GetVisualType(), -1);
        if (spouse != nullptr)
        {
            Mafioso* member = AsMafioso(spouse);
            if (member != nullptr)
                member->SetFamily(this);
            spouse->SetPos(beauty->GetPosX(), beauty->GetPosY());
            spouse->SetAngle(beauty->GetAngle());
            // Engaged, not yet married: the wedding is the priest's.
            if (Spouse* bride = Spouse::AsSpouse(spouse))
            {
                bride->SetXPBoost(beauty->GetQuality());
                bride->SetMarried(false);
            }
            mSpouse = spouse;
        }
        g_pWorld->DeActivateCharacter(beauty->GetID(), false);
    }
    // The news, here and on the others' telephones.
    if (IsLocalFamily())
        PostStepEvent(StepEvent::MESSAGE, Text("You're engaged! Get married at the church!"));
    const std::string name = mCapo != nullptr ? mCapo->GetName() : std::string("An opponent");
    std::string news = LocaleTable::Format(Text("%s has been engaged!", 2), name.c_str());
    if (news.size() > 512)
        news.resize(512);
    const int players = g_pWorld != nullptr ? static_cast<int>(g_pWorld->GetPlayers().size()) : 0;
    for (int slot = 0; slot < players && Telephone() != nullptr; ++slot)
    {
        if (slot != mIndex)
            Telephone()->AddInfoLine(slot, news, "", InternationalConnectionsManager::kDefaultSourceName);
    }
}

void Family::PlaceContract(int id, int sum, int delay, int count)
{
    // One contract a minute, for every family alike.
    if (gContractStartTime != -1)
        return;
    // A negative sum would pay the family instead of costing it.
    Character* target = Character::FromID(id);
    if (target != nullptr && sum >= 0 && UseMoney(sum, false))
    {
        target->SetContractMode(1);
        target->SetContractFamily(this);
        target->SetContractCost(sum);
        // The order already runs on every machine in this step: the task
        // force starts here, once per machine, and gets the same id everywhere.
        if (count >= 1)
        {
            char details[96];
            std::snprintf(details, sizeof details, "UnitCount: %d, UnitType: BODYGUARD, Delay: %d", count, delay);
            gScriptManager.StartDeterministicScript(
                kTaskForceScript, {std::to_string(static_cast<uint32_t>(id) | 0x40000000u), details});
        }
    }
    // The contract timer runs from now.
    PostStepEvent(StepEvent::CONTRACT_TIMER, std::string(), 1);
    gContractStartTime = Now();
}

void MissionFamilyOrders::AnswerEngagement(Family& family, int answer, int beautyId) const
{
    family.AnswerEngagement(answer, beautyId);
}

void MissionFamilyOrders::PlaceContract(Family& family, int id, int sum, int delay, int count) const
{
    family.PlaceContract(id, sum, delay, count);
}

void MissionFamilyOrders::AnswerMission(Family& family, int answer) const
{
    family.AnswerMission(answer);
}

void MissionFamilyOrders::AnswerTelephone(Family& family, int answer, int offerKey) const
{
    family.AnswerTelephone(answer, offerKey);
}

void MissionFamilyOrders::CloseInfoCall(Family& family) const
{
    family.CloseInfoCall();
}

long long MissionFamilyOrders::GetMoneyLentByOffers(const Family& family) const
{
    return family.GetMoneyLentByOffers();
}

const MissionFamilyOrders& MissionFamilyOrders::Answers()
{
    static const MissionFamilyOrders answers;
    return answers;
}
