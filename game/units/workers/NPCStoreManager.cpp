/*
 * Runs the keeper of a shop, who takes no orders and acts by himself. PostUpdate gives him a post
 * in the building he stands in and later removes him, while Think watches the shop: a free one
 * gets hoodlums called in, an owned one gets its back room and workers. A boss's offer is settled
 * by AnswerExtortion or AnswerPurchase. WorkBusiness links him to his post, and a timer at -1 is
 * not running. Once GiveUp marks him as disappearing there is no way back.
 */
#include "game/units/workers/NPCStoreManager.h"

#include <string>

#include "game/characters/LocomotionController.h"
#include "game/core/LocaleTable.h"
#include "game/core/UnitNotices.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessNames.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/units/civilians/NewspaperBoy.h"

namespace
{
// Speech events of the store manager.
const int kSpeechExtortionAgreed = 23;
const int kSpeechSold = 24;
const int kSpeechHoodlumGone = 25;
const int kSpeechExtortionRefused = 26;
const int kSpeechSaleRefused = 27;
const int kSpeechNoShare = 28;
// The paper's story of a shop paying protection.
const int kHeadlineExtortion = 75;
const int kSearchInside = 4;

const int kMessageTexts = 3;

// The bargain's outcome for this machine's family, on its message list: the
// speech alone does not say whose the shop is now. The line names the shop.
void TellFamily(const Family* family, const char* key, const Business* business)
{
    // The bargain is settled on each machine, but only the one whose player leads this family
    // shows the line.
    if (family == nullptr || !family->IsLocalFamily())
        return;
    std::string shop = BusinessShownName(business);
    if (shop.empty())
        shop = LocaleTable::Get().GetText("The shop", kMessageTexts);
    UnitNotices::AddMessage(LocaleTable::Format(LocaleTable::Get().GetText(key, kMessageTexts), shop));
}

Business* BusinessOf(const Building* building)
{
    return building != nullptr ? building->GetBusiness() : nullptr;
}
} // namespace

// The looks come from the caller while Type stays NPCSTOREMANAGER, so keepers can look different
// and still be treated as one kind.
NPCStoreManager::NPCStoreManager(ECharacterType visualType)
    : BusinessWorker(NPCSTOREMANAGER), mWorkPoint(-1.0f, -1.0f), mDialogStartTime(0), mDialogSpawnerID(-1),
      mDisappearing(false), mTalking(false), mSeenHoodlum(false), mLastManageTime(-1), mLastHoodlumTime(-1)
{
    VisualType = visualType;
    Type = NPCSTOREMANAGER;
    InitType();
}

NPCStoreManager::~NPCStoreManager() = default;

bool NPCStoreManager::HandleCommand(Command&)
{
    return false;
}

Building* NPCStoreManager::StandingIn() const
{
    return mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
}

// Accepts only the WORKPLACE_GOON kind. The business picks the place and the heading, and if it
// refuses, nothing in the keeper has changed. The heading is kept for PostUpdate, which turns him
// once he has arrived.
bool NPCStoreManager::AssignWorkPlace(Business* business, int kind, VX::Vec2f* outPosition)
{
    if (business == nullptr || kind != WORKPLACE_GOON)
        return false;
    VX::Vec2f place;
    int heading = 0;
    if (!business->AssignStoreManager(this, place, heading))
        return false;
    if (outPosition != nullptr)
        *outPosition = place;
    WorkBusiness = business;
    WorkPlaceType = WORKPLACE_GOON;
    mWorkDir = heading;
    return true;
}

bool NPCStoreManager::LeaveWorkPlace()
{
    if (WorkBusiness == nullptr)
        return false;
    // The working flag and the manage timer are cleared even if the business then refuses to let
    // him go; in that case the link to it stays.
    mbWorking = false;
    mLastManageTime = -1;
    if (!WorkBusiness->RemoveStoreManager(this))
        return false;
    WorkBusiness = nullptr;
    return true;
}

void NPCStoreManager::StartDialog(int bossId)
{
    // The talk stays open until one of the two answers closes it. Both clear mTalking first,
    // before any early return.
    mDialogStartTime = gGameTime.GetTime();
    mDialogSpawnerID = bossId;
    mTalking = true;
}

// ---------------------------------------------------------------------------
// Per step

void NPCStoreManager::Think()
{
    Building* here = StandingIn();
    Business* business = BusinessOf(here);
    if (WorkBusiness != nullptr)
    {
        // Remembers that a hoodlum was here, so that his going can be noticed once. The flag falls
        // when the keeper stands still and the hoodlum is gone, but the remark is made only if the
        // shop is still without owner and protector.
        if (!mSeenHoodlum && business != nullptr && business->GetHoodlum() != nullptr)
            mSeenHoodlum = true;
        if (mSeenHoodlum && mLocomotion->IsStopped() && (business == nullptr || business->GetHoodlum() == nullptr))
        {
            mSeenHoodlum = false;
            const Building* own = WorkBusiness->GetBuilding();
            if (own != nullptr && own->GetOwner() == nullptr && own->GetExtortioner() == nullptr)
                PlaySpeech(kSpeechHoodlumGone, -1);
        }
    }
    const bool owned = here != nullptr && here->GetOwner() != nullptr;
    // Starts the clock when the shop has an owner, so the first round of managing comes a full
    // kCallPeriod later.
    if (mLastManageTime < 0 && owned && WorkBusiness != nullptr)
        mLastManageTime = gGameTime.GetTime();
    if (here != nullptr && !owned && here->GetExtortioner() == nullptr && WorkBusiness != nullptr)
        CallHoodlums();
    if (owned && mLastManageTime > -1 && gGameTime.GetTime() - mLastManageTime > kCallPeriod)
    {
        mLastManageTime = gGameTime.GetTime();
        Manage(here);
    }
}

// Sends at most one hoodlum per kCallPeriod to a shop that nobody owns or protects. With no
// hoodlum in charge the clock starts now and the first one comes a period later; with one in
// charge and no clock running, nothing happens.
void NPCStoreManager::CallHoodlums()
{
    const bool held = WorkBusiness->GetHoodlum() != nullptr;
    if (!held && mLastHoodlumTime == -1)
        mLastHoodlumTime = gGameTime.GetTime();
    else if (held && mLastHoodlumTime == -1)
        return;
    if (gGameTime.GetTime() <= mLastHoodlumTime + kCallPeriod)
        return;
    // The clock restarts before the checks below, so an attempt that they stop also waits a whole
    // period for the next.
    mLastHoodlumTime = gGameTime.GetTime();
    const int limit = WorkBusiness->GetGangSize();
    Building* building = WorkBusiness->GetBuilding();
    if (limit <= 0 || building == nullptr || gMap == nullptr || g_pWorld == nullptr)
        return;
    int hoodlums = 0;
    bool familyInside = false;
    VX::Vec2i size;
    // The shop is searched tile by tile in its own frame, each tile turned into a map position;
    // tiles without a map element are skipped.
    building->GetFootprint(size);
    for (int column = 0; column < size.x; ++column)
        for (int row = 0; row < size.y; ++row)
        {
            VX::Vec2i tile;
            building->LocalTileToWorldTile(tile, VX::Vec2i(column, row));
            const MapElement* element = gMap->GetElementTilePos(tile);
            if (element == nullptr)
                continue;
            for (const Character* character : element->mCharacters)
            {
                // This test also makes the cast to Mafioso below valid.
                if (!IsLivingMafioso(character))
                    continue;
                if (character->GetType() == HOODLUM || character->GetType() == HOODLUMLEADER)
                    ++hoodlums;
                if (static_cast<const Mafioso*>(character)->GetFamily() != nullptr)
                    familyInside = true;
            }
        }
    // The gang is filled up to its limit: with a limit of 3 and two inside one more comes, with
    // three inside none. A single living member of any family in the shop holds them all off.
    if (hoodlums >= limit || familyInside)
        return;
    const BusinessLevelProperties* properties = BusinessProperties::Find(WorkBusiness->GetFrontType(), 0);
    // A business with a hoodlum type of its own gets plain hoodlums of that type and no leader
    // from here.
    if (properties != nullptr && properties->mHoodlumType != -1)
    {
        g_pWorld->ActivateCharacter(HOODLUM, WorkBusiness, false, properties->mHoodlumType, -1);
        return;
    }
    // Otherwise the leader comes first, and followers are sent only while the business has a
    // hoodlum in charge.
    if (!held)
    {
        g_pWorld->ActivateCharacter(HOODLUMLEADER, WorkBusiness, false, static_cast<ECharacterType>(-1), -1);
        return;
    }
    // The lowest bit of the draw picks type 0 or 2: a draw of 6 gives 0, a draw of 7 gives 2. The
    // number is drawn on this path alone, and drawing it elsewhere would shift all later results
    // of gRandomGeneral.
    const uint32_t draw = gRandomGeneral.NextInt();
    g_pWorld->ActivateCharacter(HOODLUM, WorkBusiness, false, static_cast<ECharacterType>((draw & 1u) * 2u), -1);
}

void NPCStoreManager::Manage(Building* building)
{
    Business* business = building->GetBusiness();
    if (business == nullptr)
        return;
    // The back room comes before any staff: until it is built no worker is requested, and
    // construction is started only if none is pending.
    if (business->HasSeparateBack() && !building->IsBackBuilt())
    {
        if (!building->IsBackConstructionPending())
            building->StartBackConstruction();
        return;
    }
    // With no free spot, or with the door closed, the clock is set to -1. The next Think starts it
    // again while the shop is owned, so the question comes up once more after another period.
    if (business->HasFreeWorkSpot() && !business->IsDoorClosed())
        business->RequestWorker();
    else
        mLastManageTime = -1;
}

// Handles one situation per step, in this order: dead, leaving, holding a post, looking for one.
// The order matters, because a dead or leaving keeper must not be given a post again.
void NPCStoreManager::PostUpdate()
{
    if (GetHitPoints() <= 0)
    {
        if (WorkBusiness != nullptr)
            WorkBusiness->RemoveStoreManager(this);
        return;
    }
    if (mDisappearing)
    {
        // If the shop has found an owner he frees the post at once; otherwise he holds it until he
        // is idle.
        if (WorkBusiness != nullptr && WorkBusiness->GetBuilding() != nullptr &&
            WorkBusiness->GetBuilding()->GetOwner() != nullptr)
            LeaveWorkPlace();
        // He is removed only when idle with no next state waiting, so a walk or pose under way is
        // finished first. Nothing of the object is touched after DeActivateCharacter.
        if (State == ECharacterState::IDLING && NextState == ECharacterState::NONE)
        {
            LeaveWorkPlace();
            if (g_pWorld != nullptr)
                g_pWorld->DeActivateCharacter(mID, true);
        }
        return;
    }
    if (WorkBusiness != nullptr)
    {
        // Idling with a post means that the walk is over. Asking for WORKING takes him out of
        // IDLING, which keeps the arrival from being reported in each step.
        if (State == ECharacterState::IDLING)
        {
            SetDirectionIndex(mWorkDir, false);
            NextState = ECharacterState::WORKING;
            WorkBusiness->SetGoonArrived(this, WorkPlaceType);
        }
        return;
    }
    Business* business = BusinessOf(StandingIn());
    if (business != nullptr && AssignWorkPlace(business, WORKPLACE_GOON, &mWorkPoint))
    {
        MoveTo(mWorkPoint.x, mWorkPoint.y, mbRunWhileExecutingCommand, false, kSearchInside, 1.0f, false);
        mForceMoveTo = true;
        Path().insert(Path().begin(), mWorkPoint);
        mStatus = kStatusWorking;
        return;
    }
    GiveUp();
}

// Leaves the post, marks him for removal by PostUpdate and empties both revenues of the shop,
// crediting them to no family here.
void NPCStoreManager::GiveUp()
{
    LeaveWorkPlace();
    mDisappearing = true;
    Building* building = StandingIn();
    if (building == nullptr && gMap != nullptr)
    {
        // Outside a building he tries the spot 5 units lower in y: from (40, 22) he looks at (40,
        // 17).
        const MapElement* below = gMap->GetElement(VX::Vec2f(mPos.x, mPos.y - 5.0f));
        building = below != nullptr ? below->mBuilding : nullptr;
    }
    Business* business = BusinessOf(building);
    if (business == nullptr)
        return;
    business->TakeRevenue();
    business->TakeSecondRevenue();
}

// ---------------------------------------------------------------------------
// Fighting and conversion

bool NPCStoreManager::TakeHit(int damage, int attacker)
{
    // A keeper on his way out can no longer be hurt, and his attacker earns nothing.
    if (mDisappearing)
        return false;
    miAttackerID = attacker;
    Character* source = attacker >= 0 ? FromID(attacker) : nullptr;
    if (source != nullptr)
    {
        // Experience is capped by the hit points he had left: with a maximum of 100 and 80 damage
        // taken, a hit of 50 counts as 20. Negative results count as 0.
        const int left = GetMaxHitPoints() - mDamage;
        const int counted = damage < left ? damage : left;
        source->AddCombatXP(static_cast<float>(counted < 0 ? 0 : counted));
    }
    // The hoodlum guarding the place turns on whoever hit its keeper.
    Business* business = BusinessOf(StandingIn());
    Character* hoodlum = business != nullptr ? business->GetHoodlum() : nullptr;
    // The hit of 0 hurts nobody; it only tells the hoodlum who the attacker is.
    if (hoodlum != nullptr && hoodlum != this)
        hoodlum->TakeHit(0, attacker);
    if (!AddDamage(damage))
        return false;
    Mafioso* killer = AsMafiosoOf(source);
    if (mContractMode != 0 && killer != nullptr)
        Family::PayBounty(ContractFamily, killer->GetFamily(), this);
    return true;
}

bool NPCStoreManager::TryConvert(int strength, int /*converter*/)
{
    // He gives in with a chance of strength / (strength + loyalty): 30 against a loyalty of 70
    // succeeds when the draw is below 0.3. The number is drawn before the total is checked, so
    // each try uses up one. Success makes him give up the shop, not change sides.
    const float r = gRandomCharacters.NextFloat();
    const int total = strength + GetLoyalty();
    if (total <= 0 || static_cast<float>(strength) / static_cast<float>(total) <= r)
        return false;
    GiveUp();
    return true;
}

// ---------------------------------------------------------------------------
// Talks

void NPCStoreManager::AnswerExtortion(Character* boss, int sharePercent)
{
    mTalking = false;
    Building* building = StandingIn();
    // A man shot dead answers nothing: his business has no manager any more,
    // and protection he agreed to would lapse at once.
    if (building == nullptr || boss == nullptr || GetHitPoints() < 1)
        return;
    const int bossId = boss->GetID();
    if (sharePercent == 0)
    {
        PlaySpeech(kSpeechNoShare, bossId);
        return;
    }
    Mafioso* bossUnit = AsMafiosoOf(boss);
    Family* family = bossUnit != nullptr ? bossUnit->GetFamily() : nullptr;
    Business* business = building->GetBusiness();
    Character* hoodlum = business != nullptr ? business->GetHoodlum() : nullptr;
    // Without a hoodlum he agrees to any share above zero, and no number is drawn.
    if (hoodlum != nullptr)
    {
        const float r = gRandomCivilians.NextFloat();
        const int respect = family != nullptr ? family->GetRespect() : 0;
        const float share = static_cast<float>(sharePercent) * 0.01f;
        // A larger share makes refusal likelier and respect makes it rarer. A share of 30 percent
        // at a respect of 200 leaves 0.30 - 0.10 = 0.20, so he refuses for draws up to about 0.5.
        if (share - static_cast<float>(respect) * 0.0005f >= r * 0.4f)
        {
            PlaySpeech(kSpeechExtortionRefused, bossId);
            TellFamily(family, "%s refuses to pay you protection!", business);
            hoodlum->TakeHit(0, bossId);
            return;
        }
    }
    PlaySpeech(kSpeechExtortionAgreed, bossId);
    building->StartExtortion(family, static_cast<float>(sharePercent) * 0.01f);
    NewspaperBoy::AddHeadline(kHeadlineExtortion, 1, 10000);
    // Success is read back from the building, so the family hears of it only if it really became
    // the extortioner.
    if (building->GetExtortioner() == family)
        TellFamily(family, "%s pays you protection now!", business);
}

void NPCStoreManager::AnswerPurchase(Character* boss)
{
    mTalking = false;
    Building* building = StandingIn();
    if (building == nullptr || building->GetOwner() != nullptr || boss == nullptr || GetHitPoints() < 1)
        return;
    const int bossId = boss->GetID();
    Business* business = building->GetBusiness();
    Character* hoodlum = business != nullptr ? business->GetHoodlum() : nullptr;
    // With a hoodlum behind him he refuses for draws below 0.8; without one he is willing whatever
    // is drawn. The draw is made in both cases.
    const float chance = hoodlum != nullptr ? 0.8f : 0.0f;
    const float r = gRandomCivilians.NextFloat();
    Mafioso* bossUnit = AsMafiosoOf(boss);
    Family* family = bossUnit != nullptr ? bossUnit->GetFamily() : nullptr;
    const bool willing = r >= chance;
    // UseMoney stands last in the condition, so money is spent only once all other requirements
    // for the sale are met.
    if (willing && family != nullptr && business != nullptr && family->UseMoney(business->GetCost(), false))
    {
        building->SetOwner(family);
        // The clock starts with the sale, so the new owner's first round of managing comes after a
        // full period.
        mLastManageTime = gGameTime.GetTime();
        PlaySpeech(kSpeechSold, bossId);
        TellFamily(family, "%s is yours now!", business);
        return;
    }
    PlaySpeech(kSpeechSaleRefused, bossId);
    // A willing seller turns down only a family that cannot pay his price,
    // and the family's purse has said so already.
    if (!willing)
        TellFamily(family, "%s refuses to sell to you!", business);
    // The hoodlum is set on the boss after any failed purchase, even one that failed only for lack
    // of money.
    if (hoodlum != nullptr)
        hoodlum->TakeHit(0, bossId);
}

void NPCStoreManager::GetDebugProperties(DebugPropertyList& list)
{
    // The listing builds directly on Mafioso's and does not go through BusinessWorker.
    Mafioso::GetDebugProperties(list);
    auto yesNo = [](bool value) { return std::string(value ? "yes" : "no"); };
    list.emplace_back("{", "NPCStoreManager");
    list.emplace_back("WorkPoint", std::to_string(mWorkPoint.x) + ", " + std::to_string(mWorkPoint.y));
    list.emplace_back("DialogStartTime", std::to_string(mDialogStartTime));
    list.emplace_back("DialogSpawnerID", std::to_string(mDialogSpawnerID));
    list.emplace_back("Disappearing", yesNo(mDisappearing));
    list.emplace_back("Talking", yesNo(mTalking));
    list.emplace_back("SeenHoodlum", yesNo(mSeenHoodlum));
    list.emplace_back("LastManageTime", std::to_string(mLastManageTime));
    list.emplace_back("LastHoodlumTime", std::to_string(mLastHoodlumTime));
    if (WorkBusiness != nullptr)
        list.emplace_back("hoodlum", yesNo(WorkBusiness->GetHoodlum() != nullptr));
    list.emplace_back("}", "NPCStoreManager");
}
