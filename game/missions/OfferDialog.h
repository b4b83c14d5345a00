#pragma once

#include <string>

// What a mission asks of the in-game interface's information dialog: the
// boss's offer with its headline, text, buttons and the giver's portrait. A
// button press comes back as a family order, so the dialog itself changes
// nothing in the world. The interface lives above the game and installs its
// implementation here; while none is installed no dialog opens and the
// missions run on alike.
class OfferDialog
{
public:
    virtual ~OfferDialog() = default;

    // Claims the dialog for an answer that will travel as the given family
    // order; false while the dialog is busy.
    virtual bool Begin(int order, int argument) = 0;
    virtual void SetHeadline(const std::string& title, const std::string& description) = 0;
    virtual void SetMainText(const std::string& text) = 0;
    // An empty text hides its button.
    virtual void SetButtons(const std::string& first, const std::string& second) = 0;
    virtual void SetPortrait(int characterId) = 0;
    virtual void Show() = 0;
    // Forgets the speech the dialog would otherwise stop when it closes.
    virtual void ClearPendingSpeech() = 0;

    // Null while no interface is installed.
    static OfferDialog* Get();
    static void Install(OfferDialog* implementation);
};
