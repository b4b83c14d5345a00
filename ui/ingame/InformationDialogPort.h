/*
 * Lets an information dialog be filled through the OfferDialog interface; every override goes to
 * the dialog given at construction, and Begin hands back its answer.
 */
#pragma once

#include <string>

#include "game/missions/OfferDialog.h"

class InformationDialog;

// The general information dialog as the missions fill it.
class InformationDialogPort : public OfferDialog
{
public:
    explicit InformationDialogPort(InformationDialog& dialog) : mDialog(dialog) {}

    bool Begin(int order, int argument) override;
    void SetHeadline(const std::string& title, const std::string& description) override;
    void SetMainText(const std::string& text) override;
    void SetButtons(const std::string& first, const std::string& second) override;
    void SetPortrait(int characterId) override;
    void Show() override;
    void ClearPendingSpeech() override;

private:
    // Held by reference and not owned, so the dialog must outlive the port.
    InformationDialog& mDialog;
};
