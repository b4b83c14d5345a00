/*
 * Passes each notice for the local player to its outlet: the message list, the sound player or the
 * installed UnitPanels. Most calls first write a text line into a bounded queue, so the record
 * grows even when no panels are installed. The telephone queries and the building lookup only read
 * and leave no line. Calls that need an answer from the panels report false or an empty text
 * without them.
 */
#include "game/units/UnitNotices.h"

#include <cstdio>

#include "engine/core/System.h"
#include "game/core/OnScreenMessages.h"
#include "game/core/SoundCuePlayer.h"
#include "game/units/UnitPanels.h"
#include "game/units/civilians/Prospect.h"

// Each use below checks for null, as panels may be absent.
UnitPanels* gUnitPanels = nullptr;
std::deque<std::string> UnitNotices::sNotices;

namespace
{
// The kept record is for this machine's own checks; a long game must not grow it for ever.
const size_t kMaxKept = 1024;

// Drops the oldest line before adding, so the queue holds at most 1024: with 1024 kept, the next
// one pushes out the first.
void Keep(std::deque<std::string>& notices, const std::string& line)
{
    if (notices.size() >= kMaxKept)
        notices.pop_front();
    notices.push_back(line);
}
} // namespace

const std::vector<std::string>& UnitNotices::GetNotices()
{
    // One shared vector is refilled on each call because the queue cannot be returned as a vector.
    // A reference from an earlier call shows the new contents afterwards, so copy it to compare
    // two moments.
    static std::vector<std::string> shown;
    shown.assign(sNotices.begin(), sNotices.end());
    return shown;
}

void UnitNotices::AddMessage(const std::string& text)
{
    Keep(sNotices, "message " + text);
    // The same list the items' and the families' lines go to.
    OnScreenMessages::Add(text);
}

void UnitNotices::ShowBuyWeaponsPanel(int dealerId)
{
    Keep(sNotices, "weapons " + std::to_string(dealerId));
    if (gUnitPanels != nullptr)
        gUnitPanels->ShowBuyWeaponsPanel(dealerId);
}

void UnitNotices::UpdateLeaderBar()
{
    Keep(sNotices, "leaderbar");
    if (gUnitPanels != nullptr)
        gUnitPanels->UpdateLeaderBar();
}

void UnitNotices::AddMinimapMarker(const VX::Vec2f& position)
{
    char line[64];
    // One decimal is enough for the record; the panels get the exact position. A longer line would
    // be cut to the buffer.
    std::snprintf(line, sizeof line, "marker %.1f %.1f", position.x, position.y);
    Keep(sNotices, line);
    if (gUnitPanels != nullptr)
        gUnitPanels->AddMinimapMarker(position);
}

void UnitNotices::PlaySample(const std::string& file)
{
    Keep(sNotices, "sample " + file);
    gSoundCuePlayer.PlaySample(file);
}

std::vector<std::string> UnitNotices::GetMessages()
{
    std::vector<std::string> messages;
    for (const std::string& notice : sNotices)
    {
        // The prefix is 8 characters with its space, so "message Hello" yields "Hello". It has to
        // match what AddMessage writes.
        if (notice.compare(0, 8, "message ") == 0)
            messages.push_back(notice.substr(8));
    }
    return messages;
}

void UnitNotices::HideInformationDialog()
{
    Keep(sNotices, "dialog hidden");
    if (gUnitPanels != nullptr)
        gUnitPanels->HideInformationDialog();
}

bool UnitNotices::ShowInformationDialog(const InformationDialogRequest& request)
{
    Keep(sNotices, "dialog " + request.mMainText);
    // The line above is kept even if the dialog refuses the question, unlike BeginTelephoneDialog,
    // which records only what was taken.
    return gUnitPanels != nullptr && gUnitPanels->ShowInformationDialog(request);
}

void UnitNotices::ShowStoreManagerDialog(const NpcDialogRequest& request)
{
    // The order of the fields is fixed by position alone, with the two flags written as 1 or 0.
    Keep(sNotices, "storemanager " + std::to_string(request.mCost) + " " + std::to_string(request.mNpcId) + " " +
                       std::to_string(request.mAlreadyExtorted ? 1 : 0) + " " +
                       std::to_string(request.mExtortPossible ? 1 : 0) + " " + std::to_string(request.mTakeOverKind) +
                       " " + std::to_string(request.mOpcode) + " " + std::to_string(request.mTalkerId));
    if (gUnitPanels != nullptr)
        gUnitPanels->OpenNpcDialog(request);
}

bool UnitNotices::IsTelephoneFree()
{
    // Without panels the telephone counts as not free, so no call starts.
    return gUnitPanels != nullptr && gUnitPanels->IsTelephoneVisible() && !gUnitPanels->IsTelephoneRinging() &&
           !gUnitPanels->IsTelephoneOpen();
}

bool UnitNotices::BeginTelephoneDialog(const InformationDialogRequest& request)
{
    const bool taken = gUnitPanels != nullptr && gUnitPanels->BeginTelephoneDialog(request);
    if (taken)
        Keep(sNotices, "telephone " + request.mMainText);
    return taken;
}

void UnitNotices::SetTelephoneSource(int characterType)
{
    Keep(sNotices, "caller " + std::to_string(characterType));
    if (gUnitPanels != nullptr)
        gUnitPanels->SetTelephoneSource(characterType);
}

void UnitNotices::StartTelephoneRinging(int value)
{
    Keep(sNotices, "ringing " + std::to_string(value));
    if (gUnitPanels != nullptr)
        gUnitPanels->StartTelephoneRinging(value);
}

std::string UnitNotices::GetTelephoneDialogText()
{
    return gUnitPanels != nullptr ? gUnitPanels->GetTelephoneDialogText() : std::string();
}

int UnitNotices::GetRecruitBuildingID(const Character* prospect)
{
    // The cast gives null both for a null character and for one that is no Prospect, so either
    // yields -1.
    const Prospect* waiting = dynamic_cast<const Prospect*>(prospect);
    return waiting != nullptr ? waiting->GetRecruitBuildingID() : -1;
}
