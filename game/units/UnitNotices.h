#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/render/Vec2f.h"

// The one road by which the units tell the local player something: lines
// through OnScreenMessages, the rest through the installed UnitPanels. Every
// notice is also kept, in order, until Clear: this machine's record of what
// its player was told, which never feeds back into the simulation.
class UnitNotices
{
public:
    static void AddMessage(const std::string& text);
    static void ShowBuyWeaponsPanel(int dealerId);
    static void UpdateLeaderBar();
    static void AddMinimapMarker(const VX::Vec2f& position);
    static void PlaySample(const std::string& file);
    static void HideInformationDialog();
    // Puts the question to the local player; false when no dialog took it.
    static bool ShowInformationDialog(const struct InformationDialogRequest& request);
    static void ShowStoreManagerDialog(const struct NpcDialogRequest& request);
    // The telephone: whether a call may ring now (the view visible, neither
    // ringing nor open), the call's dialog readied (false when the dialog
    // refused it), the caller and the ring; and the dialog's current text.
    static bool IsTelephoneFree();
    static bool BeginTelephoneDialog(const struct InformationDialogRequest& request);
    static void SetTelephoneSource(int characterType);
    static void StartTelephoneRinging(int value);
    static std::string GetTelephoneDialogText();
    // The building a prospect waits in to be recruited; -1 for none.
    static int GetRecruitBuildingID(const class Character* prospect);

    // What was shown, as "message <text>", "weapons <dealer>", "leaderbar",
    // "marker <x> <y>", "sample <file>", "dialog <main text>", "storemanager
    // <price> <manager> <extorted> <available> <kind> <answer> <unit>",
    // "telephone <main text>", "caller <type>" and "ringing <value>".
    static const std::vector<std::string>& GetNotices();
    static std::vector<std::string> GetMessages();
    static void Clear() { sNotices.clear(); }

private:
    // A queue: once the record is full, every notice drops the oldest, and in
    // a gunfight that is one per shot.
    static std::deque<std::string> sNotices;
};
