// The family orders (message kind 4): the answers a player gives the game's
// questions, the function bar's switches, the console's cheats and the
// computer players' trades. Every one runs inside the world step on every
// machine, so all of it draws only from the synchronised generators.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "game/characters/Character.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/sim/orders/OrderReader.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/families/FamilyMissionAccess.h"
#include "game/families/FamilyRules.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"
#include "game/units/civilians/Prospect.h"
#include "game/units/police/ChiefOfPolice.h"

using namespace FamilyRules;
using namespace FamilyOrders;

namespace
{
const int kAmmunitionGrades = 3;
const int kAbilityCooldown = 15000;
const int kFavorWaitTime = 160000;
const int kLiquor = 3;
const int kSpeechAutoAttackOn = 12;
const int kSpeechAutoAttackOff = 77;
const int kHostKillCheat = 16;
const int kHostFamily = 0;

int Now()
{
    return gGameTime.GetTime();
}

// The low 16 bits, read as a signed value.
int LowHalf(int32_t packed)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(packed) & 0xFFFFu));
}

int HighHalf(int32_t packed)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(packed) >> 16));
}

bool IsLiving(const Character* character)
{
    return character != nullptr && character->GetHitPoints() >= 1;
}

Prospect* LivingProspect(int id)
{
    Character* character = Character::FromID(id);
    if (!IsLiving(character) || character->GetCharacterClass() != Character::CLASS_CIVILIAN ||
        character->GetType() != PROSPECT)
        return nullptr;
    return static_cast<Prospect*>(character);
}

Building* BuildingOfId(int id)
{
    if (id < 0 || id >= static_cast<int>(gBuildings.size()))
        return nullptr;
    return gBuildings[static_cast<size_t>(id)];
}

int Clamped(int64_t value)
{
    return static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

int NetworkPlayers()
{
    return VX::gNetwork != nullptr ? VX::gNetwork->GetNumPlayers() : 1;
}
} // namespace

bool Family::ExecuteOrder(Command& command)
{
    OrderReader order(FamilyOrders::Table(), command.mPayload);
    if (!order.HasOpcode())
        return false;
    int32_t a = 0;
    int32_t b = 0;
    switch (order.GetOpcode())
    {
    case ENGAGEMENT:
        if (order.Int(a) && order.Int(b))
            FamilyMissionAccess::Get().AnswerEngagement(*this, a, b);
        return true;
    case CHEAT:
        return ExecuteCheat(order);
    case PROMOTE:
        // Only a character of this family is promoted (PromoteToRank checks it).
        return order.Int(a) && PromoteToRank(Character::FromID(a));
    case PROSPECT_JOINS:
    case PROSPECT_JOINS_AND_MOVES:
        if (order.Int(a))
            TakeProspect(a, order.GetOpcode() == PROSPECT_JOINS_AND_MOVES ? &order : nullptr);
        return true;
    case MISSION_ANSWER:
        if (order.Int(a))
            FamilyMissionAccess::Get().AnswerMission(*this, a);
        return true;
    case ANSWER_CHIEF_OF_POLICE:
        if (order.Int(a) && order.Int(b) && b >= 0)
        {
            // The chief ignores any family but the one he waits for.
            ChiefOfPolice* chief = ChiefOfPolice::AsChief(Character::FromID(b));
            if (chief != nullptr)
                chief->Answer(this, a != 0);
        }
        return true;
    case SET_AMMO_POOL:
        // The pool indexes the ammunition grades: a peer must not be able to
        // store anything else.
        if (order.Int(a) && a >= 0 && a < kAmmunitionGrades)
            mCurrentAmmoPool = a;
        return true;
    case TELEPHONE_ANSWER:
        // The manager answers only offers made to this family: the key alone
        // would let any family answer any offer.
        if (order.Int(a) && order.Int(b))
            FamilyMissionAccess::Get().AnswerTelephone(*this, a, b);
        return true;
    case INFO_CALL_CLOSED:
        if (order.Int(a) && a != kTelephonePickedUp)
            FamilyMissionAccess::Get().CloseInfoCall(*this);
        return true;
    case SET_AUTO_ATTACK:
        if (order.Int(a))
            SwitchAutoAttack(a > 0);
        return true;
    case FAVOR_ANSWER:
        if (order.Int(a))
            AnswerFavor(a);
        return true;
    case CAPO_ABILITY:
        StartCapoAbility();
        return true;
    case AI_ORDER:
        return ExecuteAIOrder(order);
    case SET_CONTRACT:
    {
        int32_t sum = 0;
        int32_t delay = 0;
        if (order.Int(a) && order.Int(sum) && order.Int(delay) && order.Int(b))
            FamilyMissionAccess::Get().PlaceContract(*this, a, sum, delay, b);
        return true;
    }
    default:
        // 33, 47 and every opcode the game does not know: nothing happens.
        return true;
    }
}

bool Family::ExecuteCheat(OrderReader& order)
{
    int32_t number = 0;
    if (!order.Int(number))
        return false;
    // The host hands a leaving player's boss over with cheat 16; every other
    // cheat is for a game of one.
    if (NetworkPlayers() > 1 && number != kHostKillCheat)
    {
        VX::System::CPrintUser("rejected cheat command");
        return false;
    }
    // The hand-over is the host's, and the host plays the lobby's first
    // slot, whose family is the first: decided by the order's family alone,
    // so alike on every machine.
    if (number == kHostKillCheat && mIndex != kHostFamily)
    {
        VX::System::CPrint("Family::ExecuteCheat(): hand-over in family %d's name refused", mIndex);
        return false;
    }
    int32_t argument = 0;
    const bool hasArgument = order.Int(argument);
    switch (number)
    {
    case 1:
        mSavings = Clamped(static_cast<int64_t>(mSavings) + argument);
        gGameStatistics.AddMoneyEarned(mIndex, argument);
        VX::System::CPrintUser(" player %d: Add $%d", mIndex, argument);
        break;
    case 2:
        mInvincible = !mInvincible;
        VX::System::CPrintUser(" player %d: Invincible", mIndex);
        break;
    case 4:
        VX::System::CPrintUser(" player %d: Visibility", mIndex);
        SetVisibilityMode(mVisibilityMode == 0 ? argument : 0);
        break;
    case 7:
        if (hasArgument)
            SpawnCheatCharacter(argument);
        break;
    case 9:
        if (Building* building = BuildingOfId(argument))
        {
            building->SetOwner(this);
            VX::System::CPrintUser(" player %d: Buy building %d", mIndex, argument);
        }
        break;
    case 10:
        for (int pool = 0; pool < AmmoPools::kPoolCount; ++pool)
            mAmmoPools.Add(pool, 1000);
        VX::System::CPrintUser(" player %d: Ammo", mIndex);
        break;
    case 11:
    {
        const int pool = argument >> 16;
        const int amount = LowHalf(argument);
        if (argument < 0 || pool >= AmmoPools::kPoolCount)
            break;
        mAmmoPools.Add(pool, amount);
        VX::System::CPrintUser(" player %d: SupplyAmmo pool=%d, amount=%d", mIndex, pool, amount);
        break;
    }
    case 12:
        mResources.Add(kLiquor, argument);
        VX::System::CPrintUser(" player %d: Add liquor %d", mIndex, argument);
        break;
    case 13:
        if (Building* building = BuildingOfId(argument))
        {
            building->ClearOwner(true);
            VX::System::CPrintUser(" player %d: Sell building %d", mIndex, argument);
        }
        break;
    case 14:
        SetBossMode(argument);
        break;
    case 15:
        KillBossControlledUnits();
        VX::System::CPrintUser("player %d: kill boss characters", mIndex);
        break;
    case kHostKillCheat:
    {
        const int id = LowHalf(argument);
        Character* character = id != -1 ? Character::FromID(id) : nullptr;
        if (character == nullptr)
            break;
        const int64_t growth = static_cast<int64_t>(character->GetMaxHitPoints()) * HighHalf(argument) / 100;
        const int64_t damage = static_cast<int64_t>(character->GetDamage()) + growth;
        character->SetDamage(Clamped(damage));
        // Only the host sends it, for the boss of a player who left.
        Family* owner = character->GetFamily();
        if (owner != nullptr && owner->GetCapo() == character)
        {
            owner->MarkLeftGame();
            // The seat is a computer's from this step on, on every machine
            // alike; the lobby data that says so reaches each at a step of
            // its own and waits for the game's end.
            if (g_pWorld != nullptr && owner->mIndex >= 0 && owner->mIndex < NumPlayerSetups())
            {
                PlayerSetup& seat = g_pWorld->GetPlayerSetups()[static_cast<size_t>(owner->mIndex)];
                seat.mIsComputer = true;
                seat.mComputerLevel = 0;
            }
        }
        break;
    }
    default:
        // 3, 5, 6, 8 and every number outside 1 to 16 do nothing.
        break;
    }
    return true;
}

void Family::SpawnCheatCharacter(int type)
{
    if (g_pWorld == nullptr || type < 0 || type >= CHARACTER_TYPE_COUNT)
        return;
    Character* character = g_pWorld->ActivateCharacter(static_cast<ECharacterType>(type), nullptr, false,
                                                       static_cast<ECharacterType>(-1), -1);
    if (character == nullptr)
        return;
    const Mafioso* mafioso = AsMafioso(character);
    if (mafioso != nullptr)
    {
        if (mafioso->GetMemberKind() == kMemberSoldier)
            AddSoldier(character);
        else if (mafioso->GetMemberKind() == kMemberAssociate)
            AddAssociate(character);
        else if (mafioso->GetMemberKind() == kMemberWorker)
            AddWorker(character);
    }
    if (mCapo == nullptr)
        return;
    // r1 offsets the second coordinate, r2 the first: the draws keep this order.
    const float r1 = gRandomGeneral.NextFloat();
    const float r2 = gRandomGeneral.NextFloat();
    character->SetPos(mCapo->GetPosX(), mCapo->GetPosY());
    character->MoveTo(mCapo->GetPosX() + 4.0f * r2 - 2.0f, mCapo->GetPosY() + 4.0f * r1 - 2.0f, false, false, 20, 1.0f,
                      false);
}

void Family::KillBossControlledUnits()
{
    std::vector<Character*> victims;
    for (Character* soldier : mSoldiers)
    {
        const Mafioso* mafioso = AsMafioso(soldier);
        if (mafioso != nullptr && mafioso->IsNPCBossControlled())
            victims.push_back(soldier);
    }
    for (Character* lieutenant : mCapoSottos)
    {
        const Mafioso* mafioso = AsMafioso(lieutenant);
        if (mafioso != nullptr && mafioso->IsNPCBossControlled())
            victims.push_back(lieutenant);
    }
    // A death may change the lists: the victims are picked first.
    for (Character* victim : victims)
        victim->AddDamage(1000);
}

void Family::TakeProspect(int id, OrderReader* moveTo)
{
    Prospect* prospect = LivingProspect(id);
    if (prospect == nullptr)
        return;
    Character* unit = prospect->JoinFamily(this, true);
    if (unit == nullptr || moveTo == nullptr)
        return;
    if (IsLocalFamily())
        unit->GetVisual().Show(true);
    float x = 0.0f;
    float y = 0.0f;
    if (moveTo->Float(x) && moveTo->Float(y) && std::isfinite(x) && std::isfinite(y))
        unit->MoveTo(x, y, true, false, 3, 1.0f, false);
}

void Family::SwitchAutoAttack(bool on)
{
    // The switch, and the safehouse keeper who announces it.
    mAutoAttack = on;
    Building* safehouse = GetSafehouse();
    Character* storeManager =
        safehouse != nullptr && safehouse->GetBusiness() != nullptr ? safehouse->GetBusiness()->GetStoreManager() : nullptr;
    // He says which way it went.
    if (on)
    {
        if (storeManager != nullptr)
            storeManager->PlaySpeech(kSpeechAutoAttackOn, -1);
        return;
    }
    // Units that went after an enemy by themselves stop; what the player
    // ordered stays.
    if (storeManager != nullptr)
        storeManager->PlaySpeech(kSpeechAutoAttackOff, -1);
    BeginCharacterIteration();
    for (Character* character = NextCharacter(); character != nullptr; character = NextCharacter())
    {
        Soldier* soldier = dynamic_cast<Soldier*>(AsMafioso(character));
        if (soldier == nullptr || soldier->GetFamily() != this || soldier->IsNPCBossControlled() ||
            !soldier->IsAttackingOnOwn())
            continue;
        soldier->CancelOrders(true);
    }
}

void Family::AnswerFavor(int button)
{
    // The slot may name a unit that joined through the last favour, or
    // nobody: only a prospect takes the answer.
    Character* character = mFavorProspectId != -1 ? Character::FromID(mFavorProspectId) : nullptr;
    Prospect* prospect = character != nullptr && character->GetType() == PROSPECT ? dynamic_cast<Prospect*>(character) : nullptr;
    if (button == 0)
    {
        if (prospect != nullptr)
            prospect->AcceptFavor();
        else
            mFavorProspectId = -1;
        return;
    }
    if (prospect != nullptr)
        prospect->CancelFavor();
    mFavorProspectId = -1;
}

void Family::StartCapoAbility()
{
    if (mCapo == nullptr || mAbilityActive || Now() - mAbilityStartTime <= kAbilityCooldown)
        return;
    mAbilityStartTime = Now();
    mAbilityActive = true;
    if (mCapo->GetType() == THIEF)
        mAbilityFactor = static_cast<float>(mCapo->GetLevel() * 2 + 2);
}

bool Family::ExecuteAIOrder(OrderReader& order)
{
    int32_t resource = 0;
    int32_t amount = 0;
    int32_t recruitType = -1;
    int32_t money = 0;
    int32_t pool = 0;
    int32_t poolAmount = 0;
    float experience = 0.0f;
    if (!order.Int(resource) || !order.Int(amount) || !order.Int(recruitType) || !order.Int(money) || !order.Int(pool) ||
        !order.Int(poolAmount) || !order.Float(experience))
        return false;
    // Only a computer player's family gets what this order grants.
    if (!IsComputerSlot(mIndex))
    {
        VX::System::CPrint("rejected AI player command");
        return false;
    }
    // A negative price would hand out goods.
    Building* safehouse = GetSafehouse();
    if (safehouse == nullptr || amount < 0 || !mResources.Take(resource, amount))
        return true;
    // The recruit comes out of the safehouse.
    if (recruitType != -1 && recruitType >= 0 && recruitType < CHARACTER_TYPE_COUNT && g_pWorld != nullptr)
    {
        Character* recruit =
            g_pWorld->RecruitCharacter(static_cast<ECharacterType>(recruitType), safehouse->GetBusiness(), this, false);
        const Mafioso* mafioso = AsMafioso(recruit);
        if (mafioso != nullptr && mafioso->GetMemberKind() == kMemberSoldier)
            AddSuperUnitMember(recruit);
    }
    // A computer player's earnings are banked, as the take from its rackets is.
    if (money != 0)
        AddMoney(money, true, true);
    if (poolAmount != 0 && pool >= 0 && pool < AmmoPools::kPoolCount)
        mAmmoPools.Add(pool, poolAmount);
    if (experience > 0.0f && std::isfinite(experience) && mCapo != nullptr)
        mCapo->AddCombatXP(experience);
    return true;
}
