#pragma once

#include <string>
#include <vector>

#include "engine/render/Vec2f.h"

// What the family units ask of the in-game interface beyond the on-screen
// message list (OnScreenMessages): the arms dealer's purchase panel, the
// leader bar's refresh, minimap markers and the information dialog. The interface lives above the game and installs its
// implementation here when it builds its panels (UnitNotices routes through
// it); while none is installed the notices go to the console.
// A question the information dialog puts to the local player: its texts, the
// live portrait (-1 for none) and the family order each button sends with
// the answer value and the button's index.
struct InformationDialogRequest
{
    int mAnswerCommand = -1;
    int mAnswerValue = 0;
    std::string mHeadline;
    std::string mSecondHeadline;
    std::string mMainText;
    std::vector<std::string> mButtons;
    int mPortraitCharacter = -1;
};

class UnitPanels
{
public:
    virtual ~UnitPanels() = default;

    virtual void ShowBuyWeaponsPanel(int dealerId) = 0;
    virtual void UpdateLeaderBar() = 0;
    virtual void AddMinimapMarker(const VX::Vec2f& position) = 0;
    virtual void HideInformationDialog() = 0;
    // False when the dialog is showing another question already.
    virtual bool ShowInformationDialog(const InformationDialogRequest&) { return false; }

    // The telephone view as the calls ask it: a call rings only while the
    // view is visible, not ringing and not open.
    virtual bool IsTelephoneVisible() { return false; }
    virtual bool IsTelephoneRinging() { return false; }
    virtual bool IsTelephoneOpen() { return false; }
    // Readies the telephone's information dialog with the call's question;
    // it shows when the player picks up. False while the dialog is in use.
    virtual bool BeginTelephoneDialog(const InformationDialogRequest&) { return false; }
    // The main text the telephone's dialog holds now.
    virtual std::string GetTelephoneDialogText() { return std::string(); }
    // The caller's picture and name, by character type.
    virtual void SetTelephoneSource(int /*characterType*/) {}
    // Rings; the value travels with the answer of a pick-up.
    virtual void StartTelephoneRinging(int /*value*/) {}
};

// Null while no in-game interface is built.
extern UnitPanels* gUnitPanels;
