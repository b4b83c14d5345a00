#pragma once

#include <string>

#include "game/missions/OfferDialog.h"

class InformationDialog;

// An information dialog as the missions and the contracts fill it.
class InformationDialogPort : public OfferDialog
{
public:
    InformationDialogPort(InformationDialog& dialog, bool telephone) : mDialog(dialog), mTelephone(telephone) {}

    bool Begin(int order, int argument) override;
    void SetHeadline(const std::string& title, const std::string& description) override;
    void SetMainText(const std::string& text) override;
    void SetButtons(const std::string& first, const std::string& second) override;
    void SetPortrait(int characterId) override;
    void Show() override;
    void ClearPendingSpeech() override;
    std::string GetMainText() const override;

private:
    InformationDialog& mDialog;
    bool mTelephone;
};
