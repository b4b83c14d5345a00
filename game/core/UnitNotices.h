#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/render/Vec2f.h"
#include "game/sim/InformationDialogRequest.h"
#include "game/sim/NpcDialogRequest.h"

// The one road by which the units and their cars tell the local player
// something: lines handed to the interface at once, the rest as events of the
// step that the interface shows after it. Every notice is also kept, in order, until Clear: this
// machine's record of what its player was told, which never feeds back into
// the simulation.
class UnitNotices
{
public:
    static void AddMessage(const std::string& text);
    static void ShowBuyWeaponsPanel(int dealerId);
    static void UpdateLeaderBar();
    static void AddMinimapMarker(const VX::Vec2f& position);
    static void PlaySample(const std::string& file);
    static void HideInformationDialog();
    // Puts the question to the local player; a dialog that shows another
    // question already keeps that one.
    static void ShowInformationDialog(const InformationDialogRequest& request);
    static void ShowStoreManagerDialog(const NpcDialogRequest& request);
    // Calls the local player: the call's question readied for the pick-up,
    // the caller by character type and the value that travels with the
    // answer of a pick-up. Only a free telephone (visible, neither ringing
    // nor open) rings; a busy one misses the call.
    static void PlaceTelephoneCall(const InformationDialogRequest& request, int callerType, int ringValue);
    // The main text the telephone's dialog holds, as the interface wrote it
    // down when the dialog took its last call.
    static void SetTelephoneDialogText(const std::string& text) { sTelephoneDialogText = text; }
    static const std::string& GetTelephoneDialogText() { return sTelephoneDialogText; }

    // What was shown, as "message <text>", "weapons <dealer>", "leaderbar",
    // "marker <x> <y>", "sample <file>", "dialog <main text>", "storemanager
    // <price> <manager> <extorted> <available> <kind> <answer> <unit>", and
    // for a call "telephone <main text>", "caller <type>" and "ringing
    // <value>".
    static const std::vector<std::string>& GetNotices();
    static std::vector<std::string> GetMessages();
    static void Clear() { sNotices.clear(); }

private:
    // A queue: once the record is full, every notice drops the oldest, and in
    // a gunfight that is one per shot.
    static std::deque<std::string> sNotices;
    static std::string sTelephoneDialogText;
};
