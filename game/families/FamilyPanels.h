#pragma once

#include <string>

// What the family records ask of the in-game interface: lines on the on-screen
// message list, the countdown of a lost safehouse, the minimap's redraw and
// the function bar's contract timer. The interface installs its
// implementation when it builds its panels; while none is installed the
// families run without showing anything.
class FamilyPanels
{
public:
    virtual ~FamilyPanels() = default;

    virtual void AddMessage(const std::string& text) = 0;
    // The HUD countdown from now to now + duration (ms), and its end.
    virtual void StartCountdown(int duration) = 0;
    virtual void StopCountdown() = 0;
    // A building changed hands or came into sight.
    virtual void MarkMinimapChanged() = 0;
    virtual void SetContractTimerActive(bool active) = 0;
};

// Null while no in-game interface is built.
extern FamilyPanels* gFamilyPanels;
