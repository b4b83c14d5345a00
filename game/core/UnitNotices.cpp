/*
 * Writes each notice for the local player into sNotices as a line of text, then passes it on:
 * messages straight to the interface, samples through PostSoundSample, the rest as a StepEvent.
 * The first word of a line tells its kind, and GetMessages relies on that to pick out the
 * messages, so changing a prefix means changing its reader too.
 */
#include "game/core/UnitNotices.h"

#include <cstdio>
#include <utility>

#include "engine/core/System.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/StepEvents.h"

std::deque<std::string> UnitNotices::sNotices;
std::string UnitNotices::sTelephoneDialogText;

namespace
{
// The kept record is for this machine's own checks; a long game must not grow it for ever.
const size_t kMaxKept = 1024;

void Keep(std::deque<std::string>& notices, const std::string& line)
{
    // The oldest line goes before the new one is added, so the record never exceeds 1024.
    if (notices.size() >= kMaxKept)
        notices.pop_front();
    notices.push_back(line);
}
} // namespace

const std::vector<std::string>& UnitNotices::GetNotices()
{
    // All callers share this one vector, refilled on each call: a reference kept from an earlier
    // call shows the new content.
    static std::vector<std::string> shown;
    shown.assign(sNotices.begin(), sNotices.end());
    return shown;
}

void UnitNotices::AddMessage(const std::string& text)
{
    Keep(sNotices, "message " + text);
    // The same list the items' and the families' lines go to.
    HandMessageToInterfaceNow(text);
}

void UnitNotices::ShowBuyWeaponsPanel(int dealerId)
{
    Keep(sNotices, "weapons " + std::to_string(dealerId));
    PostStepEvent(StepEvent::BUY_WEAPONS_PANEL, std::string(), dealerId);
}

void UnitNotices::UpdateLeaderBar()
{
    Keep(sNotices, "leaderbar");
    PostStepEvent(StepEvent::LEADER_BAR_CHANGED);
}

void UnitNotices::AddMinimapMarker(const VX::Vec2f& position)
{
    char line[64];
    // Only the kept line is rounded, 12.34 and 5 giving "marker 12.3 5.0"; the event carries the
    // exact position.
    std::snprintf(line, sizeof line, "marker %.1f %.1f", position.x, position.y);
    Keep(sNotices, line);
    StepEvent marker;
    marker.mKind = StepEvent::MINIMAP_MARKER;
    marker.mPosition = position;
    PostStepEvent(std::move(marker));
}

void UnitNotices::PlaySample(const std::string& file)
{
    Keep(sNotices, "sample " + file);
    PostSoundSample(file);
}

std::vector<std::string> UnitNotices::GetMessages()
{
    std::vector<std::string> messages;
    for (const std::string& notice : sNotices)
    {
        // The 8 characters include the space, so "message Hello" yields "Hello".
        if (notice.compare(0, 8, "message ") == 0)
            messages.push_back(notice.substr(8));
    }
    return messages;
}

void UnitNotices::HideInformationDialog()
{
    Keep(sNotices, "dialog hidden");
    PostStepEvent(StepEvent::INFORMATION_DIALOG_HIDDEN);
}

void UnitNotices::ShowInformationDialog(const InformationDialogRequest& request)
{
    Keep(sNotices, "dialog " + request.mMainText);
    StepEvent question;
    question.mKind = StepEvent::INFORMATION_DIALOG;
    question.mDialog = request;
    PostStepEvent(std::move(question));
}

void UnitNotices::ShowStoreManagerDialog(const NpcDialogRequest& request)
{
    // A cost of 500 from NPC 12, already extorted, extortion not possible, kind 2, opcode 7 and
    // talker 31 reads "storemanager 500 12 1 0 2 7 31".
    Keep(sNotices, "storemanager " + std::to_string(request.mCost) + " " + std::to_string(request.mNpcId) + " " +
                       std::to_string(request.mAlreadyExtorted ? 1 : 0) + " " +
                       std::to_string(request.mExtortPossible ? 1 : 0) + " " + std::to_string(request.mTakeOverKind) +
                       " " + std::to_string(request.mOpcode) + " " + std::to_string(request.mTalkerId));
    StepEvent bargain;
    bargain.mKind = StepEvent::BARGAIN_DIALOG;
    bargain.mBargain = request;
    PostStepEvent(std::move(bargain));
}

void UnitNotices::PlaceTelephoneCall(const InformationDialogRequest& request, int callerType, int ringValue)
{
    // One call takes three lines of the record, written before the event is posted and so whether
    // or not the telephone rings.
    Keep(sNotices, "telephone " + request.mMainText);
    Keep(sNotices, "caller " + std::to_string(callerType));
    Keep(sNotices, "ringing " + std::to_string(ringValue));
    StepEvent call;
    call.mKind = StepEvent::TELEPHONE_CALL;
    call.mDialog = request;
    call.mValue = callerType;
    call.mRingValue = ringValue;
    PostStepEvent(std::move(call));
}
