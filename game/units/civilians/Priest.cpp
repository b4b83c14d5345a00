/*
 * Runs a priest's two rites, paid blessings for soldiers and the wedding of a family's capo.
 * RequestBlessing and StartWedding only record the request and start the clock; Think then carries
 * the rite through its phases, -1 for none, 1 for waiting and 2 for under way. Both rites share
 * mRitualStartTime and the length of the visual's cycle, and a wedding moves on only while no
 * blessing is pending. The outcome is settled at the end of the rite, by where people are at that
 * moment.
 */
#include "game/units/civilians/Priest.h"

#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/units/Mafioso.h"
#include "game/units/BornAbilityAccess.h"
#include "game/core/UnitNotices.h"

namespace
{
const int kLocaleMessages = 3;
const int kOwnBlessingTime = 120000;
const int kBlessingTime = 180000;
const float kOwnBlessing = 0.3f;
const float kBlessingBase = 0.3f;
const float kBlessingPerLevel = 0.1f;
const float kBlessingXP = 50.0f;
const int kMoneyMessageInterval = 1000;
const int kSpeechBlessing = 57;
const int kSpeechWedding = 59;
const float kWeddingReachSquared = 9.0f;
const char* const kRewardSample = "data/sound/fx/reward.wav";

bool IsLiving(const Character* character)
{
    return character != nullptr && character->GetHitPoints() > 0;
}

Family* FamilyAt(int index)
{
    return index >= 0 && index < Family::kNumFamilies ? &gFamilies[index] : nullptr;
}

void TellLocal(const Family* family, const char* key)
{
    if (family != nullptr && family->IsLocalFamily())
        UnitNotices::AddMessage(LocaleTable::Get().GetText(key, kLocaleMessages));
}
} // namespace

Priest::Priest(ECharacterType visualType)
    : NPCStoreManager(NPCSTOREMANAGER), mBlessingPhase(-1), mRitualStartTime(-1),
      mNextMoneyMessageTime(-1), mWeddingPhase(-1), mWeddingFamily(-1)
{
    Type = PRIEST;
    VisualType = static_cast<int>(visualType) < 0 ? PRIEST : visualType;
    InitType();
    AttachBornAbilities();
}

Priest::~Priest() = default;

Priest* Priest::AsPriest(Character* character)
{
    // The cast gives null for a character of the priest type made on another class. Hit points are
    // not tested.
    return character != nullptr && character->GetType() == PRIEST ? dynamic_cast<Priest*>(character) : nullptr;
}

bool Priest::IsBusy(int flags) const
{
    // A paid blessing counts as busy only from the next Think, since the phase stays -1 until
    // UpdateBlessing picks up the list.
    return ((flags & kBusyBlessing) != 0 && mBlessingPhase != -1) ||
           ((flags & kBusyWedding) != 0 && mWeddingPhase != -1);
}

bool Priest::RequestBlessing(int soldier)
{
    Character* character = FromID(soldier);
    Mafioso* unit = character != nullptr && character->GetCharacterClass() == CLASS_MAFIOSO
                        ? static_cast<Mafioso*>(character)
                        : nullptr;
    if (unit == nullptr || unit->GetMafiosoType() != kSoldier || unit->GetFamily() == nullptr)
        return false;
    Family* family = unit->GetFamily();
    const int now = gGameTime.GetTime();
    if (family->HasMoney(kBlessingPrice, true))
    {
        family->UseMoney(kBlessingPrice, true);
        mBlessList.push_back(soldier);
        // Each payment restarts the clock, so a soldier who pays during a blessing lengthens it
        // and is blessed with the rest. The list is not checked for duplicates: who pays twice is
        // blessed twice.
        mRitualStartTime = now;
        return true;
    }
    // At most one message a second for each priest; the text depends on whether someone has
    // already paid.
    if (now > mNextMoneyMessageTime)
    {
        mNextMoneyMessageTime = now + kMoneyMessageInterval;
        TellLocal(family, mBlessList.empty() ? "NOT ENOUGH MONEY TO BLESS YOUR UNITS!"
                                             : "NOT ENOUGH MONEY TO BLESS ALL YOUR UNITS!");
    }
    return false;
}

void Priest::StartWedding(int family)
{
    mWeddingPhase = 1;
    mWeddingFamily = family;
    mRitualStartTime = gGameTime.GetTime();
}

bool Priest::RitualIsOver(int now) const
{
    return now - mRitualStartTime > mVisual.GetCycleTime();
}

void Priest::Think()
{
    const int now = gGameTime.GetTime();
    // A wedding waits for the blessings paid before it.
    if (!mBlessList.empty())
        UpdateBlessing(now);
    else
        UpdateWedding(now);
}

void Priest::UpdateBlessing(int now)
{
    if (mBlessingPhase == -1)
        mBlessingPhase = 1;
    if (mBlessingPhase == 1)
    {
        // For the length of the rite his own modifier drops by 0.3, say from 1.0 to 0.7; the end
        // of the rite sets it to 1.0 outright.
        mArmorModifier -= kOwnBlessing;
        mArmorModificationEndTime = now + kOwnBlessingTime;
        mBlessingPhase = 2;
        NextState = ECharacterState::BLESSING;
        PlaySpeech(kSpeechBlessing, -1);
        return;
    }
    if (mBlessingPhase != 2 || !RitualIsOver(now))
        return;
    // Who paid but is gone, outside or standing gets nothing back.
    for (int id : mBlessList)
        Bless(FromID(id), now);
    mBlessingPhase = -1;
    NextState = ECharacterState::IDLING;
    mArmorModifier = 1.0f;
    mBlessList.clear();
}

void Priest::Bless(Character* soldier, int now)
{
    if (soldier == nullptr || !soldier->IsSitting())
        return;
    const MapElement* element = soldier->GetCurrentElement();
    const Building* building = element != nullptr ? element->mBuilding : nullptr;
    if (building == nullptr || building->IsPointOutside(soldier->GetPos()))
        return;
    // A priest of level 2 takes 0.2 + 0.3 off, so a modifier of 1.0 becomes 0.5. It is taken from
    // the current value, so repeated blessings add up.
    const float modifier =
        soldier->GetArmorModifier() - (kBlessingPerLevel * static_cast<float>(mLevel) + kBlessingBase);
    soldier->SetArmorModifier(modifier, now + kBlessingTime);
    AddCombatXP(kBlessingXP);
}

void Priest::UpdateWedding(int now)
{
    if (mWeddingPhase == 1)
    {
        mWeddingPhase = 2;
        NextState = ECharacterState::BLESSING;
        return;
    }
    if (mWeddingPhase != 2 || !RitualIsOver(now))
        return;
    // The phase is cleared before the family is looked up, so an index outside the table ends the
    // wedding instead of leaving it open.
    mWeddingPhase = -1;
    NextState = ECharacterState::IDLING;
    Family* family = FamilyAt(mWeddingFamily);
    if (family == nullptr)
        return;
    Character* capo = family->GetCapo();
    Mafioso* bride = Mafioso::SpouseOf(family);
    // The living tests come first because they also rule out null pointers. The reach is squared:
    // each must stand within 3 units of the priest.
    const bool together = IsLiving(capo) && IsLiving(bride) && capo->GetPos().DistSquared(mPos) < kWeddingReachSquared &&
                          bride->GetPos().DistSquared(mPos) < kWeddingReachSquared;
    if (together)
    {
        bride->SetMarried(true);
        bride->SetWalkingToWedding(false);
        PlaySpeech(kSpeechWedding, -1);
        if (family->IsLocalFamily())
        {
            TellLocal(family, "YOU'VE GOT A WIFE!");
            UnitNotices::PlaySample(kRewardSample);
        }
        return;
    }
    // TellLocal tests for the local family itself; the test here is needed for the sound.
    if (capo != nullptr && family->IsLocalFamily())
    {
        TellLocal(family, "YOUR MARRIAGE HAS BEEN CANCELLED!");
        UnitNotices::PlaySample(kRewardSample);
    }
    if (bride != nullptr)
    {
        bride->SetMarried(false);
        bride->SetWalkingToWedding(false);
    }
}

void Priest::AttachBornAbilities()
{
    BornAbilityAccess::Get().AttachPriestAbilities(*this);
}
