/*
 * Runs the household tasks of a family soldier: hiring a prospect, meeting his wife, taking over a
 * business, walking to a wedding, talking to a tax collector and picking up revenue. Each task
 * keeps its progress in a few fields, and Think moves them all on by one step before the ordinary
 * soldier logic runs. Walks are started once and then watched through the locomotion controller,
 * whose stopped and at-target answers decide whether a task goes on or is dropped. Death clears
 * the roster slot and spreads the news of a fallen boss.
 */
#include "game/units/family/FamilySoldier.h"

#include "game/characters/LocomotionController.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/sim/StepEvents.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "game/units/civilians/Prospect.h"
#include "game/units/civilians/Priest.h"
#include "game/units/family/FamilyNews.h"
#include "game/units/family/Spouse.h"
#include "game/core/UnitNotices.h"

namespace
{
const int kSearchPavementAndRoad = 3;
const int kSearchAny = 16;
const int kStatusWorking = 1;
const int kHeadlineFamilyDeath = 73;
const int kHeadlinePriority = 10;
const int kHeadlineDuration = 10000;
const float kRevenueReach = 2.0f;
const int kLocaleMessages = 3;
// How far from where the unit walks the man may step before it sets out
// after him again, and how often it does so before it gives up.
const float kHireFollowDistance = 2.0f;
const int kHireWalks = 4;

// The building a prospect waits in to be recruited; -1 for none.
int RecruitBuildingOf(const Character* prospect)
{
    const Prospect* waiting = dynamic_cast<const Prospect*>(prospect);
    return waiting != nullptr ? waiting->GetRecruitBuildingID() : -1;
}
} // namespace

// Returns null unless class, Mafioso type and the soldier's own answer all agree. The class is
// tested first because the cast to Mafioso depends on it.
FamilySoldier* AsFamilySoldier(Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    Mafioso* unit = static_cast<Mafioso*>(character);
    if (unit->GetMafiosoType() != Mafioso::kSoldier || !unit->IsFamilySoldier())
        return nullptr;
    return static_cast<FamilySoldier*>(unit);
}

FamilySoldier::FamilySoldier(ECharacterType type)
    : Soldier(type), miMateState(-1), miPreMatePosition(0.0f, 0.0f), mHomeBuilding(nullptr), mTalkToNPCBossID(-1),
      mTalkToNPCBossState(-1), mTaxCollectorID(-1), mReserved(-1), mWeddingState(-1), mWeddingPriestID(-1),
      mTakeOverPending(false)
{
}

FamilySoldier::~FamilySoldier() = default;

float FamilySoldier::GetInfluenceRadius() const
{
    if (GetHitPoints() < 0)
        return 0.0f;
    // Being in the office outweighs rank, so this test has to come before the rank tests.
    if (State == ECharacterState::INOFFICE)
        return 50.0f;
    if (mRank == 2)
        return 15.0f;
    if (mRank == 4)
        return 10.0f;
    return 0.0f;
}

int FamilySoldier::GetControlCapacity() const
{
    // Rank 2 controls 12 units in boss mode 0, 4 in mode 1 and 6 in any other. Without a family he
    // counts as mode 0.
    if (mRank == 2)
    {
        const int mode = mpFamily != nullptr ? mpFamily->GetBossMode() : 0;
        if (mode == 0)
            return 12;
        return mode == 1 ? 4 : 6;
    }
    return mRank == 4 ? 2 : 0;
}

bool FamilySoldier::CanRecruit(Character* prospect)
{
    // The limit is a squared distance, so the prospect may be at most 10 units away.
    if (prospect == nullptr || prospect->GetHitPoints() <= 0 || prospect->GetPos().DistSquared(mPos) > 100.0f)
        return false;
    MapElement* there = gMap != nullptr ? gMap->GetElement(prospect->GetPos()) : nullptr;
    if (there == nullptr || prospect->GetType() != PROSPECT)
        return false;
    Building* here = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
    // Two people outside any building match too, as both pointers are null. That lets a lawyer
    // recruit in the street, while the test for a building below turns others away.
    if (there->mBuilding != here)
        return false;
    if (Type == LAWYER && prospect->GetVisualType() != COLLECTER)
        return true;
    // Anyone else recruits only a prospect who waits in a building to be
    // recruited, there, in a building his family holds or extorts.
    if (here == nullptr || mpFamily == nullptr)
        return false;
    if (RecruitBuildingOf(prospect) < 0)
        return false;
    return here->GetOwner() == mpFamily || here->GetExtortioner() == mpFamily;
}

// The building test of CanRecruit without its reach and same-building conditions, so it tells
// whether walking there is worthwhile. It has no exception for lawyers: the prospect must be
// waiting in a building the family owns or extorts.
bool FamilySoldier::CanHireFromAfar(Character* prospect)
{
    if (prospect == nullptr || prospect->GetHitPoints() <= 0 || prospect->GetType() != PROSPECT ||
        mpFamily == nullptr || RecruitBuildingOf(prospect) < 0 || gMap == nullptr)
        return false;
    MapElement* there = gMap->GetElement(prospect->GetPos());
    Building* building = there != nullptr ? there->mBuilding : nullptr;
    return building != nullptr && (building->GetOwner() == mpFamily || building->GetExtortioner() == mpFamily);
}

void FamilySoldier::WalkToHire(Character* prospect)
{
    // The prospect's present position is kept so that UpdateHire can tell how far he has since
    // moved from the goal of this walk. Each walk is counted towards the limit.
    mHireProspectID = prospect->GetID();
    mHireWalkTarget = prospect->GetPos();
    ++mHireWalks;
    MoveTo(mHireWalkTarget.x, mHireWalkTarget.y, mbRunWhileExecutingCommand, false, kSearchPavementAndRoad, 1.0f,
           false);
}

void FamilySoldier::GiveUpHire(const char* message)
{
    mHireProspectID = -1;
    mHireWalks = 0;
    // The hire is dropped for every family, but the message is for the local player alone.
    if (mpFamily != nullptr && mpFamily->IsLocalFamily())
        UnitNotices::AddMessage(LocaleTable::Get().GetText(message, kLocaleMessages));
}

void FamilySoldier::UpdateHire()
{
    if (mHireProspectID < 0)
    {
        // Clearing the count while no hire is open gives the next one its full number of walks.
        mHireWalks = 0;
        return;
    }
    Character* target = FromID(mHireProspectID);
    Prospect* prospect = target != nullptr && target->GetType() == PROSPECT ? dynamic_cast<Prospect*>(target) : nullptr;
    // Checked anew on each step, since the man or the building's ownership can change during the
    // walk.
    if (prospect == nullptr || !CanHireFromAfar(prospect))
    {
        // He was hired by another, left the table or the building changed hands.
        GiveUpHire("He's no longer for hire!");
        return;
    }
    // Tested before the walk is judged, so a man who comes within reach is hired even if the walk
    // has stopped or used up its tries. The order is closed before the hire itself.
    if (CanRecruit(prospect))
    {
        mHireProspectID = -1;
        mHireWalks = 0;
        mLocomotion->Stop();
        HireProspect(prospect);
        return;
    }
    // A new walk is needed when the last one ended out of reach or the man is more than 2 units
    // from its goal. If he moves from x 10 to x 13, the distance of 3 sends the unit after him.
    if (mLocomotion->IsStopped() || prospect->GetPos().Dist(mHireWalkTarget) > kHireFollowDistance)
    {
        // Four walks are allowed; when a fifth would be needed, the hire is given up.
        if (mHireWalks >= kHireWalks)
        {
            mLocomotion->Stop();
            GiveUpHire("Can't get to him to hire him!");
            return;
        }
        WalkToHire(prospect);
    }
}

// ---------------------------------------------------------------------------
// Per step

void FamilySoldier::Think()
{
    UpdateMating();
    if (mpFamily != nullptr && CanBePromoted())
        mpFamily->PromoteToRank(this);
    UpdateTakeOver();
    UpdateHire();
    UpdateWedding();
    UpdateTaxCollector();
    CollectRevenue();
    Soldier::Think();
}

// State -1 means no meeting, 0 walking to the place, 1 waiting there for the wife and 2 hidden
// with her. State 2 has no way out here: EndMating must be called to bring him back.
void FamilySoldier::UpdateMating()
{
    switch (miMateState)
    {
    case -1:
    case 2:
        return;
    case 0:
        if (!mLocomotion->IsStopped())
            return;
        if (mLocomotion->IsAtTarget())
        {
            miMateState = 1;
            return;
        }
        // He stopped short of the goal, so the meeting is called off on both sides; otherwise the
        // wife would be left in a meeting he has quit.
        EndMating();
        if (Spouse* wife = Spouse::Of(mpFamily))
            wife->EndMating();
        return;
    case 1:
    {
        NextState = ECharacterState::IDLING;
        Character* wife = mpFamily != nullptr ? mpFamily->GetSpouse() : nullptr;
        if (wife == nullptr)
            return;
        // The point (-10, -10) marks a hidden unit. A wife already there counts as arrived, though
        // she is far beyond the 3 units otherwise required.
        const bool wifeHidden = wife->GetPosX() == -10.0f && wife->GetPosY() == -10.0f;
        if (wife->GetPos().Dist(mPos) >= 3.0f && !wifeHidden)
            return;
        // Must be saved before he is moved to the hidden point, as EndMating puts him back here.
        miPreMatePosition = mPos;
        miMateState = 2;
        SetPos(-10.0f, -10.0f);
        mVisual.Show(false);
        UpdateFamilySight(VX::Vec2i(-10, -10), GetDirectionIndex(), false, false);
        return;
    }
    default:
        miMateState = -1;
        return;
    }
}

void FamilySoldier::EndMating()
{
    if (miMateState < 2)
    {
        // He has not been hidden yet, so sending him to where he already stands replaces the walk
        // in progress.
        MoveTo(mPos.x, mPos.y, false, false, kSearchPavementAndRoad, 1.0f, false);
    }
    else
    {
        SetPos(miPreMatePosition.x, miPreMatePosition.y);
        MapElement* element = gMap != nullptr ? gMap->GetElement(mPos) : nullptr;
        if (element != nullptr && element->mFloorPlan != nullptr)
        {
            VX::Vec2f local;
            element->mFloorPlan->WorldToLocal(local, mPos);
            // The step is taken in the floor plan's own coordinates, so it follows the building's
            // rotation: a local y of 3 becomes 7, which is then turned back into a world point.
            local.y += 4.0f;
            VX::Vec2f world;
            element->mFloorPlan->LocalToWorld(world, local);
            MoveTo(world.x, world.y, false, false, kSearchPavementAndRoad, 1.0f, false);
        }
    }
    miMateState = -1;
    mStatus = kStatusIdling;
}

void FamilySoldier::UpdateTakeOver()
{
    if (!mTakeOverPending || !mLocomotion->IsStopped())
        return;
    Building* building = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
    Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    // A business that already has a store manager cannot be taken over this way.
    if (business != nullptr && business->GetStoreManager() == nullptr && mpFamily != nullptr)
    {
        if (building->GetOwner() != mpFamily)
        {
            // The former owner gives up the building before the new one is set, so that it is not
            // left in two families' lists.
            if (building->GetOwner() != nullptr)
                building->GetOwner()->RemoveBuilding(building);
            building->SetOwner(mpFamily);
            mpFamily->AddBuilding(building);
        }
        VX::Vec2f point;
        // The point is used only when a work place was assigned; ownership has changed by then and
        // stays changed even if none was.
        if (AssignWorkPlace(business, WORKPLACE_GOON, &point))
        {
            MoveTo(point.x, point.y, mbRunWhileExecutingCommand, false, kSearchAny, 1.0f, true);
            mForceMoveTo = true;
            mStatus = kStatusWorking;
        }
    }
    // Cleared on success and failure alike, so each order gets a single attempt, made where he
    // comes to a stop.
    mTakeOverPending = false;
}

// State 0 waits for bride and groom to finish walking, and state 1 starts the ceremony on the
// following step. Any failure returns to -1 and frees the bride.
void FamilySoldier::UpdateWedding()
{
    Spouse* wife = Spouse::Of(mpFamily);
    if (mWeddingState == 0)
    {
        if (wife == nullptr)
        {
            mWeddingState = -1;
            return;
        }
        if (!mLocomotion->IsStopped() || !wife->GetLocomotion()->IsStopped())
            return;
        if (mLocomotion->IsAtTarget() && wife->GetLocomotion()->IsAtTarget())
        {
            mWeddingState = 1;
            return;
        }
        // Both have stopped but at least one missed the goal, so the wedding is off.
        mWeddingState = -1;
        EndWeddingWalk(wife);
        return;
    }
    if (mWeddingState != 1)
        return;
    // Reset before the priest is looked up, so the ceremony is tried once whatever the outcome.
    mWeddingState = -1;
    Priest* priest = Priest::AsPriest(FromID(mWeddingPriestID));
    // The priest is held by ID and may have died or left during the walk, so he is looked up again
    // here.
    if (priest == nullptr || priest->GetHitPoints() <= 0 || wife == nullptr)
    {
        EndWeddingWalk(wife);
        return;
    }
    mLocomotion->Stop();
    FaceTowards(priest->GetPosX() - mPos.x, priest->GetPosY() - mPos.y, false);
    wife->GetLocomotion()->Stop();
    wife->FaceTowards(priest->GetPosX() - wife->GetPosX(), priest->GetPosY() - wife->GetPosY(), false);
    priest->StartWedding(mFamilyIndex);
}

// A walk that ends without a wedding lets the bride go back to following:
// while her walk flag stays set she does nothing at all.
void FamilySoldier::EndWeddingWalk(Spouse* wife)
{
    // Callers may pass null, as the wife can be gone by the time the walk fails.
    if (wife != nullptr)
        wife->SetWalkingToWedding(false);
}

void FamilySoldier::UpdateTaxCollector()
{
    if (mTaxCollectorID == -1)
        return;
    Character* chief = FromID(mTaxCollectorID);
    // The talk stays open while the chief lives and has no action under way; otherwise it ends and
    // the local player's dialog is hidden.
    if (chief != nullptr && chief->GetActionKind() == ACTION_NONE && chief->GetHitPoints() > 0)
        return;
    mTaxCollectorID = -1;
    if (mpFamily != nullptr && mpFamily->IsLocalFamily())
        UnitNotices::HideInformationDialog();
}

void FamilySoldier::CollectRevenue()
{
    // Collecting is left to rank 2, and only in boss modes 0 and 3.
    if (mRank != 2 || mpFamily == nullptr || (mpFamily->GetBossMode() != 0 && mpFamily->GetBossMode() != 3))
        return;
    MapElement* element = mCurrentElement;
    if (element == nullptr || element->mFloorPlan == nullptr || element->mBuilding == nullptr)
        return;
    Building* building = element->mBuilding;
    if (building->GetOwner() != mpFamily && building->GetExtortioner() != mpFamily)
        return;
    const BuildingFloorPlan* plan = element->mFloorPlan;
    VX::Vec2f reference;
    // The reference point comes from the floor plan's tile position, turned into world
    // coordinates. The boss has to stand less than 2 units from it, so merely entering the
    // building is not enough.
    plan->LocalToWorld(reference, gMap->TilePos2DonCoords(plan->GetTilePos(), false));
    Business* business = building->GetBusiness();
    if (mPos.Dist(reference) >= kRevenueReach || business == nullptr)
        return;
    // Both takings are fetched before either is paid in, because the amounts are needed again for
    // the figures shown on screen.
    const int r1 = business->TakeRevenue();
    const int r2 = business->TakeSecondRevenue();
    mpFamily->AddMoney(r1, true, true);
    mpFamily->AddMoney(r2, false, true);
    // With both takings at zero nothing is shown, so standing at the spot does not post empty
    // figures on each step.
    if (mpFamily->IsLocalFamily() && (r1 > 0 || r2 > 0))
    {
        const float height = element->mTile != nullptr ? element->mTile->GetHeightAt(VX::Vec3f(mPos.x, 0.0f, mPos.y))
                                                       : 0.0f;
        PostMoneyShown(VX::Vec3f(mPos.x, height + 1.5f, mPos.y), r1, r2, 0.0f);
    }
}

// ---------------------------------------------------------------------------
// Death, record, debugging

void FamilySoldier::OnDeath()
{
    if (mRosterNumber >= 0)
    {
        UnitNotices::UpdateLeaderBar();
        // The slot is cleared only if it still holds this unit, so a successor already placed
        // there is kept; the range test guards the array.
        if (mpFamily != nullptr && mRosterNumber < Family::kRosterSize && mpFamily->mRoster[mRosterNumber] == this)
            mpFamily->mRoster[mRosterNumber] = nullptr;
    }
    if (mRank == 2 && gGameTime.GetStep() > 2)
    {
        int withCapo = 0;
        bool onlyThis = false;
        for (int f = 0; f < Family::kNumFamilies; ++f)
        {
            if (gFamilies[f].GetCapo() != nullptr)
            {
                ++withCapo;
                // Overwritten by every family that has a capo, so it means something only together
                // with a count of 1.
                onlyThis = gFamilies[f].GetCapo() == this;
            }
        }
        // The other players are told unless this was the last capo of all. With three capos the
        // count is 3 and the news goes out; with him alone it does not. The headline below appears
        // in both cases.
        if (!(withCapo == 1 && onlyThis))
            FamilyNews::TellOtherPlayers(
                mFamilyIndex, LocaleTable::Format(FamilyNews::Text("%s just died!"), mName.c_str()));
        NewspaperBoy::AddHeadline(kHeadlineFamilyDeath, kHeadlinePriority, kHeadlineDuration);
    }
    Soldier::OnDeath();
}

// Some labels differ from their fields: the roster number appears as iCapoBarPosition and the home
// building as SpawnBuilding, with -1 for none.
void FamilySoldier::GetDebugProperties(DebugPropertyList& list)
{
    Soldier::GetDebugProperties(list);
    list.emplace_back("{", "FamilySoldier");
    list.emplace_back("iMateState", std::to_string(miMateState));
    list.emplace_back("iPreMatePosition", std::to_string(miPreMatePosition.x) + ", " + std::to_string(miPreMatePosition.y));
    list.emplace_back("iCapoBarPosition", std::to_string(mRosterNumber));
    list.emplace_back("SpawnBuilding", std::to_string(mHomeBuilding != nullptr ? mHomeBuilding->GetId() : -1));
    list.emplace_back("TalkToNPCBossID", std::to_string(mTalkToNPCBossID));
    list.emplace_back("TalkToNPCBossState", std::to_string(mTalkToNPCBossState));
    if (mpFamily != nullptr)
        list.emplace_back("mpFamily->GetWantedLevel()", std::to_string(mpFamily->GetWantedLevel()));
    list.emplace_back("}", "FamilySoldier");
}
