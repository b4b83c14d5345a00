/*
 * Carries a mission from its offer through acceptance and completion to closing, driven by the
 * answers passed to HandleResponse. Building marks live as plain data in mMarkers, and each change
 * to them is posted as a step event under this mission's owner number. Dialogs open only where the
 * mission's family is the local one, while the giver's speech is played without that test.
 */
#include "game/missions/Mission.h"

#include <cstdint>

#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/sim/StepEvents.h"
#include "game/core/LocaleTable.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/EventEngine.h"
#include "game/missions/EventNode.h"
#include "game/missions/ScriptIds.h"
#include "game/missions/BuildingMarker.h"
#include "game/missions/MarkedBuilding.h"
#include "game/units/Mafioso.h"

namespace
{
const int kTextCategoryIngameUI = 8;
const int kTextCategoryMissionShortDescription = 13;
// The answer of the offer dialog travels as this family order.
const int kMissionAnswerOrder = 38;
const int kFirstOfferSpeech = 1;
const int kLaterOfferSpeech = 3;

std::string Localised(const std::string& key, int category)
{
    return LocaleTable::Get().GetText(key, category);
}

// The index is the pointer's distance from the start of gFamilies, so &gFamilies[2] gives 2. Null
// and an index outside the array give -1.
int FamilyIndex(const Family* family)
{
    if (family == nullptr)
        return -1;
    const std::ptrdiff_t index = family - gFamilies;
    return index >= 0 && index < Family::kNumFamilies ? static_cast<int>(index) : -1;
}

Character* CharacterById(int id)
{
    if (id < 0 || static_cast<size_t>(id) >= gCharacterTable.size())
        return nullptr;
    return gCharacterTable[static_cast<size_t>(id)];
}

} // namespace

Mission::Mission(EventNode* node, int kind)
    : mIsFirstMission(false), mReserved(0), mCompleted(false), mFamily(nullptr), mGiverId(-1), mEnded(false),
      mClosed(false), mAccepted(false), mMissionKind(kind), mNode(node), mMarksOwner(NextMarksOwner())
{
    // Without a node or an engine the family stays null, and FindGiver then answers -1.
    if (node != nullptr && node->GetEngine() != nullptr)
        mFamily = node->GetEngine()->GetFamily();
    mGiverId = FindGiver(mFamily);
}

Mission::~Mission() = default;

int Mission::FindGiver(const Family* family)
{
    const int index = FamilyIndex(family);
    if (index < 0)
        return -1;
    int giver = -1;
    for (size_t id = 0; id < gCharacterTable.size(); ++id)
    {
        const Character* character = gCharacterTable[id];
        if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO ||
            character->GetType() != NPCBOSS)
            continue;
        // The class test above must come first, as it makes this cast valid. The loop doesn't stop
        // at a match: with bosses at ids 4 and 9 the result is 9.
        if (static_cast<const Mafioso*>(character)->GetFamilyIndex() == index)
            giver = static_cast<int>(id);
    }
    return giver;
}

// The first call accepts whatever its answer is. Acceptance is tested before completion, so a
// mission completed while still on offer takes two calls: one accepts it, the next closes it.
void Mission::HandleResponse(int answer)
{
    if (!mAccepted)
    {
        // Set before StartMission, so that a nested call during the start can't start the mission
        // again.
        mAccepted = true;
        StartMission();
        return;
    }
    if (mCompleted)
    {
        EndMission();
        // MissionManager::Update looks at this flag to move the graph on.
        mClosed = true;
        return;
    }
    MissionResponse(answer);
}

void Mission::UpdateMissionStatus()
{
    if (mAccepted)
        GetMissionStatus();
    else
        GetOfferStatus();
}

// Once this is set, MissionManager passes neither status requests nor answers to the mission.
void Mission::SetEnded(bool alsoWar)
{
    mEnded = true;
    if (alsoWar && mNode != nullptr && mNode->GetEngine() != nullptr)
        mNode->GetEngine()->SetWarMode();
}

void Mission::ShowBuildingMarker(int buildingId)
{
    if (buildingId < 0 || static_cast<size_t>(buildingId) >= gBuildings.size())
        return;
    auto found = mMarkers.find(buildingId);
    if (found != mMarkers.end())
    {
        // A known mark keeps its stored family, and the event is posted even if the mark was
        // already shown.
        found->second.mShown = true;
        PostBuildingMark(StepEvent::BUILDING_MARKER_SHOWN, mMarksOwner, buildingId, found->second.mFamily);
        return;
    }
    if (g_pWorld == nullptr)
        return;
    // The lookup inserts a default mark, which is already shown, so only the family has to be
    // filled in.
    MarkedBuilding& mark = mMarkers[buildingId];
    mark.mFamily = FamilyIndex(mFamily);
    PostBuildingMark(StepEvent::BUILDING_MARKER_SHOWN, mMarksOwner, buildingId, mark.mFamily);
}

void Mission::HideBuildingMarker(int buildingId)
{
    auto found = mMarkers.find(buildingId);
    if (found == mMarkers.end())
        return;
    // The entry stays in the map, so a later ShowBuildingMarker finds it again and only turns it
    // back on.
    found->second.mShown = false;
    PostBuildingMark(StepEvent::BUILDING_MARKER_HIDDEN, mMarksOwner, buildingId, found->second.mFamily);
}

void Mission::ResetMarkersAndDescription()
{
    // Hidden marks get a removal event too. The events are built from the map, so they must be
    // posted before it is cleared.
    for (const auto& entry : mMarkers)
        PostBuildingMark(StepEvent::BUILDING_MARKER_REMOVED, mMarksOwner, entry.first, entry.second.mFamily);
    mMarkers.clear();
    if (mNode != nullptr && mNode->GetEngine() != nullptr)
        mNode->GetEngine()->SetDescription(Localised("I need to talk to you.", kTextCategoryMissionShortDescription),
                                           " ", " ");
}

void Mission::ShowOfferDialog(const std::string& text, const std::string& firstButton)
{
    const int family = FamilyIndex(mFamily);
    if (family < 0 || family != GetLocalScriptFamily())
        return;
    // Handed over in the middle of the step, so that a question of a unit
    // that comes later in the same step finds the dialog taken, as the
    // player has always seen it.
    StepEvent offer;
    offer.mKind = StepEvent::INFORMATION_DIALOG;
    offer.mDialog.mAnswerCommand = kMissionAnswerOrder;
    offer.mDialog.mAnswerValue = -1;
    offer.mDialog.mHeadline = Localised("Lorvanzo", kTextCategoryIngameUI);
    offer.mDialog.mSecondHeadline = Localised(GetDescription(), kTextCategoryIngameUI);
    offer.mDialog.mMainText = text;
    offer.mDialog.mButtons = {Localised(firstButton, kTextCategoryIngameUI)};
    offer.mDialog.mPortraitCharacter = mGiverId;
    HandToInterfaceNow(offer);
}

void Mission::PlayGiverSpeech(int speechEvent)
{
    // Giver and capo must both exist; otherwise the speech is dropped and the dialog isn't
    // affected.
    if (mFamily == nullptr || mGiverId == -1)
        return;
    Character* giver = CharacterById(mGiverId);
    Character* capo = mFamily->GetCapo();
    if (giver == nullptr || capo == nullptr)
        return;
    giver->PlaySpeech(speechEvent, capo->GetID());
}

void Mission::ShowCloseDialog(const std::string& text, int speechEvent)
{
    ShowOfferDialog(text, "Ok");
    // A negative event means no speech; the script library passes -1 when the script names none.
    if (speechEvent >= 0)
        PlayGiverSpeech(speechEvent);
}

void Mission::ShowOkCloseDialog(const std::string& text, const std::string&)
{
    // Speech 1 goes with the family's first mission and speech 3 with later ones, as set by
    // SetFirstMission.
    PlayGiverSpeech(mIsFirstMission ? kFirstOfferSpeech : kLaterOfferSpeech);
    ShowOfferDialog(text, "I'm on it!");
}
