#pragma once

class Button;
class Container;
class ImageRect;
class Label;
class MenuButton;
namespace VX
{
class Widget;
}

// The campaign's pre-play screen beside the map pane: the difficulty on the
// left, on the right what the last play of the chosen level achieved and the
// accept button, which opens the savegame dialog to choose the starting point.
class CampaignSelectScreen
{
public:
    enum
    {
        RESULT_LABELS = 10,
        DIFFICULTY_BUTTONS = 3
    };

    CampaignSelectScreen();
    virtual ~CampaignSelectScreen();
    CampaignSelectScreen(const CampaignSelectScreen&) = delete;
    CampaignSelectScreen& operator=(const CampaignSelectScreen&) = delete;

    bool Init();
    void Destroy();
    static void OnClick(Button* clicked, void* userData);
    void HighlightDifficulty();
    void ShowLevelResults(int levelId);
    void EnableAccept();
    void DisableAccept();
    void SetAdvanceMap() { mAdvanceMap = true; }
    bool GetAdvanceMap() const { return mAdvanceMap; }
    void ResetSlots(bool reopen);

    // Labels 0 to 9: caption and value of the five result rows.
    Label* GetResultLabel(int index) const;
    MenuButton* GetAcceptButton() const { return mAcceptButton; }
    MenuButton* GetDifficultyButton(int index) const;
    Container* GetResultsPanel() const { return mResultsPanel; }
    Container* GetDifficultyPanel() const { return mDifficultyPanel; }

private:
    Container* mResultsPanel;
    VX::Widget* mResultsFrame;
    MenuButton* mAcceptButton;
    Label* mResultLabels[RESULT_LABELS];
    ImageRect* mFrameImage;
    ImageRect* mAcceptImage;
    Container* mDifficultyPanel;
    VX::Widget* mDifficultyFrame;
    MenuButton* mDifficultyButtons[DIFFICULTY_BUTTONS];
    ImageRect* mDifficultyImage;
    bool mAdvanceMap;
};
