/*
 * Turns one figure, combat experience, into three separate levels for a boss who may lead a
 * family. Derived constructors feed a string of track letters to AddLevelSteps, which pairs each
 * letter with a rising threshold and files it both in that track's own array and in one shared
 * list of steps. Levels are never stored: they are counted from miCombatXP at each question, so a
 * change of experience shows at once in income, capacity and rank. Command handling and Think add
 * speech before the FamilySoldier behaviour, which still runs.
 */
#include "game/units/family/NamedBoss.h"

#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/missions/MissionManager.h"

namespace
{
const int kOrderAttack = 1;
const int kTalkCommand = 2;
const int kSpeechMissionOffer = 35;
const int kSpeechMissionAccepted = 36;
const int kSpeechIdleOffer = 9;
const int kSpeechIdleAccepted = 10;
const float kTalkRangeSquared = 16.0f;
const float kIncomeFactors[7] = {1.0f, 1.1f, 1.2f, 1.4f, 1.6f, 1.9f, 2.2f};
} // namespace

// The values must rise, because each step starts where the one before it ends and
// ReachedThresholds stops counting at the first one not met.
const int NamedBoss::kThresholds[kLevelSteps] = {2000,  4000,  6000,  8000,  11000, 14000, 17000, 20000, 24000,
                                                 28000, 32000, 36000, 40000, 45000, 50000, 55000, 60000, 10000000};

NamedBoss* AsNamedBoss(Character* character)
{
    FamilySoldier* unit = AsFamilySoldier(character);
    // IsNamedBoss vouches for the static_cast, so a class that returns true from it has to derive
    // from NamedBoss.
    return unit != nullptr && unit->IsNamedBoss() ? static_cast<NamedBoss*>(unit) : nullptr;
}

NamedBoss::NamedBoss(ECharacterType type, int secondaryWeapon)
    : FamilySoldier(type), mCombatThresholds{}, mControlThresholds{}, mBusinessThresholds{}, mNumCombat(0),
      mNumControl(0), mNumBusiness(0), mSecondaryWeapon(secondaryWeapon)
{
}

NamedBoss::~NamedBoss() = default;

void NamedBoss::AddLevelStep(int track, int threshold)
{
    int* thresholds = mCombatThresholds;
    int* count = &mNumCombat;
    if (track == TRACK_CONTROL)
    {
        thresholds = mControlThresholds;
        count = &mNumControl;
    }
    else if (track == TRACK_BUSINESS)
    {
        thresholds = mBusinessThresholds;
        count = &mNumBusiness;
    }
    // A track holds six thresholds; a table naming more is cut short.
    if (*count >= kStepsPerTrack)
        return;
    NamedBossLevelStep step;
    step.mTrack = track;
    step.mIndex = *count;
    // The lower bound comes from the last step kept, whatever its track, so the steps join without
    // gaps even when a threshold was dropped above.
    step.mLower = mLevelSteps.empty() ? 0 : mLevelSteps.back().mThreshold;
    step.mThreshold = threshold;
    mLevelSteps.push_back(step);
    thresholds[(*count)++] = threshold;
}

void NamedBoss::AddLevelSteps(const char* tracks)
{
    for (int i = 0; i < kLevelSteps && tracks[i] != '\0'; ++i)
    {
        const char track = tracks[i];
        // A letter other than 'C' or 'N' counts as business. With "NNBC" control gets 2000 and
        // 4000, business 6000 and combat 8000.
        AddLevelStep(track == 'C' ? TRACK_COMBAT : track == 'N' ? TRACK_CONTROL : TRACK_BUSINESS, kThresholds[i]);
    }
}

int NamedBoss::GetLevelUpXP(int level)
{
    // Levels 0 to 4 read their own entry; a negative level or one from 5 up reads the sixth, which
    // stays 0 until the track is filled.
    return level >= 0 && level <= 4 ? mCombatThresholds[level] : mCombatThresholds[kStepsPerTrack - 1];
}

int NamedBoss::ReachedThresholds(const int* thresholds, int count) const
{
    int reached = 0;
    while (reached < count && miCombatXP >= static_cast<float>(thresholds[reached]))
        ++reached;
    return reached;
}

int NamedBoss::GetBusinessLevel() const
{
    return ReachedThresholds(mBusinessThresholds, mNumBusiness);
}

int NamedBoss::GetControlLevel() const
{
    return ReachedThresholds(mControlThresholds, mNumControl);
}

float NamedBoss::GetIncomeFactor() const
{
    const int level = GetBusinessLevel();
    // Levels run from 0 to 6, hence seven factors. GetBusinessLevel is virtual, so the check keeps
    // an override from reading past the table.
    return level >= 0 && level <= kStepsPerTrack ? kIncomeFactors[level] : 1.0f;
}

int NamedBoss::GetControlCapacity() const
{
    // The result runs from 2 to 8; three control thresholds reached, for example, give 5.
    return 2 + GetControlLevel();
}

NamedBossLevelStep NamedBoss::GetXPLevelEntry(int offset) const
{
    const int count = static_cast<int>(mLevelSteps.size());
    for (int i = 0; i < count; ++i)
    {
        const NamedBossLevelStep& step = mLevelSteps[static_cast<size_t>(i)];
        // A step covers its lower bound but not its threshold. At 12000 the step 11000 to 14000
        // matches, and offset 1 gives the one from 14000; past either end the result is a default
        // entry.
        if (static_cast<float>(step.mLower) <= miCombatXP && static_cast<float>(step.mThreshold) > miCombatXP)
        {
            const int at = i + offset;
            return at >= 0 && at < count ? mLevelSteps[static_cast<size_t>(at)] : NamedBossLevelStep();
        }
    }
    return NamedBossLevelStep();
}

int NamedBoss::GetCurrentWeapon(Character* target)
{
    return mSecondaryAttack ? mSecondaryWeapon : Character::GetCurrentWeapon(target);
}

bool NamedBoss::CanTalkToUnderling(Character* other, bool* outOfReach)
{
    Mafioso* underling = other != nullptr && other->GetCharacterClass() == CLASS_MAFIOSO ? static_cast<Mafioso*>(other)
                                                                                       : nullptr;
    if (underling == nullptr || underling->GetCurrentElement() == nullptr || mCurrentElement == nullptr ||
        underling->GetHitPoints() <= 0 || mpFamily == nullptr || underling->GetFamily() != mpFamily ||
        underling->GetType() == NPCBOSS || !underling->IsNPCBossControlled() || mpFamily->GetBossMode() == 0)
        return false;
    // Two units outdoors also match here, both having no building. The squared range of 16 means a
    // distance of 4.
    if (underling->GetCurrentElement()->mBuilding == mCurrentElement->mBuilding &&
        underling->GetPos().DistSquared(mPos) <= kTalkRangeSquared)
        return true;
    // The flag is only ever raised, so the caller has to start it at false.
    if (outOfReach != nullptr)
        *outOfReach = true;
    return false;
}

bool NamedBoss::HandleCommand(Command& command)
{
    DataPacker& payload = command.mPayload;
    const int opcode = payload.ReadInt();
    payload.ReadInt();
    if (!payload.HasFailed() && opcode == kOrderAttack)
    {
        const int id = payload.ReadInt();
        Character* target = payload.HasFailed() ? nullptr : FromID(id);
        if (target != nullptr && CanTalkToUnderling(target))
        {
            const bool accepted = gMissionManager.AcceptedMission(mFamilyIndex);
            target->PlaySpeech(accepted ? kSpeechMissionAccepted : kSpeechMissionOffer, id);
        }
    }
    // The reads above moved the payload on; the base class must find it at the start to read the
    // same order again.
    payload.Rewind();
    return FamilySoldier::HandleCommand(command);
}

bool NamedBoss::ClassQueryCharacterCommand(Character* target, int defaultCommand, int* command)
{
    if (defaultCommand == kOrderAttack && CanTalkToUnderling(target))
    {
        *command = kTalkCommand;
        return true;
    }
    return FamilySoldier::ClassQueryCharacterCommand(target, defaultCommand, command);
}

void NamedBoss::Think()
{
    const int mode = mpFamily != nullptr ? mpFamily->GetBossMode() : 0;
    if (State == ECharacterState::IDLING && (mode == 1 || mode == 2))
        PlaySpeech(gMissionManager.AcceptedMission(mFamilyIndex) ? kSpeechIdleAccepted : kSpeechIdleOffer, -1);
    FamilySoldier::Think();
}
