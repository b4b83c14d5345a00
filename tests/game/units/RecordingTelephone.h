#pragma once
// A telephone and information dialog that keep what the game asked of them,
// installed as the units' interface while a test runs. The view is visible
// and idle unless a test says otherwise; the dialog refuses while busy.
#include <string>
#include <vector>

#include "game/units/UnitPanels.h"

namespace TestSupport
{
class RecordingTelephone : public UnitPanels
{
public:
    RecordingTelephone() { gUnitPanels = this; }
    ~RecordingTelephone() override
    {
        if (gUnitPanels == this)
            gUnitPanels = nullptr;
    }

    void ShowBuyWeaponsPanel(int) override {}
    void UpdateLeaderBar() override {}
    void AddMinimapMarker(const VX::Vec2f&) override {}
    void HideInformationDialog() override {}

    bool IsTelephoneVisible() override { return mVisible; }
    bool IsTelephoneRinging() override { return mRinging; }
    bool IsTelephoneOpen() override { return mOpen; }
    bool BeginTelephoneDialog(const InformationDialogRequest& request) override
    {
        if (mDialogBusy)
            return false;
        mRequests.push_back(request);
        mDialogText = request.mMainText;
        return true;
    }
    std::string GetTelephoneDialogText() override { return mDialogText; }
    void SetTelephoneSource(int type) override { mSources.push_back(type); }
    void StartTelephoneRinging(int value) override { mRings.push_back(value); }

    void Forget()
    {
        mRequests.clear();
        mSources.clear();
        mRings.clear();
    }

    bool mVisible = true;
    bool mRinging = false;
    bool mOpen = false;
    bool mDialogBusy = false;
    std::string mDialogText;
    std::vector<InformationDialogRequest> mRequests;
    std::vector<int> mSources;
    std::vector<int> mRings;
};
} // namespace TestSupport
