/*
 * Runs the manager of a business through his working life. Each update either walks him to the
 * place the business gives him and sets him to work, or, when it gives none, sends him out of
 * play. A boss's talk opens with StartDialog and closes with one of the two answers, which find
 * the business from the tile he stands on and end in extortion, a sale or a refusal. Their draws
 * come from gRandomCivilians, so their order matters to the shared sequence.
 */
#include "game/units/civilians/NPCStoreManagerSeam.h"

#include <string>

#include "game/core/DeterministicRandom.h"
#include "game/core/GameTime.h"
#include "game/core/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/units/civilians/NewspaperBoy.h"

namespace
{
const int kSearchDoor = 4;
const int kStatusWorking = 1;
const int kSpeechPaysProtection = 23;
const int kSpeechSells = 24;
const int kSpeechRefusesProtection = 26;
const int kSpeechWillNotSell = 27;
const int kSpeechNoShare = 28;
const int kHeadlineExtortion = 75;
const int kHeadlineDuration = 10000;

std::string Flag(bool value)
{
    return value ? "true" : "false";
}
} // namespace

NPCStoreManagerSeam::NPCStoreManagerSeam(ECharacterType type, ECharacterType visualType)
    : Mafioso(type, EMafiosoType::Worker), mWorkPoint(-1.0f, -1.0f), mDialogStartTime(0), mDialogSpawnerID(-1),
      mDisappearing(false), mTalking(false), mSeenHoodlum(false), mLastManageTime(-1), mLastHoodlumTime(-1)
{
    VisualType = visualType;
}

NPCStoreManagerSeam::~NPCStoreManagerSeam() = default;

NPCStoreManagerSeam* NPCStoreManagerSeam::AsStoreManager(Character* character)
{
    // Both the type and the real class must fit; anything else, null included, gives null.
    return character != nullptr && character->GetType() == NPCSTOREMANAGER
               ? dynamic_cast<NPCStoreManagerSeam*>(character)
               : nullptr;
}

bool NPCStoreManagerSeam::HandleCommand(Command&)
{
    // He takes no orders: each command is reported as not handled and is not passed on to Mafioso.
    return false;
}

void NPCStoreManagerSeam::StartDialog(int bossId)
{
    mDialogStartTime = gGameTime.GetTime();
    mDialogSpawnerID = bossId;
    mTalking = true;
}

Business* NPCStoreManagerSeam::BusinessUnderHim() const
{
    // Goes by the tile under him, not by WorkBusiness, so it is null in the street even when he
    // has a place.
    Building* building = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
    return building != nullptr ? building->GetBusiness() : nullptr;
}

void NPCStoreManagerSeam::AnswerExtortion(Character* boss, int share)
{
    // Ended before any check, so that no early return leaves him stuck in the talk.
    mTalking = false;
    Business* business = BusinessUnderHim();
    Family* family = boss != nullptr && boss->GetCharacterClass() == CLASS_MAFIOSO
                         ? static_cast<Mafioso*>(boss)->GetFamily()
                         : nullptr;
    if (business == nullptr || boss == nullptr)
        return;
    // A share of 0 settles nothing and returns before the draw.
    if (share == 0)
    {
        PlaySpeech(kSpeechNoShare, boss->GetID());
        return;
    }
    Character* hoodlum = business->GetHoodlum();
    if (hoodlum != nullptr)
    {
        const float r = gRandomCivilians.NextFloat();
        const int respect = family != nullptr ? family->GetRespect() : 0;
        // A greedy share raises the risk and respect lowers it. A share of 30 with a respect of
        // 200 gives 0.30 - 0.10 = 0.20, so he refuses when the draw is 0.5 or less. Without a
        // hoodlum he never refuses.
        if (static_cast<float>(share) * 0.01f - static_cast<float>(respect) * 0.0005f >= r * 0.4f)
        {
            PlaySpeech(kSpeechRefusesProtection, boss->GetID());
            // A hit without damage, which names the boss to the hoodlum as the attacker.
            hoodlum->TakeHit(0, boss->GetID());
            return;
        }
    }
    PlaySpeech(kSpeechPaysProtection, boss->GetID());
    if (family != nullptr)
        business->GetBuilding()->StartExtortion(family, static_cast<float>(share) * 0.01f);
    NewspaperBoy::AddHeadline(kHeadlineExtortion, 1, kHeadlineDuration);
}

void NPCStoreManagerSeam::AnswerPurchase(Character* boss)
{
    mTalking = false;
    Business* business = BusinessUnderHim();
    // A building that already has an owner is not for sale; the talk ends without a word or a
    // draw.
    if (business == nullptr || boss == nullptr || business->GetBuilding()->GetOwner() != nullptr)
        return;
    Family* family = boss->GetCharacterClass() == CLASS_MAFIOSO ? static_cast<Mafioso*>(boss)->GetFamily() : nullptr;
    Character* hoodlum = business->GetHoodlum();
    // With a hoodlum behind him he sells about one time in five; without one only the money and
    // the family decide. The draw is made either way.
    const float chance = hoodlum != nullptr ? 0.8f : 0.0f;
    const float r = gRandomCivilians.NextFloat();
    // Paying stands last in the condition, so money is taken only once everything else agrees.
    if (r >= chance && family != nullptr && family->UseMoney(business->GetCost(), false))
    {
        business->GetBuilding()->SetOwner(family);
        mLastManageTime = gGameTime.GetTime();
        PlaySpeech(kSpeechSells, boss->GetID());
        return;
    }
    PlaySpeech(kSpeechWillNotSell, boss->GetID());
    if (hoodlum != nullptr)
        hoodlum->TakeHit(0, boss->GetID());
}

bool NPCStoreManagerSeam::AssignWorkPlace(Business* business, int kind, VX::Vec2f* outPosition)
{
    if (business == nullptr || kind != WORKPLACE_GOON)
        return false;
    VX::Vec2f place;
    int heading = 0;
    // The business has the last word. Nothing of his own is changed before it accepts, so a
    // refusal leaves him as he was.
    if (!business->AssignStoreManager(this, place, heading))
        return false;
    if (outPosition != nullptr)
        *outPosition = place;
    WorkBusiness = business;
    WorkPlaceType = WORKPLACE_GOON;
    mWorkDir = heading;
    return true;
}

bool NPCStoreManagerSeam::LeaveWorkPlace()
{
    if (WorkBusiness == nullptr)
        return false;
    mbWorking = false;
    mLastManageTime = -1;
    // The pointer is cleared only after the business has let go of him, so the two do not disagree
    // about who works where.
    if (!WorkBusiness->RemoveStoreManager(this))
        return false;
    WorkBusiness = nullptr;
    return true;
}

void NPCStoreManagerSeam::PostUpdate()
{
    Mafioso::PostUpdate();
    // Once dead he is struck off the business, and nothing below may give him a new place.
    if (GetHitPoints() <= 0)
    {
        if (WorkBusiness != nullptr)
            WorkBusiness->RemoveStoreManager(this);
        return;
    }
    if (mDisappearing)
    {
        if (WorkBusiness != nullptr && WorkBusiness->GetBuilding() != nullptr &&
            WorkBusiness->GetBuilding()->GetOwner() != nullptr)
            LeaveWorkPlace();
        // Waits until the walk is over and no other state is pending.
        if (State == ECharacterState::IDLING && NextState == ECharacterState::NONE && g_pWorld != nullptr)
        {
            // Leaves the place before he goes out of play, so that the business does not keep him
            // as its manager.
            LeaveWorkPlace();
            g_pWorld->DeActivateCharacter(mID, true);
        }
        return;
    }
    if (WorkBusiness != nullptr)
    {
        // Idle while holding a place means the walk there is over. The working state asked for
        // here keeps the arrival from being reported again while he works.
        if (State == ECharacterState::IDLING)
        {
            SetDirectionIndex(mWorkDir, false);
            NextState = ECharacterState::WORKING;
            WorkBusiness->SetGoonArrived(this, WorkPlaceType);
        }
        return;
    }
    Building* building = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
    Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    // The work point is filled in only when the business accepts him.
    if (business != nullptr && AssignWorkPlace(business, WORKPLACE_GOON, &mWorkPoint))
    {
        MoveTo(mWorkPoint.x, mWorkPoint.y, mbRunWhileExecutingCommand, false, kSearchDoor, 1.0f, true);
        // Set after the order, since MoveTo clears it.
        mForceMoveTo = true;
        mStatus = kStatusWorking;
        return;
    }
    // No place for him here: he walks off and leaves play once idle; the
    // takings of the business he stands in go with him.
    LeaveWorkPlace();
    // From the next update on the branch above handles him, so the takings below are removed only
    // once.
    mDisappearing = true;
    if (building == nullptr && gMap != nullptr)
    {
        // Standing outside any building, he looks 5 further down in y for the business whose
        // takings he empties.
        const MapElement* further = gMap->GetElement(VX::Vec2f(mPos.x, mPos.y - 5.0f));
        building = further != nullptr ? further->mBuilding : nullptr;
        business = building != nullptr ? building->GetBusiness() : nullptr;
    }
    if (business != nullptr)
    {
        business->TakeRevenue();
        business->TakeSecondRevenue();
    }
}

void NPCStoreManagerSeam::GetDebugProperties(DebugPropertyList& list)
{
    Mafioso::GetDebugProperties(list);
    // The braces bracket his own entries as a group after those of the base class.
    list.emplace_back("{", "NPCStoreManager");
    list.emplace_back("WorkPoint", std::to_string(mWorkPoint.x) + ", " + std::to_string(mWorkPoint.y));
    list.emplace_back("DialogStartTime", std::to_string(mDialogStartTime));
    list.emplace_back("DialogSpawnerID", std::to_string(mDialogSpawnerID));
    list.emplace_back("Disappearing", Flag(mDisappearing));
    list.emplace_back("Talking", Flag(mTalking));
    list.emplace_back("SeenHoodlum", Flag(mSeenHoodlum));
    list.emplace_back("LastManageTime", std::to_string(mLastManageTime));
    list.emplace_back("LastHoodlumTime", std::to_string(mLastHoodlumTime));
    list.emplace_back("}", "NPCStoreManager");
}
