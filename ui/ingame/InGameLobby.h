#pragma once

#include <string>
#include <vector>

class Button;
class ImageRect;
class Label;
class MenuButton;
class MessageDialog;
namespace VX
{
class IniFile;
class Widget;
}

// The pause menu that Escape opens over a running game, on the pause layer:
// Resume, Restart, Leave or End Game, and Quit, each consequential choice
// behind a question. In a single-player game it pauses the world and shows
// the level's objective and the map's hints one at a time; a skirmish one
// person plays against the computer shows them too, and goes on behind it.
class InGameLobby
{
public:
    enum EReason
    {
        REASON_NONE = 0,
        REASON_LEAVE = 1,
        REASON_QUIT = 2,
        REASON_END = 3,
        REASON_RESTART = 4,
        REASON_KICK = 5,
    };

    void Init();
    void Destroy();
    void Show(bool show);
    // Closes the menu and its question when the game it belongs to stops.
    void CloseWithGame();
    bool IsVisible() const;
    // Each world step while open: acts on the answer to the open question.
    void Update();
    void SetGoal(const std::string& goal);
    static void OnButton(Button* button, void* userData);
    void Layout();

    MessageDialog* GetOpenQuestion() const { return mOpenQuestion; }
    int GetReason() const { return mReason; }
    unsigned int GetHintCounter() const { return mHintCounter; }
    const std::vector<std::string>& GetHints() const { return mHints; }
    bool IsSinglePlayerLayout() const;
    MenuButton* GetResumeButton() const { return mResume; }
    // A game of several people that every family has ended: its world no
    // longer moves.
    static bool IsDecidedSharedGame();
    MenuButton* GetRestartButton() const { return mRestart; }
    MenuButton* GetQuitButton() const { return mQuit; }
    MenuButton* GetLeaveEndButton() const { return mLeaveEnd; }
    MenuButton* GetNextHintButton() const { return mNextHint; }
    MenuButton* GetPreviousHintButton() const { return mPreviousHint; }
    Label* GetHintNumber() const { return mHintNumber; }
    Label* GetHintText() const { return mHintText; }
    Label* GetObjectiveText() const { return mObjectiveText; }
    // Shown over a game that does not wait for the menu.
    Label* GetRunningNote() const { return mRunningNote; }
    VX::Widget* GetButtonFrame() const { return mButtonFrame; }
    VX::Widget* GetSinglePlayerFrame() const { return mSinglePlayerFrame; }
    // On the host of a game with others, one button for each other player,
    // under the running note: it asks, then kicks that player.
    const std::vector<MenuButton*>& GetKickButtons() const { return mKickButtons; }
    // The outcome of a decided game: its headline, the reason and the winner.
    Label* GetResultHeadline() const { return mResultHeadline; }
    Label* GetResultReason() const { return mResultReason; }
    Label* GetResultWinner() const { return mResultWinner; }

private:
    void Ask(const char* question, int reason);
    void AskText(const std::string& question, int reason);
    void MakeKickButtons(bool show);
    void KickChosenPlayer();
    void LoadHints();
    // Where a hint's sentence stands in the hint row, from the row's
    // top-left corner, and its size.
    struct HintPlace
    {
        int textX = 0, textY = 0, textWidth = 0, textHeight = 0;
    };
    void SetHintTexts(size_t index);
    HintPlace MeasureHintRow();
    int HintRowTop() const;
    void FitFrameToHints();
    void PlaceHintRow();
    // How a decided game ended, above the menu's panel.
    void PlaceResult(VX::Widget* panel);
    void Click(Button* button);

    MessageDialog* mOpenQuestion = nullptr;
    int mReason = REASON_NONE;
    VX::Widget* mDim = nullptr;
    VX::Widget* mButtonFrame = nullptr;
    VX::Widget* mSinglePlayerFrame = nullptr;
    ImageRect* mButtonFrameImage = nullptr;
    ImageRect* mSinglePlayerImage = nullptr;
    ImageRect* mButtonImage = nullptr;
    MenuButton* mResume = nullptr;
    MenuButton* mRestart = nullptr;
    MenuButton* mQuit = nullptr;
    MenuButton* mLeaveEnd = nullptr;
    Label* mObjectiveCaption = nullptr;
    Label* mObjectiveText = nullptr;
    Label* mHintsCaption = nullptr;
    ImageRect* mLeftArrowImage = nullptr;
    ImageRect* mRightArrowImage = nullptr;
    MenuButton* mNextHint = nullptr;
    MenuButton* mPreviousHint = nullptr;
    Label* mHintNumber = nullptr;
    Label* mHintText = nullptr;
    Label* mRunningNote = nullptr;
    Label* mResultHeadline = nullptr;
    Label* mResultReason = nullptr;
    Label* mResultWinner = nullptr;
    std::vector<std::string> mHints;
    std::vector<MenuButton*> mKickButtons;
    // The transport ids of the players the kick buttons stand for, and the
    // one whose kick is asked.
    std::vector<uint32_t> mKickIds;
    uint32_t mKickTarget = 0xFFFFFFFFu;
    unsigned int mHintCounter = 0;
    int mFrameHeight = 222;
    const VX::IniFile* mHintsMap = nullptr;
};

extern InGameLobby gInGameLobby;
