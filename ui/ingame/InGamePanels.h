#pragma once

#include "game/sim/StepEvents.h"

// The in-game interface as the world's step reaches it: the
// interface installs one of these while its panels are built, and with it
// the drain that shows what each step left. A panel that is not built lets
// its events go as an absent one would: a line goes to the console or is
// dropped, a request shows nothing.
class InGamePanels
{
public:
    // Installs the panels for the world; Uninstall removes them again.
    static void Install();
    static void Uninstall();

    // Escape's toggle: while a question is open, Escape is the question's.
    static void ShowPauseMenu(bool show);
    // Whether the panels are installed for the world.
    static bool IsInstalled();
    // A game starts (the per-game panels are built anew, the banner hidden)
    // or stops (the message lines and the timer go).
    static void StartGamePanels();
    static void StopGamePanels();

    // What the world left to be shown, in the order it happened.
    static void ShowStepEvents(const std::vector<StepEvent>& events);
    // Once a step, after what the step left: the telephone's face for the
    // local boss (the view while he is at his desk or none is in play, his
    // portrait while he walks, neither without a safehouse), then the HUD
    // panels in their order.
    static void UpdatePanelsOfTheStep();
    static void UpdateTelephoneFace();
    // Every frame before the city is drawn: the screen's parts the HUD's
    // visible panels lie over, so that the words and labels floating in the
    // city keep off them.
    static void TellTheCityWhatTheHudCovers();

    // The questions the family units put to the local player. False, changing
    // nothing, while the dialog is open with another question or bargain.
    static bool ShowInformationDialog(const InformationDialogRequest& request);
    static bool OpenNpcDialog(const NpcDialogRequest& request);

    // A call rings only a telephone that is visible, neither ringing nor
    // open, and whose dialog takes the call's question (shown when the player
    // picks up); a busy telephone misses it. False when it was missed.
    static bool IsTelephoneFree();
    static bool TakeTelephoneCall(const InformationDialogRequest& request, int callerType, int ringValue);

    // The mission splash or the unlock notice is open: sample files do not
    // play while the panels are installed. Each of them tells the sound cues
    // when it opens or closes, as do Install and Uninstall.
    static bool IsOverlayOpen();
    static void TellSoundsOfTheOverlay();
};
