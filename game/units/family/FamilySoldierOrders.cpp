/*
 * Turns a player's click or an order from the command stream into what a family unit does with a
 * person or a building. The two query methods at the end write a cursor code, and HandleCommand
 * reads opcode and mode, cancels the unit's earlier errands and routes to the character, building
 * or store manager handler, or back to Soldier. Queries and handlers share the CanTalkTo tests, so
 * the cursor offered and the order accepted rest on the same conditions. Errands that need a walk
 * are started here by a MoveTo, often with a state or id left in a member.
 */
#include <string>
#include <vector>

#include "game/characters/CharacterProperties.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/core/session/Server.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/missions/MissionManager.h"
#include "game/missions/ScriptManager.h"
#include "game/core/UnitNotices.h"
#include "game/units/civilians/CivilianBeauty.h"
#include "game/units/workers/NPCStoreManager.h"
#include "game/units/civilians/Priest.h"
#include "game/units/civilians/Prospect.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/family/Spouse.h"
#include "game/units/police/ChiefOfPolice.h"

namespace
{
// The business's own store manager, none for any other unit.
NPCStoreManager* AsStoreManager(Character* character)
{
    return character != nullptr && character->GetType() == NPCSTOREMANAGER ? dynamic_cast<NPCStoreManager*>(character)
                                                                             : nullptr;
}

const int kBeautyType = 49;
const int kRankCapo = 2;
const int kSearchPavementAndRoad = 3;
const int kSearchDoor = 4;
const int kSearchFollow = 23;
const int kStatusMating = 20;
const int kSpeechRefusedProposal = 87;
const int kSpeechNotMarried = 88;
const int kSpeechStoreManagerPays = 17;
const int kSpeechRecruited = 38;
const int kChiefAnswer = 39;
const int kFavorAnswer = 44;
const int kLocaleTexts = 1;
const int kLocaleMessages = 3;
const int kLocaleCaptions = 8;
const int kFavorTimeOut = 1000000000;
const int kExtortionShare = 50;
// Where the couple stand before the priest: this far in front of him, and
// this far to either side.
const float kWeddingFront = 1.5f;
const float kWeddingSide = 0.5f;

// The English text itself is handed to GetText as the key, so changing this wording, even its
// spelling, changes what is looked up. The same holds for the other texts and captions here.
const char* const kChiefText =
    "Hello there you old Scoundrel! Have you been busy beating up innocent civilians lately? Ha, ha, ha!  We'll as "
    "you know I too have a business to attend and I'll need a little donation from you as well to keep it running! "
    "Let's say... $3000. Pay up you freakin' Italian bastard or you'll feel the famous Irish hospitality!";
const char* const kProspectOneText =
    "First of all I want to thank you very much for your time Don! I hope your family is well and that business is "
    "good. For my part, I cannot complain except for a small... problem. Is it possible that the great Don would help "
    "me get rid of this... troublesome individual? If you help me, I will swear you allegiance.";
const char* const kProspectTwoText =
    "First of all I want to thank you very much for your time Don! I hope your family is well and that business is "
    "good. For my part, I cannot complain except for a small... problem. Is it possible that the great Don would help "
    "me get rid of these two... troublesome individuals? If you help me, I will swear you allegiance.";

// Null when there is no character, no map element under it, or no building on that element.
// Comparing two results therefore treats two characters who both stand outside buildings as being
// in the same place.
Building* BuildingUnder(const Character* character)
{
    const MapElement* element = character != nullptr ? character->GetCurrentElement() : nullptr;
    return element != nullptr ? element->mBuilding : nullptr;
}

// Null counts as not living, so the result of a lookup or cast can be passed in unchecked.
bool IsLiving(const Character* character)
{
    return character != nullptr && character->GetHitPoints() > 0;
}

void TurnToFace(Character* who, const Character* at)
{
    who->FaceTowards(at->GetPosX() - who->GetPosX(), at->GetPosY() - who->GetPosY(), false);
}

std::string Caption(const char* key)
{
    return LocaleTable::Get().GetText(key, kLocaleCaptions);
}

// The point of a building that its own floor plan's tile position marks.
bool ReferencePoint(const Building* building, VX::Vec2f& out)
{
    // On failure the output is left untouched, and BuildingOrder then uses the door position
    // instead. The plan's tile position is first turned into coordinates by the map and then
    // carried into the world by the plan, so both are needed.
    const BuildingFloorPlan* plan = building->GetFloorPlan();
    if (plan == nullptr || gMap == nullptr)
        return false;
    plan->LocalToWorld(out, gMap->TilePos2DonCoords(plan->GetTilePos(), false));
    return true;
}
} // namespace

// ---------------------------------------------------------------------------
// Talk tests

bool FamilySoldier::IsCapo() const
{
    // Tests identity with the family's capo, not the rank. A true result also proves that mpFamily
    // is not null, which callers rely on when they use it afterwards.
    return mpFamily != nullptr && mpFamily->GetCapo() == this;
}

bool FamilySoldier::AtOutsideDoor(const Character* character, const Building* building) const
{
    return character != nullptr && building != nullptr && building->IsOutsideDoor(character->GetPos());
}

// The caller must pass a non-null partner, since its position is read directly. The limit is a
// squared distance of 16, that is 4 units, and counts as inside: offsets of 3 and 2 give 13 and
// pass, 3 and 3 give 18 and fail.
bool FamilySoldier::InTalkReach(Character* other, bool buildingNeeded, const Character* alsoAwayFromDoor) const
{
    const Building* here = BuildingUnder(this);
    const Building* there = BuildingUnder(other);
    // When no building is needed, two characters outdoors both yield null here and pass as
    // standing together.
    if (there != here || (buildingNeeded && there == nullptr))
        return false;
    // The door rule applies only to talks that need a building. A null alsoAwayFromDoor is never
    // at a door, so callers without a third person pass null.
    if (buildingNeeded && (AtOutsideDoor(this, here) || AtOutsideDoor(alsoAwayFromDoor, here)))
        return false;
    return other->GetPos().DistSquared(mPos) <= kTalkRangeSquared;
}

bool FamilySoldier::Reach(bool inReach, bool* outOfReach) const
{
    // The flag is only ever raised, not lowered, so the caller must start it at false. A false
    // result with the flag set means the partner qualifies but is out of reach; false with the
    // flag unset means he does not qualify at all.
    if (!inReach && outOfReach != nullptr)
        *outOfReach = true;
    return inReach;
}

bool FamilySoldier::CanTalkToPriest(Priest* priest, bool* outOfReach)
{
    // The wife must exist and still be unmarried. She is checked against the outside door of the
    // building as well, but her distance to the priest is not tested, because WalkToWedding sends
    // her there.
    Spouse* wife = Spouse::Of(mpFamily);
    if (priest == nullptr || !IsCapo() || wife == nullptr || wife->IsMarried() || priest->IsBusy(Priest::kBusyAny))
        return false;
    return Reach(InTalkReach(priest, true, wife), outOfReach);
}

bool FamilySoldier::CanTalkToAlliedBoss(FamilySoldier* other, bool* outOfReach)
{
    // The script name is part of the test because TalkToAlliedBoss does nothing more than face the
    // ally and start that script.
    if (other == nullptr || mpFamily == nullptr || other->GetRank() != kRankCapo ||
        !mpFamily->IsAllied(other->GetFamilyIndex()) || other->GetHitPoints() <= 0 ||
        other->GetAlliedBossScript().empty())
        return false;
    return Reach(InTalkReach(other, true, nullptr), outOfReach);
}

bool FamilySoldier::CanTalkToChiefOfPolice(ChiefOfPolice* chief, bool* outOfReach)
{
    // A unit without a family gets past the boss mode check, so callers must make sure of mpFamily
    // themselves; TalkToChief uses it unchecked.
    if (chief == nullptr || (mpFamily != nullptr && mpFamily->GetBossMode() != 0) ||
        chief->GetCopWorkState() != ChiefOfPolice::WAITING_IN_SAFEHOUSE || chief->GetActionKind() != ACTION_NONE ||
        chief->IsTalking())
        return false;
    return Reach(InTalkReach(chief, true, nullptr), outOfReach);
}

bool FamilySoldier::CanTalkToStoreManager(NPCStoreManager* manager, bool* outOfReach)
{
    if (manager == nullptr || manager->GetActionKind() != ACTION_NONE || manager->IsDisappearing() ||
        manager->IsTalking())
        return false;
    // The business is found through the building the manager stands in, so a manager out on the
    // street cannot be talked to.
    Building* building = BuildingUnder(manager);
    Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    if (business == nullptr)
        return false;
    // A living hoodlum who is in the middle of an action blocks the talk; an idle or dead one, or
    // none, does not.
    const Character* hoodlum = business->GetHoodlum();
    if (IsLiving(hoodlum) && hoodlum->GetActionKind() != ACTION_NONE)
        return false;
    if (building->GetOwner() != nullptr)
        return false;
    // Extortion by another family blocks the talk only while HasFamilyMemberInside also reports
    // true. With nobody inside, the manager can still be approached.
    const Family* extortioner = building->GetExtortioner();
    if (extortioner != nullptr && extortioner != mpFamily && building->HasFamilyMemberInside())
        return false;
    return Reach(InTalkReach(manager, true, nullptr), outOfReach);
}

bool FamilySoldier::CanTalkToProspect(Prospect* prospect, bool* outOfReach)
{
    // The favour must be meant for this unit's own family, so units of other families get neither
    // the talk nor the walk cursor.
    if (prospect == nullptr || prospect->GetFavorCycle() != Prospect::FS_ASKINGFORFAVOR ||
        prospect->GetActionKind() != ACTION_NONE || mpFamily == nullptr ||
        prospect->GetFavorFamily() != mFamilyIndex)
        return false;
    // This is the one talk that needs no building: both may stand outdoors, and the outside door
    // is not checked.
    return Reach(InTalkReach(prospect, false, nullptr), outOfReach);
}

bool FamilySoldier::IsProposableBeauty(Character* target) const
{
    // Distance is left out on purpose of the result: the query picks the walk or propose cursor by
    // it, and ProposeTo tests it again. IsCapo must stay ahead of the mpFamily access, because it
    // is what rules out a null family.
    if (target == nullptr || target->GetType() != kBeautyType || !IsCapo() || g_pWorld == nullptr ||
        !g_pWorld->GetWifeEngagement() || mpFamily->GetSpouse() != nullptr || target->GetHitPoints() <= 0 ||
        target->GetContractMode() != 0)
        return false;
    const CivilianBeauty* beauty = dynamic_cast<const CivilianBeauty*>(target);
    return beauty != nullptr && !beauty->IsInConversation();
}

bool FamilySoldier::IsOwnNPCBoss(Character* target) const
{
    // The class check has to come before the static_cast below, which does no check of its own.
    if (target == nullptr || target->GetType() != NPCBOSS || target->GetHitPoints() <= 0 || mpFamily == nullptr ||
        mpFamily->GetBossMode() == 3 || target->GetCharacterClass() != CLASS_MAFIOSO)
        return false;
    return static_cast<const Mafioso*>(target)->GetFamily() == mpFamily;
}

// ---------------------------------------------------------------------------
// Orders

bool FamilySoldier::FallBackToSoldier(Command& command)
{
    // Opcode and mode, and often an id, have already been read from the payload. Soldier reads the
    // command from its start, so without the rewind it would take later values for the opcode.
    command.mPayload.Rewind();
    return Soldier::HandleCommand(command);
}

bool FamilySoldier::HandleCommand(Command& command)
{
    DataPacker& payload = command.mPayload;
    const int opcode = payload.ReadInt();
    const int mode = payload.ReadInt();
    // A command too short for opcode and mode is refused before anything is changed, so the unit's
    // current errand goes on.
    if (payload.HasFailed())
        return false;
    // Mode is a set of bits: bit 1 means run, and bit 2, tested in CharacterOrder, skips the
    // special talks. A mode of 3 asks for both.
    mbRunWhileExecutingCommand = (mode & 1) != 0;
    Spouse* wife = Spouse::Of(mpFamily);
    // Any new order breaks off a visit in progress, for both partners at once, and only when both
    // have a state of 0 or more. This has to come before the dispatch, since GoToWife may start a
    // new visit.
    if (miMateState >= 0 && wife != nullptr && wife->GetMateState() >= 0)
    {
        EndMating();
        wife->EndMating();
    }
    if (FortifyBusiness != nullptr && !mFortified)
        StopFortifying();
    // Earlier errands are dropped before the opcode is looked at, so even an order that is refused
    // later has cancelled them. Handlers set these members anew, so the reset must stay ahead of
    // the switch. For the ids and states, -1 stands for none.
    mTakeOverPending = false;
    mHireProspectID = -1;
    mHireWalks = 0;
    mWillAttackCharacterID = -1;
    mWillAttackVehicleID = -1;
    mTalkToNPCBossState = -1;
    mTaxCollectorID = -1;
    mEnterVehicleState = -1;

    switch (opcode)
    {
    case ORDER_ATTACK_CHARACTER:
    case ORDER_GO_TO_WIFE:
    case ORDER_LAWYER_TALK:
        return CharacterOrder(command, opcode, mode);
    case ORDER_FORTIFY:
    case ORDER_BUSINESS:
    case ORDER_TAKE_OVER:
        return BuildingOrder(command, opcode);
    case ORDER_STORE_MANAGER_ANSWER:
        return StoreManagerAnswer(command);
    default:
        return FallBackToSoldier(command);
    }
}

// Tries the special meanings of a click on a person from the most specific to the most general,
// and the first that uses up the order returns. What is left over ends in Recruit, which may pass
// it on to Soldier.
bool FamilySoldier::CharacterOrder(Command& command, int opcode, int mode)
{
    DataPacker& payload = command.mPayload;
    int id = 0;
    // This order carries no target id: the wife is taken from the family, and the unit runs
    // whatever the mode said.
    if (opcode == ORDER_GO_TO_WIFE)
    {
        const Character* wife = mpFamily != nullptr ? mpFamily->GetSpouse() : nullptr;
        id = wife != nullptr ? wife->GetID() : 0;
        mbRunWhileExecutingCommand = true;
    }
    else
    {
        id = payload.ReadInt();
        if (payload.HasFailed())
            return false;
    }
    Character* target = FromID(id);
    if (!IsLiving(target))
        return false;
    // Without a family none of the cases below can be judged, and bit 2 of the mode asks for the
    // plain order, so both go to Soldier.
    if (mpFamily == nullptr || (mode & 2) != 0)
        return FallBackToSoldier(command);

    if (IsCapo())
    {
        // A proposal has three outcomes. Out of reach, ProposeTo returns false; refused by her, it
        // returns true with proceed still true; opened, it returns true with proceed false. Only
        // the last one ends the order here.
        bool proceed = true;
        if (IsProposableBeauty(target) && ProposeTo(target, proceed) && !proceed)
            return true;
        Priest* priest = Priest::AsPriest(target);
        if (priest != nullptr && CanTalkToPriest(priest))
            return WalkToWedding(priest);
        Spouse* wife = Spouse::AsSpouse(target);
        if (wife != nullptr && wife->GetFamily() == mpFamily && IsLiving(mpFamily->GetSpouse()))
            return GoToWife(wife);
    }
    // A walk to the wife that was not taken up above must stop here, or the wife would be treated
    // as a target for the talks and the recruiting below.
    if (opcode == ORDER_GO_TO_WIFE)
        return false;

    ChiefOfPolice* chief = ChiefOfPolice::AsChief(target);
    if (chief != nullptr && CanTalkToChiefOfPolice(chief))
        return TalkToChief(chief);
    // This talk and the one with the allied boss do not use up the order: control goes on through
    // the later cases afterwards.
    if (IsOwnNPCBoss(target) && InTalkReach(target, true, nullptr))
        TalkToOwnBoss(target);
    FamilySoldier* ally = AsFamilySoldier(target);
    if (ally != nullptr && CanTalkToAlliedBoss(ally))
        TalkToAlliedBoss(ally);
    NPCStoreManager* manager = AsStoreManager(target);
    if (manager != nullptr && manager->GetActionKind() == ACTION_NONE && CanTalkToStoreManager(manager))
        return TalkToStoreManager(manager);
    Prospect* prospect = target->GetType() == PROSPECT ? dynamic_cast<Prospect*>(target) : nullptr;
    if (prospect != nullptr && prospect->GetActionKind() == ACTION_NONE && CanTalkToProspect(prospect))
        return TalkToProspect(prospect);
    return Recruit(command, target);
}

bool FamilySoldier::ProposeTo(Character* target, bool& proceed)
{
    // The cast relies on IsProposableBeauty having accepted the target just before.
    CivilianBeauty* beauty = static_cast<CivilianBeauty*>(target);
    if (BuildingUnder(beauty) != BuildingUnder(this) || beauty->GetPos().DistSquared(mPos) > kTalkRangeSquared)
        return false;
    TurnToFace(this, beauty);
    mLocomotion->Stop();
    beauty->GetLocomotion()->Stop();
    TurnToFace(beauty, this);
    if (mpFamily->GetSafehouse() != nullptr && mpFamily->GetBossMode() == 0)
    {
        // The mark is set for every family, while the dialog opens only for the local one. While
        // it lasts, IsProposableBeauty turns down further proposals to her.
        beauty->SetInConversation(true);
        if (mpFamily->IsLocalFamily())
            beauty->ShowProposal();
        proceed = false;
        return true;
    }
    // Without a home to take her to she turns him down; the click is then
    // read as any other order.
    beauty->PlaySpeech(kSpeechRefusedProposal, mID);
    return true;
}

// Places the couple side by side on the side of the priest from which the capo comes. With the
// priest at (10, 10) and the capo at (10, 14), the direction is (0, 1), the point in front (10,
// 11.5), his place (9.5, 11.5) and hers (10.5, 11.5), so they stand 1 unit apart.
bool FamilySoldier::WalkToWedding(Priest* priest)
{
    mWeddingPriestID = priest->GetID();
    mWeddingState = 0;
    VX::Vec2f d = mPos - priest->GetPos();
    const float length = d.Len();
    // Standing exactly on the priest gives a length of 0, which cannot be divided by, so a fixed
    // direction is used instead.
    d = length > 0.0f ? d * (1.0f / length) : VX::Vec2f(1.0f, 0.0f);
    const VX::Vec2f side(-d.y, d.x);
    const VX::Vec2f front = priest->GetPos() + d * kWeddingFront;
    const VX::Vec2f mine = front + side * kWeddingSide;
    MoveTo(mine.x, mine.y, false, false, kSearchFollow, 1.0f, true);
    Spouse* wife = Spouse::Of(mpFamily);
    // CanTalkToPriest made sure that the wife exists but not that she has hit points, so that is
    // checked before she is sent off.
    if (IsLiving(wife))
    {
        wife->SetWalkingToWedding(true);
        const VX::Vec2f hers = front - side * kWeddingSide;
        wife->MoveTo(hers.x, hers.y, false, false, kSearchFollow, 1.0f, true);
    }
    return true;
}

bool FamilySoldier::GoToWife(Spouse* wife)
{
    Building* safehouse = mpFamily->GetSafehouse();
    // The order still counts as used up when no child is possible or there is no safehouse, so it
    // does not fall through to the other cases.
    if (!Spouse::CanHaveChild(mpFamily) || safehouse == nullptr)
        return true;
    if (wife->IsMarried())
    {
        wife->StartMating(true);
        VX::Vec2f door;
        safehouse->GetDoorPosition(door);
        MoveTo(door.x, door.y, mbRunWhileExecutingCommand, false, kSearchFollow, 1.0f, true);
        // A state of 0 or more marks the visit as under way, which is what HandleCommand looks for
        // when a later order has to break it off.
        miMateState = 0;
        mStatus = kStatusMating;
        return true;
    }
    TurnToFace(this, wife);
    mLocomotion->Stop();
    wife->GetLocomotion()->Stop();
    TurnToFace(wife, this);
    wife->PlaySpeech(kSpeechNotMarried, mID);
    return true;
}

bool FamilySoldier::TalkToChief(ChiefOfPolice* chief)
{
    // HandleCommand has just reset this id to -1, so it lasts until the unit's next valid order.
    mTaxCollectorID = chief->GetID();
    TurnToFace(this, chief);
    TurnToFace(chief, this);
    chief->SetTalking(true);
    if (mpFamily->IsLocalFamily())
    {
        InformationDialogRequest request;
        request.mAnswerCommand = kChiefAnswer;
        request.mAnswerValue = chief->GetID();
        request.mHeadline = Caption("Chief Of Police");
        request.mSecondHeadline = Caption("Pay your 'taxes'");
        request.mMainText = LocaleTable::Get().GetText(kChiefText, kLocaleTexts);
        request.mButtons.push_back(Caption("Here you are!"));
        request.mButtons.push_back(Caption("Forget it!"));
        request.mPortraitCharacter = chief->GetID();
        UnitNotices::ShowInformationDialog(request);
    }
    // The chief speaks his line to the store manager of the family's own safehouse. If the
    // safehouse, its business or the manager is absent, he stays silent.
    const Building* safehouse = mpFamily->GetSafehouse();
    const Character* manager =
        safehouse != nullptr && safehouse->GetBusiness() != nullptr ? safehouse->GetBusiness()->GetStoreManager() : nullptr;
    if (manager != nullptr)
        chief->PlaySpeech(kSpeechStoreManagerPays, manager->GetID());
    return true;
}

void FamilySoldier::TalkToOwnBoss(Character* boss)
{
    TurnToFace(this, boss);
    gMissionManager.GetMissionStatus(mFamilyIndex);
}

void FamilySoldier::TalkToAlliedBoss(FamilySoldier* ally)
{
    TurnToFace(this, ally);
    // The script receives both ids as decimal text, this unit first and the ally second. Adding
    // the flag equals setting its bit as long as ids stay below 536870912; id 42 becomes
    // 536870954.
    const std::vector<std::string> arguments = {std::to_string(mID + kScriptCharacterFlag),
                                                std::to_string(ally->GetID() + kScriptCharacterFlag)};
    gScriptManager.StartDeterministicScript(ally->GetAlliedBossScript(), arguments);
}

bool FamilySoldier::TalkToStoreManager(NPCStoreManager* manager)
{
    // Building and business are used unchecked, so CanTalkToStoreManager must have passed
    // immediately before.
    Building* building = BuildingUnder(manager);
    Business* business = building->GetBusiness();
    if (mpFamily->IsLocalFamily())
    {
        const EBusinessKind kind = business->GetBusinessKind();
        NpcDialogRequest request;
        request.mCost = business->GetCost();
        request.mNpcId = manager->GetID();
        request.mAlreadyExtorted = building->GetExtortioner() == mpFamily;
        // Distilleries and residential businesses cannot be extorted. The take-over kind below is
        // chosen by business kind alone: a distillery that is neither residential nor an arms
        // dealer gets no extortion but kind 2, while an arms dealer gets extortion and kind 1.
        request.mExtortPossible =
            !(building->GetBuildingType() == EBuildingType::DISTILLERY || kind == EBusinessKind::RESIDENTIAL);
        request.mTakeOverKind = kind == EBusinessKind::ARMSDEALER ? 1 : kind == EBusinessKind::RESIDENTIAL ? 0 : 2;
        // The dialog is given the opcode under which StoreManagerAnswer later receives the
        // manager's id and the chosen answer.
        request.mOpcode = ORDER_STORE_MANAGER_ANSWER;
        request.mTalkerId = mID;
        UnitNotices::ShowStoreManagerDialog(request);
    }
    manager->StartDialog(mID);
    TurnToFace(this, manager);
    return true;
}

bool FamilySoldier::TalkToProspect(Prospect* prospect)
{
    TurnToFace(this, prospect);
    TurnToFace(prospect, this);
    // The time-out is an absolute game time, hence the addition to the present time. It is moved
    // for every family, whether or not a dialog is shown.
    prospect->SetFavorTimeOut(gGameTime.GetTime() + kFavorTimeOut);
    if (mpFamily->IsLocalFamily())
    {
        InformationDialogRequest request;
        request.mAnswerCommand = kFavorAnswer;
        request.mAnswerValue = -1;
        request.mHeadline = Caption("Prospect");
        // A kill count of 1 picks the text about one individual; every other count gets the text
        // about two.
        request.mMainText = LocaleTable::Get().GetText(
            prospect->GetFavorKillCount() == 1 ? kProspectOneText : kProspectTwoText, kLocaleTexts);
        request.mButtons.push_back(Caption("Accept"));
        request.mButtons.push_back(Caption("Decline"));
        request.mPortraitCharacter = prospect->GetID();
        UnitNotices::ShowInformationDialog(request);
    }
    return true;
}

bool FamilySoldier::Recruit(Command& command, Character* target)
{
    // The walk is chosen only when the man cannot be recruited from where the unit stands. Once he
    // can, the hire happens at once below, and a target that is no prospect goes to Soldier.
    if (!CanRecruit(target) && CanHireFromAfar(target))
    {
        WalkToHire(target);
        return true;
    }
    Prospect* prospect = CanRecruit(target) ? dynamic_cast<Prospect*>(target) : nullptr;
    if (prospect == nullptr)
        return FallBackToSoldier(command);
    return HireProspect(prospect);
}

// All refusals come before JoinFamily, so a full family or an empty purse leaves the prospect as
// he was. The messages appear only for the local family, while the false result is the same for
// all.
bool FamilySoldier::HireProspect(Prospect* prospect)
{
    const bool local = mpFamily->IsLocalFamily();
    const bool super = IsSuperUnitType(prospect->GetVisualType());
    // Super units and ordinary members have separate limits, and the same flag later decides which
    // of the two lists the recruit joins.
    if (!(super ? mpFamily->CanAddSuperUnit() : mpFamily->CanAddMember()))
    {
        if (local)
            UnitNotices::AddMessage(LocaleTable::Get().GetText(
                super ? "We can't control more super units!" : "We can't control more units!", kLocaleMessages));
        return false;
    }
    const ECharacterType look = prospect->GetVisualType();
    // A look outside the table costs 0 instead of being used as an index beyond its end.
    const int cost = look >= 0 && look < CHARACTER_TYPE_COUNT ? gCharacterProperties[look].mRecruitCost : 0;
    if (!mpFamily->HasMoney(cost))
    {
        if (local)
            UnitNotices::AddMessage(LocaleTable::Get().GetText("We're low on cash!", kLocaleMessages));
        return false;
    }
    // From here on the returned unit is the one to work with, and the prospect is not touched
    // again; everything needed from him was read before. On null nothing is added to the family.
    Character* unit = prospect->JoinFamily(mpFamily, true);
    if (unit == nullptr)
        return false;
    if (super)
        mpFamily->AddSuperUnitMember(unit);
    else
        mpFamily->AddMember(unit);
    unit->PlaySpeech(kSpeechRecruited, -1);
    return true;
}

bool FamilySoldier::BuildingOrder(Command& command, int opcode)
{
    DataPacker& payload = command.mPayload;
    const int id = payload.ReadInt();
    // The id in the order is an index into gBuildings. A failed read, a negative id or one past
    // the end gives no building, and the order is then refused or, for fortify, left to Soldier.
    Building* building = !payload.HasFailed() && id >= 0 && id < static_cast<int>(gBuildings.size())
                             ? gBuildings[static_cast<size_t>(id)]
                             : nullptr;
    Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    int cursor = 0;
    // The order is put through the business query again with its own opcode, so one that the query
    // does not accept is not carried out here. The cursor value itself is not used.
    if (business == nullptr || !QueryBusinessCommand(1, business, opcode, &cursor))
        return opcode == ORDER_FORTIFY ? FallBackToSoldier(command) : false;
    // Fortifying a safehouse is read as taking it over: the unit goes to the entrance, with a
    // tolerance of 0.1 instead of the 1.0 used for other buildings.
    if (opcode == ORDER_FORTIFY && business->GetBusinessKind() == EBusinessKind::SAFEHOUSE)
    {
        VX::Vec2f entrance;
        int heading = 0;
        if (business->GetEntrance(entrance, heading))
            MoveTo(entrance.x, entrance.y, mbRunWhileExecutingCommand, false, kSearchDoor, 0.1f, true);
        // Must be set here, after HandleCommand has cleared it for the new order.
        mTakeOverPending = true;
        return true;
    }
    VX::Vec2f reference;
    if (!ReferencePoint(building, reference))
        building->GetDoorPosition(reference);
    MoveTo(reference.x, reference.y, mbRunWhileExecutingCommand, false, kSearchPavementAndRoad, 1.0f, false);
    return true;
}

bool FamilySoldier::StoreManagerAnswer(Command& command)
{
    DataPacker& payload = command.mPayload;
    const int id = payload.ReadInt();
    const int answer = payload.ReadInt();
    if (payload.HasFailed())
        return false;
    // Only an NPC store manager answers: any other character named by the
    // order is left as it is.
    NPCStoreManager* manager = AsStoreManager(FromID(id));
    if (manager == nullptr)
        return true;
    // The talk is ended before the other checks, so a manager who has become busy, is disappearing
    // or has left the building is still released from it.
    manager->SetTalking(false);
    // The building is looked up again at the time of the answer, because the manager may have
    // moved since the dialog opened.
    Building* building = BuildingUnder(manager);
    if (manager->GetActionKind() != ACTION_NONE || manager->IsDisappearing() || building == nullptr)
        return true;
    // Answer 0 passes an extortion share of 0, answer 1 is the purchase, and answer 2 opens the
    // weapons panel at the family's own arms dealer or else passes a share of 50. Any other number
    // just ends the talk.
    switch (answer)
    {
    case 0:
        manager->AnswerExtortion(this, 0);
        break;
    case 1:
        manager->AnswerPurchase(this);
        break;
    case 2:
    {
        const Business* business = building->GetBusiness();
        if (building->GetOwner() == mpFamily && business != nullptr &&
            business->GetBusinessKind() == EBusinessKind::ARMSDEALER)
        {
            if (mpFamily != nullptr && mpFamily->IsLocalFamily())
                UnitNotices::ShowBuyWeaponsPanel(id);
        }
        else
        {
            manager->AnswerExtortion(this, kExtortionShare);
        }
        break;
    }
    default:
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Right-click queries

bool FamilySoldier::ClassQueryCharacterCommand(Character* target, int defaultCommand, int* command)
{
    // Shared by all tests below. Each test that can raise it returns at once when it is set, so it
    // is still false when the next one begins; a new case must keep to that.
    bool far = false;
    if (defaultCommand == ORDER_ATTACK_CHARACTER)
    {
        if (IsProposableBeauty(target))
        {
            *command = BuildingUnder(target) == BuildingUnder(this) &&
                               target->GetPos().DistSquared(mPos) <= kTalkRangeSquared
                           ? kCursorPropose
                           : kCursorWalk;
            return true;
        }
        Priest* priest = Priest::AsPriest(target);
        // The call has to stand left of the second operand, because it is the call that sets far.
        // Together they accept a priest who can be talked to now or after a walk.
        if (priest != nullptr && (CanTalkToPriest(priest, &far) || far))
        {
            *command = far ? kCursorWalk : kCursorWedding;
            return true;
        }
    }
    if (defaultCommand == ORDER_ATTACK_CHARACTER || defaultCommand == ORDER_GO_TO_WIFE)
    {
        const Spouse* wife = Spouse::AsSpouse(target);
        // Marriage is not asked for: the cursor appears for an unmarried wife too, and GoToWife
        // then has her answer that they are not married.
        if (IsCapo() && wife != nullptr && wife->GetFamily() == mpFamily && wife == mpFamily->GetSpouse() &&
            IsLiving(wife) && Spouse::CanHaveChild(mpFamily))
        {
            *command = kCursorWife;
            return true;
        }
    }
    if (defaultCommand == ORDER_ATTACK_CHARACTER && mpFamily != nullptr)
    {
        ChiefOfPolice* chief = ChiefOfPolice::AsChief(target);
        if (IsLiving(chief) && (CanTalkToChiefOfPolice(chief, &far) || far))
        {
            *command = far ? kCursorWalk : kCursorTalk;
            return true;
        }
        // The family's own boss always gets a cursor from here; distance only decides between
        // talking and walking.
        if (IsOwnNPCBoss(target))
        {
            *command = InTalkReach(target, true, nullptr) ? kCursorTalk : kCursorWalk;
            return true;
        }
        FamilySoldier* ally = AsFamilySoldier(target);
        if (ally != nullptr && (CanTalkToAlliedBoss(ally, &far) || far))
        {
            *command = far ? kCursorWalk : kCursorTalk;
            return true;
        }
    }
    if (defaultCommand == ORDER_ATTACK_CHARACTER || defaultCommand == ORDER_LAWYER_TALK)
    {
        if (mpFamily != nullptr)
        {
            NPCStoreManager* manager = AsStoreManager(target);
            if (IsLiving(manager) && (CanTalkToStoreManager(manager, &far) || far))
            {
                *command = far ? kCursorWalk : kCursorTalk;
                return true;
            }
            Prospect* prospect = target != nullptr && target->GetType() == PROSPECT ? dynamic_cast<Prospect*>(target)
                                                                                   : nullptr;
            if (prospect != nullptr && (CanTalkToProspect(prospect, &far) || far))
            {
                *command = far ? kCursorWalk : kCursorTalk;
                return true;
            }
        }
        *command = kCursorRecruit;
        // The recruit cursor is written before this test. When neither way of hiring applies,
        // Soldier's query has the last word on both the cursor and the result.
        if (CanRecruit(target) || CanHireFromAfar(target))
            return true;
        return Soldier::ClassQueryCharacterCommand(target, defaultCommand, command);
    }
    return Soldier::ClassQueryCharacterCommand(target, defaultCommand, command);
}

bool FamilySoldier::ClassQueryBusinessCommand(int kind, Business* business, int defaultCommand, int* command)
{
    Building* building = business != nullptr ? business->GetBuilding() : nullptr;
    // Only kind 1 is judged here, and a missing business or building leaves the question to
    // Soldier as well.
    if (kind != 1 || building == nullptr)
        return Soldier::ClassQueryBusinessCommand(kind, business, defaultCommand, command);
    const bool safehouse = business->GetBusinessKind() == EBusinessKind::SAFEHOUSE;
    if ((defaultCommand == ORDER_FORTIFY || defaultCommand == ORDER_WORK || defaultCommand == ORDER_TAKE_OVER) &&
        safehouse && business->GetStoreManager() == nullptr)
    {
        // An unowned safehouse and the family's own are not foreign, so neither exclusion below
        // applies to them.
        Family* owner = building->GetOwner();
        const bool foreign = owner != nullptr && owner != mpFamily;
        const bool singlePlayer = gServer != nullptr && gServer->IsSinglePlayerGame();
        const bool allied = foreign && mpFamily != nullptr && owner->IsAllied(mFamilyIndex);
        // Two things rule out a take-over: a foreign owner with a hoodlum in place, and an allied
        // owner in a single-player game. A rival's safehouse without a hoodlum can be taken; an
        // ally's without one can be taken only outside single player. A missing gServer counts as
        // not single player.
        if (!(foreign && business->GetHoodlum() != nullptr) && !(singlePlayer && allied))
        {
            *command = kCursorTakeOver;
            return true;
        }
    }
    // Owning the business or extorting it is enough, and safehouses are left out because the case
    // above deals with them.
    if (!safehouse && (defaultCommand == ORDER_FORTIFY || defaultCommand == ORDER_BUSINESS) && mpFamily != nullptr &&
        (building->GetOwner() == mpFamily || building->GetExtortioner() == mpFamily))
    {
        *command = kCursorBusiness;
        // Only a unit of capo rank whose family has boss mode 0 gets this answer directly. For the
        // others the business cursor is already written, but Soldier's query decides.
        if (mRank == kRankCapo && mpFamily->GetBossMode() == 0)
            return true;
    }
    return Soldier::ClassQueryBusinessCommand(kind, business, defaultCommand, command);
}
